// Text of the suite's files for display: UTF-8 as it is, older single-byte text as Windows-1252.
#pragma once

#include <cstdint>
#include <string>

namespace kv::frontend {

// The Unicode code point of a Windows-1252 byte (0x80..0x9F hold the typographic characters;
// the rest of the code page equals Latin-1).
std::uint32_t codePointFromCp1252(unsigned char byte);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(const std::string& bytes);

// Titles and labels of data files written by older tools are Windows-1252; files written here are
// UTF-8. Valid UTF-8 is returned unchanged, anything else is read byte by byte as Windows-1252.
std::string utf8FromFileText(const std::string& bytes);

}  // namespace kv::frontend

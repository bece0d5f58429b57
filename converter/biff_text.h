// Workbook text: the string rule of the records and the character sets of BIFF text, as UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "byte_reader.h"
#include "utf8.h"

namespace kv {

// Text is UTF-8 inside the converter. BIFF8 stores UTF-16 or "compressed" 8-bit characters, which
// are the first 256 code points (Latin-1); BIFF2 to BIFF5 store Windows-1252.
std::string latin1ToUtf8(std::span<const std::uint8_t> bytes);
std::string cp1252ToUtf8(std::span<const std::uint8_t> bytes);
// Malformed sequences become U+FFFD, one per byte that cannot start a character.
std::u32string utf8ToCodePoints(std::string_view text);
// The Windows-1252 byte of a code point, or nullopt when the code page has none.
std::optional<std::uint8_t> toCp1252(char32_t c);

// A string of `count` characters at the reader's position. Layout version 6 (BIFF8) and later:
// an option byte (bit 0 set: UTF-16 characters) precedes the characters; earlier versions store
// Windows-1252 bytes. nullopt (and a failed reader) when the characters run past the range.
std::optional<std::string> readBiffString(ByteReader& r, std::size_t count, int layoutVersion);

}  // namespace kv

// The one UTF-8 encoder: code points and UTF-16 text to UTF-8 bytes.
#pragma once

#include <string>
#include <string_view>

namespace kv {

// Appends the UTF-8 form of one code point. A surrogate or a value above U+10FFFF is not a
// character and is written as U+FFFD, so the result is always valid UTF-8.
void appendUtf8(std::string& out, char32_t codePoint);

// UTF-16 text (a workbook's names) as UTF-8: surrogate pairs are combined, a lone surrogate
// becomes U+FFFD.
std::string utf8FromUtf16(std::u16string_view text);

}  // namespace kv

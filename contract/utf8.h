// UTF-8: the one encoder (code points and UTF-16 text to UTF-8 bytes) and where its characters end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kv {

// Appends the UTF-8 form of one code point. A surrogate or a value above U+10FFFF is not a
// character and is written as U+FFFD, so the result is always valid UTF-8.
void appendUtf8(std::string& out, char32_t codePoint);

// The length in bytes of the well-formed UTF-8 character that `text` begins with: 1 for an ASCII
// byte, 2 to 4 for a longer form; 0 when it begins with none (empty text, a stray continuation
// byte, an overlong form, a surrogate, a value above U+10FFFF, a sequence cut short).
std::size_t utf8CharacterLength(std::string_view text);

// UTF-16 text (a workbook's names) as UTF-8: surrogate pairs are combined, a lone surrogate
// becomes U+FFFD.
std::string utf8FromUtf16(std::u16string_view text);

}  // namespace kv

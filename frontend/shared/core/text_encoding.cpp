// Text of the suite's files for display: UTF-8 as it is, older single-byte text as Windows-1252.
#include "text_encoding.h"

#include "utf8.h"

namespace kv::frontend {

// Decides how the bytes of a file are to be read and gives them back as UTF-8. utf8FromFileText
// first asks isValidUtf8; a single malformed sequence makes it convert the whole text through
// codePointFromCp1252, so the two readings are not mixed within one text.
bool isValidUtf8(const std::string& s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    // Where char is signed, a byte such as 0xE9 would be negative and pass the ASCII test below.
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
      cp = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      cp = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      cp = c & 0x07u;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (n - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0u) != 0x80u) return false;
      // The bytes E2 82 AC build up 0x2, 0x82 and then 0x20AC.
      cp = (cp << 6) | (t & 0x3Fu);
    }
    // The lead byte alone does not exclude these: E0 80 80 has the right shape but decodes to 0.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

std::uint32_t codePointFromCp1252(unsigned char c) {
  static constexpr std::uint16_t kHigh[32] = {
      0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x8D, 0x017D, 0x8F, 0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178};
  return c >= 0x80 && c <= 0x9F ? kHigh[c - 0x80] : c;
}

std::string utf8FromFileText(const std::string& bytes) {
  if (isValidUtf8(bytes)) return bytes;
  std::string out;
  // A guess at the size; the string still grows if many bytes need three.
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) appendUtf8(out, codePointFromCp1252(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace kv::frontend

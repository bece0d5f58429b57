// Workbook text: the string rule and the conversions between BIFF character sets and UTF-8.
#include "biff_text.h"

#include <array>

namespace kv {
namespace {

// Windows-1252 bytes 80h to 9Fh; the five bytes the code page leaves undefined keep their value,
// as the system's conversion does.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

std::string latin1ToUtf8(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::uint8_t b : bytes) appendUtf8(out, b);
  return out;
}

std::string cp1252ToUtf8(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::uint8_t b : bytes) appendUtf8(out, b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : b);
  return out;
}

std::u32string utf8ToCodePoints(std::string_view text) {
  std::u32string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    bool good = n != 0 && i + n <= text.size();
    for (std::size_t k = 1; good && k < n; ++k) {
      const auto t = static_cast<std::uint8_t>(text[i + k]);
      good = (t & 0xC0) == 0x80;
      c = (c << 6) | (t & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed too.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (good && (c < kLeast[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) good = false;
    if (!good) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    out += c;
    i += n;
  }
  return out;
}

std::optional<std::uint8_t> toCp1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<std::uint8_t>(c);
  for (std::size_t i = 0; i < kCp1252High.size(); ++i)
    if (kCp1252High[i] == c) return static_cast<std::uint8_t>(0x80 + i);
  return std::nullopt;
}

std::optional<std::string> readBiffString(ByteReader& r, std::size_t count, int layoutVersion) {
  if (layoutVersion < 6) {
    auto bytes = r.bytes(count);
    if (!bytes) return std::nullopt;
    return cp1252ToUtf8(*bytes);
  }
  auto option = r.u8();
  if (!option) return std::nullopt;
  if ((*option & 0x01) == 0) {
    auto bytes = r.bytes(count);
    if (!bytes) return std::nullopt;
    return latin1ToUtf8(*bytes);
  }
  // A count beyond the range asks for one byte more than it holds, so the product cannot wrap.
  auto bytes = r.bytes(count <= r.size() ? count * 2 : r.size() + 1);
  if (!bytes) return std::nullopt;
  std::u16string units(count, u'\0');
  for (std::size_t i = 0; i < count; ++i) units[i] = static_cast<char16_t>(loadU16(bytes->data() + 2 * i));
  return utf8FromUtf16(units);
}

}  // namespace kv

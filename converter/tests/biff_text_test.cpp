// Tests of workbook text: the string rule and the character sets of BIFF versions.
#include "biff_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace kv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Bytes 0x80 and 0x93 tell the two sets apart. 0x81 comes out as U+0081 from both, and 0xE9 and
// 0xFF are the same in both.
TEST(BiffText, EightBitCharacterSetsDifferFrom80hTo9Fh) {
  const Bytes bytes = {'A', 0x80, 0x93, 0x81, 0xE9, 0xFF};
  EXPECT_EQ(latin1ToUtf8(bytes), "A\xC2\x80\xC2\x93\xC2\x81\xC3\xA9\xC3\xBF");
  EXPECT_EQ(cp1252ToUtf8(bytes), "A\xE2\x82\xAC\xE2\x80\x9C\xC2\x81\xC3\xA9\xC3\xBF");  // € “
}

TEST(BiffText, Utf16PairsJoinAndLoneSurrogatesAreReplaced) {
  EXPECT_EQ(utf8FromUtf16(u"\U0001F600x"), "\xF0\x9F\x98\x80x");
  // The expected literal is split because a hex escape would otherwise take the following a as
  // another digit.
  EXPECT_EQ(utf8FromUtf16(std::u16string{0xD800, 'a'}), "\xEF\xBF\xBD" "a");
  EXPECT_EQ(utf8FromUtf16(std::u16string{0xDC00}), "\xEF\xBF\xBD");
}

// A malformed sequence yields one U+FFFD for each of its bytes here: two for the overlong form,
// three for the encoded surrogate.
TEST(BiffText, Utf8DecodingReplacesMalformedBytes) {
  EXPECT_EQ(utf8ToCodePoints("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), (std::u32string{'a', 0xE9, 0x20AC, 0x1F600}));
  EXPECT_EQ(utf8ToCodePoints("\xC3"), std::u32string{0xFFFD});                    // cut short
  EXPECT_EQ(utf8ToCodePoints("\xC0\xAF"), (std::u32string{0xFFFD, 0xFFFD}));      // overlong
  EXPECT_EQ(utf8ToCodePoints("\xED\xA0\x80"), (std::u32string{0xFFFD, 0xFFFD, 0xFFFD}));  // surrogate
}

// A round trip over all 256 bytes, including those such as 0x81 that decode to a control
// character. The size assertion protects the access to cp[0].
TEST(BiffText, Cp1252EncodingCoversItsCodePage) {
  for (unsigned b = 0; b < 256; ++b) {
    const std::string utf8 = cp1252ToUtf8(Bytes{static_cast<std::uint8_t>(b)});
    const std::u32string cp = utf8ToCodePoints(utf8);
    ASSERT_EQ(cp.size(), 1u);
    EXPECT_EQ(toCp1252(cp[0]), b);
  }
  EXPECT_EQ(toCp1252(0x3A9), std::nullopt);  // Ω
}

struct StringCase {
  const char* name;
  Bytes bytes;
  // Counted in characters, not bytes: Biff8Utf16 has count 2 but takes 4 bytes after its option
  // byte.
  std::size_t count;
  int layout;
  // nullopt marks a row where the read must fail.
  std::optional<std::string> text;
  std::size_t end;  // position after the string
};

// Layout 6 rows begin with an option byte, layout 5 rows go straight to the characters. A failed
// layout 6 read therefore ends at 1 once the option byte was taken. Doubling the huge count for
// UTF-16 would wrap around to 12.
const StringCase kStrings[] = {
    {"Biff8EightBit", {0x00, 'a', 0xE9, 'z'}, 2, 6, "a\xC3\xA9", 3},
    {"Biff8Utf16", {0x01, 0xA9, 0x03, 'b', 0x00}, 2, 6, "\xCE\xA9" "b", 5},
    {"Biff8OtherOptionBitsIgnored", {0x09, 'x', 0x00}, 1, 6, "x", 3},
    {"Biff5Windows1252", {0x80, 'a'}, 2, 5, "\xE2\x82\xAC" "a", 2},
    {"Biff8Empty", {0x00}, 0, 6, "", 1},
    {"Biff8ShortByOneByte", {0x01, 'a', 0x00, 'b'}, 2, 6, std::nullopt, 1},
    {"Biff8CountBeyondAnyRange", {0x01, 'a', 0x00}, std::size_t(-1) / 2 + 7, 6, std::nullopt, 1},
    {"Biff8OptionByteMissing", {}, 1, 6, std::nullopt, 0},
    {"Biff5Short", {'a'}, 2, 5, std::nullopt, 0},
};

class StringRule : public testing::TestWithParam<StringCase> {};

TEST_P(StringRule, ReadsWithinTheRange) {
  const StringCase& c = GetParam();
  ByteReader r(c.bytes);
  EXPECT_EQ(readBiffString(r, c.count, c.layout), c.text);
  // The returned value and the reader's sticky state must agree on failure.
  EXPECT_EQ(r.ok(), c.text.has_value());
  EXPECT_EQ(r.position(), c.end);
}

// Row names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Table, StringRule, testing::ValuesIn(kStrings), [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv

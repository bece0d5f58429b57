// Tests of the UTF-8 encoder and of where a character ends, against the standard's byte forms.
#include "utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace kv {
namespace {

// The code points sit on both sides of each change of length, such as 0x7F and 0x80, where a wrong
// comparison would show first.
struct CodePointCase {
  const char* name;
  char32_t codePoint;
  // A C string, so it cannot carry the zero byte of U+0000; the test builds that expectation
  // itself.
  const char* utf8;  // from the encoding table of RFC 3629 and the Unicode charts
};

const CodePointCase kCodePoints[] = {
    {"Nul", 0x00, "\0"},
    {"LastOneByte", 0x7F, "\x7F"},
    {"FirstTwoBytes", 0x80, "\xC2\x80"},
    {"ODiaeresis", 0xD6, "\xC3\x96"},
    {"LastTwoBytes", 0x7FF, "\xDF\xBF"},
    {"FirstThreeBytes", 0x800, "\xE0\xA0\x80"},
    {"Euro", 0x20AC, "\xE2\x82\xAC"},
    {"BeforeSurrogates", 0xD7FF, "\xED\x9F\xBF"},
    {"AfterSurrogates", 0xE000, "\xEE\x80\x80"},
    {"LastThreeBytes", 0xFFFF, "\xEF\xBF\xBF"},
    {"FirstFourBytes", 0x10000, "\xF0\x90\x80\x80"},
    {"GrinningFace", 0x1F600, "\xF0\x9F\x98\x80"},
    {"LastCodePoint", 0x10FFFF, "\xF4\x8F\xBF\xBF"},
    // Not characters: written as U+FFFD so that the text stays valid UTF-8.
    {"HighSurrogate", 0xD800, "\xEF\xBF\xBD"},
    {"LowSurrogate", 0xDFFF, "\xEF\xBF\xBD"},
    {"BeyondUnicode", 0x110000, "\xEF\xBF\xBD"},
    {"Largest", 0xFFFFFFFF, "\xEF\xBF\xBD"},
};

class CodePoints : public testing::TestWithParam<CodePointCase> {};

TEST_P(CodePoints, EncodeAsTheStandardSays) {
  // Starts non-empty to show that the encoder appends and leaves the earlier text alone.
  std::string out = "x";
  appendUtf8(out, GetParam().codePoint);
  // "\0" converted from a C string would be empty, hence the one-character string for code point
  // 0.
  const std::string expected = GetParam().codePoint == 0 ? std::string(1, '\0') : std::string(GetParam().utf8);
  EXPECT_EQ(out, "x" + expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CodePoints, testing::ValuesIn(kCodePoints),
                         [](const auto& info) { return std::string(info.param.name); });

struct Utf16Case {
  const char* name;
  std::u16string utf16;
  const char* utf8;
};

// Where "b" follows an escape the literal is split, since b is a hexadecimal digit and would be
// taken into the escape. In ReversedPair neither half finds its partner, so each becomes a U+FFFD
// of its own, six bytes in all.
const Utf16Case kUtf16[] = {
    {"Empty", u"", ""},
    {"StreamName", u"Workbook", "Workbook"},
    {"Bmp", u"\u00D6sterreich \u20AC", "\xC3\x96sterreich \xE2\x82\xAC"},
    {"SurrogatePair", u"a\U0001F600b", "a\xF0\x9F\x98\x80" "b"},
    {"LoneHighSurrogate", std::u16string{u'a', 0xD83D, u'b'}, "a\xEF\xBF\xBD" "b"},
    {"LoneHighSurrogateAtTheEnd", std::u16string{u'a', 0xD83D}, "a\xEF\xBF\xBD"},
    {"LoneLowSurrogate", std::u16string{0xDE00, u'b'}, "\xEF\xBF\xBD" "b"},
    {"ReversedPair", std::u16string{0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
};

class Utf16Text : public testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16Text, PairsCombinedLoneSurrogatesReplaced) {
  EXPECT_EQ(utf8FromUtf16(GetParam().utf16), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf16Text, testing::ValuesIn(kUtf16),
                         [](const auto& info) { return std::string(info.param.name); });

// Where a character ends, by the well-formed byte sequences of the Unicode standard (table 3-7).
struct CharacterCase {
  const char* name;
  // A std::string, so that the Nul entry can hold a real zero byte and have length 1, unlike the
  // empty text with 0.
  std::string text;
  std::size_t length;
};

// Only the first character is measured: "\xC3\x84rger" gives 2 whatever follows. In Latin1 the
// byte C4 could lead a two-byte form, but the r after it is no continuation byte, so the result is
// 0.
const CharacterCase kCharacters[] = {
    {"Empty", "", 0},
    {"Ascii", "ab", 1},
    {"Nul", std::string(1, '\0'), 1},
    {"TwoBytes", "\xC3\x84rger", 2},
    {"ThreeBytes", "\xE2\x82\xAC", 3},
    {"FourBytes", "\xF0\x9F\x98\x80", 4},
    {"LastCodePoint", "\xF4\x8F\xBF\xBF", 4},
    {"StrayContinuation", "\x80", 0},
    {"OverlongTwoBytes", "\xC0\x80", 0},
    {"OverlongThreeBytes", "\xE0\x80\x80", 0},
    {"Surrogate", "\xED\xA0\x80", 0},
    {"BeyondUnicode", "\xF4\x90\x80\x80", 0},
    {"CutShort", "\xE2\x82", 0},
    {"Latin1", "\xC4rger", 0},
};

class CharacterLength : public testing::TestWithParam<CharacterCase> {};

// The length 0 stands for both empty and malformed text, so a caller stepping through a string by
// this length must handle 0 or it would not advance.
TEST_P(CharacterLength, OfTheWellFormedSequenceOnly) {
  EXPECT_EQ(utf8CharacterLength(GetParam().text), GetParam().length);
}

INSTANTIATE_TEST_SUITE_P(Cases, CharacterLength, testing::ValuesIn(kCharacters),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv

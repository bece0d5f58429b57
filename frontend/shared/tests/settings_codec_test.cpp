// Settings codec: defaults, round trips, style strings, and damaged files read line by line.
#include <gtest/gtest.h>

#include "settings_codec.h"

namespace kv::frontend {
namespace {

// A small layout of every kind of line, in the manner of the front-ends' files.
const SettingsLayout kLayout = {
    {SettingField::FontCharSet, static_cast<int>(FontRole::Title), "1"},
    {SettingField::Colour, static_cast<int>(ColourRole::Panel), "8421504"},
    {SettingField::FontName, static_cast<int>(FontRole::Title), "Times New Roman"},
    {SettingField::FontSize, static_cast<int>(FontRole::Title), "10"},
    {SettingField::SymbolShape, static_cast<int>(SymbolRole::Variables), "1"},
    {SettingField::PrinterPercent, 0, "100"},
    {SettingField::FontStyle, static_cast<int>(FontRole::Title), "N"},
};

// The layout alone fixes which field each line holds, so the expected text is the default column
// of kLayout from top to bottom.
TEST(SettingsCodec, DefaultsWriteOneLineEachWithCrLf) {
  EXPECT_EQ(formatSettings(defaultSettings(kLayout), kLayout),
            "1\r\n8421504\r\nTimes New Roman\r\n10\r\n1\r\n100\r\nN\r\n");
}

// A number ends at the blank, so "300 ignored" reads as 300, of which the low byte 44 is kept. The
// face name keeps its leading and trailing blanks.
TEST(SettingsCodec, ReadsNumbersWithTheRestOfTheLineSkippedAndNamesWhole) {
  const GraphicsSettings s = parseSettings("300 ignored\r\n-5\r\n  Courier New \r\n12\r\n8\r\n55\r\nNBU\r\n", kLayout);
  EXPECT_EQ(s.font(FontRole::Title).charSet, 300 & 0xFF);  // the low byte of a character set
  EXPECT_EQ(s.colour(ColourRole::Panel), -5);
  EXPECT_EQ(s.font(FontRole::Title).name, "  Courier New ");
  EXPECT_EQ(s.font(FontRole::Title).size, 12);
  EXPECT_EQ(s.symbol(SymbolRole::Variables).shape, 8);
  EXPECT_EQ(s.printerPercent, 55);  // not range-checked on reading
  EXPECT_EQ(s.font(FontRole::Title).style, kBold | kUnderline);
}

// The text is already in the form the writer gives: a character set below 256 and style letters in
// the order N, B, I, S. Otherwise the two strings would differ, as 300 would come back as 44.
TEST(SettingsCodec, RoundTripKeepsEveryValue) {
  const std::string text = "44\r\n255\r\nArial\r\n14\r\n3\r\n80\r\nNBIS\r\n";
  EXPECT_EQ(formatSettings(parseSettings(text, kLayout), kLayout), text);
}

struct DamagedCase {
  const char* name;
  const char* text;
  const char* written;  // what the settings read back give when written again
};

class DamagedSettings : public testing::TestWithParam<DamagedCase> {};

// Comparing the text written again checks all seven fields at once, and shows that a bad line does
// not shift the ones after it.
TEST_P(DamagedSettings, UnreadableLinesTakeTheirDefault) {
  EXPECT_EQ(formatSettings(parseSettings(GetParam().text, kLayout), kLayout), GetParam().written);
}

// In GarbledNumbers "12abc" is not taken as 12 nor "1.5" as 1; these, the empty line and the
// number too large for 32 bits each fall back to their default, while Arial and NI are kept. A
// last line without a line end, such as "Ari", still counts.
const DamagedCase kDamaged[] = {
    {"Empty", "", "1\r\n8421504\r\nTimes New Roman\r\n10\r\n1\r\n100\r\nN\r\n"},
    {"TruncatedAfterThree", "7\r\n0\r\nArial\r\n", "7\r\n0\r\nArial\r\n10\r\n1\r\n100\r\nN\r\n"},
    {"TruncatedMidLine", "7\r\n0\r\nAri", "7\r\n0\r\nAri\r\n10\r\n1\r\n100\r\nN\r\n"},
    {"GarbledNumbers", "x\r\n12abc\r\nArial\r\n1.5\r\n\r\n99999999999\r\nNI\r\n",
     "1\r\n8421504\r\nArial\r\n10\r\n1\r\n100\r\nNI\r\n"},
    {"EmptyFaceName", "2\r\n3\r\n\r\n4\r\n5\r\n6\r\nN\r\n", "2\r\n3\r\nTimes New Roman\r\n4\r\n5\r\n6\r\nN\r\n"},
    {"BinaryJunk", "\x01\x02\xff\n\x7f", "1\r\n8421504\r\nTimes New Roman\r\n10\r\n1\r\n100\r\nN\r\n"},
};
INSTANTIATE_TEST_SUITE_P(Cases, DamagedSettings, testing::ValuesIn(kDamaged),
                         [](const auto& info) { return std::string(info.param.name); });

struct StyleCase {
  const char* text;
  std::uint8_t bits;
  const char* encoded;
};

class FontStyles : public testing::TestWithParam<StyleCase> {};

TEST_P(FontStyles, DecodeByLetterAnywhereAndEncodeInOrder) {
  // Decoding adds to the bits already there, so the style must start at 0 for the result to show
  // the text alone.
  std::uint8_t style = 0;
  DecodeFontStyle(style, GetParam().text);
  EXPECT_EQ(style, GetParam().bits);
  EXPECT_EQ(encodeFontStyle(style), GetParam().encoded);
}

// The encoder writes N first, then the set letters in the order B, I, S, with U after B: "SIB"
// comes back as "NBIS", and an empty text as "N".
const StyleCase kStyles[] = {
    {"N", 0, "N"},
    {"NBU", kBold | kUnderline, "NBU"},
    {"SIB", kBold | kItalic | kStrikeOut, "NBIS"},
    {"NBI", kBold | kItalic, "NBI"},
    {"", 0, "N"},
    {"nbu", 0, "N"},  // the letters are capitals
};
// Without a name generator the cases are numbered 0 to 5 by their place in the table, so new ones
// belong at the end if the test names are to stay.
INSTANTIATE_TEST_SUITE_P(Cases, FontStyles, testing::ValuesIn(kStyles));

// N does not clear anything: underline followed by "NB" leaves bold and underline set.
TEST(FontStyles, DecodeKeepsBitsAlreadySet) {
  std::uint8_t style = kUnderline;
  DecodeFontStyle(style, "NB");
  EXPECT_EQ(style, kBold | kUnderline);
}

}  // namespace
}  // namespace kv::frontend

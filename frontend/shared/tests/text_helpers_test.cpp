// The grid's number text and the plain text of rich-text files.
#include <gtest/gtest.h>

#include "grid_format.h"
#include "rtf_text.h"

namespace kv::frontend {
namespace {

struct GridCase {
  double value;
  const char* text;
};

class GridFormat : public testing::TestWithParam<GridCase> {};

TEST_P(GridFormat, SixWideTwoDecimals) { EXPECT_EQ(formatGridValue(GetParam().value), GetParam().text); }

const GridCase kGrid[] = {
    {1.5, "  1.50"},     {0, "  0.00"},           {-0.001, "  0.00"},  // no minus on a zero
    {0.125, "  0.13"},   {-0.125, " -0.13"},      // exact ties away from zero
    {2.675, "  2.67"},   // 2.675 is 2.67499999... in binary: no tie
    {123.456, "123.46"}, {-1234.5, "-1234.50"},  // wider values take the room they need
    {1e20, "100000000000000000000.00"},
};
INSTANTIATE_TEST_SUITE_P(Cases, GridFormat, testing::ValuesIn(kGrid));

TEST(RtfText, KeepsTextDropsTablesAndControlWords) {
  const std::string rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
      "{\\*\\generator Writer;}\\pard\\b KAL-VOR\\b0\\par Caf\\'e9 \\{x\\} a\\\\b\\tab c\\line "
      "\\u8364?\\uc0\\u8364 end}";
  EXPECT_EQ(rtfPlainText(rtf), "KAL-VOR\nCaf\xC3\xA9 {x} a\\b\tc\n\xE2\x82\xAC\xE2\x82\xAC" "end");  // the blank after \\u8364 ends the word
}

TEST(RtfText, BrokenInputEndsWithoutHarm) {
  EXPECT_EQ(rtfPlainText("{\\rtf1 abc}}}} def\\"), "abc def");
  EXPECT_EQ(rtfPlainText("{\\rtf1 x\\'z"), "xz");  // not a hex escape: the letter is text
  EXPECT_EQ(rtfPlainText("{{{{{"), "");
}

}  // namespace
}  // namespace kv::frontend

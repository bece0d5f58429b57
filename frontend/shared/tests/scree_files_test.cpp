// The scree diagram's bars from the eigenvalue file and the Shepard diagram's two lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scree_files.h"

namespace kv::frontend {
namespace {

TEST(ScreeBars, HalvesGoToEvenAndValuesBelowOneLeaveTheirPlaceEmpty) {
  const EigenvalueRead r = readEigenvalueFile("4 percentages\r\n 45.5 30.5\r\n 0.4 2.5\r\n", "EIGENV.KV$");
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(screeBars(r.values), (std::vector<ScreeBar>{{1, 46}, {2, 30}, {4, 2}}));
  // Rounding comes before the test for a bar: 0.51 becomes 1 and is drawn at place 5, while 0.5
  // becomes 0 and is left out, as are 0.49 and -3.
  EXPECT_EQ(screeBars({0.5, 1.5, -3, 0.49, 0.51}), (std::vector<ScreeBar>{{2, 2}, {5, 1}}));
}

// The values run down from 25, so bar k has height 26 - k and the twentieth, the last one kept,
// has height 6.
TEST(ScreeBars, AtMostTwentyOfTwentyFiveValues) {
  std::string text = "25\r\n";
  for (int k = 25; k >= 1; --k) text += std::to_string(k) + ".0\r\n";
  const EigenvalueRead r = readEigenvalueFile(text, "EIGENV.KV$");
  ASSERT_EQ(r.error, "");
  const std::vector<ScreeBar> bars = screeBars(r.values);
  ASSERT_EQ(bars.size(), 20u);
  EXPECT_EQ(bars.front(), (ScreeBar{1, 25}));
  EXPECT_EQ(bars.back(), (ScreeBar{20, 6}));
}

struct EigenvalueCase {
  const char* name;
  std::string text;
  std::string error;
};

// An unreadable count gives a message with the file name as passed in, while a bad or missing
// value after a good count gives the fixed text. A count of zero is no error.
const EigenvalueCase kEigenvalueCases[] = {
    {"BadValue", "3\r\n 50 x 10\r\n", kEigenvalueFileError},
    {"ValueMissing", "3\r\n 50 40\r\n", kEigenvalueFileError},
    // Every value up to the count is checked, also past the twentieth.
    {"BadTwentySecond", "22\r\n 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 nan\r\n", kEigenvalueFileError},
    {"CountUnreadable", "three\r\n 50 40 10\r\n", "Cannot read file \"/p/EIGENV.KV$\"."},
    {"Empty", "", "Cannot read file \"/p/EIGENV.KV$\"."},
    {"ZeroCount", "0\r\n", ""},
};

class EigenvalueCases : public testing::TestWithParam<EigenvalueCase> {};

TEST_P(EigenvalueCases, ReadOrGiveTheirMessage) {
  const EigenvalueRead r = readEigenvalueFile(GetParam().text, "/p/EIGENV.KV$");
  EXPECT_EQ(r.error, GetParam().error);
  // A failed read must hand back no values, not even the good ones before the bad entry.
  if (!r.error.empty()) {
    EXPECT_TRUE(r.values.empty());
  }
}

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(ScreeFiles, EigenvalueCases, testing::ValuesIn(kEigenvalueCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShepardFile, FirstListAnyLayoutSecondListOnePairALine) {
  const std::string text =
      "Shepard diagram of meadow\r\n"
      "  3 pairs of distances\r\n"
      " 0.1 0.2 0.3\r\n 0.4\r\n"
      "0.5 0.6\r\n"
      "  2 fitted\r\n"
      " 1.5 2.5 remarks after a pair\r\n"
      " 3.5 4.5 9 9\r\n";
  const ShepardRead r = readShepardFile(text, "QORVEL.BP$");
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.data.size(), 3u);
  // The second pair straddles a line end: the first list is read as a plain run of six numbers,
  // whatever the line breaks.
  EXPECT_EQ(r.data[1].x, 0.3);
  EXPECT_EQ(r.data[1].y, 0.4);
  EXPECT_EQ(r.data[2].y, 0.6);
  ASSERT_EQ(r.fitted.size(), 2u);
  EXPECT_EQ(r.fitted[0].x, 1.5);
  // In the second list only the first two numbers of a line count; the remarks and the "9 9" are
  // passed over.
  EXPECT_EQ(r.fitted[1].y, 4.5);
}

struct ShepardCase {
  const char* name;
  std::string text;
  std::string error;
};

// With a second count of 2, the line " 1 1 2 2" yields one pair only, so the second is missing and
// the fixed message follows. Unreadable or missing counts, and a missing title, name the file
// instead.
const ShepardCase kShepardCases[] = {
    {"BadFirstPair", "t\r\n2\r\n 1 2\r\n 3 x\r\n1\r\n 1 1\r\n", kShepardFileError},
    // Two pairs on one line of the second list: the second pair is skipped with the line.
    {"SecondListTwoPairsALine", "t\r\n1\r\n 1 2\r\n2\r\n 1 1 2 2\r\n", kShepardFileError},
    {"FirstCountUnreadable", "t\r\nmany\r\n", "Cannot read file \"QORVEL.BP$\"."},
    {"NoTitle", "", "Cannot read file \"QORVEL.BP$\"."},
    {"SecondCountMissing", "t\r\n1\r\n 1 2\r\n", "Cannot read file \"QORVEL.BP$\"."},
};

class ShepardCases : public testing::TestWithParam<ShepardCase> {};

// Both lists must be empty after any of these errors, even in SecondCountMissing, where the first
// list was complete.
TEST_P(ShepardCases, GiveTheirMessage) {
  const ShepardRead r = readShepardFile(GetParam().text, "QORVEL.BP$");
  EXPECT_EQ(r.error, GetParam().error);
  EXPECT_TRUE(r.data.empty());
  EXPECT_TRUE(r.fitted.empty());
}

INSTANTIATE_TEST_SUITE_P(ScreeFiles, ShepardCases, testing::ValuesIn(kShepardCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv::frontend

// Tests of ScatterPlotChar: shifted object numbers, the header variants and what the call does to
// the caller's variables, the three-blank margin.
#include "scatter_plot_char.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "engine_error.h"
#include "record_sink.h"

namespace kv {
namespace {

// Eight objects on two axes (objects by axes): object i at (5i, 4i), each on a row of its own, no
// axis line (both ranges lie above 0); object 2 falls on object 1's cell and goes to the overlap
// list.
std::vector<float> eightObjects() {
  std::vector<float> m(16);
  for (int i = 1; i <= 8; ++i) {
    m[i - 1] = 5.0f * i;
    m[8 + i - 1] = 4.0f * i;
  }
  m[1] = m[0];
  m[9] = m[8];
  return m;
}

struct Case {
  const char* name;
  std::int32_t horizontal;
  std::int32_t headerFlag;
  std::int32_t offset;
  std::int32_t horizontalAfter;
  std::int32_t headerFlagAfter;
  // The header's two axis lines; empty when no header is printed.
  std::vector<std::string> axisLines;
  // The numbers in the grid from the top row down, and the one in the overlap list.
  std::vector<std::string> drawn;
  std::string listed;
};

const Case kCases[] = {
    {"ShiftedFirstAxisHeader", 101, 111, 6, 1, 9,
     {"   HORIZONTAL AXIS IS DIMENSION   1", "   VERTICAL AXIS IS DIMENSION     1"},
     {"14", "13", "12", "11", "10", "9", "7"}, "        8        5.00000        4.00000"},
    {"ShiftedNoHeader", 101, 0, 6, 1, 0, {}, {"14", "13", "12", "11", "10", "9", "7"},
     "        8        5.00000        4.00000"},
    {"PlainHeader", 1, 9, 6, 1, 9,
     {"   HORIZONTAL AXIS IS DIMENSION   1", "   VERTICAL AXIS IS DIMENSION     2"},
     {"8", "7", "6", "5", "4", "3", "1"}, "        2        5.00000        4.00000"},
    // Shown numbers reach three digits earlier: object 3 is drawn as 100.
    {"OffsetToThreeDigits", 101, 9, 97, 1, 9,
     {"   HORIZONTAL AXIS IS DIMENSION   1", "   VERTICAL AXIS IS DIMENSION     2"},
     {"105", "104", "103", "102", "101", "100", "98"}, "       99        5.00000        4.00000"},
};

class ScatterPlotCharCases : public ::testing::TestWithParam<Case> {};

TEST_P(ScatterPlotCharCases, DrawsShownNumbersUnderTheChosenHeader) {
  const Case& c = GetParam();
  std::int32_t horizontal = c.horizontal;
  std::int32_t headerFlag = c.headerFlag;
  StringSink console;
  ScatterPlotChar(console, horizontal, 2, 8, headerFlag, eightObjects(), c.offset);
  EXPECT_EQ(horizontal, c.horizontalAfter);
  EXPECT_EQ(headerFlag, c.headerFlagAfter);

  const auto& lines = console.records;
  const auto frame = std::find(lines.begin(), lines.end(), "   " + std::string(52, '.'));
  ASSERT_NE(frame, lines.end());
  ASSERT_EQ(lines.end() - frame, 32);  // 30 rows of 50 cells between two borders
  std::vector<std::string> drawn;
  const std::regex number("[0-9]+");
  for (auto line = frame + 1; line + 1 != lines.end(); ++line) {
    ASSERT_EQ(line->size(), 55u);
    EXPECT_EQ(line->substr(0, 4), "   .");
    EXPECT_EQ(line->back(), '.');
    for (std::sregex_iterator m(line->begin(), line->end(), number), end; m != end; ++m) {
      drawn.push_back(m->str());
    }
  }
  EXPECT_EQ(drawn, c.drawn);

  // The header, when there is one, ends with the overlap heading; the listed object follows.
  const std::vector<std::string> head(lines.begin(), frame);
  if (c.axisLines.empty()) {
    EXPECT_EQ(head, (std::vector<std::string>{c.listed, "", "", ""}));
  } else {
    ASSERT_GE(head.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(head.begin(), head.begin() + 4),
              std::vector<std::string>(4, ""));
    EXPECT_EQ(head[4], c.axisLines[0]);
    EXPECT_EQ(head[5], c.axisLines[1]);
    EXPECT_NE(std::find(head.begin(), head.end(), "   ONE TICK=     0.000"), head.end());
    EXPECT_NE(std::find(head.begin(), head.end(), "   OVERLAPPING OBJECTS (NOT PLOTTED)"),
              head.end());
    EXPECT_EQ(head[head.size() - 4], c.listed);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScatterPlotCharCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScatterPlotChar, FirstAxisHeaderIsShownOnceThenTheNormalOne) {
  std::int32_t horizontal = 1;
  std::int32_t flag = 111;
  StringSink first;
  StringSink second;
  ScatterPlotChar(first, horizontal, 2, 8, flag, eightObjects(), 0);
  ScatterPlotChar(second, horizontal, 2, 8, flag, eightObjects(), 0);
  EXPECT_EQ(first.records[5], "   VERTICAL AXIS IS DIMENSION     1");
  EXPECT_EQ(second.records[5], "   VERTICAL AXIS IS DIMENSION     2");
  EXPECT_EQ(flag, 9);
}

TEST(ScatterPlotChar, AllZeroAxisDrawsNothingButStillUpdatesTheVariables) {
  std::vector<float> m(16, 0.0f);
  for (int i = 0; i < 8; ++i) m[i] = static_cast<float>(i);
  std::int32_t horizontal = 101;
  std::int32_t flag = 111;
  StringSink console;
  ScatterPlotChar(console, horizontal, 2, 8, flag, m, 6);
  EXPECT_TRUE(console.records.empty());
  EXPECT_EQ(horizontal, 1);
  EXPECT_EQ(flag, 9);
}

TEST(ScatterPlotChar, RefusesAnAxisOutsideTheMatrix) {
  std::int32_t horizontal = 1;
  std::int32_t flag = 9;
  StringSink console;
  EXPECT_THROW(ScatterPlotChar(console, horizontal, 3, 8, flag, eightObjects(), 0), EngineError);
  EXPECT_TRUE(console.records.empty());
}

}  // namespace
}  // namespace kv

// Tests of PrintMatrixInParts: the parts of ten columns, their headings and the row layout.
#include "print_matrix_in_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine_error.h"
#include "record_sink.h"

namespace kv {
namespace {

// X(i, j) = i / 10 + j / 1000 (from 1): every printed value names its own place, and none fills
// its field (the writer would then keep it a blank apart from the value before it).
std::vector<float> placeValues(std::int32_t n) {
  std::vector<float> x(static_cast<std::size_t>(n) * n);
  for (std::int32_t j = 1; j <= n; ++j) {
    for (std::int32_t i = 1; i <= n; ++i) x[(j - 1) * n + (i - 1)] = i / 10.0f + j / 1000.0f;
  }
  return x;
}

// The lines as the layouts give them, built with printf conversions: an empty line and the
// column numbers in sevens after eight blanks; the row number in five, four blanks, the values
// in sevens with four decimals; before each later part an empty line, " PART " and its number
// in three, and an empty line.
std::vector<std::string> expectedLines(std::int32_t n, const std::vector<float>& x) {
  std::vector<std::string> lines;
  char field[32];
  for (std::int32_t first = 1, part = 1; first <= n; first += 10, ++part) {
    const std::int32_t last = std::min(first + 9, n);
    if (part > 1) {
      std::snprintf(field, sizeof field, " PART %3d", part);
      lines.insert(lines.end(), {"", field, ""});
    }
    std::string heading = "        ";
    for (std::int32_t j = first; j <= last; ++j) {
      std::snprintf(field, sizeof field, "%7d", j);
      heading += field;
    }
    lines.insert(lines.end(), {"", heading});
    for (std::int32_t i = 1; i <= n; ++i) {
      std::snprintf(field, sizeof field, "%5d    ", i);
      std::string row = field;
      for (std::int32_t j = first; j <= last; ++j) {
        std::snprintf(field, sizeof field, "%7.4f", x[(j - 1) * n + (i - 1)]);
        row += field;
      }
      lines.push_back(row);
    }
  }
  return lines;
}

struct Case {
  const char* name;
  std::int32_t n;
  std::int32_t parts;
};

// 10: one part without a heading; 11: column 11 alone in part 2; 25: a last part of five.
const Case kCases[] = {{"Ten", 10, 1}, {"Eleven", 11, 2}, {"TwentyFive", 25, 3}, {"One", 1, 1}};

class PrintMatrixInPartsCases : public ::testing::TestWithParam<Case> {};

TEST_P(PrintMatrixInPartsCases, WritesEveryPartWithAllRows) {
  const Case& c = GetParam();
  const std::vector<float> x = placeValues(c.n);
  StringSink out;
  PrintMatrixInParts(out, c.n, x);
  EXPECT_EQ(out.records, expectedLines(c.n, x));
  std::int32_t partHeadings = 0;
  for (const auto& line : out.records) partHeadings += line.rfind(" PART ", 0) == 0;
  EXPECT_EQ(partHeadings, c.parts - 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, PrintMatrixInPartsCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrintMatrixInParts, NegativeValueThatFillsItsFieldStaysApartFromItsNeighbour) {
  // -0.1234 fills F7.4 exactly; the writer keeps a blank between two numbers and drops the zero
  // before the point instead, so the columns stay aligned.
  const std::vector<float> x = {1.5f, 2.0f, -0.1234f, -0.25f};
  StringSink out;
  PrintMatrixInParts(out, 2, x);
  ASSERT_EQ(out.records.size(), 4u);
  EXPECT_EQ(out.records[2], "    1     1.5000 -.1234");
  EXPECT_EQ(out.records[3], "    2     2.0000 -.2500");
}

TEST(PrintMatrixInParts, RefusesTooFewValues) {
  StringSink out;
  EXPECT_THROW(PrintMatrixInParts(out, 3, std::vector<float>(8)), EngineError);
  EXPECT_TRUE(out.records.empty());
}

}  // namespace
}  // namespace kv

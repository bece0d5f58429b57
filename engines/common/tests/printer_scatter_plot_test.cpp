// Tests of the line-printer scattergram: grid sizes, header, labels, counts, ticks, degenerate axes.
#include "printer_scatter_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "console.h"
#include "engine_error.h"

namespace kv {
namespace {

// The console lines of one plot, with access to the picture at its end.
struct Plot {
  std::vector<std::string> lines;
  int h = 0;
  int w = 0;

  static int rowsFor(std::size_t n) {
    return int(std::clamp<std::size_t>(n / 2 + n / 4, 30, 80));
  }
  std::size_t top() const { return lines.size() - std::size_t(h) - 2; }
  // Row 1..h, column 1..w of the grid; each picture line is a blank, a frame dot, the cells, a dot.
  char at(int row, int col) const { return lines[top() + row][std::size_t(col) + 1]; }
  std::string rowText(int row) const { return lines[top() + row].substr(2, std::size_t(w)); }
};

Plot draw(const std::vector<float>& x, const std::vector<float>& y) {
  StringSink sink;
  drawScatterPlot(sink, 1, 2, x, y, printerScatterPlotStyle());
  Plot plot{sink.records, Plot::rowsFor(x.size()), Plot::rowsFor(x.size()) + 20};
  return plot;
}

std::vector<std::string> overlapLines(const Plot& plot, std::size_t headerLines = 28) {
  return {plot.lines.begin() + std::ptrdiff_t(headerLines),
          plot.lines.begin() + std::ptrdiff_t(plot.top() - 3)};
}

// ---------------------------------------------------------------------------------------------

struct GridCase {
  std::size_t n;
  int rows;
};

class ScatterGridSize : public ::testing::TestWithParam<GridCase> {};

// h = N/2 + N/4 within 30..80, w = h + 20; every picture line is a blank, the frame and the cells.
TEST_P(ScatterGridSize, PictureHasTheGridOfTheObjectCount) {
  const GridCase c = GetParam();
  std::vector<float> x(c.n);
  std::vector<float> y(c.n);
  for (std::size_t i = 0; i < c.n; ++i) {
    x[i] = float(i % 7) - 3.0f;
    y[i] = float(i % 5) - 2.0f;
  }
  const Plot plot = draw(x, y);
  const int w = c.rows + 20;
  ASSERT_GE(plot.lines.size(), std::size_t(c.rows) + 2 + 3 + 28);
  const std::string border = " " + std::string(std::size_t(w) + 2, '.');
  EXPECT_EQ(plot.lines[plot.top()], border);
  EXPECT_EQ(plot.lines.back(), border);
  for (int r = 1; r <= c.rows; ++r) {
    const std::string& line = plot.lines[plot.top() + r];
    ASSERT_EQ(line.size(), std::size_t(w) + 3) << r;
    EXPECT_EQ(line.substr(0, 2), " .");
    EXPECT_EQ(line.back(), '.');
  }
  // The three empty lines before the picture, and the row above them is not part of it.
  for (std::size_t k = 1; k <= 3; ++k) EXPECT_EQ(plot.lines[plot.top() - k], "");
  EXPECT_NE(plot.lines[plot.top() - 4], border);
}

INSTANTIATE_TEST_SUITE_P(Counts, ScatterGridSize,
                         ::testing::Values(GridCase{10, 30}, GridCase{41, 30}, GridCase{107, 79},
                                           GridCase{120, 80}, GridCase{600, 80}),
                         [](const auto& info) { return "N" + std::to_string(info.param.n); });

// ---------------------------------------------------------------------------------------------
// Twelve objects on x in [0, 50], y in [-15, 15]: one cell per unit on both axes, so that
// col(x) = trunc(x + 1) and row(y) = trunc(14 - y), clamped.

struct LabelFixture {
  std::vector<float> x{0.0f, 50.0f, 21.5f, 30.5f, 40.5f, 5.5f, 12.5f, 44.5f, 25.5f, 33.5f, 2.5f, 20.5f};
  std::vector<float> y{-15.0f, 15.0f, 5.0f, 5.0f, -5.0f, 8.0f, 0.0f, 10.0f, -10.0f, 11.0f, 12.0f, 5.0f};
};

TEST(PrinterScatterPlot, HeaderBlockLines) {
  const LabelFixture f;
  const Plot plot = draw(f.x, f.y);
  const std::vector<std::string> expected{
      "", "", "", "",
      "   HORIZONTAL AXIS IS DIMENSION  1",
      "   VERTICAL AXIS IS DIMENSION    2",
      "", "", "",
      "          HORIZONTAL AXIS",
      "",
      "   MINIMUM VALUE=        0.00000",
      "   MAXIMUM VALUE=       50.00000",
      "   SCALING UNIT =        1.00000",
      "   ONE TICK=   10.000",
      "", "",
      "          VERTICAL AXIS",
      "",
      "   MINIMUM VALUE=      -15.00000",
      "   MAXIMUM VALUE=       15.00000",
      "   SCALING UNIT =        1.00000",
      "   ONE TICK=    1.000",
      "",
      "   OVERLAPPING POINTS (NOT PLOTTED)",
      "",
      "   ID.NUMBER        COORDINATES",
      ""};
  ASSERT_GE(plot.lines.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(plot.lines.begin(), plot.lines.begin() + 28), expected);
}

TEST(PrinterScatterPlot, LabelsAxesTicksAndOverlapList) {
  const LabelFixture f;
  const Plot plot = draw(f.x, f.y);
  // Object 12 falls on a free cell but its second digit would cover the "3" of object 3: it is
  // listed with its number and coordinates, and nothing of it is drawn.
  EXPECT_EQ(overlapLines(plot),
            std::vector<std::string>{"       12       20.50000        5.00000"});
  EXPECT_EQ(plot.at(9, 21), ' ');
  EXPECT_EQ(plot.at(9, 22), '3');
  // Object 7 on the horizontal axis line (row 14) replaces the "-".
  EXPECT_EQ(plot.at(14, 13), '7');
  EXPECT_EQ(plot.at(14, 12), '-');
  // Horizontal line ticks every 10 units: columns 11, 21, 31, 41 and, clamped, 50.
  for (int c : {11, 21, 31, 41, 50}) EXPECT_EQ(plot.at(14, c), '|') << c;
  // The vertical line in column 1 with "-" ticks at every unit; the crossing shows "|".
  EXPECT_EQ(plot.at(14, 1), '|');
  EXPECT_EQ(plot.at(13, 1), '-');
  EXPECT_EQ(plot.at(28, 1), '-');
  // Object 1 at the minimum of both axes (row h - 1 on a tick), object 2 at both maxima.
  EXPECT_EQ(plot.at(29, 1), '1');
  EXPECT_EQ(plot.at(30, 1), '|');
  EXPECT_EQ(plot.at(1, 50), '2');
  // Two-digit numbers take two cells.
  EXPECT_EQ(plot.rowText(3).substr(33, 2), "10");
  EXPECT_EQ(plot.rowText(2).substr(2, 2), "11");
}

TEST(PrinterScatterPlot, ThreeDigitNumberAtTheRightEdgeMovesLeft) {
  std::vector<float> x(100);
  std::vector<float> y(100);
  for (int i = 0; i < 100; ++i) {
    x[i] = float(i % 10);
    y[i] = float(i / 10);
  }
  x[99] = 20.0f;  // object 100 alone at the maximum: its cell is the last column
  y[99] = 4.5f;
  const Plot plot = draw(x, y);
  int found = 0;
  for (int r = 1; r <= plot.h; ++r) {
    const std::string text = plot.rowText(r);
    if (text.size() >= 3 && text.substr(text.size() - 3) == "100") ++found;
  }
  EXPECT_EQ(found, 1);
}

// 500 objects are labelled (and overlapping ones listed); 501 are counted and nothing is listed.
TEST(PrinterScatterPlot, FiveHundredLabelledFiveHundredOneCounted) {
  for (std::size_t n : {500u, 501u}) {
    std::vector<float> x(n, 0.5f);
    std::vector<float> y(n, 0.5f);
    x[0] = -1.0f;
    y[0] = -1.0f;
    x[1] = 1.0f;
    y[1] = 1.0f;
    const Plot plot = draw(x, y);
    const std::vector<std::string> listed = overlapLines(plot);
    if (n == 500) {
      EXPECT_EQ(listed.size(), 497u);  // objects 4 to 500 meet the "3" of object 3
      EXPECT_EQ(listed.front(), "        4        0.50000        0.50000");
    } else {
      EXPECT_TRUE(listed.empty());
    }
  }
}

// Count mode on x in [-12.5, 12.5], y in [-10, 10] (a quarter unit per cell, 80 x 100 grid):
// col(x) = trunc(4x + 51), row(y) = trunc(39 - 4y). A blank cell counts 1..9, then wraps to 0;
// the first object on an axis or tick cell shows 0.
TEST(PrinterScatterPlot, CountsWrapFromNineToZero) {
  std::vector<float> x{-12.5f, 12.5f};
  std::vector<float> y{-10.0f, 10.0f};
  auto add = [&](int count, float px, float py) {
    for (int k = 0; k < count; ++k) {
      x.push_back(px);
      y.push_back(py);
    }
  };
  add(9, 5.0f, 5.0f);     // row 19, column 71
  add(10, -5.0f, 5.0f);   // row 19, column 31
  add(11, 5.0f, -5.0f);   // row 59, column 71
  add(1, 3.0f, 0.0f);     // the tick at 3 on the horizontal line: row 39, column 63
  add(468, -5.0f, -5.0f); // row 59, column 31
  ASSERT_EQ(x.size(), 501u);
  const Plot plot = draw(x, y);
  EXPECT_EQ(plot.h, 80);
  EXPECT_EQ(plot.at(19, 71), '9');
  EXPECT_EQ(plot.at(19, 31), '0');
  EXPECT_EQ(plot.at(59, 71), '1');
  EXPECT_EQ(plot.at(39, 63), '0');
  EXPECT_EQ(plot.at(59, 31), '8');
  EXPECT_EQ(plot.at(39, 62), '-');
  EXPECT_EQ(plot.at(39, 59), '|');  // the tick at 2
}

// All points with x in [1, 5] and y in [-2, 3]: no vertical line; the horizontal line carries
// ticks at 1.0, 1.5, ..., 5.0 (0.5 lies below the minimum); the printed vertical step is 0.
TEST(PrinterScatterPlot, TicksStartInsideTheRangeAndUnusedStepPrintsZero) {
  const Plot plot = draw({1.0f, 5.0f}, {-2.0f, 3.0f});
  EXPECT_EQ(plot.lines[14], "   ONE TICK=    0.500");
  EXPECT_EQ(plot.lines[22], "   ONE TICK=    0.000");
  int lineRow = 0;
  for (int r = 1; r <= plot.h; ++r) {
    if (plot.rowText(r).find('-') != std::string::npos) lineRow = r;
  }
  ASSERT_GT(lineRow, 0);
  const std::string line = plot.rowText(lineRow);
  EXPECT_EQ(std::count(line.begin(), line.end(), '|'), 9) << line;
  EXPECT_EQ(line.back(), '|');  // 5.0 clamps to the last column
  for (int r = 1; r <= plot.h; ++r) {
    if (r != lineRow) {
      EXPECT_EQ(plot.rowText(r).find('|'), std::string::npos) << r;
    }
  }
}

struct StepCase {
  float range;
  const char* tick;
};

class ScatterTickStep : public ::testing::TestWithParam<StepCase> {};

// The step is the last of 0.2, 0.5 (range > 2), 1 (> 12), 10 (> 40) whose test holds.
TEST_P(ScatterTickStep, RangeBoundariesKeepTheSmallerStep) {
  const StepCase c = GetParam();
  const Plot plot = draw({0.0f, c.range}, {-1.0f, 1.0f});
  EXPECT_EQ(plot.lines[14], std::string("   ONE TICK=") + c.tick);
}

INSTANTIATE_TEST_SUITE_P(Ranges, ScatterTickStep,
                         ::testing::Values(StepCase{2.0f, "    0.200"}, StepCase{2.5f, "    0.500"},
                                           StepCase{12.0f, "    0.500"}, StepCase{13.0f, "    1.000"},
                                           StepCase{40.0f, "    1.000"}, StepCase{41.0f, "   10.000"}));

// ---------------------------------------------------------------------------------------------
// Degenerate axes.

TEST(PrinterScatterPlot, AllZeroOnAnAxisThroughZeroWritesNothing) {
  StringSink sink;
  const std::vector<float> zeros{0.0f, 0.0f, 0.0f};
  const std::vector<float> other{-1.0f, 2.0f, 3.0f};
  drawScatterPlot(sink, 1, 2, other, zeros, printerScatterPlotStyle());
  drawScatterPlot(sink, 1, 2, zeros, std::vector<float>{1.0f, 2.0f, 5.0f},
                  printerScatterPlotStyle());
  EXPECT_TRUE(sink.records.empty());
}

// All horizontal values equal and nonzero: a zero scaling unit, every object in column 1.
TEST(PrinterScatterPlot, ZeroRangeAxisPutsEveryObjectInTheFirstColumn) {
  const Plot plot = draw({3.0f, 3.0f, 3.0f}, {-4.0f, 1.0f, 6.0f});
  EXPECT_EQ(plot.lines[13], "   SCALING UNIT =        0.00000");
  int drawn = 0;
  for (int r = 1; r <= plot.h; ++r) {
    const std::string text = plot.rowText(r);
    for (char digit : {'1', '2', '3'}) {
      const auto at = text.find(digit);
      if (at != std::string::npos) {
        EXPECT_EQ(at, 0u) << "row " << r;
        ++drawn;
      }
    }
  }
  EXPECT_EQ(drawn, 3);
}

// A huge extent: adding the step of 10 stops changing the tick position at 2^28, where the walk
// must end; infinite and undefined coordinates land in the first column or row.
TEST(PrinterScatterPlot, HugeExtentsAndNonFiniteCoordinatesTerminate) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    std::vector<float> x;
    std::vector<float> y;
  } cases[] = {
      {{0.0f, std::ldexp(1.0f, 29)}, {-1.0f, 1.0f}},
      {{-std::ldexp(1.0f, 29), 0.0f}, {-1.0f, 1.0f}},
      {{0.0f, inf, 1.0f}, {-1.0f, 1.0f, 0.5f}},
      {{0.0f, 2.0f, 1.0f}, {-inf, 1.0f, inf}},
      {{nan, 2.0f, -1.0f}, {1.0f, nan, -1.0f}},
  };
  for (const auto& c : cases) {
    const Plot plot = draw(c.x, c.y);
    ASSERT_GT(plot.lines.size(), 30u);
    for (int r = 1; r <= plot.h; ++r) ASSERT_EQ(plot.rowText(r).size(), std::size_t(plot.w));
  }
  // An infinite maximum makes every horizontal cell undefined: all objects in column 1.
  const Plot infinite = draw({0.0f, inf, 1.0f}, {-1.0f, 1.0f, 0.5f});
  for (int r = 1; r <= infinite.h; ++r) {
    const std::string text = infinite.rowText(r);
    const auto digit = text.find_first_of("0123456789");
    if (digit != std::string::npos) {
      EXPECT_EQ(digit, 0u) << r;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The engines' entry with its two coordinate layouts.

TEST(PrinterScatterPlot, BothLayoutsReadTheSameCoordinates) {
  // Four objects on three axes; the plot shows axes 3 (horizontal) and 2 (vertical).
  const std::vector<float> axis2{1.0f, -2.0f, 0.5f, 3.0f};
  const std::vector<float> axis3{-4.0f, 2.0f, 6.0f, 1.0f};
  std::vector<float> byObjects;  // leading dimension 5, axes in rows 1..3
  std::vector<float> byAxes;     // one column of 4 per axis
  for (int i = 0; i < 4; ++i) {
    byObjects.insert(byObjects.end(), {9.0f, axis2[i], axis3[i], 9.0f, 9.0f});
  }
  byAxes.insert(byAxes.end(), 4, 9.0f);
  byAxes.insert(byAxes.end(), axis2.begin(), axis2.end());
  byAxes.insert(byAxes.end(), axis3.begin(), axis3.end());

  StringSink mode1;
  StringSink mode2;
  StringSink direct;
  PrinterScatterPlot(mode1, 3, 2, 4, 1, 5, byObjects, {});
  PrinterScatterPlot(mode2, 3, 2, 4, 2, 0, {}, byAxes);
  drawScatterPlot(direct, 3, 2, axis3, axis2, printerScatterPlotStyle());
  EXPECT_EQ(mode1.records, direct.records);
  EXPECT_EQ(mode2.records, direct.records);
  ASSERT_GT(direct.records.size(), 5u);
  EXPECT_EQ(direct.records[4], "   HORIZONTAL AXIS IS DIMENSION  3");
}

TEST(PrinterScatterPlot, AxisOutsideTheMatrixIsAnError) {
  StringSink sink;
  const std::vector<float> m(8, 1.0f);
  EXPECT_THROW(PrinterScatterPlot(sink, 1, 3, 4, 2, 0, {}, m), EngineError);
  EXPECT_THROW(PrinterScatterPlot(sink, 0, 1, 4, 2, 0, {}, m), EngineError);
  EXPECT_THROW(PrinterScatterPlot(sink, 1, 2, 4, 1, 3, m, {}), EngineError);
  EXPECT_TRUE(sink.records.empty());
}

}  // namespace
}  // namespace kv

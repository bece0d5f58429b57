// Shepard and stress diagrams: character positions, the Shepard file's cells, zero ranges and
// values that fall outside the grids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "kvtest/report_lines.h"
#include "shepard_diagram.h"

namespace kv {
namespace {

constexpr int kRows = 55;

// The window picture taken apart: grid rows (the printed columns between the frames), row
// labels, axis values.
struct Picture {
  std::vector<std::string> rows;
  std::vector<double> labels;
  std::vector<double> axis;  // in the order written
  std::vector<std::string> records;
};

using kvtest::numbersIn;

Picture pictureOf(const StringSink& window, ShepardMode mode) {
  const bool shepard = mode == ShepardMode::Shepard;
  const std::size_t printed = shepard ? 60 : 57;
  Picture p;
  p.records = window.records;
  EXPECT_EQ(window.records.size(), shepard ? 67u : 66u);
  if (window.records.size() < 66) return p;
  const std::string ruler =
      shepard ? "               .xxxx.xxxx.xxxx.xxxx.xxxx.xxxx.xxxx.xxxx.xxxx.xxxx.xxxx.xxxx."
              : "               .xxxx.xxxx.xxxx.xxxx.xxxx.xxxx.xxxx.xxxx.xxxx.xxxx.xxxx.x.";
  EXPECT_EQ(window.records[8], ruler);
  EXPECT_EQ(window.records[9 + kRows], ruler);
  for (int r = 0; r < kRows; ++r) {
    const std::string& line = window.records[9 + r];
    // A row label too large for its nine columns widens them, as every fixed field does.
    EXPECT_GE(line.size(), 15 + printed + 1) << line;
    if (line.size() < 15 + printed + 1) return p;
    const std::size_t label = line.size() - (15 + printed + 1) + 9;
    EXPECT_EQ(line.substr(0, 3), "   ");
    EXPECT_EQ(line.substr(3 + label, 3), "  x");
    EXPECT_EQ(line.back(), 'x');
    p.labels.push_back(std::stod(line.substr(3, label)));
    p.rows.push_back(line.substr(6 + label, printed));
  }
  for (std::size_t k = 10 + kRows; k < window.records.size(); ++k) {
    for (double v : numbersIn(window.records[k])) p.axis.push_back(v);
  }
  return p;
}

char at(const Picture& p, int row, int column) { return p.rows[row - 1][column - 1]; }

int marks(const Picture& p) {
  int count = 0;
  for (const auto& r : p.rows)
    for (char c : r) count += c != ' ' ? 1 : 0;
  return count;
}

// ---- the worked cases ----

struct Mark {
  int row;
  int column;
  char mark;
};

struct DiagramCase {
  std::string name;
  ShepardMode mode;
  std::vector<float> y, x1, x2;
  std::vector<Mark> marks;  // every mark of the printed grid
  // Shepard file (d = 2): the points of each list, by hand from x = c xr / 303 + xmin and
  // y = r yr / 110 + ymin.
  std::vector<std::pair<double, double>> distancePoints, fittedPoints;
};

const DiagramCase kDiagramCases[] = {
    // x from 0 to 2 (u = 2/59, cell 2/302), y from 1 to 3 (v = 2/54, cell 2/109). The largest
    // dissimilarity's pair has its distance and fitted value in one place and one cell: "o", and
    // the cell is listed in both lists. The fourth pair shares the cells of the second.
    {"ShepardCellsAndMarks", ShepardMode::Shepard, {1, 2.1f, 2.1f, 3}, {0, 0.9f, 0.9001f, 2},
     {0.45f, 1.1f, 1.1001f, 2},
     {{55, 1, '+'}, {55, 14, 'o'}, {25, 28, '+'}, {25, 33, 'o'}, {1, 60, 'o'}},
     {{2.0 / 303, 1 + 2.0 / 110}, {137 * 2.0 / 303, 1 + 61 * 2.0 / 110}, {2, 3}},
     {{69 * 2.0 / 303, 1 + 2.0 / 110}, {167 * 2.0 / 303, 1 + 61 * 2.0 / 110}, {2, 3}}},
    // Stress 0.1 at dimensionality 3: row trunc(0.9 * 54 + 1.5) = 50, column trunc(30 + 1.5) = 31.
    // Dimensionalities 2, 3, 4, 5 fall into columns 21, 31, 41, 51; rows trunc((1 - s) 54 + 1.5).
    {"StressByDimensionality", ShepardMode::Stress, {0.3f, 0.1f, 0.05f, 0.02f}, {2, 3, 4, 5},
     {2, 3, 4, 5},
     {{39, 21, 'o'}, {50, 31, 'o'}, {52, 41, 'o'}, {54, 51, 'o'}},
     {},
     {}},
    // Two objects: one pair, so both ranges are 0 and are drawn as ranges of 1.
    {"ZeroRangesBecomeUnitRanges", ShepardMode::Shepard, {0.4f}, {1}, {1},
     {{1, 1, 'o'}},
     {{1 + 1.0 / 303, 1.4}},
     {{1 + 1.0 / 303, 1.4}}},
};

class DiagramCases : public ::testing::TestWithParam<DiagramCase> {};

TEST_P(DiagramCases, MarksAndShepardFile) {
  const DiagramCase& c = GetParam();
  StringSink window, file;
  DrawShepardDiagram(window, &file, "TITLE", c.mode, 2, c.y, c.x1, c.x2);
  const Picture p = pictureOf(window, c.mode);
  ASSERT_EQ(p.rows.size(), static_cast<std::size_t>(kRows));
  for (const Mark& m : c.marks) EXPECT_EQ(at(p, m.row, m.column), m.mark) << m.row << ", " << m.column;
  EXPECT_EQ(marks(p), static_cast<int>(c.marks.size()));

  if (c.mode == ShepardMode::Stress) {
    EXPECT_TRUE(file.records.empty());
    return;
  }
  ASSERT_FALSE(file.records.empty());
  EXPECT_EQ(file.records[0], " SHEPARD DIAGRAM from TITLE");
  // The dissimilarities to single precision of their largest magnitude.
  double largest = 1.0;
  for (const float v : c.y) largest = std::max(largest, std::fabs(static_cast<double>(v)));
  std::size_t k = 1;
  for (const auto* points : {&c.distancePoints, &c.fittedPoints}) {
    ASSERT_LT(k, file.records.size());
    EXPECT_EQ(file.records[k++], " " + std::to_string(points->size()));
    for (const auto& [x, y] : *points) {
      ASSERT_LT(k, file.records.size());
      const std::vector<double> v = numbersIn(file.records[k++]);
      ASSERT_EQ(v.size(), 2u);
      EXPECT_NEAR(v[0], x, 1e-6);
      EXPECT_NEAR(v[1], y, 1e-6 * largest);
    }
  }
  EXPECT_EQ(k, file.records.size());
}

INSTANTIATE_TEST_SUITE_P(Hand, DiagramCases, ::testing::ValuesIn(kDiagramCases),
                         [](const auto& info) { return info.param.name; });

// ---- titles, labels, axis values ----

TEST(DrawShepardDiagram, TitlesRowLabelsAndAxisValues) {
  const std::vector<float> y{1, 2.1f, 3}, x1{0, 0.9f, 2}, x2{0.45f, 1.1f, 2};
  StringSink window;
  DrawShepardDiagram(window, nullptr, "TITLE", ShepardMode::Shepard, 2, y, x1, x2);
  const Picture p = pictureOf(window, ShepardMode::Shepard);
  ASSERT_EQ(p.labels.size(), static_cast<std::size_t>(kRows));
  EXPECT_EQ(std::vector<std::string>(window.records.begin(), window.records.begin() + 8),
            (std::vector<std::string>{"", "", " SHEPARD DIAGRAM (ORIG. DISTANCES VS ORD. DISTANCES)",
                                      "", "", "", "", ""}));
  // Labels from ymax down to ymin in steps of (ymax - ymin) / 54.
  for (int r = 0; r < kRows; ++r) EXPECT_NEAR(p.labels[r], 3.0 - r * 2.0 / 54, 0.006) << r;
  // xmin + 5u k: the odd k on the first line, the even k on the second.
  const double step = 5 * 2.0 / 59;
  ASSERT_EQ(p.axis.size(), 12u);
  EXPECT_EQ(window.records[65].substr(0, 15), std::string(15, ' '));
  EXPECT_EQ(window.records[66].substr(0, 10), std::string(10, ' '));
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(p.axis[k], (2 * k + 1) * step, 1e-4);
    EXPECT_NEAR(p.axis[6 + k], 2 * k * step, 1e-4);
  }

  StringSink stressWindow;
  const std::vector<float> stress{0.2f}, dims{2};
  DrawShepardDiagram(stressWindow, nullptr, "TITLE", ShepardMode::Stress, 0, stress, dims, dims);
  const Picture s = pictureOf(stressWindow, ShepardMode::Stress);
  EXPECT_EQ(stressWindow.records[2], " DIAGRAM OF STRESS VS DIMENSIONS");
  EXPECT_EQ(s.axis, (std::vector<double>{0, 1, 2, 3, 4, 5}));
  EXPECT_NEAR(s.labels.front(), 1.0, 1e-9);
  EXPECT_NEAR(s.labels.back(), 0.0, 0.005);
}

// ---- the file only for two dimensions, and values off every grid ----

// The pairs of the first worked case, the dissimilarities from -3e38 to 3e38: their range is
// beyond the float limit, yet the file's points are the cells' own (row 55 of 110 for 0), none
// of them infinite.
TEST(DrawShepardDiagram, FileOfDissimilaritiesAcrossTheFloatRange) {
  StringSink window, file;
  DrawShepardDiagram(window, &file, "TITLE", ShepardMode::Shepard, 2, std::vector<float>{-3e38f, 0, 0, 3e38f},
                     std::vector<float>{0, 0.9f, 0.9001f, 2}, std::vector<float>{0.45f, 1.1f, 1.1001f, 2});
  const std::vector<std::pair<double, double>> expected[] = {
      {{2.0 / 303, -3e38 + 6e38 / 110}, {137 * 2.0 / 303, 0}, {2, 3e38}},
      {{69 * 2.0 / 303, -3e38 + 6e38 / 110}, {167 * 2.0 / 303, 0}, {2, 3e38}}};
  ASSERT_EQ(file.records.size(), 9u);
  std::size_t k = 1;
  for (const auto& points : expected) {
    EXPECT_EQ(file.records[k++], " 3");
    for (const auto& [x, y] : points) {
      const std::vector<double> v = numbersIn(file.records[k++]);
      ASSERT_EQ(v.size(), 2u) << file.records[k - 1];
      EXPECT_NEAR(v[0], x, 1e-6);
      EXPECT_NEAR(v[1], y, 1e-6 * 3e38);
    }
  }
}

TEST(DrawShepardDiagram, FileOnlyInTwoDimensions) {
  const std::vector<float> y{1, 2}, x1{1, 2}, x2{1, 2};
  StringSink window, file;
  DrawShepardDiagram(window, &file, "TITLE", ShepardMode::Shepard, 3, y, x1, x2);
  EXPECT_TRUE(file.records.empty());
  EXPECT_EQ(window.records.size(), 67u);
}

TEST(DrawShepardDiagram, ValuesOffTheGridsAreClampedIntoThem) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float big = std::numeric_limits<float>::max();
  const std::vector<std::vector<float>> ys = {{1, 2, nan, 4}, {1, -inf, 3, inf}, {-big, 0, 1, big}};
  const std::vector<std::vector<float>> xs = {{nan, 1, 2, 3}, {0, inf, -inf, 1}, {big, -big, 0, 1}};
  for (const auto& y : ys) {
    for (const auto& x : xs) {
      StringSink window, file;
      DrawShepardDiagram(window, &file, "T", ShepardMode::Shepard, 2, y, x, x);
      const Picture p = pictureOf(window, ShepardMode::Shepard);
      EXPECT_EQ(p.rows.size(), static_cast<std::size_t>(kRows));
      // Each list holds 1 to 4 cells; a count and that many pairs, twice, after the title.
      ASSERT_GE(file.records.size(), 5u);
      const auto count1 = static_cast<std::size_t>(std::stoi(file.records[1]));
      ASSERT_GE(count1, 1u);
      ASSERT_LE(count1, 4u);
      ASSERT_GT(file.records.size(), 2 + count1);
      const auto count2 = static_cast<std::size_t>(std::stoi(file.records[2 + count1]));
      EXPECT_EQ(file.records.size(), 3 + count1 + count2);
    }
  }
  StringSink window;
  const std::vector<float> stress{nan, 2.0f, -1.0f}, dims{3, 40, -7};
  DrawShepardDiagram(window, nullptr, "T", ShepardMode::Stress, 0, stress, dims, dims);
  EXPECT_EQ(pictureOf(window, ShepardMode::Stress).rows.size(), static_cast<std::size_t>(kRows));
}

TEST(DrawShepardDiagram, NoPairsDrawsAnEmptyFrame) {
  StringSink window, file;
  DrawShepardDiagram(window, &file, "T", ShepardMode::Shepard, 2, {}, {}, {});
  const Picture p = pictureOf(window, ShepardMode::Shepard);
  EXPECT_EQ(marks(p), 0);
  EXPECT_EQ(file.records, (std::vector<std::string>{" SHEPARD DIAGRAM from T", " 0", " 0"}));
}

}  // namespace
}  // namespace kv

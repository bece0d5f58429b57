// Tests of the text dendrogram: leaf order, branch order, chart, scale, labels, sequence file.
#include "print_dendrogram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "engine_error.h"
#include "r_hierarchy.h"
#include "console.h"

namespace kv {
namespace {


// Each row holds the two clusters, named by an object number, followed by their two sizes. Rows
// and levels replace those made by the constructor without a check against n - 1, which is what
// lets the tests build malformed matrices.
MergeMatrix makeMerge(std::int32_t n, std::vector<MergeRow> rows, std::vector<float> levels) {
  MergeMatrix m(n);
  m.rows = std::move(rows);
  m.levels = std::move(levels);
  return m;
}

// The drawing lines of a capture: after the heading (4 lines), the level lines (5) and the scale.
std::vector<std::string> chartLines(const StringSink& console, std::size_t headingLines = 4) {
  // The six skipped lines are the five level lines and the scale. The capture must contain at
  // least heading and scale, so this cannot be used where only the heading is written.
  return {console.records.begin() + std::ptrdiff_t(headingLines + 6), console.records.end()};
}

// The second argument is added before the bounds apply: 2 x 7 + 5 = 19 is raised to 20, 2 x 43 + 5
// = 91 is lowered to 90.
TEST(DendrogramWidth, TwiceTheObjectsBoundedTo20And90) {
  EXPECT_EQ(dendrogramWidth(5), 20);
  EXPECT_EQ(dendrogramWidth(30), 60);
  EXPECT_EQ(dendrogramWidth(50), 90);
  EXPECT_EQ(dendrogramWidth(7, 5), 20);
  EXPECT_EQ(dendrogramWidth(8, 5), 21);
  EXPECT_EQ(dendrogramWidth(42, 5), 89);
  EXPECT_EQ(dendrogramWidth(43, 5), 90);
}

// The arguments are level, minimum, unit per column and width; the column is the truncated (level
// - minimum + unit) / unit, as in 3.75 / 0.25 + 1 = 16. Converting a NaN or a too large float to
// an integer is undefined in C++, so the limits have to be applied to the float quotient. NaN goes
// to column 1.
TEST(LevelColumn, UndefinedAndOutOfRangeQuotientsAreClampedBeforeConversion) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(levelColumn(5.0f, 5.0f, 0.0f, 20), 1);  // zero range: 0/0
  EXPECT_EQ(levelColumn(nan, 0.0f, 1.0f, 20), 1);
  EXPECT_EQ(levelColumn(inf, 0.0f, 1.0f, 20), 20);
  EXPECT_EQ(levelColumn(-inf, 0.0f, 1.0f, 20), 1);
  EXPECT_EQ(levelColumn(6.0f, 5.0f, 0.0f, 20), 20);  // positive over zero
  EXPECT_EQ(levelColumn(3.75f, 0.0f, 0.25f, 90), 16);
  EXPECT_EQ(levelColumn(1e30f, 0.0f, 1e-30f, 90), 90);
}

// Three objects: (1, 2) at 0.2 and (1, 3) at 0.6, no labels, branch order 0.
TEST(PrintDendrogram, ThreeObjectDrawing) {
  MergeMatrix m = makeMerge(3, {{1, 2, 1, 1}, {1, 3, 2, 1}}, {0.2f, 0.6f});
  StringSink console;
  // The unit is (0.6 - 0.2) / 20 = 0.02, so fusion 1 falls in column 1 and fusion 2 in column 21,
  // limited to 20. Objects take every other line, and the lines between them carry the
  // connections.
  const DendrogramOrder order = PrintDendrogram(m, console, {.title = "t"});
  EXPECT_EQ(order.leafOrder, (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(order.positions, (std::vector<std::int32_t>{1, 2, 3}));
  const std::vector<std::string> expected = {
      "",
      "",
      "   DENDROGRAM OF OBJECTS",
      "",
      "",
      "   Min. level= 0.2000E+00",
      "   Max. level= 0.6000E+00",
      "",
      "",
      "       IIIIIIIIIIIIIIIIIIII",
      "     1 *                   ",
      "       ********************",
      "     2 *                  *",
      "                          *",
      "     3 ********************",
      "                           ",
  };
  EXPECT_EQ(console.records, expected);
}

TEST(PrintDendrogram, TrimModeOmitsTheLastColumnOfEveryChartLine) {
  MergeMatrix m = makeMerge(5, {{1, 2, 1, 1}, {3, 4, 1, 1}, {1, 3, 2, 2}, {1, 5, 4, 1}},
                            {1.0f, 2.0f, 3.0f, 4.0f});
  StringSink console;
  // Mode 2 shortens the drawing only: the width is still 20 for five objects, but the scale and
  // the chart lines stop after 19 columns behind the margin of seven.
  PrintDendrogram(m, console, {.mode = 2});
  const auto lines = chartLines(console);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(console.records[9], "       " + std::string(19, 'I'));
  for (const std::string& line : lines) EXPECT_EQ(line.size(), 7u + 19u) << line;
}

// rows is the matrix expected after the call, since the chosen branch order is carried out by
// swapping the two sides of a row, sizes included.
struct BranchCase {
  const char* name;
  std::int32_t option;
  std::vector<MergeRow> rows;
  std::vector<std::int32_t> leafOrder;
};

// Five objects whose last fusion joins object 1 (size 1) with a cluster of four.
const std::vector<MergeRow> kChainRows = {{2, 3, 1, 1}, {2, 4, 2, 1}, {2, 5, 3, 1}, {1, 2, 1, 4}};

class BranchOrder : public ::testing::TestWithParam<BranchCase> {};

// In kChainRows the sizes decide the outcome. Larger first swaps only the last row, 1 against 4;
// smaller first swaps rows 2 and 3; the equal sizes of row 1 are left alone by both. Option 9
// stands for the remaining values, which swap each row.
TEST_P(BranchOrder, SwapsRowsAndOrdersLeaves) {
  const BranchCase& c = GetParam();
  MergeMatrix m = makeMerge(5, kChainRows, {0.1f, 0.2f, 0.3f, 0.4f});
  StringSink console;
  const DendrogramOrder order = PrintDendrogram(m, console, {.branchOrder = c.option});
  EXPECT_EQ(m.rows, c.rows);  // swaps stay in the caller's matrix
  EXPECT_EQ(order.leafOrder, c.leafOrder);
  for (std::int32_t p = 1; p <= 5; ++p) {
    // positions is the inverse of leafOrder, both counted from 1: the object at place p must have
    // p as its position.
    EXPECT_EQ(order.positions[std::size_t(order.leafOrder[std::size_t(p - 1)] - 1)], p);
  }
  // Object lines carry the leaf order.
  const auto lines = chartLines(console);
  // Object lines are the even chart lines, and the number stands in the first six characters.
  for (std::size_t p = 0; p < 5; ++p) {
    EXPECT_EQ(std::stoi(lines[2 * p].substr(0, 6)), c.leafOrder[p]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Options, BranchOrder,
    ::testing::Values(
        BranchCase{"Recorded", 0, kChainRows, {1, 2, 3, 4, 5}},
        BranchCase{"LargerFirst", 1, {{2, 3, 1, 1}, {2, 4, 2, 1}, {2, 5, 3, 1}, {2, 1, 4, 1}},
                   {2, 3, 4, 5, 1}},
        BranchCase{"SmallerFirst", 2, {{2, 3, 1, 1}, {4, 2, 1, 2}, {5, 2, 1, 3}, {1, 2, 1, 4}},
                   {1, 5, 4, 2, 3}},
        BranchCase{"OtherSwapsEveryRow", 9,
                   {{3, 2, 1, 1}, {4, 2, 1, 2}, {5, 2, 1, 3}, {2, 1, 4, 1}}, {5, 4, 3, 2, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// R's hclust order puts the left cluster of every merge above the right one, as the first
// cluster of a row is printed above the second: with rows in R's left/right order the two leaf
// orders agree.
TEST(DendrogramOrder, MatchesRHclustOrder) {
  const test::RHierarchy& r = test::rHierarchy();
  // Stops here when the reference could not be produced, before its vectors are indexed.
  ASSERT_TRUE(r.ok) << "Rscript with hclust is needed for this reference";
  // Entry k - 1 describes the cluster made by merge k. A merge row names a cluster by its smallest
  // object, whereas R names it by the number of the merge, so this list translates between the
  // two.
  std::vector<std::pair<std::int32_t, std::int32_t>> formed;  // smallest object, size
  MergeMatrix m(9);
  const auto of = [&](int entry) {
    // In R's merge table a negative entry is a single object and a positive one an earlier merge,
    // counted from 1.
    return entry < 0 ? std::pair<std::int32_t, std::int32_t>{-entry, 1}
                     : formed[std::size_t(entry - 1)];
  };
  for (std::size_t k = 0; k < 8; ++k) {
    const auto a = of(r.left[k]);
    const auto b = of(r.right[k]);
    // The sides are copied as R has them and must not be sorted by object number, because the leaf
    // order follows from which side comes first.
    m.rows[k] = {a.first, b.first, a.second, b.second};
    m.levels[k] = float(r.height[k]);
    // Appended only after both sides were looked up, so a later merge can refer to this one.
    formed.emplace_back(std::min(a.first, b.first), a.second + b.second);
  }
  const DendrogramOrder order = dendrogramOrder(m);
  EXPECT_EQ(order.leafOrder, (std::vector<std::int32_t>(r.order.begin(), r.order.end())));
}

TEST(PrintDendrogram, EqualLevelsDrawEveryFusionInColumnOne) {
  MergeMatrix m = makeMerge(4, {{1, 2, 1, 1}, {3, 4, 1, 1}, {1, 3, 2, 2}}, {5.0f, 5.0f, 5.0f});
  StringSink console;
  PrintDendrogram(m, console, {});
  EXPECT_EQ(console.records[5], "   Min. level= 0.5000E+01");
  EXPECT_EQ(console.records[6], "   Max. level= 0.5000E+01");
  const auto lines = chartLines(console);
  ASSERT_EQ(lines.size(), 8u);
  // The range is zero, so the quotient is 0/0 and each fusion lands in column 1. The seven lines
  // from the first object to the last show the vertical bar there; the eighth, behind the last
  // object, is blank.
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(lines[i].substr(7), "*" + std::string(19, ' ')) << i;
  EXPECT_EQ(lines[7].substr(7), std::string(20, ' '));
}

TEST(PrintDendrogram, NonFiniteLevelsDrawInColumnOne) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  MergeMatrix m = makeMerge(4, {{1, 2, 1, 1}, {3, 4, 1, 1}, {1, 3, 2, 2}}, {inf, nan, 1.0f});
  StringSink console;
  PrintDendrogram(m, console, {});
  const auto lines = chartLines(console);
  ASSERT_EQ(lines.size(), 8u);
  // Even the finite level 1 and the infinite one land in column 1. With a finite unit, levelColumn
  // would send an infinite level to the right edge.
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(lines[i].substr(7), "*" + std::string(19, ' ')) << i;
}

TEST(PrintDendrogram, LevelsAboveTheStartingMinimumAreMeasuredFromIt) {
  // n = 3: the minimum starts at 36; levels 100 and 200 leave it there.
  MergeMatrix m = makeMerge(3, {{1, 2, 1, 1}, {1, 3, 2, 1}}, {100.0f, 200.0f});
  StringSink console;
  PrintDendrogram(m, console, {});
  EXPECT_EQ(console.records[5], "   Min. level= 0.3600E+02");
  EXPECT_EQ(console.records[6], "   Max. level= 0.2000E+03");
  // unit (200 - 36) / 20 = 8.2; fusion 1 at trunc((100 - 36 + 8.2) / 8.2) = 8.
  const auto lines = chartLines(console);
  // Object 1 runs from column 1 to fusion 1 in column 8. The next line starts in that column and
  // runs to fusion 2, whose quotient 21 is limited to 20: seven blanks and thirteen stars.
  EXPECT_EQ(lines[0].substr(7), "********" + std::string(12, ' '));
  EXPECT_EQ(lines[1].substr(7), std::string(7, ' ') + std::string(13, '*'));
}

TEST(PrintDendrogram, LabelsReplaceNumbersAndAreCutToEight) {
  MergeMatrix m = makeMerge(3, {{1, 2, 1, 1}, {1, 3, 2, 1}}, {0.2f, 0.6f});
  const std::vector<std::string> labels = {"ALPHA", "BETAGAMMADELTA", "C"};
  StringSink console;
  PrintDendrogram(m, console, {.labels = labels});
  // With labels the margin grows from seven to ten characters: a blank, eight characters of label
  // and another blank. The scale moves along, so it stays above the chart columns.
  EXPECT_EQ(console.records[9], "          IIIIIIIIIIIIIIIIIIII");
  EXPECT_EQ(console.records[10], " ALPHA    *                   ");
  EXPECT_EQ(console.records[11], "          ********************");
  EXPECT_EQ(console.records[12], " BETAGAMM *                  *");
  EXPECT_EQ(console.records[14], " C        ********************");
}

TEST(PrintDendrogram, TooFewLabelsFailBeforeAnythingIsWritten) {
  MergeMatrix m = makeMerge(3, {{1, 2, 1, 1}, {1, 3, 2, 1}}, {0.2f, 0.6f});
  const std::vector<std::string> labels = {"A", "B"};
  StringSink console;
  StringSink sequence;
  // Three objects need three labels. The check must come before the first write to either sink;
  // otherwise a refused call would leave half a report or a started sequence file behind.
  EXPECT_THROW(PrintDendrogram(m, console, {.labels = labels, .sequenceFile = &sequence}),
               EngineError);
  EXPECT_TRUE(console.records.empty());
  EXPECT_TRUE(sequence.records.empty());
}

// Each case spoils one thing in a valid matrix of four objects. In ObjectLeftOut every number is
// within range, but the pair (1, 2) is joined twice and object 4 never appears, so range checks
// alone would not find it.
struct BadMerge {
  const char* name;
  std::vector<MergeRow> rows;
};

class MalformedMerge : public ::testing::TestWithParam<BadMerge> {};

TEST_P(MalformedMerge, IsRefusedWithoutWriting) {
  MergeMatrix m = makeMerge(4, GetParam().rows, {1.0f, 2.0f, 3.0f});
  StringSink console;
  // The matrix is checked completely before the heading goes out, so a bad later row leaves no
  // output either.
  EXPECT_THROW(PrintDendrogram(m, console, {}), EngineError);
  EXPECT_TRUE(console.records.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MalformedMerge,
    ::testing::Values(BadMerge{"LabelAboveN", {{1, 2, 1, 1}, {3, 5, 1, 1}, {1, 3, 2, 2}}},
                      BadMerge{"LabelZero", {{1, 2, 1, 1}, {0, 4, 1, 1}, {1, 3, 2, 2}}},
                      BadMerge{"SizeTooLarge", {{1, 2, 1, 1}, {3, 4, 1, 1}, {1, 3, 7, 2}}},
                      BadMerge{"NegativeSize", {{1, 2, -3, 1}, {3, 4, 1, 1}, {1, 3, 2, 2}}},
                      BadMerge{"ObjectLeftOut", {{1, 2, 1, 1}, {1, 2, 1, 1}, {1, 3, 2, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrintDendrogram, FewerThanTwoObjectsWriteTheHeadingOnly) {
  // Without a fusion there are no levels to scale, so the drawing ends after the four heading
  // lines. The sequence file still gets its three records, even for no objects, and a single
  // object is its own leaf order.
  for (const std::int32_t n : {0, 1}) {
    MergeMatrix m(n);
    StringSink console;
    StringSink sequence;
    const DendrogramOrder order = PrintDendrogram(m, console, {.title = "one", .sequenceFile = &sequence});
    EXPECT_EQ(console.records, (std::vector<std::string>{"", "", "   DENDROGRAM OF OBJECTS", ""}));
    ASSERT_EQ(sequence.records.size(), 3u);
    EXPECT_EQ(order.leafOrder, (n == 1 ? std::vector<std::int32_t>{1} : std::vector<std::int32_t>{}));
  }
}

// Compares the numbers of a record and not their spacing. Reading stops at the first item that is
// not an integer.
std::vector<int> intsOf(const std::string& record) {
  std::istringstream in(record);
  std::vector<int> values;
  for (int v; in >> v;) values.push_back(v);
  return values;
}

TEST(SequenceFile, ListDirectedLeafOrderUnderTitleAndCount) {
  MergeMatrix m = makeMerge(5, kChainRows, {0.1f, 0.2f, 0.3f, 0.4f});
  StringSink console;
  StringSink sequence;
  PrintDendrogram(m, console, {.title = "Chain", .branchOrder = 1, .sequenceFile = &sequence});
  ASSERT_EQ(sequence.records.size(), 3u);
  EXPECT_EQ(sequence.records[0], "Sequence from Chain" + std::string(95, ' '));
  // Fourteen characters of fixed text and the title filled up to 100.
  EXPECT_EQ(sequence.records[0].size(), 114u);
  EXPECT_EQ(intsOf(sequence.records[1]), (std::vector<int>{5}));
  // The sequence is the leaf order after the swaps, here the one for larger first, and not the
  // order of the recorded rows.
  EXPECT_EQ(intsOf(sequence.records[2]), (std::vector<int>{2, 3, 4, 5, 1}));
  // The sequence file does not disturb the window.
  EXPECT_EQ(console.records[2], "   DENDROGRAM OF OBJECTS");
  // Four heading lines, six for levels and scale, and two for each of the five objects.
  EXPECT_EQ(console.records.size(), 4u + 6u + 10u);
}

// The divisive printer's variant: one more empty line after the heading, twenty numbers of four
// characters a line in the sequence file.
TEST(SequenceFile, TwentyPerLineForTheDivisivePrinter) {
  const std::int32_t n = 25;
  MergeMatrix m(n);
  for (std::int32_t k = 1; k < n; ++k) {  // a comb: object k+1 joins the cluster of 1..k
    // row and level count from 1, unlike the rows vector. The cluster 1..k has size k and comes
    // first, so the leaf order is simply 1 to 25.
    m.row(k) = {1, k + 1, k, 1};
    m.level(k) = float(k);
  }
  StringSink console;
  StringSink sequence;
  PrintDendrogram(m, console,
                  {.title = "Comb", .sequenceFile = &sequence,
                   .sequenceLayout = SequenceLayout::TwentyPerLine,
                   .headingLayout = kDivisiveDendrogramHeading});
  // The fifth line is the extra empty one of this heading; the sixth already belongs to the level
  // lines, which also begin with an empty line.
  EXPECT_EQ(std::vector<std::string>(console.records.begin(), console.records.begin() + 6),
            (std::vector<std::string>{"", "", "   DENDROGRAM OF OBJECTS", "", "", ""}));
  // Title, count, and two records of numbers: twenty and the remaining five.
  ASSERT_EQ(sequence.records.size(), 4u);
  EXPECT_EQ(sequence.records[2], "   1   2   3   4   5   6   7   8   9  10  11  12  13  14  15  16  17  18  19  20");
  EXPECT_EQ(sequence.records[3], "  21  22  23  24  25");
}

// The additive-tree printer's variant: scale from 0, width 2n + 5, leaf levels lowered to the
// node each object joins, object lines blank left of the object's own level.
TEST(PrintDendrogram, AdditiveTreeVariantShowsBranchLengths) {
  MergeMatrix m = makeMerge(3, {{1, 2, 1, 1}, {1, 3, 2, 1}}, {2.5f, 5.0f});
  // The vector is changed by the call, so it is not const. Object 2 has 3.0 but joins at 2.5, and
  // a leaf may not lie beyond its fusion, so it is lowered to 2.5. The other two already lie below
  // theirs.
  std::vector<float> leaves = {0.5f, 3.0f, 0.0f};
  StringSink console;
  PrintDendrogram(m, console,
                  {.headingLayout = kAdditiveTreeHeading, .extraWidth = 5, .scaleFromZero = true,
                   .leafLevels = leaves});
  EXPECT_EQ(leaves, (std::vector<float>{0.5f, 2.5f, 0.0f}));
  // s = 5 / 20 = 0.25: fusion 1 in column 11, fusion 2 in 21 clamped to 20; leaf columns 3, 11, 1.
  const std::vector<std::string> expected = {
      "",
      "",
      "   ADDITIVE TREE OF OBJECTS",
      "   (Reversed branches not shown)",
      "",
      "",
      "",
      "   Min. level= 0.0000E+00",
      "   Max. level= 0.5000E+01",
      "",
      "",
      "       IIIIIIIIIIIIIIIIIIII",
      "     1   *********         ",
      "                 **********",
      "     2           *        *",
      "                          *",
      "     3 ********************",
      "                           ",
  };
  // Object 1 is drawn from its own column 3 to fusion 1 in column 11. Object 2 was lowered to that
  // fusion, so its branch shrinks to one star, and the star at the right is the bar of fusion 2.
  // Object 3 starts at level 0 and fills the whole width.
  EXPECT_EQ(console.records, expected);
}

}  // namespace
}  // namespace kv

// The cases of a TIRVEC run worth a test, each worked by hand: three objects, ties, negative branch
// lengths, the outgroup edge that raises every level, the widths of the diagram, and the stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "packed_triangle.h"
#include "tirvec_output.h"

namespace {

using kv::testing::MemoryOutput;
using Lines = std::vector<std::string>;

std::vector<double> numbers(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> v;
  double x;
  while (in >> x) v.push_back(x);
  return v;
}

bool contains(const Lines& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l == text; });
}

std::int32_t countContaining(const Lines& lines, const std::string& text) {
  return std::int32_t(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

// The packed semimatrix (rows of the lower triangle with the diagonal) of n objects.
std::vector<float> randomSemimatrix(std::int32_t n, std::uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> value(1.0f, 9.0f);
  std::vector<float> d(std::size_t(kv::packedLength(n)), 0.0f);
  for (std::int32_t i = 1; i <= n; ++i) {
    for (std::int32_t j = 1; j < i; ++j) d[std::size_t(kv::SemimatrixPosition(i, j) - 1)] = value(gen);
  }
  return d;
}

struct Outcome {
  MemoryOutput out;
  std::string stop;
};

struct Case {
  std::string name;
  std::int32_t n;
  std::vector<float> d;
  std::int32_t format;
  std::int32_t outgroup;
  std::int32_t distancesOption;
  std::function<void(const Outcome&)> check;
};

// n = 3 with integer dissimilarities 3, 4, 5: every criterion is -12, so objects 1 and 2 make node
// 4 (lengths 1 and 2) and the last edge joins node 4 and object 3 (length 3). The longest path is
// 1, 4, 2 with object 3 straight below node 4.
void checkThreeObjectsUnrooted(const Outcome& o) {
  const Lines& report = o.out.report.records;
  EXPECT_TRUE(contains(report, "     4         1         1.0000         2         2.0000"));
  EXPECT_TRUE(contains(report, " Last edge between     4 and    3 length=      3.000"));
  EXPECT_TRUE(contains(report, " TOTAL TREE LENGTH:        6.0000"));
  EXPECT_TRUE(contains(report, "   1   4   2"));
  const Lines& tree = o.out.tree.records;
  ASSERT_EQ(tree.size(), 9u);
  EXPECT_EQ(tree[0].substr(0, 23), " Unrooted NJ tree from ");
  EXPECT_EQ(tree[0].size(), 123u);
  EXPECT_EQ(tree[1], " 4 3");
  EXPECT_EQ(tree[2], " 4 1");
  EXPECT_EQ(tree[3], " 4 2");
  EXPECT_EQ(tree[4], " 4 3");
  // Grid (column, row) and true coordinates: the path on Y = 4 from X = 1, object 3 at its edge
  // length (3) below node 4.
  const double expected[4][4] = {{1, 2, 1, 4}, {3, 2, 4, 4}, {2, 1, 2, 1}, {2, 2, 2, 4}};
  for (int i = 0; i < 4; ++i) {
    const std::vector<double> v = numbers(tree[std::size_t(5 + i)]);
    ASSERT_EQ(v.size(), 4u);
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(v[std::size_t(c)], expected[i][c], 1e-6) << "node " << i + 1;
  }
  EXPECT_TRUE(contains(report, "      3         2      1     2.000      1.000"));
}

// d(5, 2) = 0 beside large values: object 2's branch is -1, printed and summed as it stands, and
// drawn as 0 (object 2 coincides with node 7).
const std::vector<float> kNegativeBranch = {0, 1, 0, 8, 4, 0, 4, 8, 5, 0, 8, 0, 8, 1, 0};

void checkNegativeBranchDrawnAsZero(const Outcome& o) {
  const Lines& report = o.out.report.records;
  EXPECT_TRUE(contains(report, "     7         1         2.0000         2        -1.0000"));
  EXPECT_TRUE(contains(report, " TOTAL TREE LENGTH:        9.7500"));
  const Lines& tree = o.out.tree.records;
  ASSERT_EQ(tree.size(), 2u + 7u + 8u);
  const std::vector<double> object2 = numbers(tree[2 + 7 + 1]);
  const std::vector<double> node7 = numbers(tree[2 + 7 + 6]);
  EXPECT_EQ(object2[2], node7[2]);
  EXPECT_EQ(object2[3], node7[3]);
}

// All dissimilarities 2: every criterion ties at each join, so the first pair in scan order is
// joined; every within-tree distance is 2, and the first pair (1, 2) is the longest path, named once.
void checkTiesMidpoint(const Outcome& o) {
  const Lines& report = o.out.report.records;
  EXPECT_TRUE(contains(report, "     5         1         1.0000         2         1.0000"));
  EXPECT_TRUE(contains(report, "     6         5         0.0000         3         1.0000"));
  EXPECT_EQ(countContaining(report, "MAX. DIST."), 1);
  const std::vector<std::string>& w = o.out.window.records;
  const auto line = std::find_if(w.begin(), w.end(), [](const std::string& l) { return l.find("MAX. DIST.") != std::string::npos; });
  ASSERT_NE(line, w.end());
  EXPECT_EQ(*line, "  MAX. DIST.  2  BETWEEN  1  AND  2");
  // Ends of the longest path at level 0, the root at M / 2 = 1.
  const Lines& tree = o.out.tree.records;
  ASSERT_EQ(tree.size(), 2u + 3u + 4u);
  EXPECT_EQ(numbers(tree[4]).back(), 1.0);
  EXPECT_EQ(numbers(tree[5])[0], 0.0);
  EXPECT_EQ(numbers(tree[6])[0], 0.0);
}

// The unrooted format writes no within-tree distances, whatever the option says.
void checkUnrootedWritesNoDistances(const Outcome& o) {
  EXPECT_EQ(o.out.treeOpens, 1);
  EXPECT_EQ(o.out.distanceOpens, 0);
  EXPECT_TRUE(o.out.distances.records.empty());
}

// n = 3, d = 2, 10, 10, outgroup 3: node 4 joins 1 and 2 (lengths 1 and 1), the last edge to
// object 3 is 9. The root takes the level of the fusion before it (1), below the outgroup's edge:
// every level is raised by 8 so that the outgroup stands at 0. Two rows, one level.
void checkOutgroupEdgeRaisesLevels(const Outcome& o) {
  const Lines& tree = o.out.tree.records;
  ASSERT_EQ(tree.size(), 2u + 2u + 3u);
  EXPECT_EQ(tree[0].substr(0, 13), "NJ tree from ");
  EXPECT_EQ(tree[0].size(), 113u);
  EXPECT_EQ(tree[1], " 3");
  EXPECT_EQ(tree[2], " 1 2 1 1 9");
  EXPECT_EQ(tree[3], " 1 3 2 1 9");
  EXPECT_EQ(tree[4], " 8");
  EXPECT_EQ(tree[5], " 8");
  EXPECT_EQ(tree[6], " 0");
  // The rooted tree's path lengths are those of the unrooted tree.
  const Lines& d = o.out.distances.records;
  ASSERT_EQ(d.size(), 5u);
  EXPECT_EQ(d[0].substr(0, 27), "Within tree distances from ");
  EXPECT_EQ(d[0].size(), 127u);
  EXPECT_EQ(d[2], "      0.0000");
  EXPECT_EQ(d[3], "      2.0000      0.0000");
  EXPECT_EQ(d[4], "     10.0000     10.0000      0.0000");
}

// n = 3, d = 10, 6, 6, outgroup 3: the last edge (1) is shorter than the root's level (5), so the
// outgroup stands at 4 and nothing is raised.
void checkOutgroupBelowRoot(const Outcome& o) {
  const Lines& tree = o.out.tree.records;
  ASSERT_EQ(tree.size(), 7u);
  EXPECT_EQ(tree[2], " 1 2 1 1 5");
  EXPECT_EQ(tree[3], " 1 3 2 1 5");
  EXPECT_EQ(tree[4], " 0");
  EXPECT_EQ(tree[5], " 0");
  EXPECT_EQ(tree[6], " 4");
}

// The diagram is 2n + 5 columns bounded to 20..90: the axis line shows its width.
std::function<void(const Outcome&)> checkWidth(std::size_t width) {
  return [width](const Outcome& o) {
    ASSERT_TRUE(o.stop.empty()) << o.stop;
    EXPECT_TRUE(contains(o.out.window.records, "       " + std::string(width, 'I')));
    EXPECT_TRUE(contains(o.out.window.records, "   Min. level= 0.0000E+00"));
    EXPECT_TRUE(contains(o.out.window.records, "   ADDITIVE TREE OF OBJECTS"));
    EXPECT_FALSE(contains(o.out.report.records, "   ADDITIVE TREE OF OBJECTS"));
  };
}

std::function<void(const Outcome&)> checkStop(std::string text) {
  return [text](const Outcome& o) {
    EXPECT_NE(o.stop.find(text), std::string::npos) << o.stop;
    EXPECT_EQ(o.out.treeOpens, 0);
    EXPECT_EQ(o.out.distanceOpens, 0);
  };
}

std::vector<Case> cases() {
  const std::vector<float> zeros(std::size_t(kv::packedLength(6)), 0.0f);
  std::vector<Case> c = {
      {"ThreeObjectsUnrooted", 3, {0, 3, 0, 4, 5, 0}, 0, 0, 0, checkThreeObjectsUnrooted},
      {"NegativeBranchDrawnAsZero", 5, kNegativeBranch, 0, 0, 0, checkNegativeBranchDrawnAsZero},
      {"TiesMidpoint", 4, {0, 2, 0, 2, 2, 0, 2, 2, 2, 0}, 1, 0, 0, checkTiesMidpoint},
      {"UnrootedWithDistanceOption", 5, kNegativeBranch, 0, 0, 2, checkUnrootedWritesNoDistances},
      {"OutgroupEdgeRaisesLevels", 3, {0, 2, 0, 10, 10, 0}, 2, 3, 2, checkOutgroupEdgeRaisesLevels},
      {"OutgroupBelowRoot", 3, {0, 10, 0, 6, 6, 0}, 2, 3, 0, checkOutgroupBelowRoot},
      {"Width20At7", 7, randomSemimatrix(7, 1u), 1, 0, 0, checkWidth(20)},
      {"Width21At8", 8, randomSemimatrix(8, 2u), 2, 8, 0, checkWidth(21)},
      {"Width89At42", 42, randomSemimatrix(42, 3u), 2, 1, 0, checkWidth(89)},
      {"Width90At43", 43, randomSemimatrix(43, 4u), 1, 0, 0, checkWidth(90)},
      {"StopMidpointOfZeros", 6, zeros, 1, 0, 0, checkStop("no two objects lie at a positive distance")},
      // Node 4 joins 1 and 2 (lengths 2 and 2) and the last edge to 3 is -2: no object lies at a
      // positive distance from object 3.
      {"StopOutgroupAtNoDistance", 3, {0, 4, 0, 0, 0, 0}, 2, 3, 0,
       checkStop("outgroup object 3: no object lies at a positive distance")},
      // The midpoint falls where the negative branch folds the tree: after one fusion no pair is
      // within one node, and a further pass would find none either.
      {"StopFusionPassFusesNothing", 5, kNegativeBranch, 1, 0, 0,
       checkStop("after 1 fusions a pass over the 4 clusters left fused none")},
      // Criteria of 3.0E30: none is below the running minimum's start.
      {"StopNoPairChosen", 3, {0, -1e30f, 0, -1e30f, -1e30f, 0}, 0, 0, 0,
       checkStop("join 1: no pair of nodes has a criterion below 3.0E23")},
  };
  return c;
}

class PartCases : public testing::TestWithParam<Case> {};

TEST_P(PartCases, Run) {
  const Case& c = GetParam();
  kv::TirvecSettings s;
  s.n = c.n;
  s.treeFormat = c.format;
  s.outgroup = c.outgroup;
  s.distancesOption = c.distancesOption;
  s.title = "cases " + c.name;
  std::vector<float> d = c.d;
  Outcome o;
  try {
    kv::testing::runSteps(s, d, {}, o.out);
  } catch (const kv::EngineError& e) {
    o.stop = e.what();
  }
  c.check(o);
}

INSTANTIATE_TEST_SUITE_P(Tirvec, PartCases, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace

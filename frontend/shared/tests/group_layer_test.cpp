// The group layer: colours by background, partitions with gaps, LineAngleDegrees, the polygon
// walk against scipy's ConvexHull on random point sets and on hand cases, circle centres.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "group_layer.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "plot_canvas.h"

namespace kv::frontend {
namespace {

using kvtest::Interpreter;

constexpr std::int32_t kWhite = 0xFFFFFF;
constexpr std::int32_t kRed = 0x0000FF;  // colour reference: red in the low byte
constexpr std::int32_t kBlue = 0xFF0000;
constexpr std::int32_t kBlack = 0x000000;

TEST(GroupColours, TableInOrderAndTheRedsAsReferences) {
  EXPECT_EQ(kGroupColourTable[0], kRed);
  EXPECT_EQ(kGroupColourTable[1], kBlue);
  EXPECT_EQ(kGroupColourTable[4], 0x008000);   // green
  EXPECT_EQ(kGroupColourTable[9], 0x000080);   // maroon 800000
  EXPECT_EQ(kGroupColourTable[14], 0xFFFF00);  // aqua 00FFFF
  EXPECT_EQ(kGroupColourTable[15], kWhite);
}

struct ColourCase {
  const char* name;
  std::int32_t background;
  std::int32_t count;
  std::vector<std::int32_t> expected;  // -1: the random red
};

const ColourCase kColourCases[] = {
    // On white groups 1..15 take entries 1..15; group 16 would be white.
    {"White16", kWhite, 16,
     {kRed, kBlue, kBlack, 0x00FFFF, 0x008000, 0x808080, 0xFF00FF, 0x808000, 0x800000, 0x000080, 0x00FF00, 0x008080,
      0x800080, 0xC0C0C0, 0xFFFF00, -1}},
    // On red every group takes the next entry.
    {"Red16", kRed, 16,
     {kBlue, kBlack, 0x00FFFF, 0x008000, 0x808080, 0xFF00FF, 0x808000, 0x800000, 0x000080, 0x00FF00, 0x008080, 0x800080,
      0xC0C0C0, 0xFFFF00, kWhite, -1}},
    // The shift starts at the group whose entry is the background.
    {"BlackFromGroup3", kBlack, 4, {kRed, kBlue, 0x00FFFF, 0x008000}},
    // Past the table every group is a random red; the table is never read past its end.
    {"TwentyOnGrey", 0x808080, 20,
     {kRed, kBlue, kBlack, 0x00FFFF, 0x008000, 0xFF00FF, 0x808000, 0x800000, 0x000080, 0x00FF00, 0x008080, 0x800080,
      0xC0C0C0, 0xFFFF00, kWhite, -1, -1, -1, -1, -1}},
    {"None", kWhite, 0, {}},
};

class GroupColourCases : public testing::TestWithParam<ColourCase> {};

TEST_P(GroupColourCases, FollowTheTableAndTheBackground) {
  const ColourCase& c = GetParam();
  int draws = 0;
  const std::vector<std::int32_t> colours = groupColours(c.count, c.background, [&] { return 100 + draws++; });
  ASSERT_EQ(colours.size(), c.expected.size());
  int red = 100;
  for (std::size_t k = 0; k < colours.size(); ++k) {
    if (c.expected[k] == -1) {
      EXPECT_EQ(colours[k], red++) << "group " << k + 1;  // red only: green and blue 0
    } else {
      EXPECT_EQ(colours[k], c.expected[k]) << "group " << k + 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(GroupLayer, GroupColourCases, testing::ValuesIn(kColourCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GroupColours, RandomRedStaysDark) {
  const std::vector<std::int32_t> colours = groupColours(17, kWhite, [] { return 999; });
  EXPECT_EQ(colours[15], 254);
  EXPECT_EQ(colours[16], 254);
}

struct PartitionCase {
  const char* name;
  std::string text;
  std::int32_t n;
  std::vector<std::int32_t> groupOf;  // objects 1..n; empty when refused
  std::vector<std::int32_t> numbers;
  std::string error;
};

const PartitionCase kPartitionCases[] = {
    {"Consecutive", "5 clusters follow\r\n 1 2 2 1 3\r\n", 5, {1, 2, 2, 1, 3}, {1, 2, 3}, ""},
    // Gaps: the numbers present, in ascending order, become groups 1, 2, 3.
    {"Gaps", "5\n 5 2 5 4 2\n", 5, {3, 1, 3, 2, 1}, {2, 4, 5}, ""},
    {"RealsRounded", "3\n 1.0 2.5 1.49\n", 3, {1, 2, 1}, {1, 3}, ""},
    {"AcrossLines", "4 extra words\n1\n1\n2 2\n", 4, {1, 1, 2, 2}, {1, 2}, ""},
    {"OtherCount", "4\n 1 1 2 2\n", 5, {}, {}, kDifferentObjectCounts},
    {"ZeroNumber", "3\n 1 0 2\n", 3, {}, {}, kInputFileError},
    {"NumberBeyondN", "3\n 1 4 2\n", 3, {}, {}, kInputFileError},
    {"NegativeNumber", "3\n 1 -1 2\n", 3, {}, {}, kInputFileError},
    {"NumberMissing", "3\n 1 2\n", 3, {}, {}, kInputFileError},
    {"NotANumber", "3\n 1 x 2\n", 3, {}, {}, kInputFileError},
    {"CountUnreadable", "three\n 1 2 3\n", 3, {}, {}, kInputFileError},
    {"HugeCountOfAShortFile", "2000000000\n 1\n", 2000000000, {}, {}, kInputFileError},
};

class PartitionCases : public testing::TestWithParam<PartitionCase> {};

TEST_P(PartitionCases, GiveGroupsOrTheirMessage) {
  const PartitionCase& c = GetParam();
  const PartitionRead r = readPartitionGroups(c.text, c.n);
  EXPECT_EQ(r.error, c.error);
  if (c.groupOf.empty()) {
    EXPECT_FALSE(r.groups);
    return;
  }
  ASSERT_TRUE(r.groups);
  EXPECT_EQ(std::vector<std::int32_t>(r.groups->groupOf.begin() + 1, r.groups->groupOf.end()), c.groupOf);
  EXPECT_EQ(r.groups->clusterNumber, c.numbers);
}

INSTANTIATE_TEST_SUITE_P(GroupLayer, PartitionCases, testing::ValuesIn(kPartitionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PartitionGroups, MembersInFileOrder) {
  const PartitionRead r = readPartitionGroups("6\n 3 1 3 1 3 1\n", 6);
  ASSERT_TRUE(r.groups);
  EXPECT_EQ(r.groups->members(1), (std::vector<std::int32_t>{2, 4, 6}));
  EXPECT_EQ(r.groups->members(2), (std::vector<std::int32_t>{1, 3, 5}));
  EXPECT_EQ(r.groups->allMembers(), (std::vector<std::vector<std::int32_t>>{{2, 4, 6}, {1, 3, 5}}));
}

TEST(LineAngle, DegreesFromStraightDown) {
  const struct {
    double bx, by, degrees;
  } cases[] = {{0, -1, 0},     {1, -1, 45},  {1, 0, 90},      {1, 1, 135},   {0, 1, 180},
               {std::sqrt(3.0), -1, 60}, {1, -std::sqrt(3.0), 30}, {2, 2 * std::sqrt(3.0), 150}};
  for (const auto& c : cases) {
    EXPECT_NEAR(LineAngleDegrees(0, 0, c.bx, c.by), c.degrees, 1e-9) << c.bx << ", " << c.by;
    // Only the difference counts.
    EXPECT_NEAR(LineAngleDegrees(10, -7, 10 + c.bx, -7 + c.by), c.degrees, 1e-9);
  }
}

// The walk over all objects 1..n of x and y (index 0 unused).
PolygonWalk walkAll(const std::vector<double>& x, const std::vector<double>& y) {
  std::vector<std::int32_t> members;
  for (std::size_t i = 1; i < x.size(); ++i) members.push_back(static_cast<std::int32_t>(i));
  return convexPolygonWalk(members, x, y);
}

std::vector<std::pair<int, int>> edges(const std::vector<PolygonEdge>& chain) {
  std::vector<std::pair<int, int>> e;
  for (const PolygonEdge& p : chain) e.emplace_back(p.from, p.to);
  return e;
}

using Edges = std::vector<std::pair<int, int>>;

struct WalkCase {
  const char* name;
  std::vector<double> x, y;  // index 0 unused
  Edges lower, upper;
};

const WalkCase kWalkCases[] = {
    // A square around an interior point: the point is on neither chain. The rightmost object is
    // the first of the two at x = 2, so the lower chain is one edge long.
    {"InteriorPoint", {0, 0, 2, 1, 2, 0}, {0, 0, 0, 1, 2, 2}, {{1, 2}}, {{1, 5}, {5, 4}, {4, 2}}},
    // A duplicate of a corner is not taken after it (same position), nor is it the start.
    {"Duplicates", {0, 0, 2, 0, 1, 2}, {0, 0, 0, 0, 2, 0}, {{1, 2}}, {{1, 4}, {4, 2}}},
    {"TwoPoints", {0, 1, 3}, {0, 1, -1}, {{1, 2}}, {{1, 2}}},
    // Collinear points: equal angles go to the first in order, so the lower chain steps through
    // the middle point and the upper chain, which may not take it again, goes straight across.
    {"Collinear", {0, 0, 1, 2}, {0, 0, 1, 2}, {{1, 2}, {2, 3}}, {{1, 3}}},
    {"CollinearFarFirst", {0, 2, 0, 1}, {0, 2, 0, 1}, {{2, 1}}, {{2, 1}}},
    // Equal smallest x: the first of them is the leftmost object.
    {"EqualLeftmost", {0, 0, 0, 1}, {0, 1, 0, 0}, {{1, 2}, {2, 3}}, {{1, 3}}},
    // All at one place: no step finds an object, so both chains end at once.
    {"OnePosition", {0, 1, 1, 1}, {0, 2, 2, 2}, {}, {}},
    {"OnePoint", {0, 5}, {0, 5}, {}, {}},
    // Coordinates beyond 10000 are still chosen.
    {"FarAway", {0, 20000, 30000, 25000}, {0, 0, 0, -20000}, {{1, 3}, {3, 2}}, {{1, 2}}},
};

class WalkCases : public testing::TestWithParam<WalkCase> {};

TEST_P(WalkCases, GiveBothChains) {
  const WalkCase& c = GetParam();
  const PolygonWalk walk = walkAll(c.x, c.y);
  EXPECT_EQ(edges(walk.lower), c.lower);
  EXPECT_EQ(edges(walk.upper), c.upper);
}

INSTANTIATE_TEST_SUITE_P(GroupLayer, WalkCases, testing::ValuesIn(kWalkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PolygonWalk, OnlyTheGroupsMembersAreWalked) {
  const std::vector<double> x{0, 0, 5, 1, 9, 2}, y{0, 0, 5, 1, -9, 0};
  const std::vector<std::int32_t> members{1, 3, 5};
  const PolygonWalk walk = convexPolygonWalk(members, x, y);
  EXPECT_EQ(edges(walk.lower), (Edges{{1, 5}}));
  EXPECT_EQ(edges(walk.upper), (Edges{{1, 3}, {3, 5}}));
}

// Random point sets and scipy's hull of each, one Python run for all of them.
struct HullBatch {
  std::vector<std::vector<double>> xs, ys;  // index 0 unused
  kvtest::ReferenceBatch batch;

  static HullBatch& get() {
    static HullBatch b;
    return b;
  }

 private:
  HullBatch() : batch("kv-hull") {
    std::mt19937 random(20261217);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::uniform_real_distribution<double> uniform(-50.0, 50.0);
    std::ostringstream points;
    points.precision(17);
    for (int set = 0; set < 40; ++set) {
      const int n = 3 + set * 2;
      std::vector<double> x{0}, y{0};
      for (int i = 0; i < n; ++i) {
        x.push_back(set % 2 ? normal(random) : uniform(random));
        y.push_back(set % 2 ? normal(random) * 3 : uniform(random));
        points << x.back() << ' ' << y.back() << ' ';
      }
      points << '\n';
      xs.push_back(std::move(x));
      ys.push_back(std::move(y));
    }
    kvtest::writeFile(batch / "points.txt", points.str());
  }
};

constexpr const char* kHullScript = R"(
import numpy as np
from scipy.spatial import ConvexHull
with open("points.txt") as f, open("hulls.txt", "w") as out:
    for line in f:
        v = np.array([float(t) for t in line.split()]).reshape(-1, 2)
        out.write(" ".join(str(i + 1) for i in sorted(ConvexHull(v).vertices)) + "\n")
)";

TEST(PolygonWalk, VerticesAreScipysConvexHull) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  HullBatch& h = HullBatch::get();
  ASSERT_EQ(h.batch.run(Interpreter::Python, kHullScript), "");
  std::istringstream hulls(kvtest::readFile(h.batch / "hulls.txt"));
  std::string line;
  for (std::size_t set = 0; set < h.xs.size(); ++set) {
    ASSERT_TRUE(std::getline(hulls, line)) << "set " << set;
    std::set<int> expected;
    std::istringstream words(line);
    for (int i; words >> i;) expected.insert(i);
    const PolygonWalk walk = walkAll(h.xs[set], h.ys[set]);
    std::set<int> ours;
    for (const auto* chain : {&walk.lower, &walk.upper}) {
      for (const PolygonEdge& e : *chain) {
        ours.insert(e.from);
        ours.insert(e.to);
      }
    }
    EXPECT_EQ(ours, expected) << "set " << set;
    // Each chain runs from the leftmost to the rightmost vertex without a break.
    for (const auto* chain : {&walk.lower, &walk.upper}) {
      ASSERT_FALSE(chain->empty());
      for (std::size_t k = 1; k < chain->size(); ++k) EXPECT_EQ((*chain)[k].from, (*chain)[k - 1].to);
      EXPECT_EQ(chain->front().from, walk.lower.front().from);
      EXPECT_EQ(chain->back().to, walk.lower.back().to);
    }
  }
}

TEST(GroupCircles, CentresOfConsecutiveGroupsAndTheirRadius) {
  const std::vector<double> x{0, 1, 3, 10, 20, 30}, y{0, 2, 4, -1, -2, -3};
  const std::vector<std::int32_t> sizes{2, 0, 3};
  const std::vector<GroupCentre> c = consecutiveGroupCentres(sizes, x, y);
  ASSERT_EQ(c.size(), 3u);
  EXPECT_TRUE(c[0].valid);
  EXPECT_DOUBLE_EQ(c[0].x, 2);
  EXPECT_DOUBLE_EQ(c[0].y, 3);
  EXPECT_FALSE(c[1].valid);
  EXPECT_DOUBLE_EQ(c[2].x, 20);
  EXPECT_DOUBLE_EQ(c[2].y, -2);
  const std::vector<double> radii{0, 0.5, 1.5};
  EXPECT_EQ(groupCircleRadius(true, radii, 2), 1.5);
  EXPECT_EQ(groupCircleRadius(true, radii, 3), 0.0);  // no radius in the file
  EXPECT_EQ(groupCircleRadius(false, radii, 1), kIsodensityRadius);
}

}  // namespace
}  // namespace kv::frontend

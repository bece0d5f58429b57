// The leader rule: where a random number puts the seed, which objects a seed takes, and the rule
// itself on points whose distances are exact.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "quick_clustering.h"

namespace {

using kv::QuickClustering;

// Points on a line (one variable) under the Euclidean distance (35): d = |x - y|, exact for
// small integers.
QuickClustering onLine(const std::vector<float>& points, float radius) {
  QuickClustering c(35, radius, static_cast<std::int32_t>(points.size()), 1);
  for (std::size_t j = 0; j < points.size(); ++j) c.setObject(static_cast<std::int32_t>(j), {&points[j], 1});
  return c;
}

struct Draw {
  const char* name;
  std::vector<std::int32_t> clustered;  // seeds clustered first (radius 0, distinct points)
  float u;
  std::int32_t expected;
  friend void PrintTo(const Draw& d, std::ostream* os) { *os << d.name; }
};

// Five objects: m = integer part of 5u + 1, at most 5, then the first unclustered at or after m.
const Draw kDraws[] = {
    {"ZeroGivesFirst", {}, 0.0f, 1},
    {"JustBelowOneFifth", {}, 0.19f, 1},
    {"OneFifth", {}, 0.2f, 2},
    {"NearOne", {}, 0.999f, 5},
    {"OneGivesLast", {}, 1.0f, 5},
    {"SkipsClustered", {3, 4}, 0.45f, 5},
    {"WrapsToFirst", {4, 5}, 0.7f, 1},
    {"WrapsPastClustered", {1, 2, 4, 5}, 0.9f, 3},
};

class SeedDraw : public ::testing::TestWithParam<Draw> {};

TEST_P(SeedDraw, FirstUnclusteredAtOrAfterPosition) {
  const Draw& d = GetParam();
  QuickClustering c = onLine({1, 2, 3, 4, 5}, 0.0f);
  for (std::int32_t s : d.clustered) c.clusterAround(s);
  EXPECT_EQ(c.chooseSeed(d.u), d.expected);
}

INSTANTIATE_TEST_SUITE_P(Positions, SeedDraw, ::testing::ValuesIn(kDraws),
                         [](const ::testing::TestParamInfo<Draw>& info) { return std::string(info.param.name); });

TEST(QuickClustering, SeedTakesUnclusteredWithinRadiusInObjectOrder) {
  // Radius 1 around 4 (object 1): 5 and 3 join, on the radius.
  QuickClustering c = onLine({4, 9, 5, 3, 7, 7.5f}, 1.0f);
  c.clusterAround(1);
  EXPECT_EQ(c.membership()[3], 1);  // 3 is 1 from 4
  EXPECT_EQ(c.membership()[2], 1);  // 5 is 1 from 4
  // Radius 2 around 5 (object 3): 4, 3 and 7 join (the last two on the radius), in object order;
  // then 9 takes 7.5.
  QuickClustering d = onLine({4, 9, 5, 3, 7, 7.5f}, 2.0f);
  std::vector<std::pair<std::int32_t, float>> heard;
  d.clusterAround(3, [&](std::int32_t object, float distance) { heard.emplace_back(object, distance); });
  const std::vector<std::pair<std::int32_t, float>> expected{{1, 1.0f}, {4, 2.0f}, {5, 2.0f}};
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(d.unclustered(), 2);
  d.clusterAround(2, [&](std::int32_t object, float distance) { heard.emplace_back(object, distance); });
  EXPECT_EQ(heard.back(), (std::pair<std::int32_t, float>{6, 1.5f}));
  EXPECT_EQ(std::vector<std::int32_t>(d.membership().begin(), d.membership().end()),
            (std::vector<std::int32_t>{1, 2, 1, 1, 1, 2}));
  EXPECT_EQ(std::vector<std::int32_t>(d.seeds().begin(), d.seeds().end()), (std::vector<std::int32_t>{3, 2}));
  EXPECT_EQ(std::vector<float>(d.seedValues().begin(), d.seedValues().end()), (std::vector<float>{5, 9}));
}

TEST(QuickClustering, UndefinedDissimilarityKeepsObjectOut) {
  // Correlation (21): object 2 is constant, undefined against every seed and as a seed.
  const std::vector<std::vector<float>> objects{{1, 2, 3}, {5, 5, 5}, {2, 4, 6}};
  QuickClustering c(21, 0.5f, 3, 3);
  for (std::int32_t j = 0; j < 3; ++j) c.setObject(j, objects[static_cast<std::size_t>(j)]);
  c.clusterAround(1);
  EXPECT_EQ(c.membership()[1], 0);
  EXPECT_EQ(c.membership()[2], 1);
  c.clusterAround(2);
  EXPECT_EQ(c.clusters(), 2);
  EXPECT_EQ(c.unclustered(), 0);
}

// Thousands of integer points and random draws: every object is in the cluster of the first seed,
// in the order drawn, within the radius of it, and each seed was unclustered when drawn. Many
// seeds each take few objects, so the rows are compacted many times on the way.
TEST(QuickClustering, LeaderRuleOnIntegerPoints) {
  std::mt19937 gen(11);
  std::uniform_int_distribution<int> coordinate(0, 20000);
  std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
  for (const float radius : {0.0f, 3.0f, 40.0f}) {
    std::vector<float> points(3000);
    for (float& x : points) x = static_cast<float>(coordinate(gen));
    QuickClustering c = onLine(points, radius);
    while (c.unclustered() > 0) c.clusterAround(c.chooseSeed(uniform(gen)));
    const auto seeds = c.seeds();
    for (std::size_t j = 0; j < points.size(); ++j) {
      std::int32_t first = 0;
      for (std::size_t s = 0; s < seeds.size() && first == 0; ++s)
        if (std::fabs(points[j] - points[static_cast<std::size_t>(seeds[s] - 1)]) <= radius)
          first = static_cast<std::int32_t>(s + 1);
      ASSERT_EQ(c.membership()[j], first) << "object " << j + 1 << " at radius " << radius;
    }
    for (std::size_t s = 0; s < seeds.size(); ++s) {
      EXPECT_EQ(c.membership()[static_cast<std::size_t>(seeds[s] - 1)], static_cast<std::int32_t>(s + 1));
      EXPECT_EQ(c.seedValues()[s], points[static_cast<std::size_t>(seeds[s] - 1)]);
    }
  }
}

}  // namespace

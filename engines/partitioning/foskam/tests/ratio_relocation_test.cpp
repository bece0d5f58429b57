// The relocation's rules on small hand-worked semimatrices (ratios from exact fractions), the
// cluster-sum table against the literal step on integer dissimilarities full of ties, and the
// starting partitions.
#include "ratio_relocation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "farthest_point_seeds.h"
#include "foskam_starts.h"
#include "packed_triangle.h"
#include "random_seeds.h"
#include "uniform_random.h"

namespace {

using kv::RatioRelocation;
using kv::RatioSearch;
using Clusters = std::vector<std::int32_t>;

// The packed semimatrix of a full symmetric matrix given row by row.
std::vector<float> packedFrom(const std::vector<std::vector<float>>& full) {
  const auto n = static_cast<std::int64_t>(full.size());
  std::vector<float> d(static_cast<std::size_t>(kv::packedLength(n)));
  for (std::int64_t i = 0; i < n; ++i)
    for (std::int64_t j = 0; j <= i; ++j)
      d[static_cast<std::size_t>(kv::packedIndex(i, j))] = full[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
  return d;
}

// Objects 1 and 2 are twins: 4 apart, 1 from objects 3 and 4, 10 from 5 and 6.
std::vector<float> twins() {
  return packedFrom({{0, 4, 1, 1, 10, 10},
                     {4, 0, 1, 1, 10, 10},
                     {1, 1, 0, 2, 10, 10},
                     {1, 1, 2, 0, 10, 10},
                     {10, 10, 10, 10, 0, 2},
                     {10, 10, 10, 10, 2, 0}});
}

// Six points on a line, 0 1 10 11 20 21, at their distances.
std::vector<float> line() {
  const float x[] = {0, 1, 10, 11, 20, 21};
  std::vector<std::vector<float>> full(6, std::vector<float>(6));
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) full[i][j] = std::fabs(x[i] - x[j]);
  return packedFrom(full);
}

struct Step {
  std::int32_t object, from, to;
  double ratio;  // exact fraction
};

struct Case {
  const char* name;
  std::vector<float> (*data)();
  std::int32_t clusters;
  Clusters start;
  double startRatio;  // exact fraction
  std::vector<Step> steps;
  Clusters final;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

// Ratios worked by hand: e.g. the twins' start has W = 48 over K = 7 pairs and 44 over the 8
// others, (48/7)/(44/8).
const Case kCases[] = {
    {"OneClusterRatioZeroNoMove", twins, 1, {1, 1, 1, 1, 1, 1}, 0.0, {}, {1, 1, 1, 1, 1, 1}},
    // Moving either twin to cluster 2 gives (26/6)/(66/9); the later one in the scan moves first.
    {"EqualMovesLaterObjectWins", twins, 2, {1, 1, 2, 2, 1, 1}, (48.0 / 7) / (44.0 / 8),
     {{2, 1, 2, (26.0 / 6) / (66.0 / 9)}, {1, 1, 2, (12.0 / 7) / (80.0 / 8)}},
     {2, 2, 2, 2, 1, 1}},
    {"NoImprovingMoveEndsAtStepZero", twins, 2, {2, 2, 2, 2, 1, 1}, (12.0 / 7) / (80.0 / 8), {}, {2, 2, 2, 2, 1, 1}},
    // The empty third cluster takes object 4, then object 3.
    {"EmptyClusterReceivesObjects", line, 3, {1, 1, 1, 1, 2, 2}, (43.0 / 7) / (120.0 / 8),
     {{4, 1, 3, (21.0 / 4) / (142.0 / 11)}, {3, 1, 3, 0.075}},
     {1, 1, 3, 3, 2, 2}},
    // Object 1 is alone and never moves; object 2 joins it.
    {"ObjectAloneNeverMoves", line, 2, {1, 2, 2, 2, 2, 2}, (100.0 / 10) / (63.0 / 5), {{2, 2, 1, (43.0 / 7) / (120.0 / 8)}},
     {1, 1, 2, 2, 2, 2}},
};

class RatioRules : public ::testing::TestWithParam<std::tuple<Case, RatioSearch>> {};

TEST_P(RatioRules, MovesAndRatios) {
  const auto& [c, search] = GetParam();
  const std::vector<float> d = c.data();
  RatioRelocation r(d, static_cast<std::int32_t>(c.start.size()), c.clusters, c.start, search);
  EXPECT_NEAR(r.ratio(), c.startRatio, 1e-12);
  std::vector<kv::RatioMove> moves;
  while (const auto m = r.step()) moves.push_back(*m);
  ASSERT_EQ(moves.size(), c.steps.size());
  for (std::size_t s = 0; s < moves.size(); ++s) {
    SCOPED_TRACE("step " + std::to_string(s + 1));
    EXPECT_EQ(moves[s].object, c.steps[s].object);
    EXPECT_EQ(moves[s].from, c.steps[s].from);
    EXPECT_EQ(moves[s].to, c.steps[s].to);
    // The ratio of a move is held in single precision.
    EXPECT_EQ(moves[s].ratio, static_cast<float>(c.steps[s].ratio));
  }
  EXPECT_EQ(r.membership(), c.final);
  if (!c.steps.empty()) {
    EXPECT_EQ(r.ratio(), static_cast<double>(static_cast<float>(c.steps.back().ratio)));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RatioRules,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(RatioSearch::Table, RatioSearch::Literal)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == RatioSearch::Table ? "Table" : "Literal");
                         });

// Identical objects: every ratio is 0/0. No candidate has a defined ratio, so nothing moves and
// the ratio stays undefined.
TEST(RatioRelocation, IdenticalObjectsNeverMove) {
  const std::vector<float> d(static_cast<std::size_t>(kv::packedLength(5)), 0.0f);
  RatioRelocation r(d, 5, 2, {1, 2, 1, 2, 1});
  EXPECT_TRUE(std::isnan(r.ratio()));
  EXPECT_FALSE(r.step().has_value());
  EXPECT_EQ(r.membership(), (Clusters{1, 2, 1, 2, 1}));
}

// ---- the table against the literal step ----

// n objects with small integer dissimilarities (many ties).
std::vector<float> tiedIntegers(std::int32_t n, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> value(0, 4);
  std::vector<float> d(static_cast<std::size_t>(kv::packedLength(n)), 0.0f);
  for (std::int64_t j = 1; j < n; ++j)
    for (std::int64_t i = 0; i < j; ++i) d[static_cast<std::size_t>(kv::packedIndex(i, j))] = static_cast<float>(value(random));
  return d;
}

// The starting partition of each kind, on the semimatrix alone.
Clusters startOfKind(int kind, const std::vector<float>& d, std::int32_t n, std::int32_t k, std::int32_t& seed) {
  Clusters seeds(static_cast<std::size_t>(k));
  switch (kind) {
    case 0: {
      Clusters m(static_cast<std::size_t>(n));
      for (std::int32_t i = 0; i < n; ++i) m[static_cast<std::size_t>(i)] = i % k + 1;
      return m;
    }
    case 1: return kv::randomClusterPartition(n, k, seed);
    case 2:
      for (std::int32_t c = 0; c < k; ++c) seeds[static_cast<std::size_t>(c)] = n - 2 * c;
      break;
    case 3: seeds = *kv::randomSeeds(n, k, seed, 100000); break;
    case 4: kv::farthestPointSeedsFromSemimatrix(d, n, seeds); break;
  }
  return kv::nearestSeedPartition(d, n, seeds);
}

TEST(RatioRelocation, TableMakesTheLiteralStepsOnTiedIntegers) {
  std::int32_t seed = kv::startingSeed(0.271f);
  int compared = 0;
  for (std::int32_t n : {9, 24, 41})
    for (std::int32_t k : {2, 3, 5})
      for (int kind = 0; kind <= 4; ++kind) {
        SCOPED_TRACE("n " + std::to_string(n) + ", k " + std::to_string(k) + ", kind " + std::to_string(kind));
        const std::vector<float> d = tiedIntegers(n, static_cast<std::uint32_t>(n * 31 + k));
        const Clusters start = startOfKind(kind, d, n, k, seed);
        RatioRelocation table(d, n, k, start, RatioSearch::Table);
        RatioRelocation literal(d, n, k, start, RatioSearch::Literal);
        ASSERT_EQ(table.ratio(), literal.ratio());
        for (int s = 1;; ++s) {
          const auto a = table.step();
          const auto b = literal.step();
          ASSERT_EQ(a.has_value(), b.has_value()) << "step " << s;
          if (!a) break;
          ASSERT_EQ(a->object, b->object) << "step " << s;
          ASSERT_EQ(a->from, b->from) << "step " << s;
          ASSERT_EQ(a->to, b->to) << "step " << s;
          ASSERT_EQ(a->ratio, b->ratio) << "step " << s;
          ASSERT_EQ(table.withinSum(), literal.withinSum());
          ++compared;
        }
        EXPECT_EQ(table.membership(), literal.membership());
      }
  EXPECT_GT(compared, 100);
}

// ---- starting partitions ----

// Object 2 lies 3 from both seeds 1 and 3: it joins the later seed.
TEST(NearestSeedPartition, EquidistantObjectJoinsLaterSeed) {
  const std::vector<float> d = packedFrom({{0, 3, 6, 1}, {3, 0, 3, 5}, {6, 3, 0, 5}, {1, 5, 5, 0}});
  const Clusters seeds{1, 3};
  EXPECT_EQ(kv::nearestSeedPartition(d, 4, seeds), (Clusters{1, 2, 2, 1}));
  const Clusters swapped{3, 1};
  EXPECT_EQ(kv::nearestSeedPartition(d, 4, swapped), (Clusters{2, 2, 1, 2}));
}

// Cluster floor(u k + 1), k when u = 1: the generator's own draws, and every cluster in 1..k.
TEST(RandomClusterPartition, FollowsTheGeneratorAndStaysInRange) {
  std::int32_t seed = 471;
  std::int32_t check = 471;
  const Clusters m = kv::randomClusterPartition(200, 7, seed);
  for (std::int32_t c : m) {
    const std::int32_t expected = std::min(static_cast<std::int32_t>(kv::UniformRandom(check) * 7.0f + 1.0f), 7);
    EXPECT_EQ(c, expected);
    EXPECT_GE(c, 1);
    EXPECT_LE(c, 7);
  }
  EXPECT_EQ(seed, check);
}

}  // namespace

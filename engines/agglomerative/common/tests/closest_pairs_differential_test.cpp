// The fast closest-pairs sweep against the full scan: the same fusions, levels and report lines on
// integer data full of ties, for every closest-pairs strategy and tie treatment.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "distance_optimization_run.h"

namespace kv {
namespace {

struct Setting {
  std::int32_t strategy;
  std::int32_t ties;
};

// Every setting that runs in closest-pairs mode.
std::vector<Setting> closestPairSettings() {
  std::vector<Setting> s;
  for (const std::int32_t strategy : {4, 5, 6, 8}) {
    for (const std::int32_t ties : {0, 1, 2}) s.push_back({strategy, ties});
  }
  for (const std::int32_t strategy : {1, 2, 3, 7}) s.push_back({strategy, 2});
  return s;
}


struct DifferentialCase {
  const char* name;
  test::TiedData data;
  std::int32_t n;
  std::int32_t depth;
};

const DifferentialCase kCases[] = {
    {"GridPointsTwelve", test::TiedData::GridPoints, 12, 25},
    {"GridPointsSixty", test::TiedData::GridPoints, 60, 25},
    {"GridPointsOneHundredFifty", test::TiedData::GridPoints, 150, 25},
    {"SmallIntegersForty", test::TiedData::SmallIntegers, 40, 25},
    {"SmallIntegersNinetyDepthTwentyFive", test::TiedData::SmallIntegers, 90, 25},
    {"SmallIntegersNinetyDepthOneHundred", test::TiedData::SmallIntegers, 90, 100},
    {"WideIntegersEighty", test::TiedData::WideIntegers, 80, 25},
};

class ClosestPairsDifferentialTest : public ::testing::TestWithParam<DifferentialCase> {};

TEST_P(ClosestPairsDifferentialTest, FastSweepsMatchTheFullScan) {
  const DifferentialCase& c = GetParam();
  std::int64_t fastSweeps = 0;
  for (const Setting s : closestPairSettings()) {
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE("strategy " + std::to_string(s.strategy) + ", tie treatment " + std::to_string(s.ties) +
                   ", seed " + std::to_string(seed));
      const std::vector<float> d = test::tiedData(c.data, c.n, seed);
      const test::DistanceRun fast = test::runDistanceOptimization(d, c.n, s.strategy, s.ties, true, -0.25f, c.depth);
      const test::DistanceRun full = test::runDistanceOptimization(d, c.n, s.strategy, s.ties, false, -0.25f, c.depth);
      fastSweeps += fast.result.fastSweeps;
      EXPECT_EQ(full.result.fastSweeps, 0);
      test::expectSameRun(fast, full);
      if (HasFatalFailure()) return;
    }
  }
  // The comparison means something only when the fast sweeps ran.
  EXPECT_GT(fastSweeps, 0);
}

INSTANTIATE_TEST_SUITE_P(TiedData, ClosestPairsDifferentialTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every strategy swept by closest pairs under tie treatment 0, where the fast sweep keeps each
// cluster's nearest lower neighbour: growing values (complete link, UPGMA, WPGMA) leave many rows
// whose neighbour went away, shrinking ones (single link) move minima down, and ties put the
// absorbing cluster above the absorbed one; where every value is the same, each cluster has more
// partners at it than its list holds and the full sweep lists them; signed zeros, infinities and
// the start value are ranked as the full sweep ranks them.
TEST(ClosestPairsDifferential, EveryStrategyByClosestPairsWithArbitraryTies) {
  std::int64_t fastSweeps = 0;
  for (std::int32_t strategy = 1; strategy <= 8; ++strategy) {
    for (const test::TiedData kind :
         {test::TiedData::GridPoints, test::TiedData::SmallIntegers, test::TiedData::WideIntegers, test::TiedData::AllEqual, test::TiedData::WithBoundaries}) {
      for (const std::int32_t n : {30, 120}) {
        SCOPED_TRACE("strategy " + std::to_string(strategy) + ", data " + std::to_string(static_cast<int>(kind)) +
                     ", n " + std::to_string(n));
        const std::vector<float> d = test::tiedData(kind, n, static_cast<std::uint32_t>(strategy * 10 + n));
        const auto run = [&](bool fast) {
          test::DistanceRun r;
          r.merge = MergeMatrix(n);
          AgglomerationOptions options;
          options.settings = {FusionMode::ClosestPairs, 0};
          options.fastClosestPairs = fast;
          AgglomerationCallouts callouts;
          callouts.update = [strategy](std::int32_t p, std::int32_t q, float value, float newSize, std::span<float> s,
                                       std::span<float> sizes) {
            LanceWilliamsUpdate(p, q, s, sizes, value, newSize, strategy, -0.25f);
            return value;
          };
          StringSink sink;
          AgglomerationReport report(sink, kGovirDriverLayouts);
          std::vector<float> values = d;
          r.result = agglomerate(values, n, options, callouts, report, r.merge);
          r.lines = std::move(sink.records);
          return r;
        };
        const test::DistanceRun fast = run(true);
        const test::DistanceRun full = run(false);
        fastSweeps += fast.result.fastSweeps;
        ASSERT_EQ(fast.result.status, full.result.status);
        ASSERT_EQ(fast.result.fusions, full.result.fusions);
        EXPECT_EQ(fast.merge.rows, full.merge.rows);
        for (std::size_t f = 0; f < static_cast<std::size_t>(full.result.fusions); ++f) {
          ASSERT_TRUE(test::sameBits(fast.merge.levels[f], full.merge.levels[f])) << "fusion " << f + 1;
        }
        ASSERT_EQ(fast.lines, full.lines);
      }
    }
  }
  EXPECT_GT(fastSweeps, 0);
}

TEST(ClosestPairsDifferential, TieFreeCentroidUsesTheFastSweepForEveryFusion) {
  const std::int32_t n = 200;
  std::mt19937 random(7);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  std::vector<float> x(static_cast<std::size_t>(n) * 2);
  for (float& v : x) v = u(random);
  const std::vector<float> d = test::packedFrom(n, [&](std::int32_t i, std::int32_t j) {
    const float dx = x[2 * (i - 1)] - x[2 * (j - 1)];
    const float dy = x[2 * (i - 1) + 1] - x[2 * (j - 1) + 1];
    return dx * dx + dy * dy;
  });
  const test::DistanceRun fast = test::runDistanceOptimization(d, n, 4, 0, true);
  const test::DistanceRun full = test::runDistanceOptimization(d, n, 4, 0, false);
  ASSERT_EQ(fast.result.status, AgglomerationStatus::Complete);
  EXPECT_EQ(fast.result.fastSweeps, n - 1);
  EXPECT_EQ(fast.result.fullSweeps, 0);
  EXPECT_EQ(fast.merge.rows, full.merge.rows);
  EXPECT_EQ(fast.merge.levels, full.merge.levels);
  EXPECT_EQ(fast.lines, full.lines);
}

}  // namespace
}  // namespace kv

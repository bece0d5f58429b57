// ZURK's criteria in memory: the starting values, hand-worked updates, and the fast closest-pairs
// sweep against the full scan with ZURK's update on data full of ties.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "agglomeration_driver.h"
#include "agglomeration_report.h"
#include "merge_matrix.h"
#include "packed_triangle.h"
#include "record_sink.h"
#include "zurk_criteria.h"
#include "zurk_driver_layouts.h"

namespace kv {
namespace {

float& at(std::vector<float>& d, std::int32_t i, std::int32_t j) {
  return d[static_cast<std::size_t>(SemimatrixPosition(i, j) - 1)];
}

// The packed semimatrix of the pair values (1,2), (1,3), (2,3), (1,4), ... given row by row.
std::vector<float> packed(std::int32_t n, std::vector<float> lower) {
  std::vector<float> d(static_cast<std::size_t>(packedLength(n)), 0.0f);
  std::size_t next = 0;
  for (std::int32_t j = 2; j <= n; ++j) {
    for (std::int32_t i = 1; i < j; ++i) at(d, i, j) = lower[next++];
  }
  return d;
}

struct PrepareCase {
  const char* name;
  std::int32_t strategy;
  std::int32_t code;
  float start;  // of a pair at 3
};

// A pair at 3 starts at 3 (strategies 1, 2, 5, 8), 9/2 or 9/4 (squared codes), 3/2 or 3/4
// (Jaccard, Gower, angular separation: halved or quartered as they are).
const PrepareCase kPrepareCases[] = {
    {"LambdaFlexible", 1, 35, 3.0f},   {"MeanEuclidean", 2, 35, 3.0f},   {"SumOfSquaresEuclidean", 3, 35, 4.5f},
    {"VarianceRead", 4, 0, 2.25f},     {"WardEuclidean", 6, 35, 4.5f},   {"WardGeneralized", 6, 43, 4.5f},
    {"WardMixedDistance", 6, 42, 4.5f}, {"IncreaseOfVariance", 7, 19, 2.25f}, {"WardJaccard", 6, 4, 1.5f},
    {"WardGower", 6, 41, 1.5f},        {"VarianceAngular", 4, 37, 0.75f}, {"Unweighted", 5, 35, 3.0f},
    {"Weighted", 8, 36, 3.0f},
};

class ZurkPrepare : public ::testing::TestWithParam<PrepareCase> {};

TEST_P(ZurkPrepare, StartingValueOfAPairAtThree) {
  const PrepareCase& c = GetParam();
  // (1,2) at 3, (1,3) at 0, (2,3) at 1; a diagonal as a semimatrix file may hold it.
  std::vector<float> d = packed(3, {3.0f, 0.0f, 1.0f});
  at(d, 2, 2) = 7.0f;
  ZurkPrepareValues(d, 3, c.strategy, c.code);
  EXPECT_EQ(at(d, 1, 2), c.start);
  EXPECT_EQ(at(d, 1, 3), 0.0f);  // 0 stays 0
  for (std::int32_t i = 1; i <= 3; ++i) EXPECT_EQ(at(d, i, i), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Strategies, ZurkPrepare, ::testing::ValuesIn(kPrepareCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Three objects at 1, 2 and 3 (d(1,2) = 1, d(1,3) = 2, d(2,3) = 3); (1,2) fuses.
struct UpdateCase {
  const char* name;
  std::int32_t strategy;
  float lambda;
  float against;        // D(3, {1,2})
  float heterogeneity;  // of {1,2}
};

const UpdateCase kUpdateCases[] = {
    {"MeanOfTheThree", 2, 0.0f, 2.0f, 1.0f},
    {"LambdaZeroIsTheMean", 1, 0.0f, 2.0f, 1.0f},
    {"LambdaHalf", 1, 0.5f, -1.0f, 1.0f},
    // Mean within minus the pooled mean of the pair (1): 2 - 1.
    {"UnweightedIncrease", 5, 0.0f, 1.0f, 1.0f},
    // Mean within minus the plain mean of 1 and 0: 2 - 1/2.
    {"WeightedIncrease", 8, 0.0f, 1.5f, 1.0f},
    // Prepared values e/2 of e = 2, 4, 6: the sum of squares of the three, 12/3, less the pair's 1.
    {"WardOnPreparedValues", 6, 0.0f, 3.0f, 1.0f},
};

class ZurkUpdate : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(ZurkUpdate, ThirdObjectAgainstTheFusedPair) {
  const UpdateCase& c = GetParam();
  std::vector<float> d = packed(3, {1.0f, 2.0f, 3.0f});
  std::vector<float> sizes(3, 1.0f);
  float value = at(d, 1, 2);
  ZurkUpdateAfterFusion(1, 2, d, sizes, value, 2.0f, c.strategy, c.lambda);
  EXPECT_FLOAT_EQ(at(d, 1, 3), c.against);
  EXPECT_FLOAT_EQ(value, c.heterogeneity);
  EXPECT_FLOAT_EQ(at(d, 1, 1), c.heterogeneity);
  EXPECT_EQ(at(d, 2, 3), 3.0f);  // q's values are left as they were
  EXPECT_EQ(sizes, (std::vector<float>{2.0f, 0.0f, 1.0f}));
}

INSTANTIATE_TEST_SUITE_P(Strategies, ZurkUpdate, ::testing::ValuesIn(kUpdateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ZurkHeterogeneity, PartsCarriedForwardByStrategy) {
  // Two single objects: the fusion value alone (no division by the zero pair count of strategy 5).
  EXPECT_EQ(zurkHeterogeneity(5, 3.0f, 1.0f, 1.0f, 0.0f, 0.0f), 3.0f);
  // A single object and a pair: the pair's heterogeneity alone.
  EXPECT_EQ(zurkHeterogeneity(5, 3.0f, 1.0f, 2.0f, 0.0f, 4.0f), 7.0f);
  // Pair counts 2 and 6 weigh 4 and 8.
  EXPECT_EQ(zurkHeterogeneity(5, 1.0f, 2.0f, 3.0f, 4.0f, 8.0f), 1.0f + (2.0f * 4.0f + 6.0f * 8.0f) / 8.0f);
  EXPECT_EQ(zurkHeterogeneity(6, 1.0f, 2.0f, 3.0f, 4.0f, 8.0f), 13.0f);
  EXPECT_EQ(zurkHeterogeneity(7, 1.0f, 2.0f, 3.0f, 4.0f, 8.0f), 1.0f + (8.0f + 24.0f) / 5.0f);
  EXPECT_EQ(zurkHeterogeneity(8, 1.0f, 2.0f, 3.0f, 4.0f, 8.0f), 7.0f);
  for (const std::int32_t s : {1, 2, 3, 4}) EXPECT_EQ(zurkHeterogeneity(s, 1.0f, 2.0f, 3.0f, 4.0f, 8.0f), 1.0f);
}

TEST(ZurkUpdateAfterFusion, LastFusionChangesOnlyTheHeterogeneityAndSizes) {
  std::vector<float> d = packed(3, {1.0f, 5.0f, 6.0f});
  std::vector<float> sizes = {2.0f, 0.0f, 1.0f};
  at(d, 1, 1) = 0.5f;
  const std::vector<float> before = d;
  float value = 4.0f;
  ZurkUpdateAfterFusion(1, 3, d, sizes, value, 3.0f, 6, 0.0f);
  EXPECT_EQ(value, 4.5f);
  for (std::size_t k = 0; k < d.size(); ++k) {
    if (k != static_cast<std::size_t>(SemimatrixPosition(1, 1) - 1)) {
      EXPECT_EQ(d[k], before[k]) << k;
    }
  }
  EXPECT_EQ(sizes, (std::vector<float>{3.0f, 0.0f, 0.0f}));
}

// The driver with ZURK's update and report, in memory.
struct ZurkRunResult {
  AgglomerationResult result;
  MergeMatrix merge;
  std::vector<std::string> lines;
};

ZurkRunResult runZurk(std::vector<float> d, std::int32_t n, std::int32_t strategy, std::int32_t ties, bool fast) {
  ZurkRunResult run;
  run.merge = MergeMatrix(n);
  AgglomerationOptions options;
  options.settings = {FusionMode::ClosestPairs, ties};
  options.tieListDepth = 100;
  options.fastClosestPairs = fast;
  AgglomerationCallouts callouts;
  callouts.update = [=](std::int32_t p, std::int32_t q, float value, float newSize, std::span<float> s,
                        std::span<float> sizes) {
    ZurkUpdateAfterFusion(p, q, s, sizes, value, newSize, strategy, -0.25f);
    return value;
  };
  callouts.level = [](float, float h) { return h; };
  StringSink sink;
  AgglomerationReport report(sink, measuresIncrease(strategy) ? kZurkIncreaseLayouts : kZurkLevelLayouts,
                             CycleHeadings::Never);
  run.result = agglomerate(d, n, options, callouts, report, run.merge);
  run.lines = std::move(sink.records);
  return run;
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Squared distances between points of a small integer grid: many equal values and tie groups.
std::vector<float> gridValues(std::int32_t n, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> coordinate(0, 3);
  std::vector<std::array<int, 2>> points(static_cast<std::size_t>(n));
  for (auto& p : points) p = {coordinate(random), coordinate(random)};
  std::vector<float> d(static_cast<std::size_t>(packedLength(n)), 0.0f);
  for (std::int32_t j = 2; j <= n; ++j) {
    for (std::int32_t i = 1; i < j; ++i) {
      const auto& a = points[static_cast<std::size_t>(i - 1)];
      const auto& b = points[static_cast<std::size_t>(j - 1)];
      at(d, i, j) = static_cast<float>((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]));
    }
  }
  return d;
}

TEST(ZurkClosestPairs, FastSweepsMatchTheFullScanBitForBit) {
  std::int64_t fastSweeps = 0;
  for (std::int32_t strategy = 1; strategy <= 8; ++strategy) {
    for (const std::int32_t ties : {0, 1, 2}) {
      for (const std::int32_t n : {16, 45}) {
        for (std::uint32_t seed = 1; seed <= 2; ++seed) {
          SCOPED_TRACE("strategy " + std::to_string(strategy) + ", ties " + std::to_string(ties) + ", n " +
                       std::to_string(n) + ", seed " + std::to_string(seed));
          std::vector<float> d = gridValues(n, seed);
          ZurkPrepareValues(d, n, strategy, 0);
          const ZurkRunResult fast = runZurk(d, n, strategy, ties, true);
          const ZurkRunResult full = runZurk(d, n, strategy, ties, false);
          fastSweeps += fast.result.fastSweeps;
          ASSERT_EQ(fast.result.status, full.result.status);
          ASSERT_EQ(fast.result.fusions, full.result.fusions);
          EXPECT_EQ(fast.merge.rows, full.merge.rows);
          for (std::size_t f = 0; f < static_cast<std::size_t>(full.result.fusions); ++f) {
            ASSERT_TRUE(sameBits(fast.merge.levels[f], full.merge.levels[f])) << "fusion " << f + 1;
          }
          ASSERT_EQ(fast.lines, full.lines);
        }
      }
    }
  }
  EXPECT_GT(fastSweeps, 0);
}

}  // namespace
}  // namespace kv

// Single-link passes from the lists carried between passes against the full sweep of every pass:
// the same fusions, levels, passes, report lines and final values on continuous and tied data
// (signed zeros among them), with both tie treatments of reciprocal-nearest-neighbour mode and tie
// lists short enough to overflow; and the values such a run leaves in the semimatrix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "distance_optimization_run.h"

namespace kv {
namespace {

enum class Kind { Continuous, Grid, SmallIntegers, WideIntegers, AllEqual, SignedZeros, WithBoundaries };

std::vector<float> data(Kind kind, std::int32_t n, std::uint32_t seed) {
  switch (kind) {
    case Kind::Continuous: {
      std::mt19937 random(seed);
      std::uniform_real_distribution<float> u(0.0f, 1.0f);
      return test::packedFrom(n, [&](std::int32_t, std::int32_t) { return u(random); });
    }
    case Kind::SignedZeros: {
      std::mt19937 random(seed);
      const float values[] = {-0.0f, 0.0f, 1.0f, 2.0f, 3.0f};
      return test::packedFrom(n, [&](std::int32_t, std::int32_t) { return values[random() % 5]; });
    }
    case Kind::Grid: return test::tiedData(test::TiedData::GridPoints, n, seed);
    case Kind::SmallIntegers: return test::tiedData(test::TiedData::SmallIntegers, n, seed);
    case Kind::WideIntegers: return test::tiedData(test::TiedData::WideIntegers, n, seed);
    case Kind::AllEqual: return test::tiedData(test::TiedData::AllEqual, n, seed);
    case Kind::WithBoundaries: return test::tiedData(test::TiedData::WithBoundaries, n, seed);
  }
  return {};
}

struct Case {
  const char* name;
  Kind kind;
  std::int32_t n;
  std::int32_t depth;  // R, the partners a list holds
  bool carried;        // whether the carried lists serve some pass (not when a value is infinite)
};

const Case kCases[] = {
    {"ContinuousTwoHundred", Kind::Continuous, 200, 25, true},
    {"GridSixty", Kind::Grid, 60, 25, true},
    {"GridOneHundredFifty", Kind::Grid, 150, 25, true},
    {"GridOneHundredFiftyDepthFour", Kind::Grid, 150, 4, true},
    {"SmallIntegersNinety", Kind::SmallIntegers, 90, 25, true},
    {"SmallIntegersNinetyDepthTwo", Kind::SmallIntegers, 90, 2, true},
    {"WideIntegersEighty", Kind::WideIntegers, 80, 25, true},
    {"WideIntegersEightyDepthThree", Kind::WideIntegers, 80, 3, true},
    {"AllEqualForty", Kind::AllEqual, 40, 25, true},
    {"AllEqualThirty", Kind::AllEqual, 30, 25, true},
    {"SignedZerosFifty", Kind::SignedZeros, 50, 25, true},
    {"SignedZerosFiftyDepthThree", Kind::SignedZeros, 50, 3, true},
    {"StartValuesSignedZerosAndInfinities", Kind::WithBoundaries, 70, 25, false},
};

// The values a run by the carried lists leaves: those it was given, each at its own pair or at
// another pair that the same fusion joins (every fusion's pairs hold the same values, bit for bit).
void expectValuesKeptByFusion(const std::vector<float>& given, const test::DistanceRun& run) {
  const std::int32_t n = run.merge.objectCount;
  ASSERT_EQ(run.values.size(), given.size());
  std::vector<std::vector<std::int32_t>> members(static_cast<std::size_t>(n) + 1);  // by cluster label
  for (std::int32_t i = 1; i <= n; ++i) members[static_cast<std::size_t>(i)] = {i};
  const auto bits = [](float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  for (std::int32_t k = 1; k <= run.result.fusions; ++k) {
    const MergeRow& row = run.merge.row(k);
    auto& a = members[static_cast<std::size_t>(row.first)];
    auto& b = members[static_cast<std::size_t>(row.second)];
    std::vector<std::uint32_t> before;
    std::vector<std::uint32_t> after;
    for (const std::int32_t i : a) {
      for (const std::int32_t j : b) {
        const auto at = static_cast<std::size_t>(SemimatrixPosition(i, j) - 1);
        before.push_back(bits(given[at]));
        after.push_back(bits(run.values[at]));
      }
    }
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    ASSERT_EQ(after, before) << "fusion " << k;
    // The cluster goes on under either label (the one the later rows name).
    a.insert(a.end(), b.begin(), b.end());
    b = a;
  }
  for (std::int32_t i = 1; i <= n; ++i) {
    const auto at = static_cast<std::size_t>(SemimatrixPosition(i, i) - 1);
    ASSERT_TRUE(test::sameBits(run.values[at], given[at])) << "diagonal " << i;
  }
}

class SingleLinkDifferentialTest : public ::testing::TestWithParam<Case> {};

TEST_P(SingleLinkDifferentialTest, CarriedListsMatchTheFullSweep) {
  const Case& c = GetParam();
  std::int64_t carried = 0;
  for (const std::int32_t ties : {0, 1}) {
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE("tie treatment " + std::to_string(ties) + ", seed " + std::to_string(seed));
      const std::vector<float> d = data(c.kind, c.n, seed);
      const test::DistanceRun fast = test::runDistanceOptimization(d, c.n, 1, ties, true, 0.0f, c.depth);
      const test::DistanceRun full = test::runDistanceOptimization(d, c.n, 1, ties, false, 0.0f, c.depth);
      carried += fast.result.fastSweeps;
      EXPECT_EQ(full.result.fastSweeps, 0);
      test::expectSameRun(fast, full);
      if (HasFatalFailure()) return;
      if (fast.result.fastSweeps > 0) expectValuesKeptByFusion(d, fast);
      if (HasFatalFailure()) return;
    }
  }
  if (c.carried) {
    EXPECT_GT(carried, 0);
  } else {
    EXPECT_EQ(carried, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Data, SingleLinkDifferentialTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// On values without ties no pass sweeps every pair: the lists are read from the triangle once, and
// each pass then reads only the rows of the clusters that absorbed another.
TEST(SingleLinkDifferential, NoPassSweepsEveryPairWithoutTies) {
  const std::int32_t n = 300;
  const std::vector<float> d = data(Kind::Continuous, n, 11);
  const test::DistanceRun fast = test::runDistanceOptimization(d, n, 1, 0, true);
  ASSERT_EQ(fast.result.status, AgglomerationStatus::Complete);
  EXPECT_GT(fast.result.passes, 1);
  EXPECT_EQ(fast.result.fullSweeps, 0);
  EXPECT_EQ(fast.result.fastSweeps, fast.result.passes);
}

}  // namespace
}  // namespace kv

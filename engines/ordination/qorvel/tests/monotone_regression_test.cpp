// Pair order, tie runs, monotone regression and stress on small hand-computed cases, and a large
// tied block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "kruskal_stress.h"
#include "monotone_regression.h"
#include "pair_lists.h"
#include "pair_order.h"
#include "qorvel_report.h"
#include "record_sink.h"

namespace kv {
namespace {

struct Fit {
  std::vector<float> fitted;
  RegressionStatus status;
};

Fit regress(const std::vector<float>& dissimilarities, const std::vector<float>& distances) {
  const std::size_t m = distances.size();
  std::vector<std::int32_t> runs(m), lengths(m);
  std::vector<double> sums(m);
  std::vector<float> fitted(m);
  CountTieBlocks(dissimilarities, runs);
  const RegressionStatus status = MonotoneRegression(runs, distances, fitted, {lengths, sums});
  return {fitted, status};
}

// ---- fitted values and stress ----

struct RegressionCase {
  std::string name;
  std::vector<float> dissimilarities;  // sorted
  std::vector<float> distances;
  std::vector<double> fitted;  // by hand
};

const RegressionCase kRegressionCases[] = {
    {"IncreasingFitsExactly", {1, 2, 3, 4}, {0.5f, 1, 2, 3}, {0.5, 1, 2, 3}},
    {"OneViolation", {1, 2, 3}, {1, 3, 2}, {1, 2.5, 2.5}},
    {"DecreasingIsOneBlock", {1, 2, 3}, {3, 2, 1}, {2, 2, 2}},
    {"TieInTheMiddle", {1, 2, 2, 3}, {0.5f, 0.9f, 0.3f, 1.0f}, {0.5, 0.6, 0.6, 1.0}},
    {"AllTiedAreAveraged", {1, 1, 1}, {1, 2, 3}, {2, 2, 2}},
    {"TwoPairsOfBlocks", {1, 2, 3, 4, 5}, {2, 1, 4, 3, 5}, {1.5, 1.5, 3.5, 3.5, 5}},
    {"TiedPairOfTwo", {1, 1}, {1, 2}, {1.5, 1.5}},
    // [3] [4] [1]: 4 and 1 merge (2.5), then 3 joins from below: the down check.
    {"DownMergeAfterUpMerge", {1, 2, 3}, {3, 4, 1}, {8.0 / 3, 8.0 / 3, 8.0 / 3}},
    {"TieRunAtTheEnd", {1, 2, 2}, {3, 1, 2}, {2, 2, 2}},
    // Equal means merge: [1] [2 2] [1 3]: the tie run (2) and the next block (2) become one.
    {"EqualMeansMerge", {1, 2, 2, 3, 4}, {1, 2, 2, 3, 1}, {1, 2, 2, 2, 2}},
    {"SinglePair", {7}, {0.25f}, {0.25}},
    {"NoPairs", {}, {}, {}},
};

class RegressionCases : public ::testing::TestWithParam<RegressionCase> {};

TEST_P(RegressionCases, FittedValuesAndStress) {
  const RegressionCase& c = GetParam();
  const Fit fit = regress(c.dissimilarities, c.distances);
  ASSERT_EQ(fit.status, RegressionStatus::Ok);
  ASSERT_EQ(fit.fitted.size(), c.fitted.size());
  double misfit = 0.0, squares = 0.0;
  for (std::size_t m = 0; m < c.fitted.size(); ++m) {
    EXPECT_FLOAT_EQ(fit.fitted[m], static_cast<float>(c.fitted[m])) << "pair " << m;
    misfit += (c.distances[m] - c.fitted[m]) * (c.distances[m] - c.fitted[m]);
    squares += static_cast<double>(c.distances[m]) * c.distances[m];
  }
  if (c.distances.empty()) return;
  const StressParts p = KruskalStress(c.distances, fit.fitted);
  EXPECT_NEAR(p.s, std::sqrt(misfit), 1e-6);
  EXPECT_NEAR(p.t, std::sqrt(squares), 1e-6);
  EXPECT_NEAR(p.stress, std::sqrt(misfit) / std::sqrt(squares), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Hand, RegressionCases, ::testing::ValuesIn(kRegressionCases),
                         [](const auto& info) { return info.param.name; });

TEST(KruskalStress, TwoPairsAgainstTheirMean) {
  const std::vector<float> distances{1, 2};
  const std::vector<float> fitted{1.5f, 1.5f};
  const StressParts p = KruskalStress(distances, fitted);
  EXPECT_NEAR(p.s, 0.70711, 1e-5);
  EXPECT_NEAR(p.t, 2.23607, 1e-5);
  EXPECT_NEAR(p.stress, 0.31623, 1e-5);
}

// ---- order of the pairs ----

TEST(ShellSortWithIndices, FirstGap) {
  const std::pair<std::int64_t, std::int64_t> cases[] = {{10, 7}, {8, 7}, {7, 3}, {15, 7}, {16, 15},
                                                         {3, 1},  {2, 1}, {1, 0}, {0, 0}};
  for (const auto& [n, gap] : cases) EXPECT_EQ(shellSortFirstGap(n), gap) << "n = " << n;
}

struct SortCase {
  std::string name;
  std::int32_t companions;
  std::int32_t direction;
  std::vector<float> values;
  std::vector<float> sorted;
  std::vector<std::int32_t> first;   // after the sort; the lists start as 0, 1, ...
  std::vector<std::int32_t> second;  // and 100, 101, ...
};

// The tie orders follow the passes by hand. Ten values: the gap 7 moves the last 1 of the first
// eight to the front before the gaps 3 and 1 see the rest; insertion alone would keep them in order.
const SortCase kSortCases[] = {
    {"TenValuesGapsSevenThreeOne", 2, 1, {2, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 2},
     {7, 1, 2, 3, 4, 5, 6, 8, 9, 0}, {107, 101, 102, 103, 104, 105, 106, 108, 109, 100}},
    {"FourValuesGapThreeThenOne", 2, 1, {2, 1, 1, 1}, {1, 1, 1, 2}, {3, 1, 2, 0}, {103, 101, 102, 100}},
    {"DirectionZeroIsDescending", 2, 0, {1, 3, 2}, {3, 2, 1}, {1, 2, 0}, {101, 102, 100}},
    {"NegativeDirectionIsDescending", 2, -1, {1, 3, 2}, {3, 2, 1}, {1, 2, 0}, {101, 102, 100}},
    {"OneCompanionMovesFirstOnly", 1, 1, {3, 1, 2}, {1, 2, 3}, {1, 2, 0}, {100, 101, 102}},
    {"NoCompanions", 0, 1, {3, 1, 2}, {1, 2, 3}, {0, 1, 2}, {100, 101, 102}},
    {"AnyOtherCountMovesBoth", 7, 1, {3, 1, 2}, {1, 2, 3}, {1, 2, 0}, {101, 102, 100}},
    {"OneValue", 2, 1, {5}, {5}, {0}, {100}},
};

class SortCases : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortCases, ValuesAndCompanions) {
  const SortCase& c = GetParam();
  std::vector<float> values = c.values;
  std::vector<std::int32_t> first(values.size()), second(values.size());
  for (std::size_t k = 0; k < values.size(); ++k) {
    first[k] = static_cast<std::int32_t>(k);
    second[k] = static_cast<std::int32_t>(100 + k);
  }
  ShellSortWithIndices(c.companions, c.direction, values, first, second);
  EXPECT_EQ(values, c.sorted);
  EXPECT_EQ(first, c.first);
  EXPECT_EQ(second, c.second);
}

INSTANTIATE_TEST_SUITE_P(Hand, SortCases, ::testing::ValuesIn(kSortCases),
                         [](const auto& info) { return info.param.name; });

TEST(CountTieBlocks, RunsCountForwardAndTheLastRunStopsTheCount) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::pair<std::vector<float>, std::vector<std::int32_t>> cases[] = {
      {{1, 2, 2, 3}, {1, 2, 1, 1}},
      {{1, 1, 2, 2, 2, 3}, {2, 1, 3, 2, 1, 1}},
      {{1, 1, 2, 2}, {2, 1, 2, 1}},
      {{1, 1, 1}, {3, 1, 1}},
      {{-0.0f, 0.0f, 1}, {2, 1, 1}},
      {{nan, nan}, {1, 1}},
      {{5}, {1}},
      {{}, {}},
  };
  for (const auto& [values, expected] : cases) {
    std::vector<std::int32_t> runs(values.size(), 99);
    CountTieBlocks(values, runs);
    EXPECT_EQ(runs, expected);
  }
}

// ---- failures and size ----

TEST(MonotoneRegression, BrokenTieRunsStopWithTheInternalMessage) {
  const std::vector<std::vector<std::int32_t>> broken = {{0, 1, 1}, {1, 3, 1}, {-4, 1, 1}};
  for (const auto& runs : broken) {
    const std::vector<float> distances{1, 2, 3};
    std::vector<float> fitted(3);
    std::vector<std::int32_t> lengths(3);
    std::vector<double> sums(3);
    EXPECT_EQ(MonotoneRegression(runs, distances, fitted, {lengths, sums}), RegressionStatus::Inconsistent);
  }
  StringSink messages;
  writeInternalReasonsStop(messages);
  EXPECT_EQ(messages.records, (std::vector<std::string>{"", " ANALYSIS STOPS FOR INTERNAL REASONS", ""}));
}

// Four million tied pairs near 100: a float running sum (spacing 32 near 4e8) or a float count
// would give a mean far from the true one.
// A guide whose one stretch pools whole, where the stretch's own order of addition rounds its
// sum to another float than the stack's left-to-right order: 8, 2^-21 and six times 2^-51. The
// stack adds 8 + 2^-21 exactly and loses each 2^-51 (below half a unit of the last place), so
// the mean is exactly halfway between 1 and the next float and rounds to 1; the stretch keeps
// pairs of them, and its mean rounds up. The fit must be the stack's, bounded or not.
TEST(MonotoneRegression, GuidedStretchKeepsTheStacksRounding) {
  std::vector<float> distances{8.0f, std::ldexp(1.0f, -21)};
  distances.resize(8, std::ldexp(1.0f, -51));
  const std::size_t m = distances.size();
  std::vector<std::int32_t> runs(m, 1), lengths(m), guideLengths(m);
  std::vector<double> sums(m);
  RegressionGuide guide{guideLengths, 0, static_cast<std::int64_t>(m) - 1};
  const RegressionWork work{lengths, sums, &guide};
  std::vector<float> fitted(m), spare;
  std::vector<std::int32_t> none;
  const PairLists pairs{none, none, runs, distances, fitted, spare, work};
  for (const bool bounded : {false, true}) {
    guideLengths[0] = static_cast<std::int32_t>(m);
    guide.blocks = 1;
    std::fill(fitted.begin(), fitted.end(), 0.0f);
    if (bounded) {
      ASSERT_EQ(MonotoneRegressionWithin(pairs, 100.0), BoundedRegression::Fitted);
    } else {
      ASSERT_EQ(MonotoneRegression(pairs), RegressionStatus::Ok);
    }
    EXPECT_EQ(fitted, std::vector<float>(m, 1.0f)) << (bounded ? "bounded" : "unbounded");
    EXPECT_EQ(guide.blocks, 1);
  }
}

TEST(MonotoneRegression, LargeTiedBlockGetsTheMeanOfItsDistances) {
  const std::size_t m = 4'000'000;
  std::vector<float> dissimilarities(m, 0.5f);
  std::vector<float> distances(m);
  std::mt19937 gen(16);
  std::uniform_real_distribution<float> value(100.0f, 101.0f);
  long double exact = 0.0L;
  for (float& d : distances) {
    d = value(gen);
    exact += d;
  }
  const Fit fit = regress(dissimilarities, distances);
  ASSERT_EQ(fit.status, RegressionStatus::Ok);
  const auto mean = static_cast<float>(exact / static_cast<long double>(m));
  EXPECT_FLOAT_EQ(fit.fitted.front(), mean);
  EXPECT_FLOAT_EQ(fit.fitted.back(), mean);
  EXPECT_EQ(fit.fitted[m / 2], fit.fitted.front());
}

}  // namespace
}  // namespace kv

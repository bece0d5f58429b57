// The sort and the monotone regression against their plain forms, kept here as the references:
// the sort's swaps as they stand in the method's description, and the regression as a stack of
// blocks in the work vectors. Random and heavily tied inputs must give the same order of every
// value and list entry, and the same fitted floats bit for bit; the regression that gives up
// above a limit must do so only when the misfit is above it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kvtest/compare.h"
#include "monotone_regression.h"
#include "pair_lists.h"
#include "pair_order.h"

namespace kv {
namespace {

// Shell's method with the swaps of every step, moving the lists with their values.
void plainShellSort(std::int32_t companions, std::int32_t direction, std::vector<float>& values,
                    std::vector<std::int32_t>& first, std::vector<std::int32_t>& second) {
  const auto n = static_cast<std::int64_t>(values.size());
  const bool ascending = direction > 0;
  for (std::int64_t gap = shellSortFirstGap(n); gap >= 1; gap /= 2) {
    for (std::int64_t i = 0; i + gap < n; ++i) {
      for (std::int64_t j = i; j >= 0; j -= gap) {
        const float a = values[j];
        const float b = values[j + gap];
        if (ascending ? a <= b : a >= b) break;
        std::swap(values[j], values[j + gap]);
        if (companions != 0) std::swap(first[j], first[j + gap]);
        if (companions != 0 && companions != 1) std::swap(second[j], second[j + gap]);
      }
    }
  }
}

// The stack of blocks: each tie run is pushed as a block and merged with the block under it while
// that block's mean is not below its own; then each block's mean goes to its positions.
bool plainRegression(const std::vector<std::int32_t>& runs, const std::vector<float>& x,
                     std::vector<float>& fitted) {
  const auto m = static_cast<std::int64_t>(x.size());
  std::vector<std::int32_t> length(x.size());
  std::vector<double> sum(x.size());
  std::int64_t top = -1;
  for (std::int64_t s = 0; s < m;) {
    const std::int64_t run = runs[s];
    if (run < 1 || run > m - s) return false;
    double blockSum = 0.0;
    for (std::int64_t t = s; t < s + run; ++t) blockSum += static_cast<double>(x[t]);
    std::int64_t blockLength = run;
    while (top >= 0 && sum[top] * static_cast<double>(blockLength) >= blockSum * static_cast<double>(length[top])) {
      blockSum = sum[top] + blockSum;
      blockLength += length[top];
      --top;
    }
    ++top;
    length[top] = static_cast<std::int32_t>(blockLength);
    sum[top] = blockSum;
    s += run;
  }
  std::int64_t s = 0;
  for (std::int64_t k = 0; k <= top; ++k) {
    const std::int64_t blockLength = length[k];
    for (std::int64_t t = s; t < s + blockLength; ++t) {
      fitted[t] = blockLength == 1 ? x[s] : static_cast<float>(sum[k] / static_cast<double>(blockLength));
    }
    s += blockLength;
  }
  return s == m;
}

// levels: how many distinct values (0: continuous); zeros: a share of values that are -0 or +0
// (equal to each other, so tied, with different bits); trend: how far the distances follow the
// order of the dissimilarities (0: not at all, 1: exactly); octaves: the distances scaled by
// powers of two up to this far apart, so that double sums of them round and the order of the
// additions shows.
struct Inputs {
  std::string name;
  std::size_t size;
  int levels;
  float zeros;
  float trend;
  std::uint32_t seed;
  int octaves = 0;
};

const Inputs kInputs[] = {
    {"Empty", 0, 0, 0.0f, 0.5f, 1},
    {"OneValue", 1, 0, 0.0f, 0.5f, 2},
    {"Two", 2, 0, 0.0f, 0.0f, 3},
    {"SevenTied", 7, 2, 0.0f, 0.5f, 4},
    {"SixteenAcrossAGapBoundary", 16, 3, 0.0f, 0.5f, 5},
    {"ContinuousNoTrend", 3000, 0, 0.0f, 0.0f, 6},
    {"ContinuousCloseFit", 3000, 0, 0.0f, 0.95f, 7},
    {"FewLevels", 5000, 4, 0.0f, 0.5f, 8},
    {"ManyTies", 20000, 40, 0.0f, 0.3f, 9},
    {"TiesNoTrend", 20000, 300, 0.0f, 0.0f, 10},
    {"SignedZeros", 4000, 0, 0.2f, 0.5f, 11},
    {"AllTied", 2000, 1, 0.0f, 0.5f, 12},
    {"LargeContinuous", 150000, 0, 0.0f, 0.7f, 13},
    {"LargeTied", 150000, 200, 0.01f, 0.7f, 14},
    {"WideRangeTied", 20000, 50, 0.0f, 0.5f, 15, 60},
    {"WideRangeContinuous", 20000, 0, 0.0f, 0.9f, 16, 60},
};

std::vector<float> dissimilaritiesOf(const Inputs& in) {
  std::mt19937 gen(in.seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<float> v(in.size);
  for (float& x : v) {
    x = unit(gen);
    if (in.levels > 0) x = std::floor(x * static_cast<float>(in.levels));
    if (unit(gen) < in.zeros) x = unit(gen) < 0.5f ? -0.0f : 0.0f;
  }
  return v;
}

class Differential : public ::testing::TestWithParam<Inputs> {};

TEST_P(Differential, SortLeavesTheOrderOfThePlainSwaps) {
  const Inputs& in = GetParam();
  const std::pair<std::int32_t, std::int32_t> modes[] = {{2, 1}, {1, 1}, {0, 1}, {2, 0}, {5, -1}};
  for (const auto& [companions, direction] : modes) {
    std::vector<float> values = dissimilaritiesOf(in);
    std::vector<std::int32_t> first(values.size()), second(values.size());
    for (std::size_t k = 0; k < values.size(); ++k) {
      first[k] = static_cast<std::int32_t>(k);
      second[k] = static_cast<std::int32_t>(3 * k + 1);
    }
    std::vector<float> plainValues = values;
    std::vector<std::int32_t> plainFirst = first, plainSecond = second;
    plainShellSort(companions, direction, plainValues, plainFirst, plainSecond);
    ShellSortWithIndices(companions, direction, values, first, second);
    const std::string mode = "companions " + std::to_string(companions) + ", direction " + std::to_string(direction);
    EXPECT_TRUE(kvtest::sameFloats(values, plainValues)) << mode;
    EXPECT_EQ(first, plainFirst) << mode;
    EXPECT_EQ(second, plainSecond) << mode;
  }
}

// The tie runs of the sorted dissimilarities, and distances along that order with noise, a few
// exact zeros among them.
struct Fitting {
  std::vector<std::int32_t> runs;
  std::vector<float> distances;
};

Fitting fittingOf(const Inputs& in) {
  std::vector<float> sorted = dissimilaritiesOf(in);
  ShellSortWithIndices(0, 1, sorted, {}, {});
  std::vector<std::int32_t> runs(sorted.size());
  CountTieBlocks(sorted, runs);
  std::mt19937 gen(in.seed + 1000);
  std::normal_distribution<float> noise(0.0f, 1.0f);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const std::size_t m = sorted.size();
  std::vector<float> distances(m);
  for (std::size_t k = 0; k < m; ++k) {
    const float along = m > 1 ? static_cast<float>(k) / static_cast<float>(m - 1) : 0.0f;
    float d = in.trend * along + (1.0f - in.trend) * std::fabs(noise(gen));
    if (in.octaves > 0) {
      d = std::ldexp(d, static_cast<int>(unit(gen) * static_cast<float>(in.octaves)) - in.octaves / 2);
    }
    distances[k] = unit(gen) < in.zeros ? 0.0f : d;
  }
  return {runs, distances};
}

TEST_P(Differential, RegressionGivesThePlainStacksFloats) {
  const auto [runs, distances] = fittingOf(GetParam());
  const std::size_t m = distances.size();
  std::vector<float> fitted(m, -1.0f), plainFitted(m, -1.0f);
  std::vector<std::int32_t> lengths(m);
  std::vector<double> sums(m);
  const RegressionStatus status = MonotoneRegression(runs, distances, fitted, {lengths, sums});
  ASSERT_TRUE(plainRegression(runs, distances, plainFitted));
  ASSERT_EQ(status, RegressionStatus::Ok);
  EXPECT_TRUE(kvtest::sameFloats(fitted, plainFitted));
}

// Given up only above the limit: against limits on either side of the misfit of the whole fit,
// an early end always has the misfit above its limit, and a fit carried to its end is the
// unbounded fit, float for float. From 4,096 pairs on the pieces fitted on their own find at
// least the lowest limit exceeded, before the fit starts when there are fewer than 16,384 pairs
// (the first check of the pairs read).
TEST_P(Differential, RegressionWithinALimitEndsEarlyOnlyAboveIt) {
  auto [runs, distances] = fittingOf(GetParam());
  const std::size_t m = distances.size();
  std::vector<float> fitted(m), bounded(m), spare;
  std::vector<std::int32_t> lengths(m), none;
  std::vector<double> sums(m);
  ASSERT_EQ(MonotoneRegression(runs, distances, fitted, {lengths, sums}), RegressionStatus::Ok);
  double misfit = 0.0;
  for (std::size_t k = 0; k < m; ++k) {
    const double r = static_cast<double>(distances[k]) - static_cast<double>(fitted[k]);
    misfit += r * r;
  }
  bool exceeded = false;
  for (const double factor : {0.2, 0.6, 0.95, 0.999, 1.05, 3.0}) {
    const PairLists pairs{none, none, runs, distances, bounded, spare, {lengths, sums}};
    const BoundedRegression r = MonotoneRegressionWithin(pairs, factor * misfit);
    ASSERT_NE(r, BoundedRegression::Inconsistent);
    if (r == BoundedRegression::Exceeded) {
      EXPECT_LT(factor, 1.0);
      exceeded = true;
    } else {
      EXPECT_TRUE(kvtest::sameFloats(bounded, fitted)) << "limit " << factor << " x the misfit";
    }
  }
  if (m >= 4096) {
    EXPECT_TRUE(exceeded);
  }
}

// A fit that starts from a guide (the blocks of an earlier fit of the same tie runs) against the
// plain stack: the guide of a fit of the same distances, of distances moved by a tenth, and of a
// partition of the tie runs drawn at random, whose stretches mostly do not pool whole. Each gives
// the plain stack's floats: a stretch taken whole adds its distances in another order than the
// stack, but a block whose float could then differ is fitted again by the stack alone. The
// bounded fit with the same guide ends early only above its limit and otherwise gives the same
// fit.
TEST_P(Differential, GuidedRegressionGivesThePlainStacksFit) {
  const Inputs& in = GetParam();
  auto [runs, distances] = fittingOf(in);
  const std::size_t m = distances.size();
  std::vector<float> plainFitted(m);
  ASSERT_TRUE(plainRegression(runs, distances, plainFitted));
  std::vector<float> sortedDissimilarities = dissimilaritiesOf(in);
  ShellSortWithIndices(0, 1, sortedDissimilarities, {}, {});

  std::vector<std::int32_t> lengths(m), guideLengths(m);
  std::vector<double> sums(m);
  RegressionGuide guide{guideLengths, 0, LastRunStart(sortedDissimilarities)};
  const RegressionWork work{lengths, sums, &guide};

  std::mt19937 gen(in.seed + 2000);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<float> moved = distances;
  for (float& d : moved) d *= 0.9f + 0.2f * unit(gen);
  std::vector<float> fitted(m);
  const auto guideFrom = [&](const std::string& source) -> bool {
    if (source == "same") return MonotoneRegression(runs, distances, fitted, work) == RegressionStatus::Ok;
    if (source == "moved") return MonotoneRegression(runs, moved, fitted, work) == RegressionStatus::Ok;
    guide.blocks = 0;  // runs cut at random: each tie run start ends a block with odds 1 in 40
    std::int64_t start = 0;
    for (std::int64_t s = 0; s < static_cast<std::int64_t>(m); s += runs[static_cast<std::size_t>(s)]) {
      if (s > start && unit(gen) < 0.025f) {
        guideLengths[static_cast<std::size_t>(guide.blocks++)] = static_cast<std::int32_t>(s - start);
        start = s;
      }
    }
    if (m > 0) guideLengths[static_cast<std::size_t>(guide.blocks++)] = static_cast<std::int32_t>(m - start);
    return true;
  };
  for (const std::string source : {"same", "moved", "random"}) {
    ASSERT_TRUE(guideFrom(source)) << source;
    std::vector<std::int32_t> guideBlocks(guideLengths.begin(), guideLengths.begin() + guide.blocks);
    ASSERT_EQ(MonotoneRegression(runs, distances, fitted, work), RegressionStatus::Ok) << source;
    EXPECT_TRUE(kvtest::sameFloats(fitted, plainFitted)) << source << " guide";

    double misfit = 0.0;
    for (std::size_t k = 0; k < m; ++k) {
      const double r = static_cast<double>(distances[k]) - static_cast<double>(fitted[k]);
      misfit += r * r;
    }
    std::vector<float> bounded(m), spare;
    std::vector<std::int32_t> none;
    for (const double factor : {0.6, 0.999, 1.05}) {
      std::copy(guideBlocks.begin(), guideBlocks.end(), guideLengths.begin());
      guide.blocks = static_cast<std::int64_t>(guideBlocks.size());
      const PairLists pairs{none, none, runs, distances, bounded, spare, work};
      const BoundedRegression r = MonotoneRegressionWithin(pairs, factor * misfit);
      ASSERT_NE(r, BoundedRegression::Inconsistent);
      if (r == BoundedRegression::Exceeded) {
        EXPECT_LT(factor, 1.0) << source;
      } else {
        EXPECT_TRUE(kvtest::sameFloats(bounded, fitted)) << source << " guide, limit " << factor << " x the misfit";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, Differential, ::testing::ValuesIn(kInputs),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kv

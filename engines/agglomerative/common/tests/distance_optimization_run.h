// Test helper: the driver with the Lance-Williams update and GOVIR's report layouts, in memory.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "agglomeration_driver.h"
#include "agglomeration_report.h"
#include "govir_driver_layouts.h"
#include "lance_williams.h"
#include "merge_matrix.h"
#include "packed_triangle.h"
#include "record_sink.h"

namespace kv::test {

struct DistanceRun {
  AgglomerationResult result;
  MergeMatrix merge;
  std::vector<std::string> lines;  // the report, GOVIR's layouts
  std::vector<float> values;       // the semimatrix as the agglomeration left it
};

inline FusionMode distanceMode(std::int32_t strategy, std::int32_t tieTreatment) {
  const bool closest = strategy == 4 || strategy == 5 || strategy == 6 || strategy == 8 || tieTreatment == 2;
  return closest ? FusionMode::ClosestPairs : FusionMode::ReciprocalNearestNeighbours;
}

// Clusters the packed semimatrix d (consumed) with strategy 1 to 8 and the tie treatment. Levels of
// strategies 4 and 6 are square roots of positive values, as the distance-optimization engine
// reports them. `fast` false takes every pass from a full sweep of the pairs.
inline DistanceRun runDistanceOptimization(std::vector<float> d, std::int32_t n, std::int32_t strategy,
                                           std::int32_t tieTreatment, bool fast = true, float beta = -0.25f,
                                           std::int32_t depth = 25) {
  DistanceRun run;
  run.merge = MergeMatrix(n);
  AgglomerationOptions options;
  options.settings = {distanceMode(strategy, tieTreatment), tieTreatment};
  options.tieListDepth = depth;
  options.fastClosestPairs = fast;
  options.updateKeepsSmaller = strategy == 1;
  options.fastSingleLinkPasses = fast;
  AgglomerationCallouts callouts;
  callouts.update = [=](std::int32_t p, std::int32_t q, float value, float newSize, std::span<float> s,
                        std::span<float> sizes) {
    LanceWilliamsUpdate(p, q, s, sizes, value, newSize, strategy, beta);
    return value;
  };
  callouts.level = [=](float value, float) {
    return (strategy == 4 || strategy == 6) && value > 0.0f ? std::sqrt(value) : value;
  };
  StringSink sink;
  AgglomerationReport report(sink, kGovirDriverLayouts);
  run.result = agglomerate(d, n, options, callouts, report, run.merge);
  run.lines = std::move(sink.records);
  run.values = std::move(d);
  return run;
}

// A packed semimatrix of n objects from a function of the pair (i < j, from 1); diagonal 0.
template <typename F>
std::vector<float> packedFrom(std::int32_t n, F&& value) {
  std::vector<float> d(static_cast<std::size_t>(packedLength(n)), 0.0f);
  for (std::int32_t j = 2; j <= n; ++j) {
    for (std::int32_t i = 1; i < j; ++i) d[static_cast<std::size_t>(SemimatrixPosition(i, j) - 1)] = value(i, j);
  }
  return d;
}

enum class TiedData { GridPoints, SmallIntegers, WideIntegers, AllEqual, WithBoundaries };


// Test data full of ties: squared distances between points on a small integer grid (Euclidean, many equal values), or
// integer dissimilarities drawn from a few values (not Euclidean: the centroid and median updates
// go negative on them).
inline std::vector<float> tiedData(TiedData kind, std::int32_t n, std::uint32_t seed) {
  std::mt19937 random(seed);
  if (kind == TiedData::GridPoints) {
    std::uniform_int_distribution<int> coordinate(0, 4);
    std::vector<std::array<int, 3>> points(static_cast<std::size_t>(n));
    for (auto& p : points) p = {coordinate(random), coordinate(random), coordinate(random)};
    return packedFrom(n, [&](std::int32_t i, std::int32_t j) {
      const auto& a = points[static_cast<std::size_t>(i - 1)];
      const auto& b = points[static_cast<std::size_t>(j - 1)];
      float s = 0;
      for (int t = 0; t < 3; ++t) s += static_cast<float>((a[t] - b[t]) * (a[t] - b[t]));
      return s;
    });
  }
  if (kind == TiedData::AllEqual) return packedFrom(n, [](std::int32_t, std::int32_t) { return 1.0f; });
  if (kind == TiedData::WithBoundaries) {
    // Small integers among values no sweep fuses below the others: the start value, infinities.
    const float inf = std::numeric_limits<float>::infinity();
    const float boundaries[] = {kDriverStartValue, inf, -inf, 0.0f, -0.0f};
    std::uniform_int_distribution<int> value(1, 6);
    return packedFrom(n, [&](std::int32_t, std::int32_t) {
      return random() % 10 == 0 ? boundaries[random() % std::size(boundaries)] : static_cast<float>(value(random));
    });
  }
  std::uniform_int_distribution<int> value(1, kind == TiedData::SmallIntegers ? 4 : 40);
  return packedFrom(n, [&](std::int32_t, std::int32_t) { return static_cast<float>(value(random)); });
}

inline bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }


// A run by a fast path against the same run by full sweeps: the same end, fusions, passes, merge
// rows, levels to the bit and report lines.
inline void expectSameRun(const DistanceRun& fast, const DistanceRun& full) {
  ASSERT_EQ(fast.result.status, full.result.status);
  ASSERT_EQ(fast.result.fusions, full.result.fusions);
  ASSERT_EQ(fast.result.passes, full.result.passes);
  EXPECT_EQ(fast.merge.rows, full.merge.rows);
  for (std::size_t f = 0; f < static_cast<std::size_t>(full.result.fusions); ++f) {
    ASSERT_TRUE(sameBits(fast.merge.levels[f], full.merge.levels[f]))
        << "fusion " << f + 1 << ": " << fast.merge.levels[f] << " against " << full.merge.levels[f];
  }
  ASSERT_EQ(fast.lines, full.lines);
}

}  // namespace kv::test

// Fuzzy c-means kernel cases worked by hand: the farthest-pair start, objects on centroids, the
// step limit and the stop rule, ties of the highest weight, weights that underflow, fuzziness near
// 1, and the partition coefficients.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "farthest_point_seeds.h"
#include "fuzzy_cmeans.h"
#include "fuzzy_partition_summary.h"

namespace {

using Floats = std::vector<float>;

// Seven points, object by object: {(0,0), (0,1), (1,0)}, {(10,10), (10,11), (11,10)} and (30,0).
const Floats kPoints{0, 0, 0, 1, 1, 0, 10, 10, 10, 11, 11, 10, 30, 0};

// The number of steps reported and the step numbers in order.
std::vector<std::int32_t> stepsOf(kv::FuzzyCMeans& run, float threshold) {
  std::vector<std::int32_t> steps;
  const std::int32_t last = kv::iterateFuzzyCMeans(run, 50, threshold, [&](std::int32_t t, const kv::FuzzyStep&) {
    steps.push_back(t);
  });
  EXPECT_EQ(last, steps.back());
  return steps;
}

TEST(FuzzyStart, TwoClustersStartAtTheMostDistantObjects) {
  std::vector<std::int32_t> seeds(2);
  kv::farthestPointSeeds(kPoints, 2, 7, seeds);
  // (0,1) and (30,0): 901, beyond (0,0)-(30,0) at 900.
  EXPECT_EQ(seeds, (std::vector<std::int32_t>{2, 7}));
  EXPECT_EQ(kv::seedCentroids(kPoints, 2, seeds), (Floats{0, 1, 30, 0}));
}

TEST(FuzzyWeights, ObjectOnTwoCentroidsSharesThemEquallyAndHasNoCluster) {
  // Objects (0,0), (5,5), (1,1); centroids (0,0), (0,0), (5,5).
  const Floats objects{0, 0, 5, 5, 1, 1};
  kv::FuzzyCMeans run(objects, 2, 3, 3, 2.0f, Floats{0, 0, 0, 0, 5, 5});
  const kv::FuzzyStep step = run.updateWeights();
  const Floats& u = run.weights();
  EXPECT_EQ(Floats(u.begin(), u.begin() + 6), (Floats{0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 1.0f}));
  // (1,1) lies at sqrt 2 from the twin centroids and sqrt 32 from (5,5): ratios 1, 1, 4, squared.
  EXPECT_FLOAT_EQ(u[6], 16.0f / 33.0f);
  EXPECT_EQ(u[6], u[7]);
  EXPECT_FLOAT_EQ(u[8], 1.0f / 33.0f);
  EXPECT_EQ(step.maximumChange, 1.0f);
  // J: only (1,1) is off its centroids: 2 (16/33)^2 * 2 + (1/33)^2 * 32.
  EXPECT_FLOAT_EQ(step.objective, 2.0f * 2.0f * (16.0f / 33.0f) * (16.0f / 33.0f) + 32.0f / (33.0f * 33.0f));
  EXPECT_EQ(kv::highestWeightPartition(u, 3, 3), (std::vector<std::int32_t>{0, 3, 0}));
}

TEST(FuzzyIteration, StepFiftyEndsTheRunWhateverTheChange) {
  kv::FuzzyCMeans run(kPoints, 2, 7, 3, 2.0f, Floats{0, 1, 30, 0, 10, 11});
  const std::vector<std::int32_t> steps = stepsOf(run, 0.0f);  // no change is below 0
  ASSERT_EQ(steps.size(), 51u);
  for (std::int32_t t = 0; t <= 50; ++t) EXPECT_EQ(steps[static_cast<std::size_t>(t)], t);
}

TEST(FuzzyIteration, StopsAtTheFirstChangeBelowTheThreshold) {
  // Two pairs of identical objects with a centroid on each pair: the weights are 1 and 0 at step 0
  // (change 1 against the zero start) and again at step 1 (change 0).
  const Floats objects{0, 0, 0, 0, 4, 0, 4, 0};
  kv::FuzzyCMeans run(objects, 2, 4, 2, 2.0f, Floats{0, 0, 4, 0});
  std::vector<float> changes;
  const std::int32_t last = kv::iterateFuzzyCMeans(run, 50, 0.01f, [&](std::int32_t, const kv::FuzzyStep& s) {
    changes.push_back(s.maximumChange);
  });
  EXPECT_EQ(last, 1);
  EXPECT_EQ(changes, (std::vector<float>{1.0f, 0.0f}));
  EXPECT_EQ(run.centroids(), (Floats{0, 0, 4, 0}));
}

struct TieCase {
  const char* name;
  Floats weights;
  std::int32_t cluster;
};

// Equal largest weights give 0; a largest weight larger by the last bit wins.
const TieCase kTies[] = {
    {"LastBitDecides", {0.5f, std::nextafter(0.5f, 1.0f)}, 2},
    {"LastBitDecidesFirst", {std::nextafter(0.4f, 1.0f), 0.4f, 0.2f}, 1},
    {"ExactTieFirstTwo", {0.4f, 0.4f, 0.2f}, 0},
    {"ExactTieLastTwo", {0.2f, 0.4f, 0.4f}, 0},
    {"TieBelowTheMaximumDoesNotCount", {0.25f, 0.25f, 0.5f}, 3},
    {"Unique", {0.1f, 0.7f, 0.2f}, 2},
};

class HighestWeight : public ::testing::TestWithParam<TieCase> {};

TEST_P(HighestWeight, FirstUniqueMaximumOrZero) {
  const TieCase& c = GetParam();
  const auto k = static_cast<std::int32_t>(c.weights.size());
  EXPECT_EQ(kv::highestWeightPartition(c.weights, 1, k), std::vector<std::int32_t>{c.cluster});
}

INSTANTIATE_TEST_SUITE_P(Cases, HighestWeight, ::testing::ValuesIn(kTies),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FuzzyCentroids, ClusterWhosePowersAllUnderflowKeepsItsCentroid) {
  // With m = 200 the exponent 2/(m - 1) is 0.01: every weight is near 1/3, and its 200th power
  // (about 1e-96) is 0 in float. Each centroid stays where it is instead of becoming 0/0.
  const Floats start{0.5f, 0.5f, 10.5f, 10.5f, 1000, 1000};
  kv::FuzzyCMeans run(kPoints, 2, 7, 3, 200.0f, start);
  for (std::int32_t t = 0; t < 3; ++t) {
    const kv::FuzzyStep step = run.updateWeights();
    EXPECT_EQ(step.objective, 0.0f);
    run.updateCentroids();
  }
  EXPECT_EQ(run.centroids(), start);
  for (const float u : run.weights()) EXPECT_TRUE(u > 0.2f && u < 0.5f) << u;
}

TEST(FuzzyWeights, FuzzinessNearOneGivesNearlyHardWeights) {
  // 2/(m - 1) is about 2 million: every weight is 0 or 1 to float precision, none NaN.
  kv::FuzzyCMeans run(kPoints, 2, 7, 3, 1.000001f, Floats{0, 1, 30, 0, 10, 11});
  run.updateWeights();
  const Floats& u = run.weights();
  const Floats hard{1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 1, 0};
  for (std::size_t i = 0; i < u.size(); ++i) EXPECT_NEAR(u[i], hard[i], 1e-6f) << i;
}

TEST(FuzzyCoefficients, HandComputed) {
  // Objects with weights (1, 0), (0.5, 0.5) and (0.75, 0.25): S = 1 + 0.5 + 0.625 = 2.125.
  const Floats u{1.0f, 0.0f, 0.5f, 0.5f, 0.75f, 0.25f};
  const kv::PartitionCoefficients c = kv::partitionCoefficients(u, 3, 2);
  EXPECT_FLOAT_EQ(c.overallSeparation, 2.125f);
  EXPECT_FLOAT_EQ(c.partitionCoefficient, 2.125f / 3.0f);
  EXPECT_FLOAT_EQ(c.normalizedPartitionCoefficient, 2.0f * 2.125f / 3.0f - 1.0f);
  const double h = -(std::log(0.5) + 0.75 * std::log(0.75) + 0.25 * std::log(0.25)) / 3.0;
  EXPECT_NEAR(c.partitionEntropy, h, 1e-7);
  EXPECT_NEAR(c.normalizedPartitionEntropy, h / (1.0 - 2.0 / 3.0), 1e-6);
  // k = n: the divisor 1 - k/n is 0.
  const kv::PartitionCoefficients square = kv::partitionCoefficients(Floats{1, 0, 0.5f, 0.5f}, 2, 2);
  EXPECT_EQ(square.normalizedPartitionEntropy, std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(kv::partitionCoefficients(Floats{1, 0, 0, 1}, 2, 2).normalizedPartitionEntropy));
}

TEST(FuzzySeparation, HandComputed) {
  // Centroids (0,0) and (3,4); R(1) = max(1 * 1, 0.2 * 2) = 1, R(2) = max(0 * 5, 0.8 * 1.5) = 1.2.
  const Floats u{1.0f, 0.0f, 0.2f, 0.8f};
  const Floats d{1.0f, 5.0f, 2.0f, 1.5f};
  const Floats table = kv::pairwiseSeparation(u, d, Floats{0, 0, 3, 4}, 2, 2, 2);
  EXPECT_EQ(table[0], 0.0f);
  EXPECT_EQ(table[3], 0.0f);
  EXPECT_FLOAT_EQ(table[1], 25.0f / 2.2f);
  EXPECT_EQ(table[1], table[2]);
}

}  // namespace

// The eigenvalue summaries at any scale: percentages, the count by each eigenvalue's own bound, and
// eigenvalues brought back from scaled units.
#include "eigenvalue_summary.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace kv {
namespace {

// 100 e_i / sum is a ratio: the same floats for eigenvalues times any power of two a float holds,
// though 100 e_i overflows from 2^121 on and falls below the normal range under 2^-126.
class PercentagesInAnyUnits : public ::testing::TestWithParam<int> {};

TEST_P(PercentagesInAnyUnits, AreThoseOfUnitScale) {
  const int k = GetParam();
  const std::vector<float> plain{3.0f, 1.0f, 0.5f, 0.125f};
  const float plainSum = 4.625f;
  std::vector<float> scaled = plain;
  for (float& e : scaled) e = std::ldexp(e, k);
  const std::vector<float> expected = eigenvaluePercentages(plain, 4, plainSum);
  EXPECT_EQ(eigenvaluePercentages(scaled, 4, std::ldexp(plainSum, k)), expected);
  EXPECT_FLOAT_EQ(expected[0], 300.0f / 4.625f);
}

INSTANTIATE_TEST_SUITE_P(Exponents, PercentagesInAnyUnits, ::testing::Values(-120, -60, 60, 110, 120, 124),
                         [](const auto& info) {
                           const int k = info.param;
                           return (k < 0 ? "Minus" : "Plus") + std::to_string(std::abs(k));
                         });

struct BoundCase {
  std::string name;
  std::vector<float> eigenvalues;
  std::vector<float> vectors;  // column by column
  std::vector<float> diagonal;
  int count;
};

// Bounds worked by hand: order x epsilon x (sum_j |v_ij| sqrt(a_jj))^2.
const BoundCase kBoundCases[] = {
    // Variances 1e4 and 1e-3 of uncorrelated variables: the small one is real (its bound is
    // 2 eps 1e-3), though the largest eigenvalue's bound, 2 eps 1e4 = 2.4e-3, lies above it.
    {"GradedDiagonalKeepsTheSmallEigenvalue", {1e4f, 1e-3f}, {1, 0, 0, 1}, {1e4f, 1e-3f}, 2},
    // [[1, 1], [1, 1]] has rank 1: the zero eigenvalue's bound is 2 eps 2 = 4.8e-7, above its noise.
    {"RankDeficientNoiseDoesNotCount",
     {2.0f, 1e-7f},
     {0.70710678f, 0.70710678f, 0.70710678f, -0.70710678f},
     {1.0f, 1.0f},
     1},
    {"NegativeNeverCounts", {5.0f, -1e-3f}, {1, 0, 0, 1}, {5.0f, 1e-3f}, 1},
};

class PositiveEigenvalueBound : public ::testing::TestWithParam<BoundCase> {};

TEST_P(PositiveEigenvalueBound, FollowsEachEigenvaluesOwnScale) {
  const BoundCase& c = GetParam();
  const PositiveEigenvalues p = positiveEigenvalues(c.eigenvalues, c.vectors, c.diagonal);
  EXPECT_EQ(p.count, c.count);
  double sum = 0.0;
  for (int i = 0; i < c.count; ++i) sum += c.eigenvalues[static_cast<std::size_t>(i)];
  EXPECT_EQ(p.sum, static_cast<float>(sum));
}

INSTANTIATE_TEST_SUITE_P(Cases, PositiveEigenvalueBound, ::testing::ValuesIn(kBoundCases),
                         [](const auto& info) { return info.param.name; });

struct UnitsCase {
  std::string name;
  std::vector<float> eigenvalues;  // in the scaled units
  int power;
  bool shown;
};

const UnitsCase kUnitsCases[] = {
    {"BackWithinRange", {0x1p100f, 0x1p90f, -0x1p80f}, 20, true},
    {"LargestBeyondSinglePrecision", {0x1p100f, 1.0f}, 40, false},
    {"NegativeBeyondSinglePrecision", {0x1p100f, -0x1p110f}, 20, false},
    {"BelowTheNormalRangeKeepsWhatBitsItCan", {0x1p-100f, 0x1p-110f}, -30, true},
    {"SmallerOnesMayBeSubnormal", {1.0f, 0x1p-20f}, -120, true},
};

class EigenvaluesInCallerUnits : public ::testing::TestWithParam<UnitsCase> {};

TEST_P(EigenvaluesInCallerUnits, ScaleBackOrSaySo) {
  const UnitsCase& c = GetParam();
  std::vector<float> e = c.eigenvalues;
  PositiveEigenvalues positive{1, e[0]};
  EXPECT_EQ(eigenvaluesInCallerUnits(e, positive, c.power), c.shown);
  if (!c.shown) return;
  for (std::size_t i = 0; i < e.size(); ++i) {
    EXPECT_EQ(static_cast<double>(e[i]), std::ldexp(static_cast<double>(c.eigenvalues[i]), c.power)) << i;
  }
  EXPECT_EQ(positive.sum, e[0]);
}

INSTANTIATE_TEST_SUITE_P(Cases, EigenvaluesInCallerUnits, ::testing::ValuesIn(kUnitsCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kv

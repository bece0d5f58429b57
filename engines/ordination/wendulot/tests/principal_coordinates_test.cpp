// Tests of the steps around the eigen-analysis: transformation, double centring, eigenvalue summary.
#include "principal_coordinates.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <vector>

#include "packed_triangle.h"

namespace {

TEST(DissimilarityExponent, SquaresExactlyTheEuclideanTypeCodes) {
  std::vector<std::int32_t> squared;
  for (std::int32_t code = 0; code <= 42; ++code)
    if (kv::dissimilarityExponent(code) == 2) squared.push_back(code);
  const std::vector<std::int32_t> expected = {19, 20, 22, 23, 24, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42};
  EXPECT_EQ(squared, expected);
}

TEST(TransformDissimilarities, MinusHalfOfThePower) {
  std::vector<float> a = {0.0f, 3.0f, -2.0f};
  std::vector<float> b = a;
  kv::transformDissimilarities(a, 2);
  kv::transformDissimilarities(b, 1);
  EXPECT_EQ(a, (std::vector<float>{0.0f, -4.5f, -2.0f}));
  EXPECT_EQ(b, (std::vector<float>{0.0f, -1.5f, 1.0f}));
}

// For points x_1..x_n, -0.5 times the squared distances, double-centred, is the Gram matrix of the
// centred points (Gower 1966): computed here directly from the coordinates.
TEST(DoubleCentre, SquaredDistancesBecomeCentredInnerProducts) {
  const std::vector<std::vector<double>> x = {{0, 0, 1}, {2, 1, 0}, {5, -1, 2}, {1, 4, 3}, {-2, 2, -1}, {3, 3, 3}};
  const std::int32_t n = static_cast<std::int32_t>(x.size());
  std::vector<float> a(static_cast<std::size_t>(kv::packedLength(n)));
  for (std::int32_t i = 1; i <= n; ++i)
    for (std::int32_t j = 1; j <= i; ++j) {
      double d2 = 0;
      for (std::size_t t = 0; t < 3; ++t) d2 += (x[i - 1][t] - x[j - 1][t]) * (x[i - 1][t] - x[j - 1][t]);
      a[static_cast<std::size_t>(kv::SemimatrixPosition(i, j) - 1)] = static_cast<float>(d2);
    }
  std::vector<double> mean(3, 0.0);
  for (const auto& p : x)
    for (std::size_t t = 0; t < 3; ++t) mean[t] += p[t] / n;

  kv::transformDissimilarities(a, 1);
  std::vector<float> rowMeans(static_cast<std::size_t>(n));
  kv::doubleCentre(a, n, rowMeans);
  for (std::int32_t i = 1; i <= n; ++i)
    for (std::int32_t j = 1; j <= i; ++j) {
      double g = 0;
      for (std::size_t t = 0; t < 3; ++t) g += (x[i - 1][t] - mean[t]) * (x[j - 1][t] - mean[t]);
      EXPECT_NEAR(a[static_cast<std::size_t>(kv::SemimatrixPosition(i, j) - 1)], g, 1e-4) << i << "," << j;
    }
}

TEST(DoubleCentre, RowMeansAreThoseOfTheFullSymmetricMatrix) {
  // Full matrix [[1, 2, 4], [2, 3, 5], [4, 5, 6]] packed by rows of the lower triangle.
  std::vector<float> a = {1, 2, 3, 4, 5, 6};
  std::vector<float> m(3);
  kv::doubleCentre(a, 3, m);
  EXPECT_FLOAT_EQ(m[0], 7.0f / 3);
  EXPECT_FLOAT_EQ(m[1], 10.0f / 3);
  EXPECT_FLOAT_EQ(m[2], 5.0f);
  // grand mean 32/9; element (1,1): 1 - 7/3 - 7/3 + 32/9
  EXPECT_NEAR(a[0], 1.0 - 14.0 / 3 + 32.0 / 9, 1e-6);
  EXPECT_NEAR(a[5], 6.0 - 10.0 + 32.0 / 9, 1e-6);
}

TEST(PositiveEigenvalues, ZeroAndNegativeValuesAreNotCounted) {
  const std::vector<float> e = {6.0f, 2.0f, 1e-7f, 0.0f, -0.0f, -3.0f};
  const kv::PositiveEigenvalues p = kv::positiveEigenvalues(e);
  // 1e-7 is below 6 x FLT_EPSILON x 6 = 4.3e-6: rounding noise of a zero eigenvalue.
  EXPECT_EQ(p.count, 2);
  EXPECT_FLOAT_EQ(p.sum, 8.0f);
  std::vector<float> pct = kv::eigenvaluePercentages(e, p.count, p.sum);
  ASSERT_EQ(pct.size(), 2u);
  EXPECT_NEAR(pct[0], 75.0f, 1e-4);
  EXPECT_NEAR(pct[1], 25.0f, 1e-4);
  kv::accumulatePercentages(pct);
  EXPECT_NEAR(pct[1], 100.0f, 1e-4);
}

// The tolerance is the order times single-precision epsilon times the largest eigenvalue, in the
// eigenvalues' own units: a value just above it counts, one just below does not.
struct ToleranceCase {
  const char* name;
  float largest;
  float ratioToTolerance;  // the smallest eigenvalue over the tolerance
  int expected;
};

class PositiveEigenvalueTolerance : public ::testing::TestWithParam<ToleranceCase> {};

TEST_P(PositiveEigenvalueTolerance, CountsOnlyWhatStandsAboveRounding) {
  const ToleranceCase& c = GetParam();
  const double tolerance = 4.0 * static_cast<double>(FLT_EPSILON) * c.largest;
  const std::vector<float> e = {c.largest, 0.5f * c.largest,
                                static_cast<float>(c.ratioToTolerance * tolerance), -c.largest};
  EXPECT_DOUBLE_EQ(kv::positiveTolerance(e), c.largest > 0 ? tolerance : 0.0);
  EXPECT_EQ(kv::positiveEigenvalues(e).count, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PositiveEigenvalueTolerance,
    ::testing::Values(ToleranceCase{"AboveAtUnitScale", 1.0f, 1.01f, 3}, ToleranceCase{"BelowAtUnitScale", 1.0f, 0.99f, 2},
                      ToleranceCase{"AboveAt1e20", 1e20f, 1.01f, 3}, ToleranceCase{"BelowAt1e20", 1e20f, 0.99f, 2},
                      ToleranceCase{"AboveAtTenToMinus30", 1e-30f, 1.01f, 3}, ToleranceCase{"BelowAtTenToMinus30", 1e-30f, 0.99f, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PositiveEigenvalues, NoneWhenTheLargestIsNotPositive) {
  const std::vector<float> e = {0.0f, -1e-9f, -2.0f};
  EXPECT_EQ(kv::positiveTolerance(e), 0.0);
  EXPECT_EQ(kv::positiveEigenvalues(e).count, 0);
  EXPECT_EQ(kv::positiveEigenvalues(e).sum, 0.0f);
}

TEST(ScaleToCoordinates, OnlyTheKeptColumnsAreScaledBySquareRoots) {
  std::vector<float> r = {1, 2, 3, 4, 5, 6, 7, 8, 9};  // 3 x 3, column by column
  const std::vector<float> e = {4.0f, 9.0f, 16.0f};
  kv::scaleToCoordinates(r, 3, 2, e);
  EXPECT_EQ(r, (std::vector<float>{2, 4, 6, 12, 15, 18, 7, 8, 9}));
}

}  // namespace

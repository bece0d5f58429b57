// Tests of InvertMatrixGaussJordan: exact inverses and determinants, storage with a leading
// dimension, singular and non-finite matrices.
#include "invert_matrix_gauss_jordan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>


namespace kv {
namespace {

// Matrices are written row by row here for reading; the routine stores them column by column.
std::vector<float> columnMajor(std::int32_t n, const std::vector<float>& rows) {
  std::vector<float> a(rows.size());
  for (std::int32_t i = 0; i < n; ++i) {
    for (std::int32_t j = 0; j < n; ++j) a[j * n + i] = rows[i * n + j];
  }
  return a;
}

struct ExactCase {
  const char* name;
  std::int32_t n;
  std::vector<float> rows;
  std::vector<float> inverseRows;
  double determinant;
};

// Every value on the way is a short binary fraction, so the inverse is exact.
const ExactCase kExactCases[] = {
    {"OrderOne", 1, {4.0f}, {0.25f}, 4.0},
    {"Identity", 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 1.0},
    {"Exchange", 2, {0, 1, 1, 0}, {0, 1, 1, 0}, -1.0},
    // The largest elements off the diagonal: one row exchange, undone by a column exchange.
    {"SwappedScaled", 2, {0, 4, 2, 0}, {0, 0.5f, 0.25f, 0}, -8.0},
    // A cyclic permutation: two row exchanges, an even permutation.
    {"CyclicScaled", 3, {0, 0, 4, 2, 0, 0, 0, 8, 0}, {0, 0.5f, 0, 0, 0, 0.125f, 0.25f, 0, 0}, 64.0},
    // Every candidate of every stage has the same magnitude.
    {"EqualMagnitudePivots", 4,
     {1, 1, 1, 1, 1, -1, 1, -1, 1, 1, -1, -1, 1, -1, -1, 1},
     {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, -0.25f, 0.25f, -0.25f, 0.25f, 0.25f, -0.25f, -0.25f,
      0.25f, -0.25f, -0.25f, 0.25f},
     16.0},
    {"UpperTriangular", 3, {2, 1, 0, 0, 4, 2, 0, 0, 8}, {0.5f, -0.125f, 0.03125f, 0, 0.25f, -0.0625f, 0, 0, 0.125f}, 64.0},
};

class InvertExact : public ::testing::TestWithParam<ExactCase> {};

TEST_P(InvertExact, GivesTheExactInverseAndDeterminant) {
  const ExactCase& c = GetParam();
  std::vector<float> a = columnMajor(c.n, c.rows);
  const InversionResult result = InvertMatrixGaussJordan(c.n, a, c.n);
  EXPECT_EQ(result.status, InversionStatus::Inverted);
  EXPECT_EQ(result.determinant, c.determinant);
  EXPECT_EQ(a, columnMajor(c.n, c.inverseRows));
}

INSTANTIATE_TEST_SUITE_P(Cases, InvertExact, ::testing::ValuesIn(kExactCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InvertMatrixGaussJordan, LeavesStorageOutsideTheBlockUnread) {
  // Order 3 in rows of 5: the padding holds NaN, which would spread into the result if read.
  const std::int32_t n = 3;
  const std::int32_t ld = 5;
  const std::vector<float> rows = {0, 0, 4, 2, 0, 0, 0, 8, 0};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The last column ends at the block: storage of exactly (n - 1) * ld + n values.
  std::vector<float> a(static_cast<std::size_t>((n - 1) * ld + n), nan);
  for (std::int32_t i = 0; i < n; ++i) {
    for (std::int32_t j = 0; j < n; ++j) a[j * ld + i] = rows[i * n + j];
  }
  const InversionResult result = InvertMatrixGaussJordan(n, a, ld);
  EXPECT_EQ(result.status, InversionStatus::Inverted);
  EXPECT_EQ(result.determinant, 64.0);
  const std::vector<float> inverse = {0, 0.5f, 0, 0, 0, 0.125f, 0.25f, 0, 0};
  for (std::int32_t i = 0; i < n; ++i) {
    for (std::int32_t j = 0; j < n; ++j) EXPECT_EQ(a[j * ld + i], inverse[i * n + j]) << i << "," << j;
    for (std::int32_t p = n; p < ld && i < n - 1; ++p) EXPECT_TRUE(std::isnan(a[i * ld + p]));
  }
}

TEST(InvertMatrixGaussJordan, PivotRatioFallsWithTheCondition) {
  std::vector<float> wellConditioned = columnMajor(2, {4, 1, 1, 3});
  EXPECT_GT(InvertMatrixGaussJordan(2, wellConditioned, 2).pivotRatio, 0.5);
  // Two rows equal up to rounding: the second pivot is a rounding residue.
  std::vector<float> nearlySingular = columnMajor(2, {1, 1, 1, 1.000001f});
  const InversionResult result = InvertMatrixGaussJordan(2, nearlySingular, 2);
  EXPECT_EQ(result.status, InversionStatus::Inverted);
  EXPECT_LT(result.pivotRatio, 1e-5);
}

struct SingularCase {
  const char* name;
  std::int32_t n;
  std::vector<float> rows;
  // The block as the elimination left it.
  std::vector<float> leftRows;
};

const SingularCase kSingularCases[] = {
    {"Zero", 2, {0, 0, 0, 0}, {0, 0, 0, 0}},
    // Every non-zero pivot comes first; no exchange: reciprocals and zeros.
    {"DiagonalWithZeros", 4, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0},
     {0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0}},
    // The second row is twice the first: after one stage its remaining element is exactly 0.
    {"DependentRows", 2, {1, 2, 2, 4}, {0, -0.5f, 0.5f, 0.25f}},
    // Five elements of magnitude 1 tie for the first pivot: element (1, 2), first in row order,
    // wins (element (2, 1), first in column order, would leave a different block).
    {"TieGoesToTheFirstRow", 3, {0, 1, 1, 1, 0, 0, 1, 0, 0}, {1, 0, 0, 0, 1, 1, -1, 0, 0}},
};

class InvertSingular : public ::testing::TestWithParam<SingularCase> {};

TEST_P(InvertSingular, IsReportedWithTheBlockAsEliminationLeftIt) {
  const SingularCase& c = GetParam();
  std::vector<float> a = columnMajor(c.n, c.rows);
  const InversionResult result = InvertMatrixGaussJordan(c.n, a, c.n);
  EXPECT_EQ(result.status, InversionStatus::Singular);
  EXPECT_EQ(result.determinant, 0.0);
  EXPECT_EQ(result.pivotRatio, 0.0);
  EXPECT_EQ(a, columnMajor(c.n, c.leftRows));
}

INSTANTIATE_TEST_SUITE_P(Cases, InvertSingular, ::testing::ValuesIn(kSingularCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InvertMatrixGaussJordan, NonFiniteElementLeavesTheMatrixAsItWas) {
  for (const float bad : {std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity()}) {
    const std::vector<float> before = columnMajor(2, {4, bad, 1, 3});
    std::vector<float> a = before;
    EXPECT_EQ(InvertMatrixGaussJordan(2, a, 2).status, InversionStatus::NotFinite);
    EXPECT_EQ(std::memcmp(a.data(), before.data(), a.size() * sizeof(float)), 0);
  }
}

TEST(InvertMatrixGaussJordan, InverseBeyondSinglePrecisionIsNotFinite) {
  std::vector<float> a = {1.0e-39f};  // subnormal: its reciprocal overflows
  EXPECT_EQ(InvertMatrixGaussJordan(1, a, 1).status, InversionStatus::NotFinite);
}

}  // namespace
}  // namespace kv

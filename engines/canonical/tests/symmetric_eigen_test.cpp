// Tests of SymmetricEigenPacked and GeneralizedSymmetricEigen: agreement with JacobiEigen,
// storage with a leading dimension, the special second matrices, and the failures reported.
#include "symmetric_eigen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "eigenanalysis.h"
#include "jacobi_eigen.h"
#include "record_sink.h"

namespace kv {
namespace {

// A random symmetric n x n matrix, column by column with leading dimension ld, padding `pad`.
std::vector<float> randomSymmetric(std::int32_t n, std::int32_t ld, unsigned seed, float pad = 0) {
  // The generator is seeded from the argument, so two calls with the same arguments give equal
  // matrices and a test can be repeated.
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  std::vector<float> m(static_cast<std::size_t>(n) * ld, pad);
  for (std::int32_t j = 0; j < n; ++j) {
    // One draw fills both (i, j) and (j, i), so the symmetry is exact to the bit. Rows n to ld - 1
    // of a column keep `pad`: with n = 7 and ld = 9 that is two elements per column.
    for (std::int32_t i = j; i < n; ++i) m[j * ld + i] = m[i * ld + j] = u(gen);
  }
  return m;
}

// Counts records, not occurrences: a record holding the text twice still counts once.
std::int64_t countLines(const StringSink& sink, const std::string& text) {
  return std::count_if(sink.records.begin(), sink.records.end(),
                       [&](const std::string& r) { return r.find(text) != std::string::npos; });
}

// Runs JacobiEigen on a triangle packed by hand and asks SymmetricEigenPacked for the same bits,
// which pins down both the packing order and the copying back into columns of stride ld.
TEST(SymmetricEigenPacked, IsJacobiEigenOnTheLowerTriangle) {
  const std::int32_t n = 7;
  const std::int32_t ld = 9;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> m = randomSymmetric(n, ld, 11, nan);
  // The upper triangle is not read: NaN there must not reach the result.
  std::vector<float> packed;
  // The triangle is packed row by row, so element (i, j) lands at i(i + 1)/2 + j; (2, 1), for
  // example, is at 4.
  for (std::int32_t i = 0; i < n; ++i) {
    for (std::int32_t j = 0; j <= i; ++j) packed.push_back(m[j * ld + i]);
  }
  for (std::int32_t j = 1; j < n; ++j) {
    for (std::int32_t i = 0; i < j; ++i) m[j * ld + i] = nan;
  }
  StringSink direct;
  std::vector<float> r(static_cast<std::size_t>(n) * n);
  // JacobiEigen works in place: after this call the diagonal of `packed` holds the eigenvalues
  // that are compared below.
  ASSERT_EQ(JacobiEigen(n, packed, r, eigenanalysisProgress(direct)).status, JacobiStatus::Converged);

  StringSink progress;
  std::vector<float> lambda(n);
  // The filler -7 shows afterwards whether the padding rows of v were written to.
  std::vector<float> v(static_cast<std::size_t>(n) * ld, -7.0f);
  ASSERT_EQ(SymmetricEigenPacked(n, ld, m, lambda, v, eigenanalysisProgress(progress)).status,
            JacobiStatus::Converged);
  EXPECT_EQ(progress.records, direct.records);
  for (std::int32_t k = 0; k < n; ++k) {
    // Diagonal element k of the packed triangle is at k(k + 1)/2 + k, that is 0, 2, 5, 9 and so
    // on. Equality is exact because the same arithmetic is expected, not merely a close result.
    EXPECT_EQ(lambda[k], packed[k * (k + 1) / 2 + k]);
    // Columns are n apart in r but ld apart in v, so they are compared one at a time.
    EXPECT_EQ(std::memcmp(&v[k * ld], &r[k * n], n * sizeof(float)), 0) << "column " << k;
    for (std::int32_t i = n; i < ld; ++i) EXPECT_EQ(v[k * ld + i], -7.0f);
  }
}

TEST(SymmetricEigenPacked, ReportsANonFiniteElement) {
  // Index 1 is row 1 of column 0, in the lower triangle. An infinity at index 2 would lie in the
  // upper triangle, which is not read.
  std::vector<float> m = {1, std::numeric_limits<float>::infinity(), 0, 1};
  std::vector<float> lambda(2);
  std::vector<float> v(4);
  EXPECT_EQ(SymmetricEigenPacked(2, 2, m, lambda, v).status, JacobiStatus::NotFinite);
  m = {std::numeric_limits<float>::quiet_NaN(), 0, 0, 1};  // on the diagonal
  EXPECT_EQ(SymmetricEigenPacked(2, 2, m, lambda, v).status, JacobiStatus::NotFinite);
}

// Elements near the largest float: the eigenvalues 1 + 3e38 and 1 - 3e38 still fit one, those of
// a matrix of 3e38 everywhere (6e38 and 0) do not.
TEST(SymmetricEigenPacked, ReportsAnEigenvalueBeyondSinglePrecision) {
  std::vector<float> m = {1, 3e38f, 3e38f, 1};
  std::vector<float> lambda(2);
  std::vector<float> v(4);
  ASSERT_EQ(SymmetricEigenPacked(2, 2, m, lambda, v).status, JacobiStatus::Converged);
  // Floats near 3e38 are about 2e31 apart, so adding or subtracting 1 is lost in rounding and the
  // expected values are plus and minus 3e38.
  EXPECT_FLOAT_EQ(lambda[0], 3e38f);
  EXPECT_FLOAT_EQ(lambda[1], -3e38f);
  m = {3e38f, 3e38f, 3e38f, 3e38f};
  EXPECT_EQ(SymmetricEigenPacked(2, 2, m, lambda, v).status,
            JacobiStatus::BeyondSinglePrecision);
}

// Owns everything one call works on. The solver writes into a and b, so after a solved run they
// hold the scaled eigenvectors and the whitening matrix, no longer the input.
struct GeneralizedRun {
  GeneralizedEigenResult result;
  std::vector<float> a, b, lambda, v;
  StringSink progress;
};

// The matrices are taken by value, so a test can keep its own originals and check the results
// against them. The output v starts as zeros.
GeneralizedRun generalized(std::int32_t n, std::int32_t ld, std::vector<float> a,
                           std::vector<float> b) {
  GeneralizedRun run{{}, std::move(a), std::move(b),
                     std::vector<float>(n), std::vector<float>(static_cast<std::size_t>(n) * ld), {}};
  run.result = GeneralizedSymmetricEigen(n, ld, run.a, run.b, run.lambda, run.v,
                                         eigenanalysisProgress(run.progress));
  return run;
}

// With A = 3 and B = 4 the eigenvalue is 3/4. The scaled vector x must meet x * 4 * x = 1, so x =
// 0.5, which is also the whitening factor 1/sqrt(4), while the unit-length vector is 1.
TEST(GeneralizedSymmetricEigen, OrderOne) {
  const GeneralizedRun run = generalized(1, 1, {3.0f}, {4.0f});
  ASSERT_EQ(run.result.status, GeneralizedEigenStatus::Solved);
  EXPECT_FLOAT_EQ(run.lambda[0], 0.75f);
  EXPECT_EQ(run.v[0], 1.0f);
  EXPECT_EQ(run.a[0], 0.5f);
  EXPECT_EQ(run.b[0], 0.5f);
  EXPECT_TRUE(run.progress.records.empty());  // both matrices are already diagonal
}

// B = c I: the eigenvalues of A divided by c, the eigenvectors of A (up to sign), for c = 1 too.
class ScaledIdentity : public ::testing::TestWithParam<float> {};

TEST_P(ScaledIdentity, GivesTheEigenAnalysisOfAScaled) {
  const float c = GetParam();
  const std::int32_t n = 6;
  const std::int32_t ld = 8;
  const std::vector<float> a = randomSymmetric(n, ld, 5);
  std::vector<float> b(static_cast<std::size_t>(n) * ld, 0.0f);
  for (std::int32_t i = 0; i < n; ++i) b[i * ld + i] = c;
  std::vector<float> lambda(n);
  std::vector<float> vectors(static_cast<std::size_t>(n) * ld);
  ASSERT_EQ(SymmetricEigenPacked(n, ld, a, lambda, vectors).status, JacobiStatus::Converged);

  const GeneralizedRun run = generalized(n, ld, a, b);
  ASSERT_EQ(run.result.status, GeneralizedEigenStatus::Solved);
  for (std::int32_t k = 0; k < n; ++k) {
    // The tolerance follows the size of the leading eigenvalue: for c = 0.01 the values are 100
    // times those of A, and a fixed bound would be too narrow.
    EXPECT_NEAR(run.lambda[k], lambda[k] / c, 1e-5f * std::fabs(lambda[0] / c)) << k;
    // An eigenvector is determined only up to its sign. The first components decide whether the
    // whole reference column is flipped before the comparison.
    const float sign = run.v[k * ld] * vectors[k * ld] < 0 ? -1.0f : 1.0f;
    for (std::int32_t i = 0; i < n; ++i) {
      EXPECT_NEAR(run.v[k * ld + i], sign * vectors[k * ld + i], 1e-5f) << i << "," << k;
    }
  }
  // Only the identity's eigen-analysis is silent: the second one shows its progress.
  EXPECT_EQ(countLines(run.progress, "EIGENANALYSIS UNDERWAY"), 1);
}

INSTANTIATE_TEST_SUITE_P(Factors, ScaledIdentity, ::testing::Values(1.0f, 4.0f, 0.01f));

TEST(GeneralizedSymmetricEigen, ResultsSatisfyTheProblem) {
  // A v = lambda B v, X'BX = I for the unscaled vectors in a, unit columns in v, descending values.
  const std::int32_t n = 9;
  const std::int32_t ld = 10;
  const std::vector<float> a = randomSymmetric(n, ld, 21);
  std::vector<float> b(static_cast<std::size_t>(n) * ld, 0.0f);
  {
    const std::vector<float> m = randomSymmetric(n, ld, 22);
    for (std::int32_t i = 0; i < n; ++i) {
      for (std::int32_t j = 0; j < n; ++j) {
        double s = i == j ? 1.0 : 0.0;
        // B becomes I + MM'/n. The added identity keeps its eigenvalues at 1 or above, so B is
        // positive definite whatever the random M is.
        for (std::int32_t k = 0; k < n; ++k) s += double(m[k * ld + i]) * m[k * ld + j] / n;
        b[j * ld + i] = static_cast<float>(s);
      }
    }
  }
  const GeneralizedRun run = generalized(n, ld, a, b);
  ASSERT_EQ(run.result.status, GeneralizedEigenStatus::Solved);
  // Neither matrix is diagonal here, so both eigen-analyses report progress, one for B and one for
  // the transformed A.
  EXPECT_EQ(countLines(run.progress, "EIGENANALYSIS UNDERWAY"), 2);
  for (std::int32_t k = 0; k < n; ++k) {
    if (k > 0) {
      EXPECT_GE(run.lambda[k - 1], run.lambda[k]);
    }
    double length = 0;
    for (std::int32_t i = 0; i < n; ++i) {
      double av = 0, bv = 0;
      for (std::int32_t j = 0; j < n; ++j) {
        // The products use the original a and b, since run.a and run.b have been overwritten with
        // results.
        av += double(a[j * ld + i]) * run.v[k * ld + j];
        bv += double(b[j * ld + i]) * run.v[k * ld + j];
      }
      EXPECT_NEAR(av, run.lambda[k] * bv, 1e-4) << i << "," << k;
      length += double(run.v[k * ld + i]) * run.v[k * ld + i];
    }
    EXPECT_NEAR(length, 1.0, 1e-5);
    for (std::int32_t l = 0; l < n; ++l) {
      double xbx = 0;
      for (std::int32_t i = 0; i < n; ++i) {
        for (std::int32_t j = 0; j < n; ++j) {
          // Column k of run.a is the eigenvector scaled against B. Summed over i and j this gives
          // x(k)'B x(l), expected to be 1 for k = l and 0 otherwise.
          xbx += double(run.a[k * ld + i]) * b[j * ld + i] * run.a[l * ld + j];
        }
      }
      EXPECT_NEAR(xbx, k == l ? 1.0 : 0.0, 1e-4) << k << "," << l;
    }
  }
}

struct SingularCase {
  const char* name;
  std::vector<float> b;  // 3 x 3, column by column
};

// RankOne is the product of (1, 2, 3) with itself; in RankTwo the middle column is the sum of the
// outer two. BelowRounding is positive definite on paper, but 1e-7 is less than the float epsilon
// of about 1.2e-7 relative to its largest eigenvalue 1, so it too must be refused.
const SingularCase kSingularSecond[] = {
    {"Zero", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"RankOne", {1, 2, 3, 2, 4, 6, 3, 6, 9}},
    {"RankTwo", {1, 1, 0, 1, 2, 1, 0, 1, 1}},
    {"Indefinite", {1, 0, 0, 0, 2, 0, 0, 0, -1}},
    {"NegativeDefinite", {-1, 0, 0, 0, -2, 0, 0, 0, -3}},
    {"BelowRounding", {1, 0, 0, 0, 1, 0, 0, 0, 1e-7f}},
};

class SingularSecondMatrix : public ::testing::TestWithParam<SingularCase> {};

// The matrices are compared exactly with the inputs: on this failure a caller can still use both.
TEST_P(SingularSecondMatrix, IsReportedAndLeavesBothMatricesAlone) {
  const std::vector<float> a = randomSymmetric(3, 3, 3);
  const GeneralizedRun run = generalized(3, 3, a, GetParam().b);
  EXPECT_EQ(run.result.status, GeneralizedEigenStatus::SecondMatrixSingular);
  EXPECT_EQ(run.a, a);
  EXPECT_EQ(run.b, GetParam().b);
}

// The case name becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SingularSecondMatrix, ::testing::ValuesIn(kSingularSecond),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GeneralizedSymmetricEigen, SmallButClearlyPositiveEigenvalueIsAccepted) {
  const std::vector<float> b = {1, 0, 0, 1e-5f};
  const GeneralizedRun run = generalized(2, 2, {1, 0, 0, 1}, b);
  ASSERT_EQ(run.result.status, GeneralizedEigenStatus::Solved);
  EXPECT_FLOAT_EQ(run.lambda[0], 1e5f);
  EXPECT_FLOAT_EQ(run.lambda[1], 1.0f);
}

// B has determinant 2 * 1 - 0.25 = 1.75 and is positive definite, so the failure must come from
// the NaN in the lower triangle of A and be passed on in the nested status.
TEST(GeneralizedSymmetricEigen, ReportsANonFiniteFirstMatrix) {
  const GeneralizedRun run =
      generalized(2, 2, {1, std::numeric_limits<float>::quiet_NaN(), 0, 1}, {2, 0.5f, 0.5f, 1});
  EXPECT_EQ(run.result.status, GeneralizedEigenStatus::EigenanalysisFailed);
  EXPECT_EQ(run.result.eigenanalysis.status, JacobiStatus::NotFinite);
}

}  // namespace
}  // namespace kv

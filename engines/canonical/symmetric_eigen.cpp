// Full symmetric and generalized symmetric eigen-analysis on top of the packed Jacobi method.
#include "symmetric_eigen.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "column_steps.h"
#include "jacobi_eigen.h"

namespace kv {
namespace {

// The one call of JacobiEigen. Its own check covers the off-diagonal only; an undefined value on
// the diagonal would come back as an eigenvalue.
JacobiResult runJacobi(std::int32_t n, std::span<float> packed, std::span<float> vectors,
                       const JacobiProgress& progress) {
  for (float value : packed) {
    if (!std::isfinite(value)) return JacobiResult{JacobiStatus::NotFinite, 0.0f};
  }
  return JacobiEigen(n, packed, vectors, progress);
}

[[maybe_unused]] bool holdsBlock(std::int32_t n, std::int32_t ld, std::size_t size) {
  return ld >= n && static_cast<std::int64_t>(size) >= static_cast<std::int64_t>(n - 1) * ld + n;
}

// out = left * right for n x n blocks: out(i, j) = sum over k = 1..n of left(i, k) * right(k, j),
// each sum from 0 in ascending k. `out` must not overlap the operands.
void multiply(std::size_t n, const float* left, std::size_t leftLd, const float* right,
              std::size_t rightLd, float* out, std::size_t outLd) {
  for (std::size_t j = 0; j < n; ++j) {
    float* column = out + j * outLd;
    std::fill(column, column + n, 0.0f);
    for (std::size_t k = 0; k < n; ++k) {
      detail::addScaled(column, left + k * leftLd, right[j * rightLd + k], n);
    }
  }
}

}  // namespace

JacobiResult SymmetricEigenPacked(std::int32_t n, std::int32_t ld, std::span<const float> m,
                                  std::span<float> lambda, std::span<float> v,
                                  const JacobiProgress& progress) {
  if (n < 1) return {};
  assert(holdsBlock(n, ld, m.size()) && holdsBlock(n, ld, v.size()));
  assert(lambda.size() >= static_cast<std::size_t>(n));
  const auto nn = static_cast<std::size_t>(n);
  const auto stride = static_cast<std::size_t>(ld);

  std::vector<float> packed(nn * (nn + 1) / 2);
  std::size_t pos = 0;
  for (std::size_t i = 0; i < nn; ++i) {
    for (std::size_t j = 0; j <= i; ++j) packed[pos++] = m[j * stride + i];
  }
  std::vector<float> vectors(nn * nn);
  const JacobiResult result = runJacobi(n, packed, vectors, progress);
  if (result.status != JacobiStatus::Converged) return result;
  for (std::size_t k = 0; k < nn; ++k) {
    lambda[k] = packed[k * (k + 1) / 2 + k];
    std::memcpy(v.data() + k * stride, vectors.data() + k * nn, nn * sizeof(float));
  }
  return result;
}

GeneralizedEigenResult GeneralizedSymmetricEigen(std::int32_t n, std::int32_t ld,
                                                 std::span<float> a, std::span<float> b,
                                                 std::span<float> lambda, std::span<float> v,
                                                 const JacobiProgress& progress) {
  if (n < 1) return {};
  assert(holdsBlock(n, ld, a.size()) && holdsBlock(n, ld, b.size()));
  const auto nn = static_cast<std::size_t>(n);
  const auto stride = static_cast<std::size_t>(ld);
  const auto failed = [](const JacobiResult& r) {
    return GeneralizedEigenResult{GeneralizedEigenStatus::EigenanalysisFailed, r};
  };

  // B = U D U': U into v, D into lambda.
  JacobiResult run = SymmetricEigenPacked(n, ld, b, lambda, v, progress);
  if (run.status != JacobiStatus::Converged) return failed(run);
  const float largest = lambda[0];
  if (!(largest > 0.0f) || lambda[nn - 1] <= kSingularEigenvalueRatio * largest) {
    return {GeneralizedEigenStatus::SecondMatrixSingular, {}};
  }
  // W = U |D|^(-1/2) into b. The magnitude is taken so that a positive definite B whose smallest
  // eigenvalue rounds slightly negative is still whitened (the check above has refused every
  // eigenvalue that is not clearly positive).
  for (std::size_t k = 0; k < nn; ++k) {
    const float d = 1.0f / std::sqrt(std::fabs(lambda[k]));
    for (std::size_t i = 0; i < nn; ++i) b[k * stride + i] = v[k * stride + i] * d;
  }
  // T = W'A into v, from the transpose of W so that each product step is a whole column.
  std::vector<float> wt(nn * nn);
  for (std::size_t k = 0; k < nn; ++k) {
    for (std::size_t i = 0; i < nn; ++i) wt[i * nn + k] = b[k * stride + i];
  }
  multiply(nn, wt.data(), nn, a.data(), stride, v.data(), stride);
  // C = T W into a; only its lower triangle is read by the eigen-analysis.
  multiply(nn, v.data(), stride, b.data(), stride, a.data(), stride);
  // C = Y Lambda Y': Y into v.
  run = SymmetricEigenPacked(n, ld, a, lambda, v, progress);
  if (run.status != JacobiStatus::Converged) return failed(run);
  // X = W Y into a, then its columns scaled to unit length into v.
  multiply(nn, b.data(), stride, v.data(), stride, a.data(), stride);
  for (std::size_t j = 0; j < nn; ++j) {
    const float* x = a.data() + j * stride;
    float sum = 0.0f;
    for (std::size_t i = 0; i < nn; ++i) sum += x[i] * x[i];
    const float length = std::sqrt(sum);
    for (std::size_t i = 0; i < nn; ++i) v[j * stride + i] = x[i] / length;
  }
  return {};
}

}  // namespace kv

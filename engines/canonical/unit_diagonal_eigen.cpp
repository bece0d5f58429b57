// The generalized symmetric eigenproblem with the second matrix scaled to unit diagonal.
#include "unit_diagonal_eigen.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace kv {

GeneralizedEigenResult generalizedEigenUnitDiagonal(std::int32_t n, std::int32_t ld, std::span<float> a,
                                                    std::span<float> b, std::span<float> lambda, std::span<float> v,
                                                    const JacobiProgress& progress) {
  if (n < 1) return {};
  const auto nn = static_cast<std::size_t>(n);
  const auto stride = static_cast<std::size_t>(ld);
  const auto at = [stride](std::size_t i, std::size_t j) { return j * stride + i; };
  std::vector<double> scale(nn);
  for (std::size_t i = 0; i < nn; ++i) {
    const double d = b[at(i, i)];
    if (!(d > 0.0) || !std::isfinite(d)) return {GeneralizedEigenStatus::SecondMatrixSingular, {}};
    scale[i] = 1.0 / std::sqrt(d);
  }
  // The products are formed in double and rounded once; the diagonal of S B S is 1 exactly.
  for (std::size_t j = 0; j < nn; ++j) {
    for (std::size_t i = 0; i < nn; ++i) {
      const double s = scale[i] * scale[j];
      a[at(i, j)] = static_cast<float>(a[at(i, j)] * s);
      b[at(i, j)] = i == j ? 1.0f : static_cast<float>(b[at(i, j)] * s);
    }
  }
  const GeneralizedEigenResult solved = GeneralizedSymmetricEigen(n, ld, a, b, lambda, v, progress);
  if (solved.status != GeneralizedEigenStatus::Solved) return solved;
  // Rows of X and W times S; the unit-length eigenvectors are those of X, renormalized.
  for (std::size_t j = 0; j < nn; ++j) {
    double length = 0.0;
    for (std::size_t i = 0; i < nn; ++i) {
      const double x = a[at(i, j)] * scale[i];
      a[at(i, j)] = static_cast<float>(x);
      b[at(i, j)] = static_cast<float>(b[at(i, j)] * scale[i]);
      length += x * x;
    }
    const double root = std::sqrt(length);
    for (std::size_t i = 0; i < nn; ++i) v[at(i, j)] = static_cast<float>(a[at(i, j)] / root);
  }
  return solved;
}

}  // namespace kv

// The generalized (Mahalanobis) distance between objects, coefficient code 43.
//
// Source: Mahalanobis (1936), "On the generalised distance in statistics"; the covariance matrix
// of the variables is estimated over the objects themselves.
#include "generalized_distance.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "power_of_two_scaling.h"

namespace kv {

namespace {

inline std::size_t at(std::int32_t n, std::int32_t i, std::int32_t j) {
  return static_cast<std::size_t>(j) * static_cast<std::size_t>(n) + static_cast<std::size_t>(i);
}

}  // namespace

std::vector<float> covarianceMatrix(std::span<const float> a, std::int32_t nrow, std::int32_t ncol) {
  assert(a.size() == static_cast<std::size_t>(nrow) * static_cast<std::size_t>(ncol));
  const auto m = static_cast<std::size_t>(nrow);
  const auto n = static_cast<std::size_t>(ncol);
  // Variables made contiguous and centred.
  std::vector<double> centred(a.size());
  for (std::size_t i = 0; i < m; ++i) {
    double sum = 0.0;
    for (std::size_t k = 0; k < n; ++k) sum += a[k * m + i];
    const double mean = sum / static_cast<double>(ncol);
    double* c = centred.data() + i * n;
    for (std::size_t k = 0; k < n; ++k) c[k] = static_cast<double>(a[k * m + i]) - mean;
  }
  std::vector<float> cov(static_cast<std::size_t>(nrow) * static_cast<std::size_t>(nrow));
  const double divisor = static_cast<double>(ncol) - 1.0;  // one object gives 0/0, as the formula
  for (std::int32_t i = 0; i < nrow; ++i) {
    const double* a = centred.data() + static_cast<std::size_t>(i) * n;
    for (std::int32_t j = i; j < nrow; ++j) {
      const double* b = centred.data() + static_cast<std::size_t>(j) * n;
      double p = 0.0;
      for (std::size_t k = 0; k < n; ++k) p += a[k] * b[k];
      const auto v = static_cast<float>(p / divisor);
      cov[at(nrow, i, j)] = v;
      cov[at(nrow, j, i)] = v;
    }
  }
  return cov;
}

bool invertGaussJordan(std::span<float> c, std::int32_t n) {
  assert(c.size() == static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
  std::vector<std::int32_t> interchange(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) interchange[static_cast<std::size_t>(i)] = i;
  std::vector<float> w(static_cast<std::size_t>(n));
  std::vector<float> v(static_cast<std::size_t>(n));
  auto C = [&](std::int32_t i, std::int32_t j) -> float& { return c[at(n, i, j)]; };
  for (std::int32_t k = 0; k < n; ++k) {
    float p = C(k, k);
    std::int32_t q = k;
    for (std::int32_t j = k + 1; j < n; ++j) {
      if (std::abs(C(k, j)) > std::abs(p)) {
        p = C(k, j);
        q = j;
      }
    }
    // Written as a positive test so that a NaN pivot (data with NaN) also counts as singular.
    if (!(std::abs(p) >= 0.001f)) return false;
    // Columns k and q change places; column k becomes -w/p and row k is divided by p. The order
    // matters: row k's swap (i = k) happens before v(i) is taken for i > k.
    for (std::int32_t i = 0; i < n; ++i) {
      const auto ii = static_cast<std::size_t>(i);
      w[ii] = C(i, q);
      C(i, q) = C(i, k);
      C(i, k) = -w[ii] / p;
      v[ii] = C(k, i) / p;
      C(k, i) = v[ii];
    }
    C(k, k) = 1.0f / p;
    std::swap(interchange[static_cast<std::size_t>(k)], interchange[static_cast<std::size_t>(q)]);
    for (std::int32_t j = 0; j < n; ++j) {
      if (j == k) continue;
      const float vj = v[static_cast<std::size_t>(j)];
      for (std::int32_t i = 0; i < n; ++i) {
        if (i == k) continue;
        C(i, j) -= vj * w[static_cast<std::size_t>(i)];
      }
    }
  }
  // A column interchange of the matrix is a row interchange of its inverse.
  for (std::int32_t k = 0; k < n; ++k) {
    while (interchange[static_cast<std::size_t>(k)] != k) {
      const std::int32_t j = interchange[static_cast<std::size_t>(k)];
      for (std::int32_t col = 0; col < n; ++col) std::swap(C(k, col), C(j, col));
      interchange[static_cast<std::size_t>(k)] = interchange[static_cast<std::size_t>(j)];
      interchange[static_cast<std::size_t>(j)] = j;
    }
  }
  return true;
}

void generalizedDistanceRows(std::span<const float> a, std::int32_t nrow, std::int32_t ncol,
                             std::span<const float> inverse,
                             const std::function<void(std::span<const float>)>& emitRow) {
  assert(a.size() == static_cast<std::size_t>(nrow) * static_cast<std::size_t>(ncol));
  assert(inverse.size() == static_cast<std::size_t>(nrow) * static_cast<std::size_t>(nrow));
  const auto m = static_cast<std::size_t>(nrow);
  const auto n = static_cast<std::size_t>(ncol);
  // Objects as contiguous vectors x_j and y_j = inverse * x_j, so that
  // (x_j - x_k)' inverse (x_j - x_k) = sum_i (x_j - x_k)_i (y_j - y_k)_i costs nrow per pair.
  const std::vector<double> x(a.begin(), a.end());
  std::vector<double> y(m * n, 0.0);
  for (std::size_t j = 0; j < n; ++j) {
    const double* xj = x.data() + j * m;
    double* yj = y.data() + j * m;
    for (std::size_t l = 0; l < m; ++l) {
      const float* column = inverse.data() + l * m;
      const double xl = xj[l];
      for (std::size_t i = 0; i < m; ++i) yj[i] += static_cast<double>(column[i]) * xl;
    }
  }
  std::vector<float> out(n);
  for (std::size_t j = 0; j < n; ++j) {
    const double* xj = x.data() + j * m;
    const double* yj = y.data() + j * m;
    for (std::size_t k = 0; k < j; ++k) {
      const double* xk = x.data() + k * m;
      const double* yk = y.data() + k * m;
      double q = 0.0;
      for (std::size_t i = 0; i < m; ++i) q += (xj[i] - xk[i]) * (yj[i] - yk[i]);
      out[k] = q < 0.0 ? 0.0f : static_cast<float>(std::sqrt(q));
    }
    out[j] = 0.0f;
    emitRow(std::span<const float>(out.data(), j + 1));
  }
}

GeneralizedDistanceStatus generalizedDistance(
    std::span<const float> a, std::int32_t nrow, std::int32_t ncol,
    const std::function<void(std::span<const float>)>& emitRow) {
  // Deviations from the mean of ncol objects span at most ncol - 1 dimensions, so with no more
  // objects than variables the covariance matrix is singular. The pivot threshold alone misses
  // this once the values are large: the single-precision rounding left in the last pivots then
  // exceeds it, and the "inverse" is noise.
  if (nrow > 0 && ncol <= nrow) return GeneralizedDistanceStatus::Singular;
  // The distance is the same in any units of each variable, but the covariances (sums over the
  // objects of squared deviations, each up to (2 max|x|)^2) and their inverse must fit a float: a
  // variable whose covariances would leave single precision is first multiplied by its own power
  // of two (power_of_two_scaling.h), exactly. Each variable has its own scale, so a tiny variable
  // beside a huge one keeps its values. Variables in range are taken as read.
  std::vector<float> rescaled;
  const auto m = static_cast<std::size_t>(nrow);
  const auto objects = static_cast<std::size_t>(ncol);
  std::vector<float> variable(objects);
  for (std::size_t i = 0; i < m; ++i) {
    for (std::size_t k = 0; k < objects; ++k) variable[k] = a[k * m + i];
    const int e = powerOfTwoScaleExponent(variable, {2, 4.0 * static_cast<double>(std::max(ncol, 1)), 1});
    if (e == 0) continue;
    if (rescaled.empty()) rescaled.assign(a.begin(), a.end());
    for (std::size_t k = 0; k < objects; ++k) rescaled[k * m + i] = std::ldexp(rescaled[k * m + i], e);
  }
  if (!rescaled.empty()) a = rescaled;
  std::vector<float> c = covarianceMatrix(a, nrow, ncol);
  // The distance does not depend on the variables' units, and neither may the judgement of
  // singularity: the pivots are judged on the covariance matrix scaled to unit diagonal (the
  // correlation matrix), where the threshold is relative to each variable's own variance. The
  // inverse of C = S R S, S the standard deviations, is S^-1 R^-1 S^-1. A variable without
  // variance (or with an undefined one) has no scale and makes the matrix singular.
  std::vector<double> scale(static_cast<std::size_t>(nrow));
  for (std::int32_t i = 0; i < nrow; ++i) {
    const double variance = c[at(nrow, i, i)];
    if (!(variance > 0.0) || !std::isfinite(variance)) return GeneralizedDistanceStatus::Singular;
    scale[static_cast<std::size_t>(i)] = 1.0 / std::sqrt(variance);
  }
  const auto scaled = [&](std::int32_t i, std::int32_t j) {
    return scale[static_cast<std::size_t>(i)] * scale[static_cast<std::size_t>(j)];
  };
  for (std::int32_t j = 0; j < nrow; ++j) {
    for (std::int32_t i = 0; i < nrow; ++i) {
      c[at(nrow, i, j)] = i == j ? 1.0f : static_cast<float>(c[at(nrow, i, j)] * scaled(i, j));
    }
  }
  if (!invertGaussJordan(c, nrow)) return GeneralizedDistanceStatus::Singular;
  for (std::int32_t j = 0; j < nrow; ++j) {
    for (std::int32_t i = 0; i < nrow; ++i) c[at(nrow, i, j)] = static_cast<float>(c[at(nrow, i, j)] * scaled(i, j));
  }
  generalizedDistanceRows(a, nrow, ncol, c, emitRow);
  return GeneralizedDistanceStatus::Computed;
}

}  // namespace kv

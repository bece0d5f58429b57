// Transformation, double centring and scaling of principal coordinates analysis.
#include "principal_coordinates.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "coefficient_catalogue.h"
#include "matrix_view.h"
#include "packed_triangle.h"
#include "power_of_two_scaling.h"

namespace kv {

std::int32_t dissimilarityExponent(std::int32_t coefficientCode) {
  const Coefficient* c = findCoefficient(coefficientCode);
  return c != nullptr && c->squaredForPrincipalCoordinates ? 2 : 1;
}

void transformDissimilarities(std::span<float> packed, std::int32_t exponent) {
  assert(exponent == 1 || exponent == 2);
  for (float& d : packed) d = exponent == 2 ? -0.5f * (d * d) : -0.5f * d;
}

void doubleCentre(std::span<float> packed, std::int32_t n, std::span<float> rowMeans) {
  assert(static_cast<std::int64_t>(packed.size()) == packedLength(n));
  assert(static_cast<std::int64_t>(rowMeans.size()) >= n);
  // Row sums of the full symmetric matrix from one pass over the triangle: element (i, j), j <= i,
  // belongs to row i and, off the diagonal, to row j.
  std::vector<double> sums(static_cast<std::size_t>(n), 0.0);
  std::size_t pos = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    for (std::int32_t j = 0; j <= i; ++j, ++pos) {
      const double a = packed[pos];
      sums[static_cast<std::size_t>(i)] += a;
      if (j != i) sums[static_cast<std::size_t>(j)] += a;
    }
  }
  double total = 0.0;
  for (std::int32_t i = 0; i < n; ++i) {
    total += sums[static_cast<std::size_t>(i)];
    rowMeans[static_cast<std::size_t>(i)] = static_cast<float>(sums[static_cast<std::size_t>(i)] / n);
  }
  const float grand = static_cast<float>(total / (static_cast<double>(n) * n));
  pos = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const float mi = rowMeans[static_cast<std::size_t>(i)];
    for (std::int32_t j = 0; j <= i; ++j, ++pos) {
      packed[pos] = packed[pos] - mi - rowMeans[static_cast<std::size_t>(j)] + grand;
    }
  }
}

void scaleToCoordinates(std::span<float> vectors, std::int32_t n, std::int32_t axes,
                        std::span<const float> eigenvalues) {
  const ColumnMajorView<float> byAxis(vectors.data(), n, axes);
  for (std::int32_t k = 0; k < axes; ++k) {
    const float s = std::sqrt(eigenvalues[static_cast<std::size_t>(k)]);
    for (float& x : byAxis.column(k)) x *= s;
  }
}

PrincipalCoordinates principalCoordinates(std::vector<float> d, std::int32_t n,
                                          std::int32_t coefficientCode, std::int32_t axesRequested,
                                          const JacobiProgress& progress) {
  const auto nn = static_cast<std::size_t>(n);
  PrincipalCoordinates p;
  const std::int32_t k = dissimilarityExponent(coefficientCode);
  // -0.5 d^k is formed on d times 2^e (power_of_two_scaling.h), so that its squares, and the
  // centred elements (up to twice the largest d^k), stay normal; e is even for k = 1, so that the
  // coordinates, of degree k/2 in d, scale back exactly. Every step after it is exact under a power
  // of two, so the eigenvectors are those of the unscaled matrix and the eigenvalues, counts and
  // percentages are found in the scaled units and brought back by 2^(-k e).
  const int e = powerOfTwoScaleExponent(d, {k, 4.0, k == 1 ? 2 : 1});
  const int back = -k * e;
  scaleByPowerOfTwo(d, e);
  transformDissimilarities(d, k);
  std::vector<float> rowMeans(nn);
  doubleCentre(d, n, rowMeans);
  if (back != 0) {
    // A matrix that cannot be shown in the caller's units has no eigenvalues to show there either.
    float largest = 0.0f;
    for (float a : d) largest = std::max(largest, std::fabs(a));
    if (std::isinf(std::ldexp(largest, back))) {
      p.eigen.status = JacobiStatus::BeyondSinglePrecision;
      return p;
    }
  }
  p.vectors.resize(nn * nn);
  p.eigen = JacobiEigen(n, d, p.vectors, progressInCallerUnits(progress, back));
  p.eigen.threshold = std::ldexp(p.eigen.threshold, back);
  if (p.eigen.status != JacobiStatus::Converged) return p;

  p.eigenvalues = packedDiagonal(d, n);
  p.positive = positiveEigenvalues(p.eigenvalues);
  p.percentages = eigenvaluePercentages(p.eigenvalues, p.positive.count, p.positive.sum);
  p.cumulative = p.percentages;
  accumulatePercentages(p.cumulative);
  p.axes = std::max(0, std::min(p.positive.count, axesRequested));
  p.coordinates.assign(p.vectors.begin(),
                       p.vectors.begin() + static_cast<std::ptrdiff_t>(nn * static_cast<std::size_t>(p.axes)));
  scaleToCoordinates(p.coordinates, n, p.axes, p.eigenvalues);
  scaleByPowerOfTwo(p.coordinates, back / 2);
  if (!eigenvaluesInCallerUnits(p.eigenvalues, p.positive, back)) {
    p.eigen.status = JacobiStatus::BeyondSinglePrecision;
  }
  return p;
}

}  // namespace kv

// The diagonal, the positive eigenvalues and their percentages.
#include "eigenvalue_summary.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cmath>

#include "packed_triangle.h"
#include "power_of_two_scaling.h"

namespace kv {

// Separates eigenvalues from rounding noise and expresses them as percentages of their sum. The
// values come off the packed diagonal, either positiveEigenvalues overload counts and sums those
// above its bound, and that count and sum feed eigenvaluePercentages, whose result
// accumulatePercentages turns into running sums. Because the percentages take the leading values,
// the eigenvalues must stand in descending order.
std::vector<float> packedDiagonal(std::span<const float> packed, std::int32_t n) {
  std::vector<float> d(static_cast<std::size_t>(n));
  for (std::int32_t i = 1; i <= n; ++i) d[static_cast<std::size_t>(i - 1)] = packed[static_cast<std::size_t>(SemimatrixPosition(i, i) - 1)];
  return d;
}

double positiveTolerance(std::span<const float> eigenvalues) {
  float largest = 0.0f;
  for (float e : eigenvalues) largest = std::max(largest, e);
  // Four eigenvalues with a largest of 8 give 4 x 1.19e-7 x 8, about 3.8e-6.
  return static_cast<double>(eigenvalues.size()) * FLT_EPSILON * static_cast<double>(largest);
}

PositiveEigenvalues positiveEigenvalues(std::span<const float> eigenvalues) {
  const double tolerance = positiveTolerance(eigenvalues);
  PositiveEigenvalues p;
  double sum = 0.0;
  for (float e : eigenvalues) {
    // The comparison is strict, so zeros are not counted when the tolerance itself is 0.
    if (static_cast<double>(e) > tolerance) {
      ++p.count;
      sum += e;
    }
  }
  p.sum = static_cast<float>(sum);
  return p;
}

PositiveEigenvalues positiveEigenvalues(std::span<const float> eigenvalues, std::span<const float> vectors,
                                        std::span<const float> diagonal) {
  const std::size_t order = eigenvalues.size();
  assert(diagonal.size() == order && vectors.size() >= order * order);
  std::vector<double> roots(order);
  // A diagonal element below zero is taken as 0, which keeps NaN out of the bounds.
  for (std::size_t j = 0; j < order; ++j) roots[j] = std::sqrt(std::max(0.0, static_cast<double>(diagonal[j])));
  const double factor = static_cast<double>(order) * FLT_EPSILON;
  PositiveEigenvalues p;
  double sum = 0.0;
  for (std::size_t i = 0; i < order; ++i) {
    const float* v = vectors.data() + i * order;
    double spread = 0.0;
    for (std::size_t j = 0; j < order; ++j) spread += std::fabs(static_cast<double>(v[j])) * roots[j];
    // For a diagonal of 100 and 0.0001 and the eigenvector (0, 1), spread is 0.01 and the bound
    // about 2.4e-11; the tolerance from a largest eigenvalue of 100 would be 2.4e-5.
    if (static_cast<double>(eigenvalues[i]) > factor * spread * spread) {
      ++p.count;
      sum += eigenvalues[i];
    }
  }
  p.sum = static_cast<float>(sum);
  return p;
}

bool eigenvaluesInCallerUnits(std::span<float> eigenvalues, PositiveEigenvalues& positive, int power) {
  if (power == 0) return true;
  scaleByPowerOfTwo(eigenvalues, power);
  positive.sum = std::ldexp(positive.sum, power);
  // On a false return the eigenvalues and the sum have already been rescaled.
  if (!std::isfinite(positive.sum)) return false;
  for (float v : eigenvalues) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

std::vector<float> eigenvaluePercentages(std::span<const float> eigenvalues, std::int32_t count, float sum) {
  // A ratio is the same in any units, but 100 e_i may overflow where e_i does not, or fall below
  // the normal range: the eigenvalues and the sum are then taken times one power of two
  // (power_of_two_scaling.h), so that the percentages are those of the plain formula.
  std::vector<float> v(eigenvalues.begin(), eigenvalues.begin() + count);
  // The sum joins the values so that one exponent suits them all and the ratios stay unchanged.
  v.push_back(sum);
  scaleByPowerOfTwo(v, powerOfTwoScaleExponent(v, {1, 100.0, 1}));
  const float scaledSum = v.back();
  v.pop_back();
  for (float& e : v) e = e * 100.0f / scaledSum;
  return v;
}

void accumulatePercentages(std::span<float> percentages) {
  // In ascending order each element adds a total already complete: 50, 30, 20 becomes 50, 80, 100.
  for (std::size_t i = 1; i < percentages.size(); ++i) percentages[i] += percentages[i - 1];
}

}  // namespace kv

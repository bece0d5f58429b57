// The diagonal, the positive eigenvalues and their percentages.
#include "eigenvalue_summary.h"

#include <algorithm>
#include <cfloat>

#include "packed_triangle.h"

namespace kv {

std::vector<float> packedDiagonal(std::span<const float> packed, std::int32_t n) {
  std::vector<float> d(static_cast<std::size_t>(n));
  for (std::int32_t i = 1; i <= n; ++i) d[static_cast<std::size_t>(i - 1)] = packed[static_cast<std::size_t>(SemimatrixPosition(i, i) - 1)];
  return d;
}

double positiveTolerance(std::span<const float> eigenvalues) {
  float largest = 0.0f;
  for (float e : eigenvalues) largest = std::max(largest, e);
  return static_cast<double>(eigenvalues.size()) * FLT_EPSILON * static_cast<double>(largest);
}

PositiveEigenvalues positiveEigenvalues(std::span<const float> eigenvalues) {
  const double tolerance = positiveTolerance(eigenvalues);
  PositiveEigenvalues p;
  double sum = 0.0;
  for (float e : eigenvalues) {
    if (static_cast<double>(e) > tolerance) {
      ++p.count;
      sum += e;
    }
  }
  p.sum = static_cast<float>(sum);
  return p;
}

std::vector<float> eigenvaluePercentages(std::span<const float> eigenvalues, std::int32_t count, float sum) {
  std::vector<float> v(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) v[static_cast<std::size_t>(i)] = eigenvalues[static_cast<std::size_t>(i)] * 100.0f / sum;
  return v;
}

void accumulatePercentages(std::span<float> percentages) {
  for (std::size_t i = 1; i < percentages.size(); ++i) percentages[i] += percentages[i - 1];
}

}  // namespace kv

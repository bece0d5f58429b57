// The diagonal, the positive eigenvalues and their percentages.
#include "eigenvalue_summary.h"

#include "packed_triangle.h"

namespace kv {

std::vector<float> packedDiagonal(std::span<const float> packed, std::int32_t n) {
  std::vector<float> d(static_cast<std::size_t>(n));
  for (std::int32_t i = 1; i <= n; ++i) d[static_cast<std::size_t>(i - 1)] = packed[static_cast<std::size_t>(SemimatrixPosition(i, i) - 1)];
  return d;
}

PositiveEigenvalues positiveEigenvalues(std::span<const float> eigenvalues) {
  PositiveEigenvalues p;
  double sum = 0.0;
  for (float e : eigenvalues) {
    if (e > 0.0f) {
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

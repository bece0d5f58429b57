// What the ordination reports show of a set of eigenvalues: the diagonal, the positive ones, percentages.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kv {

// The diagonal of a packed matrix of order n (the eigenvalues after JacobiEigen).
std::vector<float> packedDiagonal(std::span<const float> packed, std::int32_t n);

// The strictly positive eigenvalues: how many there are and their sum (summed in double).
struct PositiveEigenvalues {
  std::int32_t count = 0;
  float sum = 0.0f;
};
PositiveEigenvalues positiveEigenvalues(std::span<const float> eigenvalues);

// 100 * e_i / sum for the first `count` eigenvalues.
std::vector<float> eigenvaluePercentages(std::span<const float> eigenvalues, std::int32_t count, float sum);

// The running sums of the percentages, in place.
void accumulatePercentages(std::span<float> percentages);

}  // namespace kv

// What the ordination reports show of a set of eigenvalues: the diagonal, the positive ones, percentages.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kv {

// The diagonal of a packed matrix of order n (the eigenvalues after JacobiEigen).
std::vector<float> packedDiagonal(std::span<const float> packed, std::int32_t n);

// The eigenvalues that count as positive: those above positiveTolerance. An eigenvalue that is
// zero in exact arithmetic (of a matrix of lower rank than its order, or the trivial one of a
// double-centred matrix) comes out of single-precision work as rounding noise of either sign, of
// the order of the matrix order times the precision times the largest eigenvalue; counted, it
// would add an axis, a percentage and an entry of the eigenvalue file that are noise.
struct PositiveEigenvalues {
  std::int32_t count = 0;
  float sum = 0.0f;  // summed in double
};
PositiveEigenvalues positiveEigenvalues(std::span<const float> eigenvalues);

// The order (the number of eigenvalues) times single-precision epsilon times the largest
// eigenvalue; 0 when none is positive.
double positiveTolerance(std::span<const float> eigenvalues);

// 100 * e_i / sum for the first `count` eigenvalues.
std::vector<float> eigenvaluePercentages(std::span<const float> eigenvalues, std::int32_t count, float sum);

// The running sums of the percentages, in place.
void accumulatePercentages(std::span<float> percentages);

}  // namespace kv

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

// The count by a bound that follows each eigenvalue's own scale: eigenvalue i counts when above
// order x epsilon x (sum over j of |v_ij| sqrt(a_jj))^2, v_i its eigenvector (column i of the
// order x order `vectors`, column by column) and a_jj the diagonal of the analysed matrix. Rotations
// compute an eigenvalue to about epsilon times that square, which for a matrix of graded diagonal
// (variables of very different variances) lies far below epsilon times the largest eigenvalue: the
// small eigenvalues there are real, while noise of a rank-deficient matrix stays below its bound.
PositiveEigenvalues positiveEigenvalues(std::span<const float> eigenvalues, std::span<const float> vectors,
                                        std::span<const float> diagonal);

// The eigenvalues found on a matrix times 2^(-power), and the sum of the positive ones, brought back
// to the caller's units in place. False when they cannot be shown there: an eigenvalue or the sum
// beyond single precision. Eigenvalues below the normal range keep what bits they can, down to 0:
// shown to a fixed number of decimals they read as the exact ones would, and the count and the
// percentages, found before, do not depend on them.
bool eigenvaluesInCallerUnits(std::span<float> eigenvalues, PositiveEigenvalues& positive, int power);

// 100 * e_i / sum for the first `count` eigenvalues, at any scale a float holds.
std::vector<float> eigenvaluePercentages(std::span<const float> eigenvalues, std::int32_t count, float sum);

// The running sums of the percentages, in place.
void accumulatePercentages(std::span<float> percentages);

}  // namespace kv

// Inversion in place by Gauss-Jordan elimination with full pivoting, with its determinant.
#pragma once

#include <cstdint>
#include <span>

namespace kv {

enum class InversionStatus {
  Inverted,
  // A stage found only zeros among the rows and columns not yet used.
  Singular,
  // The matrix holds an infinite or undefined value (it is then left as it was), or its inverse
  // does not fit in single precision.
  NotFinite,
};

struct InversionResult {
  InversionStatus status = InversionStatus::Inverted;
  // The determinant of the matrix as it stood on entry: the signed product of the pivots in double
  // precision, and 0 for a singular matrix.
  double determinant = 1.0;
  // Smallest over largest pivot magnitude (0 when singular, 1 for order 0). A tiny ratio means a
  // matrix that is singular up to rounding: elimination in single precision then produces an
  // "inverse" dominated by rounding errors, which callers refuse below a ratio of their choosing.
  double pivotRatio = 1.0;
};

// Replaces the leading n x n block of `a` by its inverse. `a` is stored column by column with
// leading dimension ld >= n (element (i, j), from 1, at (j - 1) * ld + i); elements outside the
// block are neither read nor written, so a.size() >= (n - 1) * ld + n suffices (precondition).
//
// Full pivoting: each stage takes the element of largest magnitude among the rows and columns not
// yet used as pivot, scanning rows in ascending order with the columns inside, so that among equal
// magnitudes the first found wins. There is no threshold: any non-zero element can become a pivot.
// The pivot row is exchanged onto the diagonal, divided by the pivot and eliminated from every
// other row; the column exchanges that undo the row exchanges follow at the end.
//
// A singular matrix ends the work at the stage that finds no pivot: the block is then left partly
// transformed, as the elimination stood, and is not an inverse. (A diagonal matrix with some zeros
// thus holds the reciprocals of its non-zero elements and zeros elsewhere: every non-zero pivot
// comes before the singular stage, and no exchange happens.)
InversionResult InvertMatrixGaussJordan(std::int32_t n, std::span<float> a, std::int32_t ld);

}  // namespace kv

// Gauss-Jordan inversion with full pivoting, column by column storage with a leading dimension.
#include "invert_matrix_gauss_jordan.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "column_steps.h"

namespace kv {

InversionResult InvertMatrixGaussJordan(std::int32_t n, std::span<float> a, std::int32_t ld) {
  InversionResult result;
  if (n < 1) return result;
  assert(ld >= n &&
         static_cast<std::int64_t>(a.size()) >= static_cast<std::int64_t>(n - 1) * ld + n);
  const auto nn = static_cast<std::size_t>(n);
  const auto stride = static_cast<std::size_t>(ld);
  auto col = [&](std::size_t j) { return a.data() + j * stride; };
  auto at = [&](std::size_t i, std::size_t j) -> float& { return col(j)[i]; };

  for (std::size_t j = 0; j < nn; ++j) {
    for (std::size_t i = 0; i < nn; ++i) {
      if (!std::isfinite(at(i, j))) {
        result.status = InversionStatus::NotFinite;
        return result;
      }
    }
  }

  std::vector<std::int32_t> uses(nn, 0);
  std::vector<std::size_t> pivotRow(nn);
  std::vector<std::size_t> pivotCol(nn);
  std::vector<float> factor(nn);
  double det = 1.0;
  float smallest = 0.0f;
  float largest = 0.0f;

  for (std::size_t stage = 0; stage < nn; ++stage) {
    // The largest magnitude among the unused rows and columns; among equal magnitudes the one
    // that a scan of the rows in ascending order, columns inside, finds first. The scan goes down
    // the columns (contiguous storage), so a tie is won by a lower row; within one row the lower
    // column is met first. A NaN never compares greater and is never taken.
    float best = 0.0f;
    std::size_t r = 0;
    std::size_t c = 0;
    bool found = false;
    for (std::size_t k = 0; k < nn; ++k) {
      if (uses[k] != 0) continue;
      const float* column = col(k);
      for (std::size_t j = 0; j < nn; ++j) {
        const float magnitude = std::fabs(column[j]);
        if (magnitude > best || (found && magnitude == best && j < r)) {
          if (uses[j] == 1) continue;
          best = magnitude;
          r = j;
          c = k;
          found = true;
        }
      }
    }
    if (!found) {
      result.status = InversionStatus::Singular;
      result.determinant = 0.0;
      result.pivotRatio = 0.0;
      return result;
    }
    ++uses[c];
    if (r != c) {
      det = -det;
      for (std::size_t m = 0; m < nn; ++m) std::swap(at(r, m), at(c, m));
    }
    pivotRow[stage] = r;
    pivotCol[stage] = c;

    const float pivot = at(c, c);
    det *= static_cast<double>(pivot);
    const float magnitude = std::fabs(pivot);
    if (stage == 0) {
      smallest = largest = magnitude;
    } else {
      smallest = std::min(smallest, magnitude);
      largest = std::max(largest, magnitude);
    }
    at(c, c) = 1.0f;
    for (std::size_t m = 0; m < nn; ++m) at(c, m) = at(c, m) / pivot;

    // Each row l != c loses t(l) = A(l, c) times the pivot row: A(l, c) is first set to 0 and then
    // takes part like every other element, so column c becomes -A(c, c) * t. Going down each column
    // in turn updates every element once with the same operations as the row-by-row order, and
    // reads the storage contiguously.
    for (std::size_t l = 0; l < nn; ++l) {
      factor[l] = at(l, c);
      if (l != c) at(l, c) = 0.0f;
    }
    for (std::size_t m = 0; m < nn; ++m) {
      float* __restrict column = col(m);
      const float pivotRowValue = column[c];
      detail::subtractScaled(column, factor.data(), pivotRowValue, c);
      detail::subtractScaled(column + c + 1, factor.data() + c + 1, pivotRowValue, nn - c - 1);
    }
  }

  for (std::size_t stage = nn; stage-- > 0;) {
    const std::size_t r = pivotRow[stage];
    const std::size_t c = pivotCol[stage];
    if (r != c) std::swap_ranges(col(r), col(r) + nn, col(c));
  }
  // Finite elements can still overflow on the way (a pivot near the smallest normal number).
  for (std::size_t j = 0; j < nn; ++j) {
    for (std::size_t i = 0; i < nn; ++i) {
      if (!std::isfinite(at(i, j))) result.status = InversionStatus::NotFinite;
    }
  }
  result.determinant = det;
  result.pivotRatio = static_cast<double>(smallest) / static_cast<double>(largest);
  return result;
}

}  // namespace kv

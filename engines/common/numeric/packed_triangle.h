// Positions in the packed triangle: the lower triangle of a symmetric matrix with its diagonal,
// row by row, as every semimatrix of the engines is held and written.
#pragma once

#include <cstdint>

namespace kv {

// Every position and length is 64-bit and widened before multiplying: the 32-bit product
// overflows from 46,341 objects on.
//
// Pair order: objects h < w (from 0) lie at w(w+1)/2 + h, so the pairs of one w are contiguous and
// the pairs are met in the order w = 1..n-1, h = 0..w-1; the diagonal element (w, w) ends row w.

// Values in the packed triangle of n objects: n(n+1)/2.
constexpr std::int64_t packedLength(std::int64_t n) { return n * (n + 1) / 2; }

// Position (from 0) of the first element of row w (from 0).
constexpr std::int64_t packedRowStart(std::int64_t w) { return w * (w + 1) / 2; }

// Position (from 0) of objects i and j (from 0, either order).
constexpr std::int64_t packedIndex(std::int64_t i, std::int64_t j) {
  return i > j ? packedRowStart(i) + j : packedRowStart(j) + i;
}

// The same counted from 1, as the engines' routines address the semimatrix: objects i and j
// (from 1, either order) at m(m-1)/2 + k, m the larger and k the smaller.
constexpr std::int64_t SemimatrixPosition(std::int64_t i, std::int64_t j) {
  return packedIndex(i - 1, j - 1) + 1;
}

static_assert(SemimatrixPosition(3, 5) == 13 && SemimatrixPosition(5, 3) == 13);
static_assert(packedIndex(1, 0) == 1 && packedIndex(1, 1) == 2 && packedLength(3) == 6);
static_assert(SemimatrixPosition(70000, 70000) == 2450035000);

}  // namespace kv

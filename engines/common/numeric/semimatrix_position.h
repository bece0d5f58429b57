// Positions in the packed semimatrix: the lower triangle with its diagonal, row by row, from 1.
#pragma once

#include <cstdint>

namespace kv {

// Objects i and j (from 1, any order) sit at m(m-1)/2 + k, m = max, k = min. 64-bit throughout:
// the 32-bit product overflows from 46,341 objects on.
inline std::int64_t SemimatrixPosition(std::int64_t i, std::int64_t j) {
  const std::int64_t m = i > j ? i : j;
  const std::int64_t k = i > j ? j : i;
  return m * (m - 1) / 2 + k;
}

// Length of the packed semimatrix of n objects: n(n+1)/2.
inline std::int64_t semimatrixLength(std::int64_t n) { return n * (n + 1) / 2; }

}  // namespace kv

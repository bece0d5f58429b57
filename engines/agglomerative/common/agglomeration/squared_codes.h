// The coefficient codes whose values are Euclidean-type distances, which the sum-of-squares,
// variance and centroid criteria square before they cluster.
#pragma once

#include <cstdint>

namespace kv {

// A semimatrix read, the chord and Euclidean distances (binary and quantitative), the Penrose
// distances, Balakrishnan-Sanghvi, the mixed-data distance and the generalized distance. Every
// other code (one minus a similarity, Gower, angular separation, ...) is used as it is.
inline constexpr bool isSquaredCode(std::int32_t code) {
  switch (code) {
    case 0: case 18: case 19: case 35: case 36: case 38: case 39: case 40: case 42: case 43:
      return true;
    default:
      return false;
  }
}

}  // namespace kv

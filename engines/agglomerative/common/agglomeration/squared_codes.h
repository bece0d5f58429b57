// The coefficient codes whose values are Euclidean-type distances, which the sum-of-squares,
// variance and centroid criteria square before they cluster.
#pragma once

#include <cstddef>
#include <cstdint>

#include "coefficient_catalogue.h"

namespace kv {

// The catalogue's squaredForClustering: a semimatrix read, the chord and Euclidean distances
// (binary and quantitative), the Penrose distances, Balakrishnan-Sanghvi, the mixed-data distance
// and the generalized distance. Every other code (one minus a similarity, Gower, angular
// separation, ...) is used as it is.
constexpr bool isSquaredCode(std::int32_t code) {
  // By position, not pointer: the sanitizers make pointer tests non-constant.
  const std::ptrdiff_t k = coefficientIndex(code);
  return k >= 0 && coefficients()[static_cast<std::size_t>(k)].squaredForClustering;
}
static_assert(isSquaredCode(0) && isSquaredCode(35) && isSquaredCode(43) && !isSquaredCode(41) &&
              !isSquaredCode(37) && !isSquaredCode(16));

}  // namespace kv

// The spanning tree by the direct search: at every step, all pairs scanned for the closest pair of
// objects from two different components.
#pragma once

#include <cstdint>
#include <span>

#include "spanning_tree.h"

namespace kvtest {

// The n - 1 edges in the order the steps take them: at each step the first pair (i, j), i < j, in
// scan order (i, then j) with the smallest value among the pairs whose components differ; the
// component of j then takes the component label of i. No sentinel: a pair of any finite value can
// win. About n^3 / 2 comparisons, for tests only.
kv::SpanningTree literalSpanningTree(std::span<const float> semimatrix, std::int32_t n);

}  // namespace kvtest

// The minimum spanning tree of a packed semimatrix, its edges in the order the tree joins them.
//
// `BuildSpanningTree` is Prim's algorithm under the strict order (value, smaller object, larger
// object), its n - 1 edges then sorted by that order: the same edges and step order as the search
// over all pairs at every step, in O(n^2) instead of n^3 / 2. That search stays in the tests as the
// yardstick of the fast one.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tree_layout.h"

namespace kv {

// Edge k (from 0) joins edges[k].first < edges[k].second at length lengths[k].
struct SpanningTree {
  std::vector<TreeEdge> edges;
  std::vector<float> lengths;
};

// Pairs are ordered strictly by (dissimilarity, smaller object, larger object): the order in which
// a search over all pairs i < j, by i then j, takes the first pair of the smallest value. Under
// that order the minimum spanning tree is unique.
inline bool pairBefore(float d1, std::int32_t i1, std::int32_t j1, float d2, std::int32_t i2, std::int32_t j2) {
  if (d1 != d2) return d1 < d2;
  return i1 != i2 ? i1 < i2 : j1 < j2;
}

// The minimum spanning tree of the n objects of `semimatrix` (packed with its diagonal,
// SemimatrixPosition from 1), its n - 1 edges in the order in which joining, at each step, the
// closest pair of objects from two different parts of the growing forest takes them: the tree's
// edges sorted by the pair order above (Kruskal's rule). Built by Prim's algorithm under the same
// order, O(n^2) time and O(n) memory beyond the semimatrix, then sorted.
// Precondition: n >= 1 and every value a number (NaN has no place in the order); infinities and
// values of any size are joined like any other.
SpanningTree BuildSpanningTree(std::span<const float> semimatrix, std::int32_t n);

}  // namespace kv

// The direct spanning-tree search over all pairs at every step.
#include "literal_spanning_tree.h"

#include <cstddef>
#include <numeric>
#include <vector>

#include "packed_triangle.h"

namespace kvtest {

// Grows a forest from n single objects by joining the closest two components n - 1 times,
// relabelling one of them after each join. One object gives an empty tree.
kv::SpanningTree literalSpanningTree(std::span<const float> semimatrix, std::int32_t n) {
  kv::SpanningTree tree;
  std::vector<std::int32_t> component(static_cast<std::size_t>(n) + 1);
  std::iota(component.begin(), component.end(), 0);
  for (std::int32_t step = 1; step < n; ++step) {
    std::int32_t bi = 0;
    std::int32_t bj = 0;
    float best = 0.0f;
    for (std::int32_t i = 1; i < n; ++i) {
      for (std::int32_t j = i + 1; j <= n; ++j) {
        if (component[i] == component[j]) continue;
        const float d = semimatrix[static_cast<std::size_t>(kv::SemimatrixPosition(i, j) - 1)];
        // The strict comparison keeps the first of equal pairs; bi == 0 means none is held yet.
        if (bi == 0 || d < best) {
          best = d;
          bi = i;
          bj = j;
        }
      }
    }
    tree.edges.push_back({bi, bj});
    tree.lengths.push_back(best);
    // Copied first, since the loop overwrites component[bj] itself when k reaches bj.
    const std::int32_t from = component[bj];
    for (std::int32_t k = 1; k <= n; ++k) {
      if (component[k] == from) component[k] = component[bi];
    }
  }
  return tree;
}

}  // namespace kvtest

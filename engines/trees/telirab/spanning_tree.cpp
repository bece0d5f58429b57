// The minimum spanning tree by Prim's algorithm, its edges sorted into the order of joining.
#include "spanning_tree.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <numeric>

#include "packed_triangle.h"

namespace kv {

SpanningTree BuildSpanningTree(std::span<const float> semimatrix, std::int32_t n) {
  assert(n >= 1 && static_cast<std::int64_t>(semimatrix.size()) >= packedLength(n));
  const auto count = static_cast<std::size_t>(n);
  SpanningTree tree;
  if (n < 2) return tree;

  // Each object outside the tree keeps its closest pair with the tree: the value and the tree
  // object (the pair order breaks ties). The objects outside stay in increasing number so that
  // the column of the object just added is read in increasing position.
  std::vector<float> best(count + 1, 0.0f);
  std::vector<std::int32_t> partner(count + 1, 0);
  std::vector<std::int32_t> outside(count - 1);
  std::iota(outside.begin(), outside.end(), std::int32_t{2});
  const auto at = [&semimatrix](std::int64_t position) { return semimatrix[static_cast<std::size_t>(position - 1)]; };
  const auto before = [&best, &partner](std::int32_t u, std::int32_t w) {
    return pairBefore(best[u], std::min(u, partner[u]), std::max(u, partner[u]), best[w], std::min(w, partner[w]),
                      std::max(w, partner[w]));
  };

  std::vector<TreeEdge> edges;
  std::vector<float> lengths;
  edges.reserve(count - 1);
  lengths.reserve(count - 1);
  std::int32_t added = 1;
  bool first = true;
  while (!outside.empty()) {
    // One pass: offer each object outside its pair with the object just added, drop that object
    // from the list and find the next one to add.
    const std::int64_t column = SemimatrixPosition(1, added) - 1;  // d(i, added), i <= added, at column + i
    std::size_t kept = 0;
    std::int32_t next = 0;
    for (const std::int32_t w : outside) {
      if (w == added) continue;
      const float d = w < added ? at(column + w) : at(SemimatrixPosition(added, w));
      if (first) {
        best[w] = d;
        partner[w] = added;
      } else if (d <= best[w]) {
        const std::int32_t p = partner[w];
        if (pairBefore(d, std::min(w, added), std::max(w, added), best[w], std::min(w, p), std::max(w, p))) {
          best[w] = d;
          partner[w] = added;
        }
      }
      outside[kept++] = w;
      if (next == 0 || before(w, next)) next = w;
    }
    outside.resize(kept);
    first = false;
    if (next == 0) break;
    edges.push_back({std::min(next, partner[next]), std::max(next, partner[next])});
    lengths.push_back(best[next]);
    added = next;
  }
  // The loop above adds an object per pass and removes it on the next: the last one added is never
  // offered again, so every object is in the tree once outside is empty.
  assert(edges.size() == count - 1);

  std::vector<std::size_t> order(edges.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return pairBefore(lengths[a], edges[a].first, edges[a].second, lengths[b], edges[b].first, edges[b].second);
  });
  tree.edges.reserve(order.size());
  tree.lengths.reserve(order.size());
  for (const std::size_t k : order) {
    tree.edges.push_back(edges[k]);
    tree.lengths.push_back(lengths[k]);
  }
  return tree;
}

}  // namespace kv

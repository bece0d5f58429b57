// LayoutTree: checks the tree, then the grid and the true coordinates, or the diagonal of a chain.
#include "tree_layout.h"

#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tree_shape.h"

namespace kv {

// Runs the whole layout as one pass: the tree is checked, its shape described, the objects placed,
// and the results copied to the caller's spans. The check comes first because the later steps
// index by object number and rely on there being no cycle. All working vectors count objects from
// 1, and only the final copy shifts them to the caller's count from 0.
TreeLayoutResult LayoutTree(std::int32_t n, std::span<const TreeEdge> edges,
                            std::span<const float> lengths, TreeLayoutOptions options,
                            const TreeLayoutOutput& out) {
  TreeLayoutResult result = CheckTree(n, edges, lengths);
  if (!result.ok()) return result;
  const auto count = static_cast<std::size_t>(n);
  assert(out.path.size() >= count && out.column.size() >= count && out.row.size() >= count &&
         out.x.size() >= count && out.y.size() >= count);

  const layout::TreeShape shape = layout::describeTree(n, edges);
  // Slot 0 stays unused, so the edge numbers kept in the shape index this vector directly.
  std::vector<float> length(count);  // edge k's length at k
  for (std::size_t k = 1; k < count; ++k) {
    length[k] = options.zeroNegativeLengths && lengths[k - 1] < 0.0f ? 0.0f : lengths[k - 1];
  }
  std::vector<std::int32_t> column;
  std::vector<std::int32_t> row;
  std::vector<float> x;
  std::vector<float> y;
  const std::vector<std::int32_t>& path = shape.path;
  // A path of L edges holds L + 1 objects, so equality with n means that no object hangs off it.
  if (options.chainOnDiagonal && shape.pathEdges + 1 == n) {
    // Each edge keeps its length along the diagonal; nothing is shifted.
    column.assign(count + 1, 0);
    row.assign(count + 1, 0);
    x.assign(count + 1, 0.0f);
    y.assign(count + 1, 0.0f);
    for (std::int32_t k = 1; k <= n; ++k) {
      column[path[k]] = k;
      row[path[k]] = k;
      if (k == 1) continue;
      // Neighbours on the path always share an edge, so the lookup cannot give -1 here.
      const float len = length[layout::FindEdgeBetween(shape, path[k - 1], path[k])];
      // Equal steps in X and Y make the drawn edge len long: length 3 moves each by about 2.1213.
      x[path[k]] = x[path[k - 1]] + len / std::sqrt(2.0f);
      y[path[k]] = y[path[k - 1]] + len / std::sqrt(2.0f);
    }
  } else {
    layout::PlaceTreeOnGrid(shape, column, row);
    layout::LayoutTreeOnPlane(shape, length, column, row, x, y);
  }

  for (std::size_t i = 1; i <= count; ++i) {
    // path has L + 2 entries with entry 0 unused, so a path of 3 objects among 4 fills three
    // places and the fourth gets 0.
    out.path[i - 1] = i < path.size() ? path[i] : 0;
    out.column[i - 1] = column[i];
    out.row[i - 1] = row[i];
    out.x[i - 1] = x[i];
    out.y[i - 1] = y[i];
  }
  result.pathEdges = shape.pathEdges;
  return result;
}

}  // namespace kv

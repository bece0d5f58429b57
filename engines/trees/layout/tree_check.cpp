// The checks that make an edge list a tree before it is laid out.
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <span>
#include <vector>

#include "tree_layout.h"

namespace kv {

namespace {

// Union-find with path halving; the roots are joined by size so that every find stays short.
class Components {
 public:
  explicit Components(std::size_t n) : parent_(n + 1), size_(n + 1, 1) {
    std::iota(parent_.begin(), parent_.end(), std::int32_t{0});
  }
  std::int32_t find(std::int32_t v) {
    while (parent_[v] != v) {
      parent_[v] = parent_[parent_[v]];
      v = parent_[v];
    }
    return v;
  }
  // False when a and b are already joined.
  bool join(std::int32_t a, std::int32_t b) {
    a = find(a);
    b = find(b);
    if (a == b) return false;
    if (size_[a] < size_[b]) std::swap(a, b);
    parent_[b] = a;
    size_[a] += size_[b];
    return true;
  }

 private:
  std::vector<std::int32_t> parent_;
  std::vector<std::int32_t> size_;
};

}  // namespace

TreeLayoutResult CheckTree(std::int32_t n, std::span<const TreeEdge> edges,
                           std::span<const float> lengths) {
  if (n < 2) return {TreeLayoutStatus::TooFewObjects, 0, 0};
  const auto edgeCount = static_cast<std::size_t>(n) - 1;
  if (edges.size() != edgeCount) return {TreeLayoutStatus::WrongEdgeCount, 0, 0};
  if (lengths.size() != edgeCount) return {TreeLayoutStatus::WrongLengthCount, 0, 0};
  // n - 1 edges without a cycle join all n objects: no separate test of connectedness is needed.
  Components components(static_cast<std::size_t>(n));
  for (std::size_t k = 0; k < edgeCount; ++k) {
    const TreeEdge e = edges[k];
    const auto edge = static_cast<std::int32_t>(k + 1);
    if (e.first < 1 || e.first > n || e.second < 1 || e.second > n) {
      return {TreeLayoutStatus::EndOutOfRange, edge, 0};
    }
    if (!components.join(e.first, e.second)) return {TreeLayoutStatus::Cycle, edge, 0};
  }
  return {};
}

}  // namespace kv

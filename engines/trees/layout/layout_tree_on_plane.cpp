// True branch lengths: the longest path as a horizontal line, each grid row fanned out from the
// row nearer the path, each object's children sharing its angular sector.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

#include "tree_shape.h"

namespace kv::layout {

namespace {

constexpr float kPi = 3.1415927f;

class PlaneLayout {
 public:
  PlaneLayout(const TreeShape& shape, std::span<const float> length,
              std::span<const std::int32_t> column, std::span<const std::int32_t> row,
              std::vector<float>& x, std::vector<float>& y)
      : shape_(shape), length_(length), column_(column), row_(row), x_(x), y_(y) {}

  void run() {
    const auto n = static_cast<std::size_t>(shape_.n);
    x_.assign(n + 1, 0.0f);
    y_.assign(n + 1, 0.0f);
    start_.assign(n + 1, 0.0f);
    end_.assign(n + 1, 0.0f);
    counter_.assign(n + 1, -1.0f);

    const std::vector<std::int32_t>& path = shape_.path;
    const auto pathY = static_cast<float>(shape_.n);
    x_[path[1]] = 1.0f;
    y_[path[1]] = pathY;
    for (std::int32_t k = 1; k <= shape_.pathEdges; ++k) {
      float len = length_[FindEdgeBetween(shape_, path[k], path[k + 1])];
      if (len < 0.0f) len = 0.0f;
      x_[path[k + 1]] = x_[path[k]] + len;
      y_[path[k + 1]] = pathY;
    }

    // Off-path objects by row, then column, then number: the order each row is visited in.
    order_.clear();
    for (std::int32_t i = 1; i <= shape_.n; ++i) {
      if (!shape_.onPath[i]) order_.emplace_back(row_[i], column_[i], i);
    }
    std::sort(order_.begin(), order_.end());
    const std::int32_t B = shape_.B;
    if (B != 0) {
      fanRow(B, B + 1, false);
      for (std::int32_t r = B - 1; r >= 1; --r) splitRow(r, r + 1, false);
    }
    fanRow(B + 2, B + 1, true);
    for (std::int32_t r = B + 3; r <= 2 * B + 1; ++r) splitRow(r, r - 1, true);

    float smallestX = 1.0e6f;
    float smallestY = 1.0e6f;
    for (std::size_t i = 1; i <= n; ++i) {
      if (x_[i] < smallestX) smallestX = x_[i];
      if (y_[i] < smallestY) smallestY = y_[i];
    }
    if (smallestX < 0.0f) {
      for (std::size_t i = 1; i <= n; ++i) x_[i] = x_[i] + -smallestX;
    }
    if (smallestY < 0.0f) {
      for (std::size_t i = 1; i <= n; ++i) y_[i] = y_[i] + -smallestY;
    }
  }

 private:
  using Entry = std::tuple<std::int32_t, std::int32_t, std::int32_t>;  // row, column, object

  std::span<const Entry> rowEntries(std::int32_t r) const {
    const auto first = std::lower_bound(order_.begin(), order_.end(), Entry{r, 0, 0});
    const auto last = std::lower_bound(first, order_.end(), Entry{r + 1, 0, 0});
    return {first, last};
  }

  // The object's neighbour in the row nearer the path and the length of the edge to it.
  std::int32_t towards(std::int32_t i, std::int32_t r, float& len) const {
    std::int32_t p = 0;
    std::int32_t e = 0;
    [[maybe_unused]] const bool found = FindNeighbourTowards(shape_, i, r, row_, p, e);
    assert(found);  // every object off the path has its parent in the next row towards it
    len = length_[e];
    return p;
  }

  void setFrom(std::int32_t i, std::int32_t p, float len, float a, bool above) {
    x_[i] = x_[p] - len * std::cos(a);
    y_[i] = above ? y_[p] + len * std::sin(a) : y_[p] - len * std::sin(a);
  }

  // The row next to the path: its g objects fan out over the half turn, at t pi / (g + 1).
  void fanRow(std::int32_t r, std::int32_t nearer, bool above) {
    const std::span<const Entry> entries = rowEntries(r);
    const auto g = static_cast<std::int32_t>(entries.size());
    std::int32_t t = 0;
    for (const auto& [entryRow, entryColumn, i] : entries) {
      ++t;
      const float a = static_cast<float>(t) * kPi / static_cast<float>(g + 1);
      start_[i] = a;
      end_[i] = a + kPi / static_cast<float>(g + 1);
      float len = 0.0f;
      const std::int32_t p = towards(i, nearer, len);
      setFrom(i, p, len, a, above);
    }
  }

  // A row further out: each object takes the next equal share of its parent's sector.
  void splitRow(std::int32_t r, std::int32_t nearer, bool above) {
    for (const auto& [entryRow, entryColumn, i] : rowEntries(r)) {
      float len = 0.0f;
      const std::int32_t p = towards(i, nearer, len);
      const auto children = static_cast<float>(shape_.adjacencyStart[p + 1] -
                                                shape_.adjacencyStart[p] - 1);
      const float w = (end_[p] - start_[p]) / children;
      counter_[p] += 1.0f;
      const float a = start_[p] + w * counter_[p];
      start_[i] = a;
      end_[i] = a + w;
      setFrom(i, p, len, a, above);
    }
  }

  const TreeShape& shape_;
  std::span<const float> length_;
  std::span<const std::int32_t> column_;
  std::span<const std::int32_t> row_;
  std::vector<float>& x_;
  std::vector<float>& y_;
  std::vector<float> start_;
  std::vector<float> end_;
  std::vector<float> counter_;
  std::vector<Entry> order_;
};

}  // namespace

void LayoutTreeOnPlane(const TreeShape& shape, std::span<const float> length,
                       std::span<const std::int32_t> column, std::span<const std::int32_t> row,
                       std::vector<float>& x, std::vector<float>& y) {
  PlaneLayout(shape, length, column, row, x, y).run();
}

}  // namespace kv::layout

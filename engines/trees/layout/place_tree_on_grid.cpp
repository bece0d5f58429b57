// The topology grid: the longest path on one row, each path object's branches in the columns after
// it, below and above the path, then the columns between neighbourhoods closed up.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tree_shape.h"

namespace kv::layout {

namespace {

class GridPlacement {
 public:
  GridPlacement(const TreeShape& shape, std::vector<std::int32_t>& column,
                std::vector<std::int32_t>& row)
      : shape_(shape), column_(column), row_(row) {
    const auto n = static_cast<std::size_t>(shape.n);
    column_.assign(n + 1, 0);
    row_.assign(n + 1, 0);
    onQuarryPath_.assign(n + 1, 0);
    offQuarryPath_.assign(n + 1, 0);
  }

  void run() {
    const std::vector<std::int32_t>& path = shape_.path;
    const std::int32_t L = shape_.pathEdges;
    place(path[1], 1, 0);
    std::int32_t c = 1;
    for (std::int32_t k = 2; k <= L; ++k) {
      const std::int32_t p = path[k];
      const std::span<const std::int32_t> attached = shape_.attachedTo(p);
      ++c;
      place(p, c, 0);
      if (attached.size() == 1) {
        place(attached[0], c, -1);
      } else if (attached.size() == 2) {
        // Two leaves go below and above p; a chain of two goes straight down.
        const std::int32_t f = -shape_.depth[attached[0]];
        place(attached[0], c, f);
        if (shape_.depth[attached[1]] == 2) {
          place(attached[1], c, -2);
        } else {
          assert(f == -1 || f == -2);
          place(attached[1], c, f == -1 ? 1 : -1);
        }
      } else if (attached.size() >= 3) {
        std::int32_t deepest = 0;
        for (const std::int32_t o : attached) deepest = std::max(deepest, shape_.depth[o]);
        c = deepest == 1 ? leaves(attached, c) : branches(p, attached, c);
      }
      // One free column after every neighbourhood; the compaction closes it where it can.
      if (c <= m_) c = m_ + 1;
    }
    place(path[L + 1], c + 1, 0);
    for (std::int32_t i = 1; i <= shape_.n; ++i) row_[i] += shape_.B + 1;
    compaction();
  }

 private:
  struct Member {
    std::int32_t key1;  // branch, or distance off the path to the branch's deepest object
    std::int32_t key2;  // distance from the path object (ascending, or descending when negated)
    std::int32_t object;
    auto operator<=>(const Member&) const = default;
  };
  struct Branch {
    std::size_t begin;
    std::size_t end;
    std::int32_t depth;
    std::int32_t quarry;  // the first object, in increasing number, at the branch's depth
    std::int32_t width;   // the most objects at one distance from the path object
  };

  void place(std::int32_t o, std::int32_t column, std::int32_t row) {
    column_[o] = column;
    row_[o] = row;
    m_ = std::max(m_, column);
  }

  // Leaves only: rows -1, +1, -1, ... and the column advances after each one above the path.
  std::int32_t leaves(std::span<const std::int32_t> attached, std::int32_t c) {
    std::int32_t r = -1;
    for (const std::int32_t o : attached) {
      place(o, c, r);
      if (r == 1) ++c;
      r = -r;
    }
    return c;
  }

  // Branches one after the other, deepest first (ties to the one holding the smaller-numbered
  // deepest object), each on the side whose frontier column is further left (below on ties).
  // A branch is always placed whole before the next one is chosen, so the order is fixed in advance.
  std::int32_t branches(std::int32_t p, std::span<const std::int32_t> attached, std::int32_t c) {
    members_.clear();
    for (const std::int32_t o : attached) {
      members_.push_back({shape_.branch[o], shape_.depth[o], o});
    }
    std::sort(members_.begin(), members_.end());
    branches_.clear();
    for (std::size_t j = 0; j < members_.size();) {
      Branch b{j, j, 0, 0, 0};
      while (b.end < members_.size() && members_[b.end].key1 == members_[j].key1) {
        std::size_t levelEnd = b.end;
        while (levelEnd < members_.size() && members_[levelEnd].key1 == members_[j].key1 &&
               members_[levelEnd].key2 == members_[b.end].key2) {
          ++levelEnd;
        }
        b.depth = members_[b.end].key2;
        b.quarry = members_[b.end].object;
        b.width = std::max(b.width, static_cast<std::int32_t>(levelEnd - b.end));
        b.end = levelEnd;
      }
      branches_.push_back(b);
      j = b.end;
    }
    std::sort(branches_.begin(), branches_.end(), [](const Branch& a, const Branch& b) {
      return a.depth != b.depth ? a.depth > b.depth : a.quarry < b.quarry;
    });

    std::int32_t below = c;  // frontier of side +1, rows negative
    std::int32_t above = c;  // frontier of side -1, rows positive
    std::int32_t side = 1;
    for (const Branch& b : branches_) {
      std::int32_t& frontier = side == 1 ? below : above;
      const std::int32_t start = frontier;
      frontier += b.width;
      for (std::int32_t v = b.quarry; v != p; v = shape_.parent[v]) {
        onQuarryPath_[v] = 1;
        place(v, start, -shape_.depth[v] * side);
      }
      if (b.width != 1) placeRestOfBranch(b, start, side);
      for (std::int32_t v = b.quarry; v != p; v = shape_.parent[v]) onQuarryPath_[v] = 0;
      side = above < below ? -1 : 1;
    }
    return std::max(below, above);
  }

  // The objects of branch b off the path to its quarry, by their distance i off that path, and
  // within it from the deepest level up; the branch starts in column c on side s.
  void placeRestOfBranch(const Branch& b, std::int32_t c, std::int32_t s) {
    rest_.clear();
    for (std::size_t j = b.begin; j < b.end; ++j) {
      const std::int32_t o = members_[j].object;  // parents come first: levels ascend
      if (onQuarryPath_[o] != 0) {
        offQuarryPath_[o] = 0;
        continue;
      }
      offQuarryPath_[o] = offQuarryPath_[shape_.parent[o]] + 1;
      rest_.push_back({offQuarryPath_[o], -shape_.depth[o], o});
    }
    std::sort(rest_.begin(), rest_.end());
    levelFrontier_.assign(static_cast<std::size_t>(b.depth) + 1, c);
    const std::int32_t w = b.width;
    for (std::size_t j = 0; j < rest_.size();) {
      std::size_t groupEnd = j;
      while (groupEnd < rest_.size() && rest_[groupEnd].key1 == rest_[j].key1 &&
             rest_[groupEnd].key2 == rest_[j].key2) {
        ++groupEnd;
      }
      const std::int32_t i = rest_[j].key1;
      const std::int32_t l = -rest_[j].key2;
      const auto g = static_cast<std::int32_t>(groupEnd - j);
      std::int32_t& frontier = levelFrontier_[l];
      if (i >= 2 && g == 1) {
        const std::int32_t o = rest_[j].object;
        ++frontier;
        place(o, std::max(frontier, column_[shape_.parent[o]]), -l * s);
      } else {
        if (i >= 2) {
          // By the parents' columns; equal columns keep their increasing numbers.
          std::stable_sort(rest_.begin() + static_cast<std::ptrdiff_t>(j),
                           rest_.begin() + static_cast<std::ptrdiff_t>(groupEnd),
                           [&](const Member& x, const Member& y) {
                             return column_[shape_.parent[x.object]] <
                                    column_[shape_.parent[y.object]];
                           });
          const std::int32_t u = shape_.parent[rest_[groupEnd - 1].object];
          if ((c + w - 1) - column_[u] < column_[u] - c) frontier += w - g - 1;
        }
        for (std::size_t k = j; k < groupEnd; ++k) {
          ++frontier;
          place(rest_[k].object, frontier, -l * s);
        }
      }
      j = groupEnd;
    }
  }

  // Moves each path object (from the third) and its neighbourhood left until one free column
  // separates it from what lies before it in the rows it uses. Everything left of a path object
  // belongs to the neighbourhoods already moved, which no longer change, and nothing of its own
  // lies left of it; so the first occupied column of a row range is the largest of the rightmost
  // occupied columns of its rows.
  void compaction() {
    const std::vector<std::int32_t>& path = shape_.path;
    const std::int32_t pathRow = shape_.B + 1;
    rightmost_.assign(2 * static_cast<std::size_t>(shape_.B) + 2, 0);
    auto settle = [&](std::int32_t p) {
      rightmost_[row_[p]] = std::max(rightmost_[row_[p]], column_[p]);
      for (const std::int32_t o : shape_.attachedTo(p)) {
        rightmost_[row_[o]] = std::max(rightmost_[row_[o]], column_[o]);
      }
    };
    settle(path[1]);
    for (std::int32_t k = 2; k <= shape_.pathEdges + 1; ++k) {
      const std::int32_t p = path[k];
      if (k >= 3 && column_[p] - column_[path[k - 1]] != 1) {
        std::int32_t low = pathRow;
        std::int32_t high = pathRow;
        for (const std::int32_t o : shape_.attachedTo(p)) {
          low = std::min(low, row_[o]);
          high = std::max(high, row_[o]);
        }
        const std::int32_t occupied =
            *std::max_element(rightmost_.begin() + low, rightmost_.begin() + high + 1);
        const std::int32_t by = column_[p] - occupied - 1;
        if (by > 0) {
          column_[p] -= by;
          for (const std::int32_t o : shape_.attachedTo(p)) column_[o] -= by;
        }
      }
      settle(p);
    }
  }

  const TreeShape& shape_;
  std::vector<std::int32_t>& column_;
  std::vector<std::int32_t>& row_;
  std::int32_t m_ = 0;  // the largest column used so far
  std::vector<Member> members_;
  std::vector<Branch> branches_;
  std::vector<Member> rest_;
  std::vector<std::int32_t> levelFrontier_;
  std::vector<char> onQuarryPath_;
  std::vector<std::int32_t> offQuarryPath_;
  std::vector<std::int32_t> rightmost_;  // per row, the rightmost column of the settled objects
};

}  // namespace

void PlaceTreeOnGrid(const TreeShape& shape, std::vector<std::int32_t>& column,
                     std::vector<std::int32_t>& row) {
  GridPlacement(shape, column, row).run();
}

}  // namespace kv::layout

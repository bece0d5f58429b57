// The tree layout written the direct way: path-length matrix, whole-array scans, full grid.
#include "literal_tree_layout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace kv::reference {

namespace {

// Lays a tree out around its longest path. Path objects share one row, and each other object hangs
// below or above the path object nearest to it, in a row set by its distance. The distance matrix
// is built first because the path, the attachments and the placement read it. Columns are then
// given out with gaps, a grid records which cells are taken, and whole groups slide left over
// empty ones. Coordinates come last, worked out from the path row outwards. The stages pass their
// results on through the member arrays, so their order matters.
constexpr float kPi = 3.1415927f;

// Everything is indexed by object number, from 1; each routine scans whole arrays as it goes.
class LiteralLayout {
 public:
  LiteralLayout(std::int32_t n, std::span<const TreeEdge> edges, std::span<const float> lengths,
                TreeLayoutOptions options)
      : n_(n),
        edges_(edges),
        pathLength_(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0),
        degree_(n + 1, 0),
        length_(n, 0.0f),
        path_(n + 2, 0),
        attach_(n + 1, 0),
        attachedCount_(n + 1, 0),
        parent_(n + 1, 0),
        column_(n + 1, 0),
        row_(n + 1, 0),
        x_(n + 1, 0.0f),
        y_(n + 1, 0.0f),
        options_(options) {
    // Edge k reads lengths[k - 1], because the input counts from 0 and length_ from 1. With the
    // option set a length of -2 is stored as 0; otherwise it stays negative for the later stages.
    for (std::int32_t k = 1; k < n; ++k) {
      float len = lengths[k - 1];
      if (options.zeroNegativeLengths && len < 0.0f) len = 0.0f;
      length_[k] = len;
    }
  }

  // Returns the number of edges on the longest path. Call it once per object: the degrees and
  // counts grow by increments and are not reset.
  std::int32_t run() {
    pathLengths();
    longestPath();
    // L_ + 1 objects lie on the path, so equality with n_ means nothing hangs off it and chain()
    // places every object.
    if (options_.chainOnDiagonal && L_ + 1 == n_) {
      chain();
      return L_;
    }
    attachment();
    columns();
    // columns() counts rows from the path, with -B_ to B_ as the range. The shift makes them 1 to
    // 2 * B_ + 1, which cell() needs: with B_ = 2 the path lands in row 3.
    for (std::int32_t i = 1; i <= n_; ++i) row_[i] += B_ + 1;
    fillGrid();
    compaction();
    trueLengths();
    return L_;
  }

  void copyOut(const TreeLayoutOutput& out) const {
    for (std::int32_t i = 1; i <= n_; ++i) {
      // Entries after the last path object are written as 0, which is no object's number.
      out.path[i - 1] = i <= L_ + 1 ? path_[i] : 0;
      out.column[i - 1] = column_[i];
      out.row[i - 1] = row_[i];
      out.x[i - 1] = x_[i];
      out.y[i - 1] = y_[i];
    }
  }

 private:
  // A 0 means either the object itself or a distance not found yet; two different objects are at
  // least 1 apart, so the sweep can test for 0.
  std::int32_t& pl(std::int32_t s, std::int32_t t) {
    return pathLength_[static_cast<std::size_t>(s - 1) * static_cast<std::size_t>(n_) +
                       static_cast<std::size_t>(t - 1)];
  }

  // The last edge among 1..n-1 whose ends are a and b; -1 when none.
  std::int32_t FindEdgeBetween(std::int32_t a, std::int32_t b) const {
    std::int32_t found = -1;
    for (std::int32_t k = 1; k < n_; ++k) {
      const TreeEdge e = edges_[k - 1];
      if ((e.first == a && e.second == b) || (e.first == b && e.second == a)) found = k;
    }
    return found;
  }

  // The first object s, in increasing number, joined to a by an edge and lying in row r.
  void FindNeighbourTowards(std::int32_t a, std::int32_t r, std::int32_t& object,
                            std::int32_t& edge) const {
    for (std::int32_t s = 1; s <= n_; ++s) {
      if (s == a || row_[s] != r) continue;
      const std::int32_t k = FindEdgeBetween(a, s);
      if (k != -1) {
        object = s;
        edge = k;
        return;
      }
    }
  }

  void pathLengths() {
    for (std::int32_t k = 1; k < n_; ++k) {
      const TreeEdge e = edges_[k - 1];
      pl(e.first, e.second) = 1;
      pl(e.second, e.first) = 1;
      ++degree_[e.first];
      ++degree_[e.second];
    }
    // With o outermost, after step o the known pairs are those whose inner objects are all
    // numbered o or lower. In a tree one sweep therefore fills every pair, and the next one finds
    // nothing and ends the loop. The sum is only stored when o lies between s and t, as other
    // pairs sharing o are known by then.
    for (bool changed = true; changed;) {
      changed = false;
      for (std::int32_t o = 1; o <= n_; ++o) {
        for (std::int32_t s = 1; s < n_; ++s) {
          if (pl(o, s) == 0) continue;
          for (std::int32_t t = s + 1; t <= n_; ++t) {
            if (pl(o, t) != 0 && pl(s, t) == 0) {
              pl(s, t) = pl(o, s) + pl(o, t);
              pl(t, s) = pl(s, t);
              changed = true;
            }
          }
        }
      }
    }
  }

  void longestPath() {
    std::int32_t first = 0;
    std::int32_t last = 0;
    for (std::int32_t s = 1; s <= n_; ++s) {
      for (std::int32_t t = s; t <= n_; ++t) {
        // The strict comparison keeps the first pair found, so among equally long paths the lowest
        // s wins, then the lowest t.
        if (pl(s, t) > L_) {
          L_ = pl(s, t);
          first = s;
          last = t;
        }
      }
    }
    path_[1] = first;
    path_[L_ + 1] = last;
    for (std::int32_t k = 1; k < L_; ++k) {
      for (std::int32_t o = 1; o <= n_; ++o) {
        // Distances k and L_ - k to the two ends fit exactly one object in a tree, so the break
        // loses nothing.
        if (pl(path_[1], o) == k && pl(path_[L_ + 1], o) == L_ - k) {
          path_[k + 1] = o;
          break;
        }
      }
    }
    // From here a negative degree marks a path object. The path ends become -1, so the leaf search
    // below, which looks for 1, passes over them.
    for (std::int32_t k = 1; k <= L_ + 1; ++k) degree_[path_[k]] = -degree_[path_[k]];
    // No cap on the distance: a branch deeper than any fixed start value is measured in full.
    B_ = 0;
    for (std::int32_t o = 1; o <= n_; ++o) {
      if (degree_[o] != 1) continue;
      std::int32_t nearest = std::numeric_limits<std::int32_t>::max();
      for (std::int32_t k = 1; k <= L_ + 1; ++k) nearest = std::min(nearest, pl(o, path_[k]));
      // B_ ends as the greatest distance from the path, and a leaf always attains it. It stays 0
      // when every object is on the path.
      if (nearest > B_) B_ = nearest;
    }
  }

  void chain() {
    for (std::int32_t k = 1; k <= n_; ++k) {
      column_[path_[k]] = k;
      row_[path_[k]] = k;
    }
    x_[path_[1]] = 0.0f;
    y_[path_[1]] = 0.0f;
    for (std::int32_t k = 2; k <= n_; ++k) {
      // Neighbours on the path are joined by an edge, so the lookup never gives -1 here. Dividing
      // by the square root of 2 keeps the drawn length: 2 becomes about 1.41 in x and in y.
      const float len = length_[FindEdgeBetween(path_[k - 1], path_[k])];
      x_[path_[k]] = x_[path_[k - 1]] + len / std::sqrt(2.0f);
      y_[path_[k]] = y_[path_[k - 1]] + len / std::sqrt(2.0f);
    }
  }

  void attachment() {
    for (std::int32_t o = 1; o <= n_; ++o) {
      // Path objects keep attach_ 0, which stops them from matching any path object's group later.
      if (degree_[o] < 0) continue;
      std::int32_t nearest = std::numeric_limits<std::int32_t>::max();
      for (std::int32_t s = 1; s <= n_; ++s) {
        if (degree_[s] < 0 && pl(o, s) < nearest) {
          nearest = pl(o, s);
          attach_[o] = s;
        }
      }
      ++attachedCount_[attach_[o]];
    }
  }

  void place(std::int32_t o, std::int32_t column, std::int32_t row) {
    column_[o] = column;
    row_[o] = row;
    m_ = std::max(m_, column);
  }

  // Degree 0 takes the object out of the search for the next deepest one, and a count of 0 tells
  // branches() to stop.
  void markPlaced(std::int32_t o, std::int32_t p) {
    degree_[o] = 0;
    --attachedCount_[p];
  }

  void columns() {
    place(path_[1], 1, 0);
    std::int32_t c = 1;
    m_ = 1;
    for (std::int32_t k = 2; k <= L_; ++k) {
      const std::int32_t p = path_[k];
      const std::int32_t a = attachedCount_[p];
      ++c;
      place(p, c, 0);
      if (a == 1) {
        for (std::int32_t o = 1; o <= n_; ++o) {
          if (attach_[o] == p) place(o, c, -1);
        }
      } else if (a == 2) {
        // Two attached objects are either both neighbours of p, giving rows -1 and 1, or a chain,
        // giving rows -1 and -2. The row of the first one found decides where the second goes.
        std::int32_t f = 0;
        bool first = true;
        for (std::int32_t o = 1; o <= n_; ++o) {
          if (attach_[o] != p) continue;
          if (first) {
            f = -pl(p, o);
            place(o, c, f);
            first = false;
          } else if (pl(p, o) == 2) {
            place(o, c, -2);
          } else if (f == -1) {
            place(o, c, 1);
          } else if (f == -2) {
            place(o, c, -1);
          }
        }
      } else if (a >= 3) {
        c = branches(p, c);
      }
      // Stepping past the largest used column and then adding 1 again leaves gaps. A bare path of
      // four objects gets columns 1, 2, 4 and 6, which compaction() closes to 1, 2, 3 and 4.
      if (c <= m_) c = m_ + 1;
    }
    place(path_[L_ + 1], c + 1, 0);
  }

  // Places the objects attached to the path object p of column c; returns the new current column.
  std::int32_t branches(std::int32_t p, std::int32_t c) {
    std::int32_t D = 0;
    std::int32_t q = 0;
    for (std::int32_t o = 1; o <= n_; ++o) {
      if (attach_[o] == p && pl(p, o) > D) {
        D = pl(p, o);
        q = o;
      }
    }
    if (D == 1) {
      // All are direct neighbours of p, so they alternate below and above, two to a column: three
      // objects take (c, -1), (c, 1) and (c + 1, -1).
      std::int32_t r = -1;
      for (std::int32_t o = 1; o <= n_; ++o) {
        if (attach_[o] != p) continue;
        place(o, c, r);
        if (r == 1) ++c;
        r = -r;
      }
      return c;
    }
    std::int32_t frontierBelow = c;  // side +1: negative rows
    std::int32_t frontierAbove = c;  // side -1: positive rows
    std::int32_t s = 1;
    std::vector<std::int32_t> levelFrontier;
    std::vector<std::int32_t> group;
    for (;;) {
      // Each pass places one whole branch, the one holding the deepest unplaced object q. The
      // frontier is the first free column on its side, and the reference lets the pass advance it.
      std::int32_t& frontier = s == 1 ? frontierBelow : frontierAbove;
      c = frontier;
      std::int32_t r = 0;
      for (std::int32_t o = 1; o <= n_; ++o) {
        // The neighbour of p on the way to q is the root of the branch.
        if (pl(p, o) == 1 && pl(o, q) == D - 1) r = o;
      }
      auto inBranch = [&](std::int32_t o) {
        // An object belongs to the branch when it is nearer to r than to p; r itself passes with 0
        // < 1.
        return attach_[o] == p && pl(r, o) < pl(p, o);
      };
      for (std::int32_t o = 1; o <= n_; ++o) {
        if (!inBranch(o)) continue;
        if (o == r) {
          parent_[o] = p;
          continue;
        }
        for (std::int32_t v = 1; v <= n_; ++v) {
          if (pl(o, v) == 1 && pl(p, v) == pl(p, o) - 1) parent_[o] = v;
        }
      }
      std::int32_t w = 0;
      for (std::int32_t l = 1; l <= D; ++l) {
        std::int32_t count = 0;
        for (std::int32_t o = 1; o <= n_; ++o) {
          if (inBranch(o) && pl(p, o) == l) ++count;
        }
        // The fullest level sets the width, and that many columns are reserved from c on.
        w = std::max(w, count);
      }
      frontier += w;
      for (std::int32_t o = 1; o <= n_; ++o) {
        // Distances to p and q that add up to D mean the object is on the way from p to q. This
        // trunk stands upright in column c.
        if (attach_[o] == p && pl(p, o) + pl(o, q) == D) {
          place(o, c, -pl(p, o) * s);
          markPlaced(o, p);
        }
      }
      if (attachedCount_[p] == 0) break;
      bool done = false;
      if (w != 1) {
        levelFrontier.assign(D + 1, c);
        for (std::int32_t i = 1; i <= D - 1 && !done; ++i) {
          for (std::int32_t l = D; l >= i + 1 && !done; --l) {
            group.clear();
            for (std::int32_t o = 1; o <= n_; ++o) {
              // Here i is the number of steps from the trunk. With D = 4, an object at level 3
              // that leaves the trunk at level 2 is 3 away from q, and 2 * 1 + 4 - 3 = 3 puts it
              // in i = 1.
              if (inBranch(o) && pl(p, o) == l && pl(q, o) == 2 * i + D - l) group.push_back(o);
            }
            const auto g = static_cast<std::int32_t>(group.size());
            if (i >= 2 && g == 1) {
              ++levelFrontier[l];
              // A lone object is not placed left of its parent. Parents have a smaller i, so their
              // columns are already set.
              place(group[0], std::max(levelFrontier[l], column_[parent_[group[0]]]), -l * s);
              markPlaced(group[0], p);
              done = attachedCount_[p] == 0;
              continue;
            }
            if (i >= 2 && g >= 2) {
              // Sorting by the parents' columns lets the group follow the order of its parents;
              // equal columns keep object order.
              for (bool swapped = true; swapped;) {
                swapped = false;
                for (std::int32_t j = 0; j + 1 < g; ++j) {
                  if (column_[parent_[group[j + 1]]] < column_[parent_[group[j]]]) {
                    std::swap(group[j], group[j + 1]);
                    swapped = true;
                  }
                }
              }
              const std::int32_t u = parent_[group[g - 1]];
              // When the rightmost parent is nearer the block's right edge, the group is pushed
              // right. With c = 5, w = 4, g = 2 and that parent in column 7, a level frontier of 5
              // becomes 6 and the objects take columns 7 and 8.
              if ((c + w - 1) - column_[u] < column_[u] - c) levelFrontier[l] += w - g - 1;
            }
            for (const std::int32_t o : group) {
              ++levelFrontier[l];
              place(o, levelFrontier[l], -l * s);
              markPlaced(o, p);
              if (attachedCount_[p] == 0) {
                done = true;
                break;
              }
            }
          }
        }
      }
      if (done) break;
      // The next branch goes to the side filled less far; a tie goes to the negative rows.
      s = frontierAbove < frontierBelow ? -1 : 1;
      std::fill(parent_.begin(), parent_.end(), 0);
      D = 0;
      for (std::int32_t o = 1; o <= n_; ++o) {
        if (attach_[o] == p && degree_[o] != 0 && pl(p, o) > D) {
          D = pl(p, o);
          q = o;
        }
      }
    }
    std::fill(parent_.begin(), parent_.end(), 0);
    // The larger frontier is clear of the branches on both sides.
    return std::max(frontierBelow, frontierAbove);
  }

  void fillGrid() {
    gridColumns_ = 0;
    for (std::int32_t i = 1; i <= n_; ++i) gridColumns_ = std::max(gridColumns_, column_[i]);
    gridRows_ = 2 * B_ + 1;
    grid_.assign(static_cast<std::size_t>(gridColumns_) * static_cast<std::size_t>(gridRows_), 0);
    for (std::int32_t i = 1; i <= n_; ++i) cell(column_[i], row_[i]) = i;
  }

  std::int32_t& cell(std::int32_t column, std::int32_t row) {
    return grid_[static_cast<std::size_t>(column - 1) * static_cast<std::size_t>(gridRows_) +
                 static_cast<std::size_t>(row - 1)];
  }

  void moveLeft(std::int32_t o, std::int32_t by) {
    const std::int32_t oldColumn = column_[o];
    column_[o] -= by;
    cell(column_[o], row_[o]) = o;
    // Another member of the moving group may already have been written into the old cell, so it is
    // cleared only if it still holds o.
    if (cell(oldColumn, row_[o]) == o) cell(oldColumn, row_[o]) = 0;
  }

  void compaction() {
    // The first two path objects already stand in columns 1 and 2, so the closing of gaps starts
    // at the third.
    for (std::int32_t k = 3; k <= L_ + 1; ++k) {
      const std::int32_t p = path_[k];
      if (column_[p] - column_[path_[k - 1]] == 1) continue;
      std::int32_t low = B_ + 1;
      std::int32_t high = B_ + 1;
      for (std::int32_t o = 1; o <= n_; ++o) {
        if (attach_[o] != p) continue;
        low = std::min(low, row_[o]);
        high = std::max(high, row_[o]);
      }
      std::int32_t free = column_[p] - 1;
      for (; free >= 1; --free) {
        bool held = false;
        // Only the rows spanned by the group and the path row must be empty. The previous path
        // object occupies the path row, so the scan stops there at the latest.
        for (std::int32_t r = low; r <= high; ++r) held = held || cell(free, r) != 0;
        if (held) break;
      }
      if (free == column_[p] - 1) continue;
      const std::int32_t by = column_[p] - free - 1;
      moveLeft(p, by);
      for (std::int32_t o = 1; o <= n_; ++o) {
        if (attach_[o] == p) moveLeft(o, by);
      }
    }
  }

  void fanRow(std::int32_t r, std::int32_t towards, bool above, std::int32_t largestColumn) {
    std::int32_t g = 0;
    for (std::int32_t i = 1; i <= n_; ++i) g += row_[i] == r ? 1 : 0;
    std::int32_t t = 0;
    for (std::int32_t col = 1; col <= largestColumn; ++col) {
      for (std::int32_t i = 1; i <= n_; ++i) {
        if (column_[i] != col || row_[i] != r) continue;
        ++t;
        // The g objects of the row divide the half circle from left to right: three of them get
        // 45, 90 and 135 degrees, and the minus before the cosine makes small angles point left.
        const float a = static_cast<float>(t) * kPi / static_cast<float>(g + 1);
        start_[i] = a;
        end_[i] = a + kPi / static_cast<float>(g + 1);
        std::int32_t p = 0;
        std::int32_t e = 0;
        FindNeighbourTowards(i, towards, p, e);
        const float len = length_[e];
        x_[i] = x_[p] - len * std::cos(a);
        y_[i] = above ? y_[p] + len * std::sin(a) : y_[p] - len * std::sin(a);
      }
    }
  }

  void splitRow(std::int32_t r, std::int32_t towards, bool above, std::int32_t largestColumn) {
    for (std::int32_t col = 1; col <= largestColumn; ++col) {
      for (std::int32_t i = 1; i <= n_; ++i) {
        if (column_[i] != col || row_[i] != r) continue;
        std::int32_t p = 0;
        std::int32_t e = 0;
        FindNeighbourTowards(i, towards, p, e);
        const float len = length_[e];
        // The parent's sector is shared equally among its children. A sector from 0.6 to 1.2 with
        // two children gives them angles 0.6 and 0.9, each with a sector 0.3 wide for its own
        // children.
        const float w = (end_[p] - start_[p]) / static_cast<float>(childCount_[p]);
        counter_[p] += 1.0f;
        const float a = start_[p] + w * counter_[p];
        start_[i] = a;
        end_[i] = a + w;
        x_[i] = x_[p] - len * std::cos(a);
        y_[i] = above ? y_[p] + len * std::sin(a) : y_[p] - len * std::sin(a);
      }
    }
  }

  void trueLengths() {
    start_.assign(n_ + 1, 0.0f);
    end_.assign(n_ + 1, 0.0f);
    // Starting at -1 makes the first child's counter 0, so it takes the start of the sector.
    // childCount_ starts at -1 to leave out the edge that leads towards the path.
    counter_.assign(n_ + 1, -1.0f);
    childCount_.assign(n_ + 1, -1);
    for (std::int32_t k = 1; k < n_; ++k) {
      ++childCount_[edges_[k - 1].first];
      ++childCount_[edges_[k - 1].second];
    }
    x_[path_[1]] = 1.0f;
    y_[path_[1]] = static_cast<float>(n_);
    for (std::int32_t k = 1; k <= L_; ++k) {
      float len = length_[FindEdgeBetween(path_[k], path_[k + 1])];
      // Path edges are clamped even when the option is off, so x never falls along the path.
      // Branch edges keep a negative length, which flips their direction.
      if (len < 0.0f) len = 0.0f;
      x_[path_[k + 1]] = x_[path_[k]] + len;
      y_[path_[k + 1]] = static_cast<float>(n_);
    }
    std::int32_t largestColumn = 0;
    std::int32_t largestRow = 0;
    for (std::int32_t i = 1; i <= n_; ++i) {
      largestColumn = std::max(largestColumn, column_[i]);
      largestRow = std::max(largestRow, row_[i]);
    }
    if (B_ != 0) {
      fanRow(B_, B_ + 1, false, largestColumn);
      // Rows are taken outwards from the path, because each object needs its parent's position and
      // sector.
      for (std::int32_t r = B_ - 1; r >= 1; --r) splitRow(r, r + 1, false, largestColumn);
    }
    fanRow(B_ + 2, B_ + 1, true, largestColumn);
    for (std::int32_t r = B_ + 3; r <= largestRow; ++r) splitRow(r, r - 1, true, largestColumn);
    float smallestX = 1.0e6f;
    float smallestY = 1.0e6f;
    for (std::int32_t i = 1; i <= n_; ++i) {
      if (x_[i] < smallestX) smallestX = x_[i];
      if (y_[i] < smallestY) smallestY = y_[i];
    }
    // The drawing is moved only when part of it is negative, and then its smallest coordinate
    // becomes 0.
    if (smallestX < 0.0f) {
      for (std::int32_t i = 1; i <= n_; ++i) x_[i] = x_[i] + -smallestX;
    }
    if (smallestY < 0.0f) {
      for (std::int32_t i = 1; i <= n_; ++i) y_[i] = y_[i] + -smallestY;
    }
  }

  std::int32_t n_;
  std::span<const TreeEdge> edges_;
  std::vector<std::int32_t> pathLength_;
  // Holds the edge count at first, then a negative value for path objects and 0 for objects placed
  // by branches().
  std::vector<std::int32_t> degree_;
  std::vector<float> length_;  // length of edge k at k
  std::vector<std::int32_t> path_;
  std::int32_t L_ = 0;
  std::int32_t B_ = 0;
  std::int32_t m_ = 0;
  std::vector<std::int32_t> attach_;
  std::vector<std::int32_t> attachedCount_;
  std::vector<std::int32_t> parent_;
  std::vector<std::int32_t> column_;
  std::vector<std::int32_t> row_;
  std::vector<std::int32_t> grid_;
  std::int32_t gridColumns_ = 0;
  std::int32_t gridRows_ = 0;
  std::vector<float> x_;
  std::vector<float> y_;
  std::vector<float> start_;
  std::vector<float> end_;
  std::vector<float> counter_;
  std::vector<std::int32_t> childCount_;
  TreeLayoutOptions options_;
};

}  // namespace

TreeLayoutResult layoutTreeLiteral(std::int32_t n, std::span<const TreeEdge> edges,
                                   std::span<const float> lengths, TreeLayoutOptions options,
                                   const TreeLayoutOutput& out) {
  // The layout relies on a connected tree, so a result that is not ok returns before any stage
  // runs and before out is written here.
  TreeLayoutResult result = CheckTree(n, edges, lengths);
  if (!result.ok()) return result;
  LiteralLayout layout(n, edges, lengths, options);
  result.pathEdges = layout.run();
  layout.copyOut(out);
  return result;
}

}  // namespace kv::reference

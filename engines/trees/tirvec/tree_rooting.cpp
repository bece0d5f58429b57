// Rooting of a neighbour-joining tree: path lengths by parent chains, midpoint and outgroup roots,
// fusion passes over per-row lists, levels and the rooted tree's path lengths.
#include "tree_rooting.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "matrix_view.h"
#include "packed_triangle.h"

namespace kv {

namespace {

std::size_t at(std::int32_t i, std::int32_t j) { return std::size_t(SemimatrixPosition(i, j) - 1); }

constexpr std::int32_t kNoGroup = std::numeric_limits<std::int32_t>::max();

// Each node's edge towards the last edge: the node above it, the edge's length and the group
// (join k, or n - 1 for the last edge) in which a walker crosses it.
struct ParentChains {
  std::vector<std::int32_t> parent;
  std::vector<float> length;
  std::vector<std::int32_t> group;

  explicit ParentChains(const JoinedTree& tree)
      : parent(std::size_t(tree.nodeCount()) + 1, 0),
        length(std::size_t(tree.nodeCount()) + 1, 0.0f),
        group(std::size_t(tree.nodeCount()) + 1, kNoGroup) {
    const auto edges = std::int32_t(tree.edges.size());
    for (std::int32_t e = 0; e < edges; ++e) {
      const TreeEdge& edge = tree.edges[std::size_t(e)];
      const auto lower = std::size_t(edge.second);
      parent[lower] = edge.first;
      length[lower] = tree.lengths[std::size_t(e)];
      group[lower] = e / 2 + 1;  // join k owns edges 2k - 1 and 2k; the last edge is group n - 1
    }
  }
};

// One bit per pair (i, j), i < j, of the clusters at most one path node apart, a row per i.
class PairRows {
 public:
  explicit PairRows(std::int32_t n)
      : words_((std::size_t(n) + 64) / 64), bits_((std::size_t(n) + 1) * words_, 0), count_(std::size_t(n) + 1, 0) {}

  void set(std::int32_t i, std::int32_t j) {
    std::uint64_t& word = rows()(j / 64, i);
    const std::uint64_t bit = std::uint64_t{1} << (j % 64);
    if ((word & bit) != 0) return;
    word |= bit;
    ++count_[std::size_t(i)];
  }
  void clear(std::int32_t i, std::int32_t j) {
    rows()(j / 64, i) &= ~(std::uint64_t{1} << (j % 64));
    --count_[std::size_t(i)];
  }
  bool empty(std::int32_t i) const { return count_[std::size_t(i)] == 0; }
  // The first j >= from in row i, or 0.
  std::int32_t next(std::int32_t i, std::int32_t from) const {
    const std::uint64_t* row = rows().column(i).data();
    std::size_t w = std::size_t(from) / 64;
    if (w >= words_) return 0;
    std::uint64_t word = row[w] & (~std::uint64_t{0} << (from % 64));
    while (word == 0) {
      if (++w == words_) return 0;
      word = row[w];
    }
    return std::int32_t(w * 64 + std::size_t(std::countr_zero(word)));
  }

 private:
  // Row i's words as column i of a words x (n + 1) view.
  ColumnMajorView<std::uint64_t> rows() { return {bits_.data(), Index(words_), Index(count_.size())}; }
  ConstColumnMajorView<std::uint64_t> rows() const { return {bits_.data(), Index(words_), Index(count_.size())}; }

  std::size_t words_;
  std::vector<std::uint64_t> bits_;
  std::vector<std::int32_t> count_;
};

}  // namespace

LargestTreeDistance WithinTreeDistances(const JoinedTree& tree, std::span<float> d,
                                        std::span<std::int32_t> pathNodes) {
  const std::int32_t n = tree.n;
  const ParentChains chains(tree);
  const std::int32_t* parent = chains.parent.data();
  const float* length = chains.length.data();
  const std::int32_t* group = chains.group.data();
  LargestTreeDistance largest;
  for (std::int32_t i = 1; i < n; ++i) {
    for (std::int32_t j = i + 1; j <= n; ++j) {
      std::int32_t a = i, b = j, crossed = 0;
      float s = 0.0f;
      while (a != b) {
        const std::int32_t ga = group[a], gb = group[b];
        const std::int32_t g = std::min(ga, gb);
        if (g == kNoGroup) break;  // two roots: not a tree (never from a joining)
        if (ga == g) {
          s = s + length[a];
          a = parent[a];
          ++crossed;
        }
        if (gb == g) {
          s = s + length[b];
          b = parent[b];
          ++crossed;
        }
      }
      d[at(i, j)] = s;
      pathNodes[at(i, j)] = crossed - 1;
      if (s > largest.distance) largest = {s, i, j};
    }
  }
  return largest;
}

std::vector<std::int8_t> RootAtMidpoint(std::span<const float> d, std::int32_t n,
                                        const LargestTreeDistance& largest,
                                        std::span<std::int32_t> pathNodes) {
  std::vector<std::int8_t> side(std::size_t(n) + 1, 0);
  for (std::int32_t m = 1; m <= n; ++m) {
    side[std::size_t(m)] = d[at(m, largest.first)] >= d[at(m, largest.second)] ? 1 : 0;
  }
  for (std::int32_t i = 1; i < n; ++i) {
    for (std::int32_t j = i + 1; j <= n; ++j) {
      if (side[std::size_t(i)] != side[std::size_t(j)]) ++pathNodes[at(i, j)];
    }
  }
  return side;
}

void RootOnOutgroupEdge(std::int32_t n, std::int32_t outgroup, std::span<std::int32_t> pathNodes) {
  for (std::int32_t m = 1; m <= n; ++m) {
    if (m != outgroup) ++pathNodes[at(m, outgroup)];
  }
}

FusionResult FuseClusters(std::span<std::int32_t> pathNodes, std::int32_t n, MergeMatrix& merge) {
  FusionResult result;
  std::vector<float> weight(std::size_t(n) + 1, 1.0f);
  PairRows rows(n);
  for (std::int32_t i = 1; i < n; ++i) {
    for (std::int32_t j = i + 1; j <= n; ++j) {
      if (pathNodes[at(i, j)] <= 1) rows.set(i, j);
    }
  }
  std::int32_t c = 0;
  while (c < n - 1) {
    const std::int32_t before = c;
    for (std::int32_t i = 1; i < n; ++i) {
      if (weight[std::size_t(i)] == 0.0f || rows.empty(i)) continue;
      for (std::int32_t j = rows.next(i, i + 1); j != 0; j = rows.next(i, j + 1)) {
        rows.clear(i, j);
        float& wi = weight[std::size_t(i)];
        float& wj = weight[std::size_t(j)];
        if (wj == 0.0f) continue;  // absorbed since it came within reach
        ++c;
        merge.row(c) = MergeRow{i, j, std::int32_t(wi), std::int32_t(wj)};
        wi = wi + wj;
        wj = 0.0f;
        // Every count to i drops by one: pairs that come within reach join the lists, those
        // behind the scan of this pass to be met in the next, as the full scan meets them.
        for (std::int32_t m = 1; m <= n; ++m) {
          if (m == i || weight[std::size_t(m)] == 0.0f) continue;
          if (--pathNodes[at(m, i)] <= 1) rows.set(std::min(m, i), std::max(m, i));
        }
      }
    }
    if (c == before && c < n - 1) {
      result.status = FusionStatus::Stalled;
      break;
    }
  }
  result.fusions = c;
  return result;
}

void MidpointLevels(std::span<const float> d, const LargestTreeDistance& largest,
                    std::span<const std::int8_t> side, MergeMatrix& merge, std::span<float> leafLevels) {
  const std::int32_t n = merge.objectCount;
  const float m = largest.distance;
  merge.level(n - 1) = m / 2.0f;
  for (std::int32_t x = 1; x <= n; ++x) {
    const std::int32_t end = side[std::size_t(x)] == 0 ? largest.second : largest.first;
    leafLevels[std::size_t(x - 1)] = m - d[at(x, end)];
  }
  for (std::int32_t k = 1; k <= n - 2; ++k) {
    const MergeRow& r = merge.row(k);
    merge.level(k) = (leafLevels[std::size_t(r.first - 1)] + leafLevels[std::size_t(r.second - 1)] +
                      d[at(r.first, r.second)]) /
                     2.0f;
  }
}

std::int32_t FarthestFromOutgroup(std::span<const float> d, std::int32_t n, std::int32_t outgroup) {
  float largest = 0.0f;
  std::int32_t farthest = 0;
  for (std::int32_t m = 1; m <= n; ++m) {
    if (d[at(m, outgroup)] > largest) {
      largest = d[at(m, outgroup)];
      farthest = m;
    }
  }
  return farthest;
}

void OutgroupLevels(std::span<const float> d, const JoinedTree& tree, std::int32_t outgroup,
                    std::int32_t farthest, MergeMatrix& merge, std::span<float> leafLevels) {
  const std::int32_t n = merge.objectCount;
  const auto leaf = [&](std::int32_t m) -> float& { return leafLevels[std::size_t(m - 1)]; };
  leaf(farthest) = 0.0f;
  for (std::int32_t m = 1; m <= n; ++m) {
    if (m != farthest && m != outgroup) leaf(m) = d[at(farthest, outgroup)] - d[at(m, outgroup)];
  }
  for (std::int32_t k = 1; k <= n - 2; ++k) {
    const MergeRow& r = merge.row(k);
    merge.level(k) = (leaf(r.first) + leaf(r.second) + d[at(r.first, r.second)]) / 2.0f;
  }
  merge.level(n - 1) = merge.level(n - 2);
  float edge = 0.0f;
  for (std::size_t e = 0; e < tree.edges.size(); ++e) {
    if (tree.edges[e].first == outgroup || tree.edges[e].second == outgroup) {
      edge = tree.lengths[e];
      break;
    }
  }
  const float root = merge.level(n - 1);
  if (root >= edge) {
    leaf(outgroup) = root - edge;
  } else {
    const float raise = edge - root;
    for (std::int32_t k = 1; k <= n - 1; ++k) merge.level(k) = merge.level(k) + raise;
    for (std::int32_t m = 1; m <= n; ++m) leaf(m) = leaf(m) + raise;
    leaf(outgroup) = 0.0f;
  }
}

void RootedTreeDistances(const MergeMatrix& merge, std::span<const float> leafLevels,
                         std::span<float> d) {
  const std::int32_t n = merge.objectCount;
  std::fill(d.begin(), d.end(), 0.0f);
  // The members of each cluster, as a list from its keeper.
  std::vector<std::int32_t> next(std::size_t(n) + 1, 0), last(std::size_t(n) + 1);
  for (std::int32_t x = 1; x <= n; ++x) last[std::size_t(x)] = x;
  for (std::int32_t k = 1; k <= n - 1; ++k) {
    const MergeRow& r = merge.row(k);
    const float twice = 2.0f * merge.level(k);
    for (std::int32_t i = r.first; i != 0; i = next[std::size_t(i)]) {
      for (std::int32_t j = r.second; j != 0; j = next[std::size_t(j)]) {
        const std::int32_t lo = std::min(i, j), hi = std::max(i, j);
        d[at(lo, hi)] = twice - leafLevels[std::size_t(lo - 1)] - leafLevels[std::size_t(hi - 1)];
      }
    }
    next[std::size_t(last[std::size_t(r.first)])] = r.second;
    last[std::size_t(r.first)] = last[std::size_t(r.second)];
  }
}

}  // namespace kv

// TIRVEC's computing steps the direct way: every access through SemimatrixPosition, every loop as
// the steps state it.
#include "literal_tirvec.h"

#include <vector>

#include "literal_tree_layout.h"
#include "packed_triangle.h"

namespace kv::reference {

namespace {

// Objects count from 1 and the span from 0, hence the - 1. Callers pass the pair in either order,
// as in at(d, p, m) with m on either side of p, and write through the reference.
template <typename T>
T& at(std::span<T> packed, std::int32_t i, std::int32_t j) {
  return packed[std::size_t(SemimatrixPosition(i, j) - 1)];
}

}  // namespace

// Works on a copy, so the caller's semimatrix is left as it was. Positions never move: a join
// keeps p for the new node and retires q. Needs n >= 3, since r = 2 would make the criterion
// divide by zero.
JoiningResult neighbourJoiningLiteral(std::span<const float> input, std::int32_t n) {
  std::vector<float> work(input.begin(), input.end());
  const std::span<float> d(work);
  JoiningResult result;
  JoinedTree& tree = result.tree;
  tree.n = n;
  std::vector<float> rowSum(std::size_t(n) + 1), weight(2 * std::size_t(n) + 1, 0.0f);
  std::vector<std::int32_t> label(std::size_t(n) + 1);
  for (std::int32_t i = 1; i <= n; ++i) {
    label[std::size_t(i)] = i;
    weight[std::size_t(i)] = 1.0f;
  }
  // The weight doubles as the activity flag: it starts at 1, p takes the sum at a join, and q
  // drops to 0.
  const auto active = [&](std::int32_t i) { return weight[std::size_t(i)] >= 1.0f; };
  // Each active pair is visited once and added to both its rows. Row x still receives its terms
  // with the partner ascending: first the pairs (i, x) with i < x, then (x, j). That order fixes
  // the rounding, so changing it could break bitwise agreement with the fast form.
  const auto sumRows = [&] {
    for (std::int32_t i = 1; i <= n; ++i) rowSum[std::size_t(i)] = 0.0f;
    for (std::int32_t i = 1; i <= n; ++i) {
      if (!active(i)) continue;
      for (std::int32_t j = i + 1; j <= n; ++j) {
        if (!active(j)) continue;
        rowSum[std::size_t(i)] = rowSum[std::size_t(i)] + at(d, i, j);
        rowSum[std::size_t(j)] = rowSum[std::size_t(j)] + at(d, i, j);
      }
    }
  };
  sumRows();
  float r = float(n);
  for (std::int32_t k = 1;; ++k) {
    float least = kCriterionStart;
    std::int32_t p = 0, q = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
      if (!active(i)) continue;
      for (std::int32_t j = i + 1; j <= n; ++j) {
        if (!active(j)) continue;
        const float c = at(d, i, j) - (rowSum[std::size_t(i)] + rowSum[std::size_t(j)]) / (r - 2.0f);
        // Strictly less, so the first of equal pairs stays. With four objects all at distance 2,
        // each row sum is 6, each criterion is 2 - 12 / 2 = -4, and (1, 2) wins.
        if (c < least) {
          least = c;
          p = i;
          q = j;
        }
      }
    }
    // Positions start at 1, so 0 means no criterion fell below the start value. The edges of
    // earlier joins stay in the result.
    if (p == 0) {
      result.status = JoiningStatus::NoPairChosen;
      result.failedJoin = k;
      return result;
    }
    const float dpq = at(d, p, q);
    // For d(1, 2) = 3, d(1, 3) = 4, d(2, 3) = 5 the row sums are 7, 8, 9 and r = 3: bp = 1.5 + (7
    // - 8) / 2 = 1 and bq = 2.
    const float bp = dpq / 2.0f + (rowSum[std::size_t(p)] - rowSum[std::size_t(q)]) / (2.0f * (r - 2.0f));
    const float bq = dpq - bp;
    tree.total = tree.total + (bp + bq);
    tree.edges.push_back({n + k, label[std::size_t(p)]});
    tree.lengths.push_back(bp);
    tree.edges.push_back({n + k, label[std::size_t(q)]});
    tree.lengths.push_back(bq);
    // Only after both edges are stored, because they need the old labels.
    label[std::size_t(p)] = label[std::size_t(q)] = n + k;
    for (std::int32_t m = 1; m <= n; ++m) {
      if (!active(m) || m == p || m == q) continue;
      // Skipping m = q keeps d(p, q) unchanged throughout the loop. In the example above, d(1, 3)
      // becomes (4 + 5 - 3) / 2 = 3.
      at(d, p, m) = (at(d, p, m) + at(d, q, m) - at(d, p, q)) / 2.0f;
    }
    weight[std::size_t(p)] = weight[std::size_t(p)] + weight[std::size_t(q)];
    weight[std::size_t(q)] = 0.0f;
    r = r - 1.0f;
    // Two positions are left after n - 2 joins; their edge needs no criterion and no row sums.
    if (r <= 2.0f) break;
    sumRows();
  }
  std::int32_t p = 0, q = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    if (!active(i)) continue;
    if (p == 0) {
      p = i;
    } else if (q == 0) {
      q = i;
    }
  }
  tree.total = tree.total + at(d, p, q);
  tree.edges.push_back({label[std::size_t(p)], label[std::size_t(q)]});
  tree.lengths.push_back(at(d, p, q));
  return result;
}

// Both ends of a pair climb towards each other through the joins in ascending order. One pass is
// enough, because a node made by join g can be the `second` of later edges only. With edges (4,
// 1), (4, 2), (4, 3), the pair (1, 3) moves 1 to 4 at join 1 and 3 to 4 at the last edge.
LargestTreeDistance withinTreeDistancesLiteral(const JoinedTree& tree, std::span<float> d,
                                               std::span<std::int32_t> pathNodes) {
  const std::int32_t n = tree.n;
  LargestTreeDistance largest;
  for (std::int32_t i = 1; i < n; ++i) {
    for (std::int32_t j = i + 1; j <= n; ++j) {
      std::int32_t a = i, b = j;
      float s = 0.0f;
      at(pathNodes, i, j) = 0;
      for (std::int32_t g = 1; g <= n - 1; ++g) {
        // Join g's two edges, or the last edge as a group of its own.
        const std::size_t first = g <= n - 2 ? std::size_t(2 * g - 2) : std::size_t(2 * n - 4);
        const std::size_t last = g <= n - 2 ? first + 1 : first;
        const std::int32_t upper = tree.edges[first].first;
        // End a steps before end b; the order of these additions decides how s is rounded.
        for (std::size_t e = first; e <= last; ++e) {
          if (tree.edges[e].second == a) {
            s = s + tree.lengths[e];
            a = upper;
            ++at(pathNodes, i, j);
            break;
          }
        }
        for (std::size_t e = first; e <= last; ++e) {
          if (tree.edges[e].second == b) {
            s = s + tree.lengths[e];
            b = upper;
            ++at(pathNodes, i, j);
            break;
          }
        }
        if (a == b) break;
      }
      at(d, i, j) = s;
      // The count so far is of edges; the nodes strictly between the two objects are one fewer.
      --at(pathNodes, i, j);
      // Of equally long paths, the first pair in scan order is kept.
      if (s > largest.distance) largest = {s, i, j};
    }
  }
  return largest;
}

// A cluster goes by its lowest object, and its weight is its number of objects, 0 once absorbed.
// Passes repeat because a fusion can bring i within one node of a j already passed over.
FusionResult fuseClustersLiteral(std::span<std::int32_t> pathNodes, std::int32_t n, MergeMatrix& merge) {
  FusionResult result;
  std::vector<float> weight(std::size_t(n) + 1, 1.0f);
  std::int32_t c = 0;
  do {
    const std::int32_t before = c;
    for (std::int32_t i = 1; i <= n - 1; ++i) {
      if (weight[std::size_t(i)] == 0.0f) continue;
      for (std::int32_t j = i + 1; j <= n; ++j) {
        if (weight[std::size_t(j)] == 0.0f) continue;
        if (at(pathNodes, i, j) <= 1) {
          ++c;
          // Recorded before the weights change, so the row holds both cluster sizes as they were.
          merge.row(c) = MergeRow{i, j, std::int32_t(weight[std::size_t(i)]), std::int32_t(weight[std::size_t(j)])};
          weight[std::size_t(i)] = weight[std::size_t(i)] + weight[std::size_t(j)];
          weight[std::size_t(j)] = 0.0f;
          // The absorbed node no longer lies on any path from i. The effect is immediate: with
          // counts 1 for (1, 2) and 2 for (1, 3), fusing 1 and 2 lowers the latter to 1, and 3 is
          // fused in the same pass.
          for (std::int32_t m = 1; m <= n; ++m) --at(pathNodes, m, i);
        }
      }
    }
    // A pass without a fusion changes no count, so repeating it would loop forever.
    if (c == before && c < n - 1) {
      result.status = FusionStatus::Stalled;
      break;
    }
  } while (c < n - 1);
  result.fusions = c;
  return result;
}

// Follows each pair through the merge rows to the one where their clusters meet. With leaf levels
// 8, 8, 0 and rows (1, 2), (1, 3) both at level 9, object 2 is replaced by 1 at row 1, and d(2, 3)
// = 18 - 8 - 0 = 10.
void rootedTreeDistancesLiteral(const MergeMatrix& merge, std::span<const float> leafLevels,
                                std::span<float> d) {
  const std::int32_t n = merge.objectCount;
  for (float& v : d) v = 0.0f;
  for (std::int32_t i = 1; i < n; ++i) {
    for (std::int32_t j = i + 1; j <= n; ++j) {
      std::int32_t a = i, b = j;
      for (std::int32_t k = 1; k <= n - 1; ++k) {
        const MergeRow& r = merge.row(k);
        // Tested before the replacements below, which would otherwise turn both ends into the same
        // object and hide the meeting. Either order can occur: for the pair (2, 3), a row (1, 3)
        // leaves a = 2 and b = 1.
        if ((r.first == a && r.second == b) || (r.first == b && r.second == a)) {
          at(d, i, j) = 2.0f * merge.level(k) - leafLevels[std::size_t(i - 1)] - leafLevels[std::size_t(j - 1)];
          break;
        }
        if (r.second == a) a = r.first;
        if (r.second == b) b = r.first;
      }
    }
  }
}

const TirvecKernels kLiteralTirvecKernels = {neighbourJoiningLiteral, withinTreeDistancesLiteral,
                                             fuseClustersLiteral, rootedTreeDistancesLiteral,
                                             layoutTreeLiteral};

}  // namespace kv::reference

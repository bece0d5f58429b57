// Neighbour joining of a dissimilarity semimatrix into an unrooted binary tree with branch lengths.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tree_layout.h"

namespace kv {

// The unrooted tree of n objects. Nodes 1..n are the objects and node n + k the one made by join
// k (k = 1..n-2). Edges, in the order they arise: join k gives edges 2k - 1 and 2k (the new node
// as `first`, then the node at the lower and at the higher position joined as `second`); edge
// 2n - 3 is the last edge, between the nodes at the first and second of the two positions left.
// lengths[e] belongs to edges[e]; negative lengths stand as computed.
struct JoinedTree {
  std::int32_t n = 0;
  std::vector<TreeEdge> edges;
  std::vector<float> lengths;
  float total = 0.0f;  // the single-precision sum: b_p + b_q of each join, then the last edge

  std::int32_t nodeCount() const { return 2 * n - 2; }
  const TreeEdge& lastEdge() const { return edges.back(); }
  float lastLength() const { return lengths.back(); }
};

enum class JoiningStatus {
  Ok,
  NoPairChosen,  // no pair had a criterion below the start of the running minimum (3.0E23)
};

struct JoiningResult {
  JoiningStatus status = JoiningStatus::Ok;
  std::int32_t failedJoin = 0;  // the join (from 1) at which no pair was chosen
  JoinedTree tree;
  bool ok() const { return status == JoiningStatus::Ok; }
};

// The start of the running minimum of the criterion: a pair is chosen only below it.
inline constexpr float kCriterionStart = 3.0E23f;

// Joins the n >= 3 objects of the packed semimatrix `d` (SemimatrixPosition(i, j) - 1 holds
// d(i, j); the diagonal is never read). Every join chooses, among the active positions i < j in
// scan order, the first pair with the least criterion d(i, j) - (R(i) + R(j)) / (r - 2), where
// R(x) is the single-precision sum of d(x, m) over the active m != x, m ascending, and r the
// number of active positions; the chosen pair (p, q) gets the branch lengths
// b_p = d(p, q) / 2 + (R(p) - R(q)) / (2 (r - 2)) and b_q = d(p, q) - b_p, and position p takes
// the new node with d(p, m) = (d(p, m) + d(q, m) - d(p, q)) / 2. Every value is rounded to single
// precision as it is stored, so the result is the same bit for bit as that of the direct form.
//
// The working values are held as a full matrix, rows and columns in position order, whose
// inactive positions are squeezed out from time to time; the row sums are added across rows (for
// each m in turn, to every row at once) and the criterion is scanned several columns at a time.
JoiningResult NeighbourJoining(std::span<const float> d, std::int32_t n);

// Bytes NeighbourJoining holds beside its input for n objects (saturating).
std::uint64_t NeighbourJoiningWorkspaceBytes(std::int32_t n);

}  // namespace kv

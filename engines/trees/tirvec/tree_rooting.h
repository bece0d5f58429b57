// Rooting of a neighbour-joining tree: within-tree distances, the root at the midpoint or on the
// outgroup's edge, the fusions and levels of the rooted additive tree and its path lengths.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "merge_matrix.h"
#include "neighbour_joining.h"

namespace kv {

// Every packed argument below holds n(n+1)/2 values of the n objects, SemimatrixPosition(i, j) - 1
// holding the value of objects i and j.

// The first pair (i < j, scan order) at the largest within-tree distance M; first = second = 0
// and M = 0 when no distance is positive.
struct LargestTreeDistance {
  float distance = 0.0f;
  std::int32_t first = 0;
  std::int32_t second = 0;
};

// Replaces the off-diagonal values of `d` by the path lengths of the tree and fills `pathNodes`
// with the number of internal nodes on each path (the diagonals are left alone). Each path length
// is the single-precision sum of its edges in the order two walkers climbing from the two objects
// meet them: the joins in the order they were made, the first object's edge before the second's
// within a join, the last edge last. Each pair walks only its two parent chains.
LargestTreeDistance WithinTreeDistances(const JoinedTree& tree, std::span<float> d,
                                        std::span<std::int32_t> pathNodes);

// Midpoint rooting: side 1 for every object m with d(m, m1) >= d(m, m2) (the diagonal of `d`
// counts), 0 otherwise; every pair across the two sides gets one path node more.
std::vector<std::int8_t> RootAtMidpoint(std::span<const float> d, std::int32_t n,
                                        const LargestTreeDistance& largest,
                                        std::span<std::int32_t> pathNodes);

// Outgroup rooting: every pair with the outgroup o (1..n) gets one path node more.
void RootOnOutgroupEdge(std::int32_t n, std::int32_t outgroup, std::span<std::int32_t> pathNodes);

enum class FusionStatus {
  Ok,
  Stalled,  // a full pass fused nothing while more than one cluster remained
};

struct FusionResult {
  FusionStatus status = FusionStatus::Ok;
  std::int32_t fusions = 0;  // rows filled
  bool ok() const { return status == FusionStatus::Ok; }
};

// The fusions of the rooted tree, in passes: i = 1..n-1 and j = i+1..n over the clusters still
// held (a cluster is known by its smallest object), fusing i and j when they are at most one path
// node apart; the fused cluster keeps i, every count to it drops by one, and the scan of row i
// goes on. Rows (i, j, size of i, size of j) go to merge.rows in the order found (levels are left
// alone). Each pass visits only the pairs already at most one node apart, kept in per-row lists
// that a fusion refreshes from the fused cluster's counts: the same pairs in the same order as
// the full scan, in O(n^2) time over all passes. `pathNodes` is changed.
FusionResult FuseClusters(std::span<std::int32_t> pathNodes, std::int32_t n, MergeMatrix& merge);

// The fusion levels and leaf levels of a midpoint root: the root at M / 2, each object at M less
// its distance from the far end of the longest path on the other side, each other fusion at
// (l(a) + l(b) + d(a, b)) / 2.
void MidpointLevels(std::span<const float> d, const LargestTreeDistance& largest,
                    std::span<const std::int8_t> side, MergeMatrix& merge, std::span<float> leafLevels);

// The object f farthest from the outgroup (first of the largest d(m, o) > 0, m = 1..n, the
// diagonal included); 0 when none is at a positive distance.
std::int32_t FarthestFromOutgroup(std::span<const float> d, std::int32_t n, std::int32_t outgroup);

// The levels of an outgroup root: f at 0, every other object at d(f, o) - d(m, o), each fusion but
// the last at (l(a) + l(b) + d(a, b)) / 2, the root at the level of the fusion before it, the
// outgroup its own edge below the root; when that edge reaches below 0, every level is raised so
// that the outgroup stands at 0.
void OutgroupLevels(std::span<const float> d, const JoinedTree& tree, std::int32_t outgroup,
                    std::int32_t farthest, MergeMatrix& merge, std::span<float> leafLevels);

// The path lengths of the drawn rooted tree into `d` (zeros first, diagonal 0): for the objects i
// < j first brought together by row k, 2 H(k) - l(i) - l(j). Each row sets the pairs across its two
// clusters, O(n^2) in all.
void RootedTreeDistances(const MergeMatrix& merge, std::span<const float> leafLevels,
                         std::span<float> d);

}  // namespace kv

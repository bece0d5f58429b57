// TIRVEC's computing steps written the direct way, loop for loop, on the packed semimatrix: the
// yardstick for the fast forms.
#pragma once

#include <cstdint>
#include <span>

#include "tirvec_run.h"

namespace kv::reference {

// Same contracts as NeighbourJoining, WithinTreeDistances, FuseClusters and RootedTreeDistances.
// The joining recomputes every row sum from all pairs after each join (O(n^3)); each within-tree
// walk visits every join; each fusion pass scans every pair; each rooted distance walks every row.
JoiningResult neighbourJoiningLiteral(std::span<const float> d, std::int32_t n);
LargestTreeDistance withinTreeDistancesLiteral(const JoinedTree& tree, std::span<float> d,
                                               std::span<std::int32_t> pathNodes);
FusionResult fuseClustersLiteral(std::span<std::int32_t> pathNodes, std::int32_t n, MergeMatrix& merge);
void rootedTreeDistancesLiteral(const MergeMatrix& merge, std::span<const float> leafLevels,
                                std::span<float> d);

// The direct forms together, with the direct tree layout.
extern const TirvecKernels kLiteralTirvecKernels;

}  // namespace kv::reference

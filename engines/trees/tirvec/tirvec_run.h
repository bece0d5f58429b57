// The computation of one TIRVEC run: the joining, then the unrooted layout or the rooted tree, as a
// result that tirvec_report.h writes out. The kernels are passed in so that tests can run the
// direct forms through the same steps.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "merge_matrix.h"
#include "neighbour_joining.h"
#include "tree_layout.h"
#include "tree_rooting.h"

namespace kv {

// The computing steps whose fast and direct forms must agree bit for bit.
struct TirvecKernels {
  JoiningResult (*join)(std::span<const float> d, std::int32_t n);
  LargestTreeDistance (*withinTree)(const JoinedTree& tree, std::span<float> d,
                                    std::span<std::int32_t> pathNodes);
  FusionResult (*fuse)(std::span<std::int32_t> pathNodes, std::int32_t n, MergeMatrix& merge);
  void (*rootedDistances)(const MergeMatrix& merge, std::span<const float> leafLevels,
                          std::span<float> d);
  TreeLayoutResult (*layout)(std::int32_t n, std::span<const TreeEdge> edges,
                             std::span<const float> lengths, TreeLayoutOptions options,
                             const TreeLayoutOutput& out);
};

// The forms the engine uses.
extern const TirvecKernels kTirvecKernels;

struct TirvecSettings {
  std::int32_t n = 0;
  std::int32_t treeFormat = 0;       // 0 unrooted, 1 midpoint root, 2 outgroup root
  std::int32_t outgroup = 0;         // 1..n with format 2
  std::int32_t distancesOption = 0;  // 1 or more writes the within-tree distances (formats 1, 2)
  std::int32_t branchOrder = 0;      // passed to the additive tree diagram
  std::string title;
};

// What a joining gives: the tree as joined (the join table's lengths, negative ones as they
// stand); then, unrooted, the lengths as drawn (negative ones as 0) and the layout; rooted, the
// largest within-tree distance, the fusions with their levels and each object's level. `stop`
// names the step that could not be done: the results of the steps before it are filled in.
enum class JoiningStop { None, NoPairJoined, NoLayout, NoMidpoint, NoOutgroupDistance, NoFusion };

struct NeighbourJoiningResult {
  JoiningStop stop = JoiningStop::None;
  JoiningResult joined;
  // Unrooted format.
  std::vector<float> drawnLengths;
  TreeLayoutResult laid;
  std::vector<std::int32_t> path, column, row;
  std::vector<float> x, y;
  // Rooted formats.
  LargestTreeDistance largest;
  FusionResult fused;
  MergeMatrix merge;
  std::vector<float> leafLevels;
};

// Whether a run writes the within-tree distance file: a rooted format with the option 1 or more.
bool writesWithinTreeDistances(const TirvecSettings& settings);

// The joining of the packed semimatrix `d` of settings.n >= 3 objects with finite values, then the
// unrooted layout or the rooted tree, up to the first step that cannot be done. Its off-diagonal
// values are overwritten: for a rooted format that writes them they end as the within-tree
// distances of the rooted tree.
NeighbourJoiningResult joinNeighbours(const TirvecSettings& settings, std::vector<float>& d,
                                      const TirvecKernels& kernels = kTirvecKernels);

// The memory the run holds beside the semimatrix of n objects at its largest, for a tree format.
std::uint64_t neighbourJoiningRunBytes(std::int32_t n, std::int32_t treeFormat);

}  // namespace kv

// One TIRVEC run after its report head: joining, then the unrooted layout or the rooted tree, with
// every report block and result file; the kernels are passed in so that tests can run the direct
// forms through the same steps.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "merge_matrix.h"
#include "neighbour_joining.h"
#include "record_sink.h"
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

// Where a run writes: the window, the window and the report, and the result files, each opened
// when it is written and closed when complete.
class TirvecOutput {
 public:
  virtual ~TirvecOutput() = default;
  virtual RecordSink& console() = 0;
  virtual RecordSink& both() = 0;
  virtual RecordSink& openTreeFile() = 0;
  virtual void closeTreeFile() = 0;
  virtual RecordSink& openDistanceFile() = 0;
  virtual void closeDistanceFile() = 0;
};

// The steps after the report head, on the packed semimatrix `d` of settings.n >= 3 objects with
// finite values (its off-diagonal values are overwritten). `labels` holds n labels or none.
// Throws EngineError, after the report lines written so far, when the tree cannot be built or
// rooted: no pair to join, no positive within-tree distance for a midpoint, no object at a
// positive distance from the outgroup, or a fusion pass that fuses nothing.
void runNeighbourJoining(const TirvecSettings& settings, std::vector<float>& d,
                         std::span<const std::string> labels, TirvecOutput& output,
                         const TirvecKernels& kernels = kTirvecKernels);

// The memory the run holds beside the semimatrix of n objects at its largest, for a tree format.
std::uint64_t neighbourJoiningRunBytes(std::int32_t n, std::int32_t treeFormat);

}  // namespace kv

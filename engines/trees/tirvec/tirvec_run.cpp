// The computation of a TIRVEC run between the report head and the success marker: the joining and
// its tree as a result, and the memory they hold.
#include "tirvec_run.h"

#include <algorithm>

#include "byte_counts.h"
#include "packed_triangle.h"

namespace kv {

// Joins the objects into a tree, then either lays that tree out on the plane or roots it, and
// gathers everything in one NeighbourJoiningResult. joinNeighbours picks the branch by tree format
// and calls the heavy steps through a kernel table, whose entries here are matched to the struct's
// members by position. A step that cannot be done sets `stop` and ends the run with the earlier
// results kept. The semimatrix `d` is shared working storage when rooting: path lengths replace
// the input, and the rooted tree's distances may replace those.
const TirvecKernels kTirvecKernels = {NeighbourJoining, WithinTreeDistances, FuseClusters,
                                      RootedTreeDistances, LayoutTree};

namespace {

void layOutUnrootedTree(NeighbourJoiningResult& r, const TirvecKernels& kernels) {
  const JoinedTree& tree = r.joined.tree;
  const std::int32_t nodes = tree.nodeCount();
  // Negative branch lengths are drawn as 0, on the longest path and in the branches alike.
  r.drawnLengths = tree.lengths;
  for (float& length : r.drawnLengths) {
    if (length < 0.0f) length = 0.0f;
  }
  const auto count = std::size_t(nodes);
  r.path.assign(count, 0);
  r.column.assign(count, 0);
  r.row.assign(count, 0);
  r.x.assign(count, 0.0f);
  r.y.assign(count, 0.0f);
  // The kernel writes through spans of these vectors, so they must have their full size, one entry
  // per node, before this call.
  r.laid = kernels.layout(nodes, tree.edges, r.drawnLengths, kUnrootedTreeLayout, {r.path, r.column, r.row, r.x, r.y});
  if (!r.laid.ok()) r.stop = JoiningStop::NoLayout;
}

void rootTree(const TirvecSettings& s, NeighbourJoiningResult& r, std::vector<float>& d,
              const TirvecKernels& kernels) {
  const std::int32_t n = s.n;
  const JoinedTree& tree = r.joined.tree;
  r.merge = MergeMatrix(n);
  r.leafLevels.assign(std::size_t(n), 0.0f);
  std::vector<std::int8_t> side;
  std::int32_t farthest = 0;
  {
    // The path node counts are as large as a semimatrix, 10 values for 4 objects, so this block
    // frees them before the levels are computed. The kernel fills them, the rooting step raises
    // those that cross the root, and the fusion then uses them up.
    std::vector<std::int32_t> pathNodes(std::size_t(packedLength(n)), 0);
    r.largest = kernels.withinTree(tree, d, pathNodes);
    if (s.treeFormat == 1) {
      if (r.largest.first == 0) {
        r.stop = JoiningStop::NoMidpoint;
        return;
      }
      side = RootAtMidpoint(d, n, r.largest, pathNodes);
    } else {
      // Tested before the fusions because the outgroup levels are measured from this object, which
      // must exist.
      farthest = FarthestFromOutgroup(d, n, s.outgroup);
      if (farthest == 0) {
        r.stop = JoiningStop::NoOutgroupDistance;
        return;
      }
      RootOnOutgroupEdge(n, s.outgroup, pathNodes);
    }
    r.fused = kernels.fuse(pathNodes, n, r.merge);
    if (!r.fused.ok()) {
      r.stop = JoiningStop::NoFusion;
      return;
    }
  }
  if (s.treeFormat == 1) {
    MidpointLevels(d, r.largest, side, r.merge, r.leafLevels);
  } else {
    OutgroupLevels(d, tree, s.outgroup, farthest, r.merge, r.leafLevels);
  }
  // This has to come last: the level functions above read the path lengths in `d`, which this call
  // overwrites.
  if (writesWithinTreeDistances(s)) kernels.rootedDistances(r.merge, r.leafLevels, d);
}

}  // namespace

bool writesWithinTreeDistances(const TirvecSettings& s) { return s.treeFormat != 0 && s.distancesOption >= 1; }

NeighbourJoiningResult joinNeighbours(const TirvecSettings& s, std::vector<float>& d, const TirvecKernels& kernels) {
  NeighbourJoiningResult r;
  r.joined = kernels.join(d, s.n);
  if (!r.joined.ok()) {
    r.stop = JoiningStop::NoPairJoined;
  } else if (s.treeFormat == 0) {
    layOutUnrootedTree(r, kernels);
  } else {
    rootTree(s, r, d, kernels);
  }
  return r;
}

std::uint64_t neighbourJoiningRunBytes(std::int32_t n, std::int32_t treeFormat) {
  // A negative n is taken as 0, as the cast would otherwise make it a huge count.
  const auto count = std::uint64_t(std::max(n, 0));
  const std::uint64_t tree = arrayBytes(2 * count, sizeof(TreeEdge) + sizeof(float));
  std::uint64_t after = 0;
  if (treeFormat == 0) {
    // The layout's own vectors: a few dozen bytes a node.
    after = arrayBytes(2 * count, 96);
  } else {
    const std::uint64_t pathNodes = arrayBytes(std::uint64_t(packedLength(n)), sizeof(std::int32_t));
    // Mirrors the bit rows of FuseClusters: n + 1 rows of (n + 64) / 64 words. For n = 100 that is
    // 101 rows of 2 words, 1616 bytes.
    const std::uint64_t rows = arrayBytes(arrayBytes(count + 1, (count + 64) / 64), sizeof(std::uint64_t));
    after = addBytes(addBytes(pathNodes, rows), arrayBytes(count, 64));
  }
  // The joining's workspace and the later step's arrays are not held together, so only the larger
  // is added to the tree.
  return addBytes(tree, std::max(NeighbourJoiningWorkspaceBytes(n), after));
}

}  // namespace kv

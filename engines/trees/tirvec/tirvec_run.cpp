// The steps of a TIRVEC run between the report head and the success marker.
#include "tirvec_run.h"

#include <algorithm>
#include <string>

#include "additive_tree.h"
#include "engine_error.h"
#include "memory_need.h"
#include "packed_triangle.h"
#include "tirvec_report.h"

namespace kv {

const TirvecKernels kTirvecKernels = {NeighbourJoining, WithinTreeDistances, FuseClusters,
                                      RootedTreeDistances, LayoutTree};

namespace {

void layOutUnrootedTree(const TirvecSettings& s, JoinedTree& tree, TirvecOutput& output,
                        const TirvecKernels& kernels) {
  const std::int32_t nodes = tree.nodeCount();
  // Negative branch lengths are drawn as 0, on the longest path and in the branches alike.
  for (float& length : tree.lengths) {
    if (length < 0.0f) length = 0.0f;
  }
  const auto count = std::size_t(nodes);
  std::vector<std::int32_t> path(count), column(count), row(count);
  std::vector<float> x(count), y(count);
  const TreeLayoutResult laid =
      kernels.layout(nodes, tree.edges, tree.lengths, kUnrootedTreeLayout, {path, column, row, x, y});
  if (!laid.ok()) {
    throw EngineError("internal fault: the joining gave no tree of " + std::to_string(nodes) +
                      " nodes to lay out (edge " + std::to_string(laid.edge) + ")");
  }
  writeLongestPath(output.both(), path, laid.pathEdges);
  writeNodeCoordinates(output.both(), column, row, x, y);
  writeUnrootedTreeFile(output.openTreeFile(), s.title, tree, column, row, x, y);
  output.closeTreeFile();
}

void rootTree(const TirvecSettings& s, const JoinedTree& tree, std::vector<float>& d,
              std::span<const std::string> labels, TirvecOutput& output, const TirvecKernels& kernels) {
  const std::int32_t n = s.n;
  MergeMatrix merge(n);
  std::vector<float> leafLevels(std::size_t(n), 0.0f);
  LargestTreeDistance largest;
  std::vector<std::int8_t> side;
  std::int32_t farthest = 0;
  {
    std::vector<std::int32_t> pathNodes(std::size_t(semimatrixLength(n)), 0);
    largest = kernels.withinTree(tree, d, pathNodes);
    if (s.treeFormat == 1) {
      if (largest.first == 0) {
        throw EngineError(
            "no two objects lie at a positive distance in the tree: it has no midpoint to be rooted at");
      }
      writeLargestDistance(output.both(), largest);
      side = RootAtMidpoint(d, n, largest, pathNodes);
    } else {
      farthest = FarthestFromOutgroup(d, n, s.outgroup);
      if (farthest == 0) {
        throw EngineError("outgroup object " + std::to_string(s.outgroup) +
                          ": no object lies at a positive distance from it in the tree, so no level "
                          "can be measured from it");
      }
      RootOnOutgroupEdge(n, s.outgroup, pathNodes);
    }
    const FusionResult fused = kernels.fuse(pathNodes, n, merge);
    if (!fused.ok()) {
      throw EngineError("the rooted tree cannot be built: after " + std::to_string(fused.fusions) +
                        " fusions a pass over the " + std::to_string(n - fused.fusions) +
                        " clusters left fused none (negative branch lengths put the root on no single edge)");
    }
  }
  if (s.treeFormat == 1) {
    MidpointLevels(d, largest, side, merge, leafLevels);
  } else {
    OutgroupLevels(d, tree, s.outgroup, farthest, merge, leafLevels);
  }
  writeRootedTreeFile(output.openTreeFile(), s.title, merge, leafLevels);
  output.closeTreeFile();
  if (s.distancesOption >= 1) {
    kernels.rootedDistances(merge, leafLevels, d);
    writeWithinTreeDistanceFile(output.openDistanceFile(), s.title, n, d);
    output.closeDistanceFile();
  }
  PrintAdditiveTree(merge, leafLevels, 1, labels, s.branchOrder, output.console());
}

}  // namespace

void runNeighbourJoining(const TirvecSettings& s, std::vector<float>& d,
                         std::span<const std::string> labels, TirvecOutput& output,
                         const TirvecKernels& kernels) {
  JoiningResult joined = kernels.join(d, s.n);
  JoinedTree& tree = joined.tree;
  if (!joined.ok()) {
    writeJoinTable(output.both(), tree, joined.failedJoin - 1);
    throw EngineError("join " + std::to_string(joined.failedJoin) +
                      ": no pair of nodes has a criterion below 3.0E23 (dissimilarities too large or "
                      "too negative to be joined)");
  }
  writeJoinTable(output.both(), tree, s.n - 2);
  writeLastEdge(output.both(), tree);
  writeTotalLength(output.both(), tree);
  if (s.treeFormat == 0) {
    layOutUnrootedTree(s, tree, output, kernels);
  } else {
    rootTree(s, tree, d, labels, output, kernels);
  }
}

std::uint64_t neighbourJoiningRunBytes(std::int32_t n, std::int32_t treeFormat) {
  const auto count = std::uint64_t(std::max(n, 0));
  const std::uint64_t tree = arrayBytes(2 * count, sizeof(TreeEdge) + sizeof(float));
  std::uint64_t after = 0;
  if (treeFormat == 0) {
    // The layout's own vectors: a few dozen bytes a node.
    after = arrayBytes(2 * count, 96);
  } else {
    const std::uint64_t pathNodes = arrayBytes(std::uint64_t(semimatrixLength(n)), sizeof(std::int32_t));
    const std::uint64_t rows = arrayBytes(arrayBytes(count + 1, (count + 64) / 64), sizeof(std::uint64_t));
    after = addBytes(addBytes(pathNodes, rows), arrayBytes(count, 64));
  }
  return addBytes(tree, std::max(NeighbourJoiningWorkspaceBytes(n), after));
}

}  // namespace kv

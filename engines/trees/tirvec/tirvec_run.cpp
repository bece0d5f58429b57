// The steps of a TIRVEC run between the report head and the success marker: the joining and its
// tree as a result, then its report blocks, tree file and diagram.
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
    std::vector<std::int32_t> pathNodes(std::size_t(packedLength(n)), 0);
    r.largest = kernels.withinTree(tree, d, pathNodes);
    if (s.treeFormat == 1) {
      if (r.largest.first == 0) {
        r.stop = JoiningStop::NoMidpoint;
        return;
      }
      side = RootAtMidpoint(d, n, r.largest, pathNodes);
    } else {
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

void writeJoiningReport(RecordSink& both, const TirvecSettings& s, const NeighbourJoiningResult& r) {
  const JoinedTree& tree = r.joined.tree;
  if (r.stop == JoiningStop::NoPairJoined) {
    writeJoinTable(both, tree, r.joined.failedJoin - 1);
    throw EngineError("join " + std::to_string(r.joined.failedJoin) +
                      ": no pair of nodes has a criterion below 3.0E23 (dissimilarities too large or "
                      "too negative to be joined)");
  }
  writeJoinTable(both, tree, s.n - 2);
  writeLastEdge(both, tree);
  writeTotalLength(both, tree);
  switch (r.stop) {
    case JoiningStop::NoLayout:
      throw EngineError("internal fault: the joining gave no tree of " + std::to_string(tree.nodeCount()) +
                        " nodes to lay out (edge " + std::to_string(r.laid.edge) + ")");
    case JoiningStop::NoMidpoint:
      throw EngineError("no two objects lie at a positive distance in the tree: it has no midpoint to be rooted at");
    case JoiningStop::NoOutgroupDistance:
      throw EngineError("outgroup object " + std::to_string(s.outgroup) +
                        ": no object lies at a positive distance from it in the tree, so no level "
                        "can be measured from it");
    default:
      break;
  }
  if (s.treeFormat == 0) {
    writeLongestPath(both, r.path, r.laid.pathEdges);
    writeNodeCoordinates(both, r.column, r.row, r.x, r.y);
    return;
  }
  if (s.treeFormat == 1) writeLargestDistance(both, r.largest);
  if (r.stop == JoiningStop::NoFusion) {
    throw EngineError("the rooted tree cannot be built: after " + std::to_string(r.fused.fusions) +
                      " fusions a pass over the " + std::to_string(s.n - r.fused.fusions) +
                      " clusters left fused none (negative branch lengths put the root on no single edge)");
  }
}

void writeJoiningTreeFile(RecordSink& file, const TirvecSettings& s, const NeighbourJoiningResult& r) {
  if (s.treeFormat == 0) {
    writeUnrootedTreeFile(file, s.title, r.joined.tree, r.column, r.row, r.x, r.y);
  } else {
    writeRootedTreeFile(file, s.title, r.merge, r.leafLevels);
  }
}

void printJoiningDiagram(RecordSink& console, const TirvecSettings& s, NeighbourJoiningResult& r,
                         std::span<const std::string> labels) {
  if (s.treeFormat != 0) PrintAdditiveTree(r.merge, r.leafLevels, 1, labels, s.branchOrder, console);
}

std::uint64_t neighbourJoiningRunBytes(std::int32_t n, std::int32_t treeFormat) {
  const auto count = std::uint64_t(std::max(n, 0));
  const std::uint64_t tree = arrayBytes(2 * count, sizeof(TreeEdge) + sizeof(float));
  std::uint64_t after = 0;
  if (treeFormat == 0) {
    // The layout's own vectors: a few dozen bytes a node.
    after = arrayBytes(2 * count, 96);
  } else {
    const std::uint64_t pathNodes = arrayBytes(std::uint64_t(packedLength(n)), sizeof(std::int32_t));
    const std::uint64_t rows = arrayBytes(arrayBytes(count + 1, (count + 64) / 64), sizeof(std::uint64_t));
    after = addBytes(addBytes(pathNodes, rows), arrayBytes(count, 64));
  }
  return addBytes(tree, std::max(NeighbourJoiningWorkspaceBytes(n), after));
}

}  // namespace kv

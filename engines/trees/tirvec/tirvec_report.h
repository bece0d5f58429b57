// TIRVEC's report blocks and result files: head, join table, last edge and total, longest path and
// coordinates, largest within-tree distance, the unrooted and rooted tree files; and a joining's
// result written out through them, with the additive tree diagram.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "merge_matrix.h"
#include "neighbour_joining.h"
#include "record_sink.h"
#include "tirvec_run.h"
#include "tree_layout.h"
#include "tree_rooting.h"

namespace kv {

// The names of the tree formats 0..2 and of the labels flags 0..1, as the report head shows them.
std::string_view treeFormatName(std::int32_t format);
std::string_view labelsFlagEntry(std::int32_t flag);

struct TirvecHead {
  std::string title;
  std::int32_t n = 0;
  std::int32_t treeFormat = 0;
  std::int32_t outgroup = 0;
  std::int32_t labelsFlag = 0;
  std::string semimatrixFile, treeFile, labelFile, distanceFile;
};

// The banner, the title, the parameters and the four file names (each cut to 40 characters).
void writeTirvecHead(RecordSink& out, const TirvecHead& head);

// The join table: its heading, then for join k the new node, the two nodes joined and their
// branch lengths.
void writeJoinTable(RecordSink& out, const JoinedTree& tree, std::int32_t joins);
void writeLastEdge(RecordSink& out, const JoinedTree& tree);
void writeTotalLength(RecordSink& out, const JoinedTree& tree);

// The longest path (node numbers, twenty a line) and the grid and true coordinates of every node.
void writeLongestPath(RecordSink& out, std::span<const std::int32_t> path, std::int32_t pathEdges);
void writeNodeCoordinates(RecordSink& out, std::span<const std::int32_t> column,
                          std::span<const std::int32_t> row, std::span<const float> x,
                          std::span<const float> y);

// The unrooted tree file: caption and title, the node and object counts, the 2n - 3 edges (upper
// node first) and every node's grid column, grid row, X and Y.
void writeUnrootedTreeFile(RecordSink& file, std::string_view title, const JoinedTree& tree,
                           std::span<const std::int32_t> column, std::span<const std::int32_t> row,
                           std::span<const float> x, std::span<const float> y);

// " MAX. DIST. <M> BETWEEN <m1> AND <m2>" in free format.
void writeLargestDistance(RecordSink& out, const LargestTreeDistance& largest);

// The rooted additive tree file: caption and title, n, the fusion rows in the order found with
// their levels, then the level of every object.
void writeRootedTreeFile(RecordSink& file, std::string_view title, const MergeMatrix& merge,
                         std::span<const float> leafLevels);

// The within-tree distance semimatrix, rows in "(5f12.4)".
void writeWithinTreeDistanceFile(RecordSink& file, std::string_view title, std::int32_t n,
                                 std::span<const float> d);

// The report blocks after the head, to the window and the report. A joining that stopped ends
// with EngineError, after the lines written up to that step: no pair to join, no positive
// within-tree distance for a midpoint, no object at a positive distance from the outgroup, or a
// fusion pass that fuses nothing.
void writeJoiningReport(RecordSink& both, const TirvecSettings& settings, const NeighbourJoiningResult& result);

// The tree file of a joining that did not stop: the unrooted or the rooted tree.
void writeJoiningTreeFile(RecordSink& file, const TirvecSettings& settings, const NeighbourJoiningResult& result);

// The additive tree diagram of a rooted tree to the window, once its files are written (the
// branch order may swap the fusions); nothing for the unrooted format.
void printJoiningDiagram(RecordSink& console, const TirvecSettings& settings, NeighbourJoiningResult& result,
                         std::span<const std::string> labels);

}  // namespace kv

// The spanning tree's report blocks and its spanning-tree file (.mst).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record_sink.h"
#include "spanning_tree.h"

namespace kv {

// Both layouts of a tree on the plane, object i's entries at index i - 1.
struct SpanningTreeLayout {
  std::vector<std::int32_t> path;  // the longest path, P(1) to P(L+1), from its smaller-numbered end
  std::vector<std::int32_t> column;
  std::vector<std::int32_t> row;
  std::vector<float> x;
  std::vector<float> y;
};

// The plane layout of a spanning tree of n >= 2 objects (a chain on the diagonal, negative lengths
// kept in the branches). The tree must be one: built by BuildSpanningTree or read by readGivenTree.
SpanningTreeLayout layOutSpanningTree(std::int32_t n, const SpanningTree& tree);

// The STEP block: its heading, then one line per edge with the step, both objects (with their
// labels when `labels` is not empty) and the dissimilarity.
void writeSpanningTreeSteps(RecordSink& out, const SpanningTree& tree, std::span<const std::string> labels);

// The lines that announce the layout (shown in the window only).
void writePositionsNotice(RecordSink& window);

// The first records of the spanning-tree file: " Tree from " and the title, n, then the edges,
// two object numbers of seven columns a record.
void writeTreeFileEdges(RecordSink& file, std::string_view title, std::int32_t n, std::span<const TreeEdge> edges);

// The longest path, twenty objects a line.
void writeLongestPath(RecordSink& out, const SpanningTreeLayout& layout);

// The coordinate table (with labels when `labels` is not empty).
void writeCoordinateTable(RecordSink& out, const SpanningTreeLayout& layout, std::span<const std::string> labels);

// The last records of the spanning-tree file: per object the grid column and row and the true X and Y.
void writeTreeFileCoordinates(RecordSink& file, const SpanningTreeLayout& layout);

}  // namespace kv

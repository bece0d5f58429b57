// Plane layout of a tree: its longest path, a topology grid and coordinates with true branch lengths.
#pragma once

#include <cstdint>
#include <span>

namespace kv {

// One edge of the tree: two object numbers, counted from 1.
struct TreeEdge {
  std::int32_t first = 0;
  std::int32_t second = 0;
};

// How the two tree engines differ in laying out their trees. The spanning tree keeps negative
// lengths in its branches and draws a chain on the diagonal; the unrooted tree (objects and
// internal nodes of a joining, every internal node with three edges) draws every negative length
// as 0 and is laid out like any other tree even when it is a chain.
struct TreeLayoutOptions {
  bool zeroNegativeLengths = false;  // every negative length counts as 0, in the branches too
  bool chainOnDiagonal = true;       // a tree whose objects all lie on its longest path
};
inline constexpr TreeLayoutOptions kSpanningTreeLayout{false, true};
inline constexpr TreeLayoutOptions kUnrootedTreeLayout{true, false};

enum class TreeLayoutStatus {
  Ok,
  TooFewObjects,      // n below 2
  WrongEdgeCount,     // not n - 1 edges
  WrongLengthCount,   // not one length per edge
  EndOutOfRange,      // an end outside 1..n
  Cycle,              // an edge that closes a cycle (a loop or a repeated edge included)
};

struct TreeLayoutResult {
  TreeLayoutStatus status = TreeLayoutStatus::Ok;
  std::int32_t edge = 0;       // the edge at fault, counted from 1; 0 when the fault is no one edge's
  std::int32_t pathEdges = 0;  // L, the number of edges on the longest path
  bool ok() const { return status == TreeLayoutStatus::Ok; }
};

// The caller's output arrays, each n long; object i's entries are at index i - 1.
struct TreeLayoutOutput {
  std::span<std::int32_t> path;    // P(1) to P(L+1) at 0 to L, P(1) the smaller-numbered end; then 0
  std::span<std::int32_t> column;  // grid column, from 1
  std::span<std::int32_t> row;     // grid row, from 1; the path in row B + 1
  std::span<float> x;              // true coordinates
  std::span<float> y;
};

// The checks LayoutTree makes before it places anything: n at least 2, n - 1 edges, one length per
// edge, every end in 1..n and no cycle. Edges are checked in order, and the first faulty one is named.
TreeLayoutResult CheckTree(std::int32_t n, std::span<const TreeEdge> edges,
                           std::span<const float> lengths);

// Lays out the tree of n objects (for a joining tree: its objects and internal nodes) whose edge k
// (from 1) is edges[k-1] with length lengths[k-1]. The longest path is the first pair (s, t), s < t,
// in scan order at the largest distance in edges. The grid puts that path on row B + 1 (B the
// largest distance of an object from the path) with each object's branch in the columns from its
// path object on, below the path first and above it when that side is further left. The true
// coordinates put the path on the line Y = n from X = 1 with each edge drawn at its length (a
// negative length on the path as 0), fan every row out from the row nearer the path, and then
// shift X and Y so that none is negative. A chain laid on the diagonal starts at (0, 0) and is not
// shifted. A joining tree never uses the rows above its path: each interior path node has one side
// subtree, and the first side filled is below.
//
// Time and memory are linear in n, up to the sorting of each row and of each branch's levels.
// Returns the first fault CheckTree finds, with the outputs untouched.
TreeLayoutResult LayoutTree(std::int32_t n, std::span<const TreeEdge> edges,
                            std::span<const float> lengths, TreeLayoutOptions options,
                            const TreeLayoutOutput& out);

}  // namespace kv

// What the layout steps know of a tree: sorted adjacency lists, the longest path, and each object's
// place relative to that path.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tree_layout.h"

namespace kv::layout {

// Every vector indexed by object runs from 1 to n (entry 0 unused), as object numbers do.
struct TreeShape {
  std::int32_t n = 0;
  // Neighbours of i at [adjacencyStart[i], adjacencyStart[i+1]), in increasing number, each with
  // the number (from 1) of the edge that joins it to i.
  std::vector<std::int32_t> adjacencyStart;
  std::vector<std::int32_t> neighbour;
  std::vector<std::int32_t> neighbourEdge;

  std::vector<std::int32_t> path;  // P(1) to P(L+1) at 1 to L+1
  std::int32_t pathEdges = 0;      // L
  std::vector<bool> onPath;

  // For an object off the path: its nearest path object, its distance from it, its neighbour one
  // edge nearer it, and the neighbour of the path object through which it hangs (its branch).
  std::vector<std::int32_t> attach;
  std::vector<std::int32_t> depth;
  std::vector<std::int32_t> parent;
  std::vector<std::int32_t> branch;
  std::int32_t B = 0;  // the largest depth

  // The objects attached to path object p at [attachedStart[p], attachedStart[p+1]), increasing.
  std::vector<std::int32_t> attachedStart;
  std::vector<std::int32_t> attached;

  std::span<const std::int32_t> neighboursOf(std::int32_t i) const {
    return {neighbour.data() + adjacencyStart[i],
            static_cast<std::size_t>(adjacencyStart[i + 1] - adjacencyStart[i])};
  }
  std::span<const std::int32_t> attachedTo(std::int32_t p) const {
    return {attached.data() + attachedStart[p],
            static_cast<std::size_t>(attachedStart[p + 1] - attachedStart[p])};
  }
};

// The shape of a tree that CheckTree has accepted.
TreeShape describeTree(std::int32_t n, std::span<const TreeEdge> edges);

// The edge whose ends are a and b, -1 when there is none.
std::int32_t FindEdgeBetween(const TreeShape& shape, std::int32_t a, std::int32_t b);

// The first neighbour s of a, in increasing number, whose grid row is r, with the edge joining
// them. Returns false, leaving object and edge as they were, when a has no neighbour in row r.
bool FindNeighbourTowards(const TreeShape& shape, std::int32_t a, std::int32_t r,
                          std::span<const std::int32_t> row, std::int32_t& object,
                          std::int32_t& edge);

// Steps of LayoutTree, on vectors indexed from 1. PlaceTreeOnGrid gives every object a column and a
// row (the path in row B + 1) for a tree that is not laid out as a chain; LayoutTreeOnPlane gives
// every object its true coordinates from that grid.
void PlaceTreeOnGrid(const TreeShape& shape, std::vector<std::int32_t>& column,
                     std::vector<std::int32_t>& row);
void LayoutTreeOnPlane(const TreeShape& shape, std::span<const float> length,
                       std::span<const std::int32_t> column, std::span<const std::int32_t> row,
                       std::vector<float>& x, std::vector<float>& y);

}  // namespace kv::layout

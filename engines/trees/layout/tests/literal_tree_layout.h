// The tree layout written the direct way (path-length matrix, full occupancy grid), kept as the
// yardstick for the fast one.
#pragma once

#include <cstdint>
#include <span>

#include "tree_layout.h"

namespace kv::reference {

// Same contract as kv::LayoutTree. Takes n x n integers for the path lengths, sweeps them in
// O(n^3), and scans every object for every neighbour and level question; meant for n of a few
// hundred.
TreeLayoutResult layoutTreeLiteral(std::int32_t n, std::span<const TreeEdge> edges,
                                   std::span<const float> lengths, TreeLayoutOptions options,
                                   const TreeLayoutOutput& out);

}  // namespace kv::reference

// The text diagram of a rooted additive tree: the dendrogram printer with each branch drawn from
// its object's own level.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "merge_matrix.h"
#include "record_sink.h"

namespace kv {

// Draws the tree of `merge` (rows in the order found, the root last; levels the fusion levels)
// on `console`: the heading, the level line from 0 to the largest fusion level, the "I" axis and
// two lines per object, 2n + 5 columns bounded to 20..90 (one fewer with mode 2). A leaf level
// above the node its object joins first is lowered to it in `leafLevels`, and each object's line
// is blank left of its own level's column. `labels` (n of them, or none) replace the object
// numbers; the branch-order option swaps rows of `merge` as PrintDendrogram does.
void PrintAdditiveTree(MergeMatrix& merge, std::span<float> leafLevels, std::int32_t mode,
                       std::span<const std::string> labels, std::int32_t branchOrder,
                       RecordSink& console);

}  // namespace kv

// A spanning tree given in the input file instead of dissimilarities: its edges, checked.
#pragma once

#include <cstdint>

#include "spanning_tree.h"

namespace kv {

class Channel;

// Reads the n - 1 edges of a tree of n objects from `input`, which stands past the title and counts
// records: edge k from the free-format read k of two object numbers (a read starts at the next
// record). Each edge keeps the order of its two numbers. The edges have no lengths: every one gets
// length 1, so that the layout with true branch lengths draws them alike.
// Throws EngineError naming the file and the record of the first edge that names an object outside
// 1..n, joins an object to itself or closes a cycle (which also catches a repeated edge), and for
// a file that ends early or holds something other than integers.
SpanningTree readGivenTree(Channel& input, std::int32_t n);

// The values the edges of a tree of n objects take in the input: two object numbers an edge.
inline std::int64_t treeInputValues(std::int32_t n) { return 2 * (std::int64_t{n} - 1); }

}  // namespace kv

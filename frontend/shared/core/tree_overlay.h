// The edges of a spanning-tree file, as the chart window draws them over a scattergram.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kv::frontend {

inline constexpr const char* kTreeObjectsDiffer = "Ordination and MinTree have diff. no. of objects";

// The title line is skipped, the object count is the first number of the next line (the rest of
// it ignored), then n - 1 lines of two object numbers follow (the rest of each line ignored);
// the node rows after them are not read. InputFileError with the message to show when the count
// differs from objects (kTreeObjectsDiffer), or when a count or edge cannot be read or names an
// object outside 1..objects ("Error in input file!").
std::vector<std::pair<std::int32_t, std::int32_t>> readTreeOverlayEdges(const std::string& text, std::int32_t objects);

}  // namespace kv::frontend

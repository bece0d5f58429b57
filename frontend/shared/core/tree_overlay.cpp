// The edges of a spanning-tree file, as the chart window draws them over a scattergram.
#include "tree_overlay.h"

#include "free_format_text.h"
#include "input_files.h"

namespace kv::frontend {

std::vector<std::pair<std::int32_t, std::int32_t>> readTreeOverlayEdges(const std::string& text, std::int32_t objects) {
  const InputFileError bad("Error in input file!");
  FreeFormatText in(text);
  if (!in.readLine()) throw bad;
  std::int32_t count = 0;
  if (in.readInt(count) != FreeFormatText::Status::Ok) throw bad;
  in.skipLine();
  if (count != objects) throw InputFileError(kTreeObjectsDiffer);
  std::vector<std::pair<std::int32_t, std::int32_t>> edges;
  if (objects < 2) return edges;
  edges.reserve(static_cast<std::size_t>(objects - 1));
  for (std::int32_t e = 1; e < objects; ++e) {
    std::int32_t i = 0, j = 0;
    if (in.readInt(i) != FreeFormatText::Status::Ok || in.readInt(j) != FreeFormatText::Status::Ok) throw bad;
    in.skipLine();
    // An object outside the plot has no coordinates to draw an edge to.
    if (i < 1 || i > objects || j < 1 || j > objects) throw bad;
    edges.emplace_back(i, j);
  }
  return edges;
}

}  // namespace kv::frontend

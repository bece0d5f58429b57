// The spanning tree's report blocks and the records of its spanning-tree file.
#include "spanning_tree_report.h"

#include <cassert>
#include <cstddef>

#include "format.h"
#include "text_fields.h"
#include "tree_layout.h"

namespace kv {
namespace {

// Lays a spanning tree out on the plane and writes it as fixed-column report blocks and tree-file
// records. The layout strings are Fortran formats, so the items passed at each write must match
// their descriptors in order and type. The step block and the edge records need only the tree; the
// path and coordinate writers read the arrays filled by the layout. In the tree file the
// coordinates follow the edges.
constexpr std::string_view kStepHeading = "(///2X,'STEP',5X,'OBJECTS CONNECTED',12X,'DISTANCE'/)";
constexpr std::string_view kStepLine = "(I5,5X,I5,' AND',I5,6X,F20.6)";
constexpr std::string_view kLabelledStepLine = "(I5,I5,1X,A8,' -',I4,1X,A8,F22.5)";
constexpr std::string_view kPositionsNotice = "(/' DETERMINATION OF POSITIONS IN TREE BEGINS'/ /' PLEASE WAIT '/)";
// Items past the twentieth reuse only the inner group (20I4), without the heading: 45 objects take
// lines of 20, 20 and 5.
constexpr std::string_view kLongestPath = "(/' LONGEST SEQUENCE OF OBJECTS IN TREE'//(20I4))";
constexpr std::string_view kCoordinateHeading =
    "(/' COORDINATES OF OBJECTS ON THE PLANE'//        '                TOPOLOGY     WITH TRUE BRANCH LENGTHS'/"
    "        '   OBJECT       X      Y       X            Y'/)";
constexpr std::string_view kCoordinateLine = "(I7,I10,I7,F10.3,F11.3)";
constexpr std::string_view kLabelledCoordinateLine = "(I4,1X,A8,I4,I7,F10.3,F11.3)";
// Shared by two kinds of record: an edge fills the two I7 fields and stops there, a coordinate row
// fills all four.
constexpr std::string_view kTreeFileRecord = "(2I7,2F13.4)";

// Object 1 has labels[0]. The view points into the caller's string, which must outlive the write.
std::string_view labelOf(std::span<const std::string> labels, std::int32_t object) {
  return labels[static_cast<std::size_t>(object - 1)];
}

}  // namespace

SpanningTreeLayout layOutSpanningTree(std::int32_t n, const SpanningTree& tree) {
  const auto count = static_cast<std::size_t>(n);
  SpanningTreeLayout layout{std::vector<std::int32_t>(count), std::vector<std::int32_t>(count),
                            std::vector<std::int32_t>(count), std::vector<float>(count), std::vector<float>(count)};
  const TreeLayoutResult result = LayoutTree(n, tree.edges, tree.lengths, kSpanningTreeLayout,
                                             {layout.path, layout.column, layout.row, layout.x, layout.y});
  assert(result.ok());
  // The path was sized for all n objects, but L edges visit only L + 1: in a star of four objects
  // the longest path has 2 edges, so 3 entries stay.
  layout.path.resize(static_cast<std::size_t>(result.pathEdges) + 1);
  return layout;
}

void writeSpanningTreeSteps(RecordSink& out, const SpanningTree& tree, std::span<const std::string> labels) {
  writeFormatted(out, kStepHeading, std::span<const FormatItem>{});
  const auto stepLine = Layout::cached(labels.empty() ? kStepLine : kLabelledStepLine);
  for (std::size_t k = 0; k < tree.edges.size(); ++k) {
    const auto step = static_cast<std::int32_t>(k + 1);
    const TreeEdge e = tree.edges[k];
    if (labels.empty()) {
      writeFormatted(out, *stepLine, {step, e.first, e.second, tree.lengths[k]});
    } else {
      writeFormatted(out, *stepLine,
                     {step, e.first, labelOf(labels, e.first), e.second, labelOf(labels, e.second), tree.lengths[k]});
    }
  }
}

void writePositionsNotice(RecordSink& window) { writeFormatted(window, kPositionsNotice, std::span<const FormatItem>{}); }

void writeTreeFileEdges(RecordSink& file, std::string_view title, std::int32_t n, std::span<const TreeEdge> edges) {
  // Kept in a named local because the item below is only a view of it.
  const std::string padded = fixedText(title, kTitleLength);
  writeListDirected(file, {" Tree from ", std::string_view(padded)});
  writeListDirected(file, {n});
  const auto record = Layout::cached(kTreeFileRecord);
  for (const TreeEdge& e : edges) writeFormatted(file, *record, {e.first, e.second});
}

void writeLongestPath(RecordSink& out, const SpanningTreeLayout& layout) {
  std::vector<FormatItem> objects(layout.path.begin(), layout.path.end());
  writeFormatted(out, kLongestPath, objects);
}

void writeCoordinateTable(RecordSink& out, const SpanningTreeLayout& layout, std::span<const std::string> labels) {
  writeFormatted(out, kCoordinateHeading, std::span<const FormatItem>{});
  const auto line = Layout::cached(labels.empty() ? kCoordinateLine : kLabelledCoordinateLine);
  // The column array has one entry per object; path may be shorter after its resize.
  for (std::size_t i = 0; i < layout.column.size(); ++i) {
    const auto object = static_cast<std::int32_t>(i + 1);
    if (labels.empty()) {
      writeFormatted(out, *line, {object, layout.column[i], layout.row[i], layout.x[i], layout.y[i]});
    } else {
      writeFormatted(out, *line,
                     {object, labelOf(labels, object), layout.column[i], layout.row[i], layout.x[i], layout.y[i]});
    }
  }
}

void writeTreeFileCoordinates(RecordSink& file, const SpanningTreeLayout& layout) {
  const auto record = Layout::cached(kTreeFileRecord);
  for (std::size_t i = 0; i < layout.column.size(); ++i) {
    writeFormatted(file, *record, {layout.column[i], layout.row[i], layout.x[i], layout.y[i]});
  }
}

}  // namespace kv

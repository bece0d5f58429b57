// Reading a given spanning tree: n - 1 pairs of object numbers, checked as they come.
#include "tree_input.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "channel.h"
#include "data_files.h"
#include "engine_error.h"

namespace kv {
namespace {

[[noreturn]] void edgeFault(const Channel& input, std::int64_t record, const std::string& what) {
  throw EngineError(input.name() + ", record " + std::to_string(record) + ": " + what);
}

}  // namespace

SpanningTree readGivenTree(Channel& input, std::int32_t n) {
  SpanningTree tree;
  // Fewer than two objects have no edge to read: the tree comes back empty and the input is not
  // touched.
  if (n < 2) return tree;
  const auto edgeCount = static_cast<std::size_t>(n) - 1;
  // Comes before the reserve, so that an object count too large for the file is refused before
  // memory is taken for it.
  checkCountFitsFile(input, treeInputValues(n), "object numbers of the tree's edges");
  tree.edges.reserve(edgeCount);
  // Record of each edge, kept because a cycle is looked for only after all edges are read.
  std::vector<std::int64_t> records;
  records.reserve(edgeCount);
  for (std::size_t k = 0; k < edgeCount; ++k) {
    std::array<std::int32_t, 2> ends{};
    input.readIntegers(ends);
    const std::int64_t record = input.recordsDone();
    for (const std::int32_t end : ends) {
      if (end < 1 || end > n) {
        edgeFault(input, record, "edge " + std::to_string(k + 1) + " names object " + std::to_string(end) +
                                     ", not one of the " + std::to_string(n) + " objects (1 to " + std::to_string(n) +
                                     ")");
      }
    }
    if (ends[0] == ends[1]) {
      edgeFault(input, record,
                "edge " + std::to_string(k + 1) + " joins object " + std::to_string(ends[0]) + " to itself");
    }
    tree.edges.push_back({ends[0], ends[1]});
    records.push_back(record);
  }
  tree.lengths.assign(edgeCount, 1.0f);
  // Ends in range and unequal were settled above, so a cycle is the fault left to look for; n - 1
  // edges without one join all n objects.
  const TreeLayoutResult check = CheckTree(n, tree.edges, tree.lengths);
  if (check.status == TreeLayoutStatus::Cycle) {
    // CheckTree counts edges from 1: for 1 2, 2 3, 3 1 with n = 4 it gives edge 3, whose record is
    // records[2] = 5.
    const auto k = static_cast<std::size_t>(check.edge - 1);
    const TreeEdge e = tree.edges[k];
    edgeFault(input, records[k],
              "edge " + std::to_string(check.edge) + " (" + std::to_string(e.first) + " - " + std::to_string(e.second) +
                  ") closes a cycle: the edges above it already join objects " + std::to_string(e.first) + " and " +
                  std::to_string(e.second));
  }
  return tree;
}

}  // namespace kv

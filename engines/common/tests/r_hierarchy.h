// A reference hierarchy from R's hclust, fetched once per test binary.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "kvtest/reference.h"

namespace kv::test {

// Nine objects, average linkage. R numbers singletons -k and earlier merges +m; `order` is R's
// leaf order (left subtree above right subtree at every merge).
struct RHierarchy {
  std::vector<int> left, right;  // R's merge matrix, one entry per fusion
  std::vector<double> height;
  std::vector<int> order;
  bool ok = false;
};

// One R run for every test of the binary that asks; `ok` is false when R or hclust failed.
inline const RHierarchy& rHierarchy() {
  static const RHierarchy hierarchy = [] {
    static const char* kScript =
        "d <- as.dist(matrix(c("
        "0,3,7,9,4,8,6,2,5, 3,0,6,8,5,7,9,4,3, 7,6,0,2,8,5,4,9,7, 9,8,2,0,7,6,5,8,9, "
        "4,5,8,7,0,3,6,5,4, 8,7,5,6,3,0,2,7,8, 6,9,4,5,6,2,0,8,7, 2,4,9,8,5,7,8,0,6, "
        "5,3,7,9,4,8,7,6,0),9)); h <- hclust(d, \"average\"); "
        "cat(h$merge[,1], \"\\n\", h$merge[,2], \"\\n\", h$height, \"\\n\", h$order, \"\\n\")\n";
    RHierarchy h;
    kvtest::ReferenceBatch batch("kv-r-hierarchy");
    if (!batch.run(kvtest::Interpreter::R, kScript).empty()) return h;
    std::istringstream lines(batch.output(kvtest::Interpreter::R));
    std::string line;
    const auto readInts = [&](std::vector<int>& out) {
      std::getline(lines, line);
      std::istringstream in(line);
      for (int v; in >> v;) out.push_back(v);
    };
    readInts(h.left);
    readInts(h.right);
    std::getline(lines, line);
    std::istringstream heights(line);
    for (double v; heights >> v;) h.height.push_back(v);
    readInts(h.order);
    h.ok = h.left.size() == 8 && h.right.size() == 8 && h.height.size() == 8 && h.order.size() == 9;
    return h;
  }();
  return hierarchy;
}

}  // namespace kv::test

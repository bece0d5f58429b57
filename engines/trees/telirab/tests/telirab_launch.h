// Test helper: TELIRAB's parameter file as the hierarchical front-end writes it, and the
// spanning-tree file read back in free format as the front-ends read it.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kvtest/front_end_fields.h"

namespace telirabtest {

using kvtest::exponentField;

struct Launch {
  int rows = 2, columns = 4, transpose = 0;
  int code = 35, standardization = 0, save = 0, labels = 0;
  double constant = 2.0;
  std::string mixed;  // the mixed-data line of codes 41 and 42
  std::string data = "data.dat", tree = "TelirabTree.mst", labelFile = "nothing", matrix = "  ";

  std::string text() const {
    char line[200];
    std::snprintf(line, sizeof line, "%10d%10d%3d\r\n%10d\r\n%5d%3d%3d %s\r\n", rows, columns, transpose, code,
                  standardization, save, labels, exponentField(constant).c_str());
    std::string s = line;
    if (!mixed.empty()) s += mixed + "\r\n";
    for (const std::string* name : {&data, &tree, &labelFile, &matrix}) s += *name + "\r\n";
    return s + "0\r\n";
  }
};

// The name the front-end gives the file; the engine finds it in this letter case.
inline constexpr const char* kParameterFile = "TELIRAB.kv$";

// A spanning-tree file as the front-ends read it: the title line skipped, the number of objects
// first on the next line (the rest ignored), then every number in free format: n - 1 edges of two
// object numbers and n node rows of grid x, grid y, x and y.
struct TreeFile {
  bool ok = false;
  std::string title;
  std::int32_t n = 0;
  std::vector<std::pair<std::int32_t, std::int32_t>> edges;
  std::vector<std::int32_t> gridX, gridY;
  std::vector<double> x, y;
};

inline TreeFile readTreeFile(const std::string& text) {
  TreeFile f;
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, f.title) || !std::getline(in, line)) return f;
  if (!f.title.empty() && f.title.back() == '\r') f.title.pop_back();
  if (!(std::istringstream(line) >> f.n) || f.n < 1) return f;
  for (std::int32_t k = 1; k < f.n; ++k) {
    std::int32_t a = 0, b = 0;
    if (!(in >> a >> b)) return f;
    f.edges.emplace_back(a, b);
  }
  for (std::int32_t i = 0; i < f.n; ++i) {
    std::int32_t gx = 0, gy = 0;
    double x = 0, y = 0;
    if (!(in >> gx >> gy >> x >> y)) return f;
    f.gridX.push_back(gx);
    f.gridY.push_back(gy);
    f.x.push_back(x);
    f.y.push_back(y);
  }
  std::string rest;
  f.ok = !(in >> rest);
  return f;
}

}  // namespace telirabtest

// Test helper: KEFLU's parameter file as the hierarchical front-end writes it, and its report's
// fusion lines.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace keflutest {

// The front-end writes the fusion algorithm as " 1 " (closest pairs); `algorithm` 0 stands for a
// hand-written file asking for reciprocal nearest neighbours.
struct Launch {
  int rows = 3, columns = 3, transpose = 0, criterion = 1;
  int sequence = 0, ties = 0, algorithm = 1, labels = 0, shape = 0;
  std::string data = "data.dat", tree = "Dendrogram.den", sequenceFile = "", labelFile = "nothing";

  std::string text() const {
    char line[200];
    std::snprintf(line, sizeof line, "%10d%10d%3d\r\n%d\r\n%3d%3d %d %3d%3d\r\n", rows, columns, transpose, criterion,
                  sequence, ties, algorithm, labels, shape);
    std::string s = line;
    for (const std::string* name : {&data, &tree, &sequenceFile, &labelFile}) s += *name + "\r\n";
    return s + "0\r\n";
  }
};

// The name the front-end gives the file; the engine finds it in this letter case.
inline constexpr const char* kParameterFile = "KEFLU.kv$";

// A fusion line of the report: "K  p AND q  np AND nq  values..." (no values on the lines of a
// tie group of several fusions).
struct FusionLine {
  int k = 0, p = 0, q = 0, sizeP = 0, sizeQ = 0;
  std::vector<double> values;
};

inline std::vector<FusionLine> fusionLines(const std::vector<std::string>& report) {
  std::vector<FusionLine> out;
  for (const std::string& line : report) {
    std::istringstream in(line);
    FusionLine f;
    std::string and1, and2;
    if (!(in >> f.k >> f.p >> and1 >> f.q >> f.sizeP >> and2 >> f.sizeQ) || and1 != "AND" || and2 != "AND") continue;
    for (std::string v; in >> v;) f.values.push_back(std::stod(v));
    out.push_back(f);
  }
  return out;
}

}  // namespace keflutest

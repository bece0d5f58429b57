// What the tests of the hierarchical engines share with the front-end: a real as it writes it in a
// parameter file, the fusion lines of a report and the levels of a dendrogram file as it reads them.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace kvtest {

// A real in the front-end's ten-character exponent form with two significant digits:
// 2.0 is " 2.0E+0000", -0.25 is "-2.5E-0001".
inline std::string exponentField(double x) {
  if (x == 0.0) return " 0.0E+0000";
  int e = static_cast<int>(std::floor(std::log10(std::fabs(x))));
  double m = std::fabs(x) / std::pow(10.0, e);
  if (std::round(m * 10.0) >= 100.0) {
    m /= 10.0;
    ++e;
  }
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%c%.1fE%c%04d", x < 0 ? '-' : ' ', m, e < 0 ? '-' : '+', std::abs(e));
  return buffer;
}

// A fusion line of a report: the fusion number, the two clusters and their sizes, and the values
// after them (none on the lines of a tie group of several fusions).
struct FusionLine {
  int k = 0, p = 0, q = 0, sizeP = 0, sizeQ = 0;
  std::vector<double> values;
};

// The fusion lines of a report: "K  p AND q  np AND nq  values...".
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

// The levels of a dendrogram file's lines: the last number of each fusion record (the records
// after the title and the object count).
inline std::vector<double> dendrogramLevels(const std::vector<std::string>& text) {
  std::vector<double> out;
  for (std::size_t k = 2; k < text.size(); ++k) out.push_back(std::stod(text[k].substr(text[k].find_last_of(' ') + 1)));
  return out;
}

}  // namespace kvtest

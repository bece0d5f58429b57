// Test helper: ZURK's parameter file as the hierarchical front-end writes it.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace zurktest {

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

// The record layout of the front-end: the method code minus 8 as the strategy, the fusion
// algorithm always written as " 0 " (reciprocal nearest neighbours); `algorithm` 1 stands for a
// hand-written file asking for closest pairs.
struct Launch {
  int rows = 2, columns = 4, transpose = 0, strategy = 6;
  int code = 35, sequence = 0, standardization = 0, save = 0, ties = 0, labels = 0, algorithm = 0, shape = 0;
  double constant = 2.0, lambda = 0.0;
  std::string mixed;  // the mixed-data line of codes 41 and 42
  std::string data = "data.dat", tree = "Dendrogram.den", sequenceFile = "", labelFile = "nothing", matrix = "  ";

  std::string text() const {
    char line[200];
    std::snprintf(line, sizeof line, "%10d%10d%3d\r\n%d\r\n%4d%3d%5d%3d%3d%3d %d %3d %s %s\r\n", rows, columns,
                  transpose, strategy, code, sequence, standardization, save, ties, labels, algorithm, shape,
                  exponentField(constant).c_str(), exponentField(lambda).c_str());
    std::string s = line;
    if (!mixed.empty()) s += mixed + "\r\n";
    for (const std::string* name : {&data, &tree, &sequenceFile, &labelFile, &matrix}) s += *name + "\r\n";
    return s + "0\r\n";
  }
};

// The name the front-end gives the file; the engine finds it in this letter case.
inline constexpr const char* kParameterFile = "ZURK.kv$";

}  // namespace zurktest

#include <sstream>
#include <vector>

namespace zurktest {

// One fusion line of the report: the fusion number, the two clusters and their sizes, and the
// values after them (the heterogeneity, then the change for strategies 5 to 8; none on the lines
// of a tie group).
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

}  // namespace zurktest

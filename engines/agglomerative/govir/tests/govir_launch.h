// Test helper: GOVIR's parameter file as the hierarchical front-end writes it, and a run of the
// program in a scratch folder.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace govirtest {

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

struct Launch {
  int rows = 2, columns = 4, transpose = 0, strategy = 3;
  int code = 35, sequence = 0, standardization = 0, save = 0, ties = 0, labels = 0, shape = 0;
  double constant = 2.0, beta = 0.0;
  std::string mixed;  // the mixed-data line of codes 41 and 42
  std::string data = "data.dat", tree = "Dendrogram.den", sequenceFile = "", labelFile = "nothing", matrix = "  ";

  std::string text() const {
    char line[200];
    std::snprintf(line, sizeof line, "%10d%10d%3d\r\n%d\r\n%4d%3d%5d%3d%3d%3d%3d %s %s\r\n", rows, columns, transpose,
                  strategy, code, sequence, standardization, save, ties, labels, shape,
                  exponentField(constant).c_str(), exponentField(beta).c_str());
    std::string s = line;
    if (!mixed.empty()) s += mixed + "\r\n";
    for (const std::string* name : {&data, &tree, &sequenceFile, &labelFile, &matrix}) s += *name + "\r\n";
    return s + "0\r\n";
  }
};

// The name the front-end gives the file; the engine finds it in this letter case.
inline constexpr const char* kParameterFile = "GOVIR.kv$";

}  // namespace govirtest

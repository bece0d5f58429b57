// QORVEL.KV$ as the ordination front-end writes it, for the tests that run the program.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace kvtest {

// The front-end's E(w): sign or blank, one digit, the point, w - 9 further digits, E, the
// exponent's sign and four digits (E(10) " 2.0E+0000", E(20) " 4.13700000000E-0001").
inline std::string frontEndReal(double v, int width) {
  const int digits = width - 9;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*E", digits, std::fabs(v));
  std::string s(buf);
  const auto e = s.find('E');
  const int exponent = std::stoi(s.substr(e + 1));
  char out[64];
  std::snprintf(out, sizeof out, "%c%sE%c%04d", v < 0 ? '-' : ' ', s.substr(0, e).c_str(), exponent < 0 ? '-' : '+',
                std::abs(exponent));
  return out;
}

struct QorvelLaunch {
  std::int32_t columns = 0;  // objects unless transposed
  std::int32_t rows = 0;     // variables; 0 for a semimatrix
  std::int32_t code = 35;
  std::int32_t standardization = 0;
  std::int32_t matrixFlag = 0;  // the front-end writes 0 or 2
  std::int32_t labelFlag = 0;   // 0 or 2
  std::int32_t dimensions = 2;
  std::int32_t initialFlag = 0;  // 1: from the initial configuration file
  double constant = 2.0;
  std::int32_t transpose = 0;
  double seed = 0.4137;
  std::string data = "data.dat";
  std::string scores = "objscores";
  std::string initial = "nothing";
  std::string matrix = "nothing";
  std::string labels = "nothing";
};

inline std::string qorvelParameterFile(const QorvelLaunch& l) {
  char line[256];
  std::snprintf(line, sizeof line, "%10d%10d%4d%4d%3d%3d%3d%3d%s%3d%s\r\n", l.columns, l.rows, l.code,
                l.standardization, l.matrixFlag, l.labelFlag, l.dimensions, l.initialFlag,
                frontEndReal(l.constant, 10).c_str(), l.transpose, frontEndReal(l.seed, 20).c_str());
  std::string s = line;
  if (l.code == 41 || l.code == 42) s += "    0    0    0    0  0\r\n";
  for (const std::string& name : {l.data, l.scores, l.initial, l.matrix, l.labels}) s += name + "\r\n";
  s += "0\r\n";
  return s;
}

}  // namespace kvtest

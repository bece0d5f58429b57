// What the PELDUAR program tests share: the parameter file as the front-end writes it, a run in a
// folder of its own, and the numbers of report blocks and result files.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "kvtest/files.h"
#include "kvtest/report_lines.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"

namespace pelduartest {

namespace fs = std::filesystem;

inline const std::string kProgram = KV_PELDUAR_PROGRAM;

// PELDUAR.kv$ as Velku writes it: I(10) N, NL, NR, I(3) matrix, variable-label and object-label
// flags, then the six names, CR LF, no closing line.
struct Launch {
  int n = 0, nl = 0, nr = 0, matrix = 0, variableLabels = 0, objectLabels = 0;
  std::string data = "data.dat", objectScores = "objscores", variableScores = "varscores";
  std::string variableLabelFile = "nothing", objectLabelFile = "nothing", matrixFile = "nothing";
};

inline std::string parameterFile(const Launch& l) {
  char first[80];
  std::snprintf(first, sizeof first, "%10d%10d%10d%3d%3d%3d\r\n", l.n, l.nl, l.nr, l.matrix, l.variableLabels,
                l.objectLabels);
  return std::string(first) + l.data + "\r\n" + l.objectScores + "\r\n" + l.variableScores + "\r\n" +
         l.variableLabelFile + "\r\n" + l.objectLabelFile + "\r\n" + l.matrixFile + "\r\n";
}

using kvtest::findLine;
using kvtest::numbersIn;

// `count` numbers from the lines after the heading `heading` (searched from `from`); fewer when
// the heading is missing or the numbers run out.
inline std::vector<double> numbersAfter(const std::vector<std::string>& lines, const std::string& heading,
                                        std::size_t count, std::size_t from = 0) {
  std::vector<double> all;
  for (std::size_t i = findLine(lines, heading, from) + 1; i < lines.size() && all.size() < count; ++i) {
    const auto n = numbersIn(lines[i]);
    all.insert(all.end(), n.begin(), n.end());
  }
  if (all.size() > count) all.resize(count);
  return all;
}

// A table of `rows` rows of a number and `cols` values, as rows of values (the numbers dropped).
inline std::vector<std::vector<double>> tableAfter(const std::vector<std::string>& lines, const std::string& heading,
                                                   std::size_t rows, std::size_t cols, std::size_t from = 0) {
  const std::vector<double> all = numbersAfter(lines, heading, rows * (cols + 1), from);
  std::vector<std::vector<double>> out;
  for (std::size_t r = 0; r < rows && (r + 1) * (cols + 1) <= all.size(); ++r)
    out.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(r * (cols + 1) + 1),
                     all.begin() + static_cast<std::ptrdiff_t>((r + 1) * (cols + 1)));
  return out;
}

// A result file: its records after the header, as numbers.
inline std::vector<std::vector<double>> fileRows(const fs::path& p) {
  std::vector<std::vector<double>> rows;
  const std::vector<std::string> l = kvtest::lines(kvtest::readFile(p.string()));
  for (std::size_t i = 1; i < l.size(); ++i) rows.push_back(numbersIn(l[i]));
  return rows;
}

inline std::vector<std::string> reportLines(const fs::path& dir) {
  return kvtest::lines(kvtest::readFile((dir / "PELDUAR.kv$").string()));
}

}  // namespace pelduartest

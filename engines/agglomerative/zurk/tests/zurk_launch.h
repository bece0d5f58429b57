// Test helper: ZURK's parameter file as the hierarchical front-end writes it, and its report's
// fusion lines.
#pragma once

#include <cstdio>
#include <string>

#include "kvtest/front_end_fields.h"

namespace zurktest {

using kvtest::exponentField;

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

using kvtest::FusionLine;
using kvtest::fusionLines;

}  // namespace zurktest

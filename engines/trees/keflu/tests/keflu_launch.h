// Test helper: KEFLU's parameter file as the hierarchical front-end writes it, and its report's
// fusion lines.
#pragma once

#include <cstdio>
#include <string>

#include "kvtest/front_end_fields.h"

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

using kvtest::FusionLine;
using kvtest::fusionLines;

}  // namespace keflutest

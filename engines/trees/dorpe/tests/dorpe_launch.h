// dorpe.KV$ as the hierarchical front-end writes it, for the tests that run the program.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace kvtest {

struct DorpeLaunch {
  std::int32_t rows = 0;        // variables, as the data file counts them
  std::int32_t columns = 0;     // objects
  std::int32_t transpose = 0;   // 1: the rows are the objects
  std::int32_t minimumSize = 2;
  std::int32_t sequence = 0;    // 2 writes the sequence file
  std::int32_t variableLabels = 0;  // the front-end's "other labels": 1 reads the variable labels
  std::int32_t objectLabels = 0;    // 2 reads the object labels
  std::int32_t algorithm = 1;   // the method code minus 20
  std::int32_t branchOrder = 0;
  std::string data = "data.dat";
  std::string tree = "tree.den";
  std::string sequenceFile = "nothing";
  std::string variableLabelFile = "nothing";
  std::string objectLabelFile = "nothing";
};

// Record 1 in fields of 10, 10 and 3; record 2 in one field of 10 and five of 3; the five names;
// no closing line.
inline std::string dorpeParameterFile(const DorpeLaunch& l) {
  char line[128];
  std::snprintf(line, sizeof line, "%10d%10d%3d\r\n%10d%3d%3d%3d%3d%3d\r\n", l.rows, l.columns, l.transpose,
                l.minimumSize, l.sequence, l.variableLabels, l.objectLabels, l.algorithm, l.branchOrder);
  std::string s = line;
  for (const std::string& name : {l.data, l.tree, l.sequenceFile, l.variableLabelFile, l.objectLabelFile}) {
    s += name + "\r\n";
  }
  return s;
}

}  // namespace kvtest

// SULVI.KV$ as the hierarchical front-end writes it, for the tests that run the program.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace kvtest {

struct SulviLaunch {
  std::int32_t rows = 0;       // variables, as the data file counts them
  std::int32_t columns = 0;    // objects
  std::int32_t transpose = 0;  // 1: the rows are the objects
  std::int32_t input = 1;      // 0 raw data, 1 dissimilarities, 2 ranks
  std::int32_t coefficient = -60;  // the front-end's coefficient code minus 60
  std::int32_t saveDissimilarities = 0;
  std::int32_t sequence = 0;   // 2 writes the sequence file
  std::int32_t labels = 0;     // 2 when a label file is given
  std::int32_t branchOrder = 0;
  std::int32_t saveRanks = -1;  // 1 when "Matrix of ranks" is ticked
  std::string data = "data.dis";
  std::string tree = "tree.den";
  std::string sequenceFile = "nothing";
  std::string labelFile = "nothing";
  std::string matrixFile = "nothing";
  std::string rankFile = "nothing";
};

// Record 1 in fields of 10, 10 and 3; record 2 in fields of 4, 5, 3, 3, 3, 3 and 5; the six
// names; the closing "0".
inline std::string sulviParameterFile(const SulviLaunch& l) {
  char line[160];
  std::snprintf(line, sizeof line, "%10d%10d%3d\r\n%4d%5d%3d%3d%3d%3d%5d\r\n", l.rows, l.columns, l.transpose,
                l.input, l.coefficient, l.saveDissimilarities, l.sequence, l.labels, l.branchOrder, l.saveRanks);
  std::string s = line;
  for (const std::string& name : {l.data, l.tree, l.sequenceFile, l.labelFile, l.matrixFile, l.rankFile}) {
    s += name + "\r\n";
  }
  return s + "0\r\n";
}

}  // namespace kvtest

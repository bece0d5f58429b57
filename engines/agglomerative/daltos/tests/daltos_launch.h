// Test helper: DALTOS's parameter files, mode 0 as the hierarchical front-end writes it and the
// consensus modes as a user writes them.
#pragma once

#include <cstdio>
#include <string>

#include "kvtest/front_end_fields.h"

namespace daltostest {

// The name the front-end gives the file.
inline constexpr const char* kParameterFile = "DALTOS.kv$";

// An option's text as the report head writes it, padded to 30 characters.
inline std::string field(const std::string& name) { return name + std::string(30 - name.size(), ' '); }

// Mode 0: " 0 ", the eleven values, the mixed-data line of codes 41 and 42, five names and "0".
struct Launch {
  int code = 35, rows = 1, columns = 3, sequence = 0, standardization = 0, save = 0, ties = 0, labels = 0;
  double constant = 2.0;
  int transpose = 0, shape = 0;
  std::string mixed;
  std::string data = "data.dat", tree = "Dendrogram.den", sequenceFile = "nothing", labelFile = "nothing",
              matrix = "nothing";

  std::string text() const {
    char line[200];
    std::snprintf(line, sizeof line, " 0 \r\n%4d%10d%10d%3d%5d%3d%3d%3d %s %3d%3d\r\n", code, rows, columns, sequence,
                  standardization, save, ties, labels, kvtest::exponentField(constant).c_str(), transpose, shape);
    std::string s = line;
    if (!mixed.empty()) s += mixed + "\r\n";
    for (const std::string* name : {&data, &tree, &sequenceFile, &labelFile, &matrix}) s += *name + "\r\n";
    return s + "0\r\n";
  }
};

// Modes 1 and 2: the mode, six values, the title, the partition file, a record not used, the
// dendrogram, sequence, semimatrix and label files.
struct ConsensusLaunch {
  int mode = 1, objects = 6, partitions = 3, sequence = 0, ties = 1, save = 2, labels = 0;
  std::string title = "Consensus of three partitions";
  std::string partitionFile = "parts.txt", unused = "nothing", tree = "consensus.den", sequenceFile = "nothing",
              matrix = "counts.dis", labelFile = "nothing";

  std::string text() const {
    std::string s = std::to_string(mode) + "\r\n" + std::to_string(objects) + " " + std::to_string(partitions) + " " +
                    std::to_string(sequence) + " " + std::to_string(ties) + " " + std::to_string(save) + " " +
                    std::to_string(labels) + "\r\n" + title + "\r\n";
    for (const std::string* name : {&partitionFile, &unused, &tree, &sequenceFile, &matrix, &labelFile}) s += *name + "\r\n";
    return s;
  }
};

}  // namespace daltostest

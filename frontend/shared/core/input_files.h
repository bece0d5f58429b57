// Readers of the raw data, semimatrix and label files that the front-ends open.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "input_data.h"

namespace kv::frontend {

// A file the front-end cannot take. what() is the message box text, exactly as shown.
class InputFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RawDataFile {
  std::string title;
  DataMatrix values;
};

struct SemiMatrixFile {
  std::string title;
  SemiMatrix values;
};

struct LabelFile {
  std::int32_t count = 0;           // as announced on the first line
  std::vector<std::string> labels;  // the labels needed, each line taken whole
};

// The whole text of a file; InputFileError("Error in input file!") when it cannot be read.
std::string readWholeFile(const std::string& path);

// Title line, row and column counts (the rest of their line skipped), then rows x columns reals.
// Counts that do not parse or are not positive: "Error in input file!". The first value that is
// missing or does not parse: "Error in input file! Row i Col j".
RawDataFile parseRawData(std::string text);

// Title line, n (the rest of its line skipped), then the n(n+1)/2 values of the lower triangle.
// The first value k that is missing or does not parse: "Error in input file! Value k".
SemiMatrixFile parseSemiMatrix(std::string text);

// Count line, then one label a line. needed is the number of labels the open input uses; a count
// below it, or fewer label lines than needed, is "  Too few labels in file  ".
LabelFile parseLabels(std::string text, std::int32_t needed);

inline RawDataFile readRawDataFile(const std::string& path) { return parseRawData(readWholeFile(path)); }
inline SemiMatrixFile readSemiMatrixFile(const std::string& path) { return parseSemiMatrix(readWholeFile(path)); }
inline LabelFile readLabelFile(const std::string& path, std::int32_t needed) {
  return parseLabels(readWholeFile(path), needed);
}

}  // namespace kv::frontend

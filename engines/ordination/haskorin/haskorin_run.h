// One HASKORIN run: its parameters and the state its analysis stages share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "channel.h"
#include "engine_frame.h"
#include "principal_components.h"

namespace kv {

// The types of analysis, by their code in the parameter file.
inline constexpr std::int32_t kCrossProductsType = 1;
inline constexpr std::int32_t kCovariancesType = 2;
inline constexpr std::int32_t kCorrelationsType = 3;
inline constexpr std::int32_t kCorrespondenceType = 4;

// HASKORIN.KV$: twelve integers, then six file names ("nothing" for a file not used).
struct HaskorinParameters {
  std::int32_t nrow = 0;                // records of the data file
  std::int32_t ncol = 0;                // values per record
  std::int32_t type = 0;                // 1 to 4
  std::int32_t matrixOption = 0;        // 0 not saved, 1 file opened only, 2 matrix written
  std::int32_t axesRequested = 0;       // components retained
  std::int32_t scaling = 0;             // correspondence analysis: 0, 1, 2
  std::int32_t objectLabelsFlag = 0;    // non-zero: object labels from the object label file
  std::int32_t variableLabelsFlag = 0;  // non-zero: variable labels from the variable label file
  std::int32_t printout = 0;            // 0 short, 1 and 2 detailed
  std::int32_t variableScoreOption = 0; // 0 correlations, 1 covariances, 2 eigenvectors
  std::int32_t objectScoreOption = 0;   // 0 normalized to lambda, 1 to unity
  std::int32_t transpose = 0;           // 1: the records are the objects; otherwise transposed first
  std::string dataFile, objectScoreFile, variableScoreFile, variableLabelFile, objectLabelFile, matrixFile;

  bool detailed() const { return printout != 0; }
};

// What the stages find when they start. After the data pass: the counts, title and labels, the
// sums, and the objects' records in the scratch file, rewound. After the eigen-analysis and its
// report: the eigen-analysis with the components kept.
struct HaskorinRun {
  EngineFrame& frame;
  HaskorinParameters parameters;
  std::string title;                              // 100 characters
  std::int32_t objects = 0;                       // NROW after a transposition
  std::int32_t variables = 0;                     // NCOL after a transposition
  std::vector<std::string> objectLabels;          // empty when not used
  std::vector<std::string> variableLabels;        // empty when not used
  Channel* records = nullptr;                     // the scratch file: one unformatted record an object
  DataPassSums sums;
  std::vector<float> matrix;                      // the packed matrix the eigen-analysis takes
  int matrixScale = 0;                            // matrix holds the analysed one times 2^matrixScale
  ComponentsEigen eigen;

  HaskorinRun(EngineFrame& f, HaskorinParameters q) : frame(f), parameters(std::move(q)), sums(0, false) {}
  // Reads the next object's values from the scratch file.
  void readObject(std::span<float> values) { records->readUnformatted(values); }
};

}  // namespace kv

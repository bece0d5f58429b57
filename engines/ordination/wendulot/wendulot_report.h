// The report blocks of WENDULOT, each written to one sink (the report, the window, or both).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record_sink.h"

namespace kv {

// What the head of the report shows: the title and the parameters as the parameter file gave them.
struct WendulotReportHead {
  std::string title;                 // 100 characters
  std::int32_t rows = 0;             // NROW and NCOL of the parameter file, never swapped
  std::int32_t columns = 0;
  std::string_view matrixOption;     // 30-character names from the code tables
  std::int32_t axesRequested = 0;
  std::string_view coefficient;
  float constant = 0.0f;
  std::string_view standardization;
  std::string_view labels;
};

// The parameter block, then one line per file used (data; matrix with option 2; scores with
// coordinates flag 2; labels when read), then an empty line. Empty names leave their line out.
struct WendulotReportFiles {
  std::string data;
  std::string matrix;   // empty: no line
  std::string scores;   // empty: no line
  std::string labels;   // empty: no line
};
void writeWendulotHead(RecordSink& out, const WendulotReportHead& head, const WendulotReportFiles& files);

// The full symmetric starting matrix, row by row, five values a line under "ROW i".
void writeStartingMatrix(RecordSink& out, std::span<const float> packed, std::int32_t n);

// All eigenvalues, their positive sum and count, and the percentages of the positive ones.
void writeEigenvalueBlocks(RecordSink& out, std::span<const float> eigenvalues, float positiveSum,
                           std::int32_t positiveCount, std::span<const float> percentages);

void writeCumulativePercentages(RecordSink& out, std::span<const float> cumulative);

// Heading, then the first `axes` columns of the n x n eigenvector matrix as they are (unscaled).
void writeEigenvectors(RecordSink& out, std::span<const float> vectors, std::int32_t n, std::int32_t axes);

// The heading of the coordinates block.
void writeCoordinatesHeading(RecordSink& out);
// Object i (from 1) with its `axes` coordinates, column k of the objects-by-axes matrix at k * n;
// headed by number and label when a label is given, by "OBJECT" and the number otherwise.
void writeObjectCoordinates(RecordSink& out, std::int32_t object, const std::string* label,
                            std::span<const float> coordinates, std::int32_t n, std::int32_t axes);

}  // namespace kv

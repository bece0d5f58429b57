// The report blocks of QORVEL, each written to one sink (the report, the window, or both).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "record_sink.h"
#include "scaling_descent.h"

namespace kv {

// The 30-character name of the initial-configuration flag: "RANDOM" for 0, "USER SPECIFIED" for
// 1; throws EngineError for any other value, so that the report never shows a text it has not got.
std::string_view initialConfigurationName(std::int32_t flag);

// What the head of the report shows: the title and the parameters as the parameter file gave
// them (the counts are not swapped by a transposition).
struct QorvelReportHead {
  std::string title;  // 100 characters
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  std::string_view coefficient;  // 30-character names from the code tables
  std::int32_t startingDimensions = 0;
  std::string_view initialConfiguration;
  std::string_view labels;
  std::string_view standardization;
  float seedValue = 0.0f;
  std::string_view matrixOption;
  float constant = 0.0f;
};

// One line per file named (data and coordinates always; initial coordinates, matrix and labels
// when used), each a list-directed record of its caption and the path padded to 100 characters.
// Empty names leave their line out.
struct QorvelReportFiles {
  std::string data;
  std::string coordinates;
  std::string initialCoordinates;  // empty: no line
  std::string matrix;              // empty: no line
  std::string labels;              // empty: no line
};

// The parameter block, then the file lines, then an empty line.
void writeQorvelHead(RecordSink& out, const QorvelReportHead& head, const QorvelReportFiles& files);

void writeDimensionalityHeading(RecordSink& out, std::int32_t d);

// The descent's progress lines in the window: the stress of every pass, every step with its
// change of stress, and " ANALYSIS STOPS, NO MORE OPTIMIZATION " when no step was found.
DescentProgress descentProgress(RecordSink& window);

// The message that ends a descent, with its final stress. Nothing for Inconsistent, whose message
// is writeInternalReasonsStop.
void writeDescentEnd(RecordSink& out, DescentEnd end, float stress);

// The stop block of an inconsistent monotone regression: an empty line, " ANALYSIS STOPS FOR
// INTERNAL REASONS", an empty line.
void writeInternalReasonsStop(RecordSink& out);

void writeCoordinatesHeading(RecordSink& out);

// Object `object` (from 1) with its d coordinates, column k of the n x d configuration at k * n;
// with its label when one is given.
void writeObjectCoordinates(RecordSink& out, std::int32_t object, const std::string* label,
                            std::span<const float> configuration, std::int32_t n, std::int32_t d);

}  // namespace kv

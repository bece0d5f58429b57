// The report blocks of DORPE, each written to one sink (the report and the window, as a rule).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "monothetic_division.h"
#include "record_sink.h"

namespace kv {

// The banner lines, written in free format to the window and at the head of the report.
inline constexpr std::string_view kDorpeBanner[] = {
    " ***   KAL-VOR PROGRAM DORPE - ver. March 00 ***",
    " ***      MONOTHETIC DIVISIVE CLUSTERING     ***",
    " ***    USING INFORMATION THEORY CRITERIA    ***",
};

// The name of division algorithm 1 or 2; throws EngineError otherwise.
std::string_view divisionAlgorithmName(std::int32_t algorithm);

struct DorpeReportHead {
  std::string title;                 // 100 characters
  std::int32_t variables = 0;        // as the parameter file gives them
  std::int32_t objects = 0;
  std::int32_t minimumSize = 0;      // raised to 1
  std::int32_t sequenceOption = 0;   // 0 to 2
  std::int32_t variableLabels = 0;   // 0 or 1
  std::int32_t objectLabels = 0;     // 0 or 1
  std::int32_t algorithm = 1;        // 1 or 2
  std::string dataFile, sequenceFile, variableLabelFile, objectLabelFile;
};

// The header block (title, parameters, name tables) and the file lines.
void writeDorpeHead(RecordSink& out, const DorpeReportHead& head);

// "CLUSTERING RESULTS" and the column headings of the division lines.
void writeResultsHeading(RecordSink& out);

// One pass of the division loop: the division line, the lines of its tied variables and its
// outcome, or the block of a cluster that cannot be divided. `labels` holds the 8-character
// variable labels.
void writeDivisionStep(RecordSink& out, const DivisionStep& step, const std::vector<std::string>& labels);

// The division limit was reached.
void writeDivisionLimit(RecordSink& out);

// "THE ANALYSIS IS COMPLETED" with the largest level of an ambiguous step.
void writeCompletion(RecordSink& out, double ambiguityMaximum);

}  // namespace kv

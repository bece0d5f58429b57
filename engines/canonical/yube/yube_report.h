// Layouts and name tables of YUBE's report blocks, window notes and stop messages.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "canonical_correspondence.h"
#include "record_sink.h"

namespace kv {

// The score option's name (options 0 to 3).
std::string_view scoreOptionName(std::int32_t option);

// The report head: the heading, the title, the counts and names, the file lines and an empty record.
struct YubeReportHead {
  std::string title;
  std::int32_t objects = 0, left = 0, right = 0;
  std::int32_t scoreOption = 0, variableLabelsFlag = 0, objectLabelsFlag = 0;
  std::string dataFile, objectScoreFile, variableScoreFile, variableLabelFile, objectLabelFile;
};
void writeReportHead(RecordSink& report, const YubeReportHead& head);

void writeEigenvaluesHeading(RecordSink& out);
void writePercentagesHeading(RecordSink& out);
void writeCorrelationsHeading(RecordSink& out);
// Five values a line ("9911").
void writeValues(RecordSink& out, std::span<const float> values);

void writeLeftHeading(RecordSink& out, float factor);
void writeWeightsHeading(RecordSink& out);
void writeBiplotHeading(RecordSink& out);
void writeObjectsHeading(RecordSink& out, bool lcScores);
// One variable's line: `number` and its values, with its label when `label` is not null.
void writeVariableLine(RecordSink& out, std::int32_t number, const std::string* label, std::span<const float> values);
// One object's line, seven values a line.
void writeObjectLine(RecordSink& out, std::int32_t number, const std::string* label, std::span<const float> values);

// Window notes: a negative eigenvalue, a negative dispersion, a negligible eigenvalue, plots skipped.
void writeNegativeEigenvalue(RecordSink& console, std::int32_t axis, float lambda);
void writeNegativeDispersion(RecordSink& console, std::int32_t axis, float dispersion);
void writeNegligibleEigenvalue(RecordSink& console, std::int32_t axis, float lambda);
void writePlotsSkipped(RecordSink& console, std::int32_t kept);

// Stop messages, as report lines (each a record).
std::vector<std::string> badValueStop(std::int32_t object, std::int32_t variable, std::int32_t left, float value);
std::vector<std::string> zeroTotalStop(std::span<const std::int32_t> objects);
std::vector<std::string> singularRightSetStop();
std::vector<std::string> noAxisStop();

// The blocks of the analysis `a` in the report's order, to `out` with the scattergrams (or the note
// that there are none) on `console`. `written`: the axes the files hold and the biplot and object
// blocks show, at most the kept ones. Labels are empty when none were read; variable labels hold
// the left set first.
using YubeLabels = std::span<const std::string>;
void writeEigenvalueBlocks(RecordSink& out, const CanonicalCorrespondence& a);
// The notes on the axes, up to a dispersion that is not positive (the run then ends).
void writeAxisNotes(RecordSink& console, const CanonicalAxes& axes);
void writeVariableBlocks(RecordSink& out, RecordSink& console, const CanonicalCorrespondence& a, std::int32_t left,
                         std::int32_t right, std::int32_t written, YubeLabels labels);
void writeObjectBlocks(RecordSink& out, RecordSink& console, const CanonicalCorrespondence& a, std::int32_t objects,
                       std::int32_t written, bool lcScores, YubeLabels labels);

// The variable score file: the left-set scores, then the biplot scores (counts record: variables,
// axes, left, right); the object score file: the object scores.
void writeVariableScoreFile(RecordSink& file, std::string_view title, const CanonicalCorrespondence& a,
                            std::int32_t left, std::int32_t right, std::int32_t written);
void writeObjectScoreFile(RecordSink& file, std::string_view title, const CanonicalCorrespondence& a,
                          std::int32_t objects, std::int32_t written);

}  // namespace kv

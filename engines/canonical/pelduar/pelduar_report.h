// PELDUAR's report blocks, window pictures, stop messages and score files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "canonical_correlation.h"
#include "record_sink.h"

namespace kv {

// The report head: the heading, the title, the counts and names, the file lines (an empty name is
// a file not used) and an empty record.
struct PelduarReportHead {
  std::string title;
  std::int32_t observations = 0, left = 0, right = 0;
  std::int32_t matrixOption = 0, variableLabelsFlag = 0;
  std::string dataFile, matrixFile, objectScoreFile, variableScoreFile, variableLabelFile;
};
void writePelduarHead(RecordSink& report, const PelduarReportHead& head);

// The stop messages of a fault that ends the run (the analysis's first fault), each to `out`:
// a variable without spread or with a value that is not finite, a singular left or right block.
void writeCorrelationFault(RecordSink& out, const CorrelationMatrix& m);
void writeSolutionFault(RecordSink& out, CanonicalStatus status);
// A negative eigenvalue or dispersion of the weights, with the note on too few observations.
void writeWeightsFault(RecordSink& console, const CanonicalWeights& w);

void writeCorrelationMatrix(RecordSink& out, std::int32_t variables, std::span<const float> r);
void writeEigenvalues(RecordSink& out, std::span<const float> eigenvalues, std::span<const float> roots);

// Tables of the variables use the labels when there are any (the left set first), and number the
// right set's rows on from the left set's then.
using VariableLabels = std::span<const std::string>;
void writeWeights(RecordSink& out, const CanonicalWeights& w, std::int32_t nl, std::int32_t nr, VariableLabels labels);

// Every observation's scores on the first two variates of each set.
struct VariateScores {
  std::vector<float> left1, left2, right1, right2;
};
// The three scattergrams of the observations: their headings to `out`, the pictures to `console`.
void writeObservationPlots(RecordSink& out, RecordSink& console, const VariateScores& s, std::int32_t nl);

// The intraset correlations of each set with its plot (on `console`, two variates or more) and
// the variance extracted.
void writeIntrasetBlocks(RecordSink& out, RecordSink& console, const CanonicalCorrelationAnalysis& a,
                         std::int32_t nl, std::int32_t nr, VariableLabels labels);
void writeIntersetBlocks(RecordSink& out, const CanonicalCorrelationAnalysis& a, std::int32_t nl, std::int32_t nr,
                         VariableLabels labels);
void writeBartlettTests(RecordSink& out, const BartlettTests& t, std::int32_t nl, std::int32_t nr);

// The correlation matrix as a semimatrix file, lower triangle by rows.
void writeCorrelationFile(RecordSink& file, std::string_view title, std::int32_t variables, std::span<const float> r);
// The object score file: left 1, left 2, right 1, right 2 of every observation.
void writeObjectScoreFile(RecordSink& file, std::string_view title, const VariateScores& s);
// The variable score file: every variable's intraset correlations with the first two variates.
void writeVariableScoreFile(RecordSink& file, std::string_view title, const CanonicalCorrelationAnalysis& a,
                            std::int32_t nl, std::int32_t nr);

}  // namespace kv

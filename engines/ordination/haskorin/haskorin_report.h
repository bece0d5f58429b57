// The report blocks of HASKORIN and its name tables, each block written to one sink.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record_sink.h"

namespace kv {

// The name tables of the parameter block. Each name is a field of its table's width (50 or 30),
// blank-padded; a code outside a table is a program fault (the parameters are checked first).
std::string_view analysisTypeName(std::int32_t type);                // 1 to 4
std::string_view variableScoreOptionName(std::int32_t option);       // 0 to 2; -1: not applicable
std::string_view scalingName(std::int32_t scaling);                  // 0 to 2; -1: not applicable
std::string_view printoutName(std::int32_t printout);                // 0 to 2
std::string_view objectScoreOptionName(std::int32_t option);         // 0 and 1; -1: not applicable

// What the parameter block shows: the counts of the parameter file (never those a transposition
// swapped), the number of components requested, and the names of the codes.
struct HaskorinReportHead {
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  std::string_view type;
  std::int32_t axesRequested = 0;
  std::string_view objectLabels;
  std::string_view variableLabels;
  std::string_view scaling;
  std::string_view matrix;
  std::string_view printout;
  std::string_view variableScores;
  std::string_view objectScores;
};

// The files the parameter block names; an empty name leaves its line out.
struct HaskorinReportFiles {
  std::string data;
  std::string objectScores;
  std::string variableScores;
  std::string matrix;
  std::string objectLabels;
  std::string variableLabels;
};

// The heading with the title, for the report only.
void writeTitleHeading(RecordSink& report, bool correspondence, std::string_view title);
// The parameter block and one line for each file.
void writeParameterBlock(RecordSink& out, const HaskorinReportHead& head, const HaskorinReportFiles& files);

// Labels, by object or variable number from 1; an empty list means none are used.
struct Labels {
  const std::vector<std::string>* names = nullptr;
  const std::string* of(std::int32_t number) const {
    return names == nullptr || names->empty() ? nullptr : &(*names)[static_cast<std::size_t>(number - 1)];
  }
};

// Mean, standard deviation, variance and its share of the pooled variance of each variable.
void writeVariableStatistics(RecordSink& out, float pooledVariance, std::span<const float> means,
                             std::span<const float> deviations, std::span<const float> variances,
                             std::span<const float> shares, Labels variables);
// Cross products only: each variable's sum of squares about the origin and their total.
void writeSumsOfSquares(RecordSink& out, std::span<const double> sumsOfSquares, double total);
// The message of a run stopped by a variable with zero variance.
void writeZeroVarianceStop(RecordSink& out);
// The messages of a principal components run stopped by a value that is not a finite number (the
// first in the objects' order; object and variable from 1) or by a single object.
void writeNotFiniteStop(RecordSink& out, std::int64_t object, std::int32_t variable, float value);
void writeOneObjectStop(RecordSink& out);
// The analysed matrix, each row in full; `packed` holds it times 2^scale.
void writeResemblanceMatrix(RecordSink& out, std::span<const float> packed, std::int32_t order,
                            Labels variables, int scale = 0);

// The eigenvalue blocks: the positive count and sum, the positive eigenvalues, their percentages.
void writeEigenvalues(RecordSink& out, std::int32_t positiveCount, double positiveSum,
                      std::span<const double> positive, std::span<const float> percentages);
void writeCumulativePercentages(RecordSink& out, std::span<const float> cumulative);
void writeSquareRoots(RecordSink& out, std::span<const double> roots);
// Heading, then the first `count` eigenvectors of order n (column by column).
void writeEigenvectors(RecordSink& out, std::span<const float> vectors, std::int32_t n, std::int32_t count);

// Object blocks: the headings, and one object's values (percentages or scores) under its number.
void writeObjectVariancePercentagesHeading(RecordSink& out);
void writeObjectSquaresPercentagesHeading(RecordSink& out);
void writeComponentScoresHeading(RecordSink& out);
void writeObjectValues(RecordSink& out, std::int32_t object, std::span<const float> values, Labels objects);

// Variable blocks: the headings, and one variable's values under its number.
void writeVariablePercentagesHeading(RecordSink& out);
void writeVariableScoresHeading(RecordSink& out);
void writeVariableValues(RecordSink& out, std::int32_t variable, std::span<const float> values, Labels variables);

// Correspondence analysis: the headings of the two coordinate blocks, and one object's or
// variable's coordinates under its number (both in the layout of the object lines).
void writeCorrespondenceObjectsHeading(RecordSink& out);
void writeCorrespondenceVariablesHeading(RecordSink& out);
void writeCoordinates(RecordSink& out, std::int32_t number, std::span<const float> values, Labels names);
// The messages of a table that correspondence analysis cannot take: a value that is negative or
// not a finite number (object and variable from 1), or the objects and variables whose total is 0
// (from 1; either list may be empty).
void writeBadValueStop(RecordSink& out, std::int64_t object, std::int32_t variable, float value);
void writeZeroTotalsStop(RecordSink& out, std::span<const std::int64_t> objects, std::span<const std::int32_t> variables);

}  // namespace kv

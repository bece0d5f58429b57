// Layouts, items and name tables of HASKORIN's report blocks.
#include "haskorin_report.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

#include "format.h"
#include "matrix_view.h"
#include "packed_triangle.h"
#include "text_fields.h"

namespace kv {

namespace {

// The layouts are Fortran format specifications: I, A, F and E descriptors take the items in
// order, a slash ends a record, and quoted text prints as it stands. Adding, removing or moving a
// descriptor therefore needs the same change in the item list of the function that uses the
// layout.
constexpr std::string_view kComponentsHeading =
    "19(///1X,'PRINCIPAL COMPONENTS ANALYSIS PERFORMED ',  'BY PROGRAM HASKORIN'//1X,A100)";
constexpr std::string_view kCorrespondenceHeading =
    "29(///1X,'CORRESPONDENCE ANALYSIS PERFORMED BY PROGRAM', ' HASKORIN'//1X,A100//)";
// Eleven descriptors for the eleven items of writeParameterBlock, in the same order. The A50 and
// A30 fields match the widths of the name tables, so a name fills its field exactly.
constexpr std::string_view kParameterLayout =
    "20(//' INPUT AND RUN PARAMETERS'//' NUMBER OF ROWS =                ',I7/"
    "' NUMBER OF COLS  =               ',I7/' TYPE OF ANALYSIS =              ',A50/"
    "' NO. OF COMPONENTS RETAINED =    ',I5/' LABELS FOR OBJECTS =            ',A30/"
    "' LABELS FOR VARIABLES =          ',A30/' CORRESP. ANALYSIS =             ',A50/"
    "' MATRIX =                        ',A30/' PRINTOUT =                      ',A30/"
    "' VAR. SCORE OPTION =             ',A50/' OBJ. SCORE =                    ',A50/)";
constexpr std::string_view kStatisticsHeading =
    "4(///5X,'VARIABLES STATISTICS'//5X,'POOLED VARIANCE =',  F38.4//1X,'VARIABLE',7X,'MEAN',4X,"
    "'STANDARD DEVIATION',14X,  'VARIANCE',4X,'VARIANCE'/70X,'AS %'//)";
// Number, label and mean take 4+1+8+1+8 = 22 columns, as many as I6 and F16.4 in the plain line,
// so the later columns stand at the same place with and without labels.
constexpr std::string_view kLabelledStatisticsLine = "333(I4,1X,A8,1X,F8.2,F20.4,F22.4,F11.3)";
// Also serves the sums of squares, which pass only a number and one value: output stops at the
// first descriptor left without an item.
constexpr std::string_view kStatisticsLine = "3(I6,F16.4,F20.4,F22.4,F11.3)";
constexpr std::string_view kSumsOfSquaresHeading =
    "885(/' SUM OF SQUARED DISTANCES FROM ORIGIN FOR EACH VAR.'/  ' VARIABLE      SUM OF SQUARES'/)";
constexpr std::string_view kTotalSumOfSquares = "887(/' TOTAL SUM OF SQUARES =',F20.4//)";
constexpr std::string_view kZeroVarianceStop =
    "27(//3X,'ABNORMAL TERMINATION. REMOVE THE VARIABLE(S)',  ' WITH ZERO VARIANCE AND RESTART'//)";
constexpr std::string_view kNotFiniteStop =
    "27(//3X,'ABNORMAL TERMINATION. PRINCIPAL COMPONENTS ANALYSIS NEEDS FINITE VALUES'/"
    "3X,'OBJECT',I8,', VARIABLE',I8,' HOLDS',E14.6//)";
constexpr std::string_view kOneObjectStop =
    "27(//3X,'ABNORMAL TERMINATION. ONE OBJECT HAS NO VARIANCE AND NO COMPONENTS:',"
    "' AT LEAST TWO OBJECTS ARE NEEDED'//)";
constexpr std::string_view kMatrixHeading = "5(///3X,'RESEMBLANCE MATRIX'//)";
// When items outlast the descriptors, Fortran goes back to the last inner group, here (5E12.4),
// and starts a new record. A row of 12 values thus prints its ROW line, then lines of 5, 5 and 2
// values. The eigenvalue, vector and variable layouts wrap in the same way.
constexpr std::string_view kLabelledMatrixRow = "666(2X,'ROW',I4,1X,A8/(5E12.4))";
constexpr std::string_view kMatrixRow = "6(2X,'ROW',I4/(5E12.4))";
constexpr std::string_view kPositiveLayout =
    "7(///3X,'NUMBER OF POSITIVE EIGENVALUES =',I6//3X,  'SUM OF POSITIVE EIGENVALUES =',E21.8/)";
constexpr std::string_view kEigenvaluesLayout = "8(3X,'EIGENVALUES'/(5E12.4))";
constexpr std::string_view kPercentLayout = "9(/3X,'EIGENVALUES AS PERCENT'/(5F12.2))";
constexpr std::string_view kCumulativeLayout = "10(/3X,'CUMULATIVE PERCENTAGE OF EIGENVALUES'/(5F12.2))";
constexpr std::string_view kRootsLayout = "11(/3X,'SQUARE ROOTS OF EIGENVALUES'/(5F12.6))";
constexpr std::string_view kEigenvectorsHeading = "12(///3X,'EIGENVECTORS (DIRECTION COSINES)'//)";
constexpr std::string_view kVectorLayout = "13(2X,'VECTOR',I4/(5F12.5))";
constexpr std::string_view kObjectVarianceHeading =
    "15(///3X,'PERCENTAGE OF VARIANCE OF OBJECTS ACCOUNTED',' FOR BY EACH COMPONENT'//)";
constexpr std::string_view kObjectSquaresHeading =
    "815(//'   PERCENTAGE OF SSQ OF OBJECTS ACCOUNTED', ' FOR BY EACH COMPONENT'//)";
constexpr std::string_view kScoresHeading = "14(///3X,'COMPONENT SCORES'//)";
// The first five values share the line with the number; further ones go on lines indented by 5X,
// the width of I5, so the columns stay aligned. Twelve values take lines of 5, 5 and 2.
constexpr std::string_view kObjectLine = "26(I5,5F12.3/(5X,5F12.3))";
// The continuation indent of 14X equals the width before the first value: 4+1+8+1.
constexpr std::string_view kLabelledObjectLine = "226(I4,1X,A8,1X,5F12.3/(14X,5F12.3))";
constexpr std::string_view kVariablePercentagesHeading =
    "16(///3X,'PERCENTAGE OF VARIANCE OF VARIABLES ACCOUNTED ','FOR BY EACH COMPONENT'//)";
constexpr std::string_view kVariableScoresHeading = "18(///'   SCORES FOR VARIABLES'/)";
constexpr std::string_view kVariableLine = "17(2X,'VARIABLE',I4,/(5F12.3))";
constexpr std::string_view kLabelledVariableLine = "117(2X,'VARIABLE',I4,1X,A8/(5F12.3))";
constexpr std::string_view kCorrespondenceObjectsHeading = "700(///' SCORES FOR OBJECTS'/)";
constexpr std::string_view kCorrespondenceVariablesHeading = "400(///' SCORES FOR VARIABLES'/)";
constexpr std::string_view kBadValueStop =
    "28(//3X,'ABNORMAL TERMINATION. CORRESPONDENCE ANALYSIS NEEDS FINITE VALUES OF 0 OR MORE'/"
    "3X,'OBJECT',I8,', VARIABLE',I8,' HOLDS',E14.6//)";
// Ends without the blank lines of the other stop messages, because the lists of objects and
// variables follow it; writeZeroTotalsStop adds the closing blank line.
constexpr std::string_view kZeroTotalsStop =
    "128(//3X,'ABNORMAL TERMINATION. REMOVE THE OBJECT(S) AND VARIABLE(S) WITH A ZERO TOTAL AND RESTART')";
constexpr std::string_view kZeroObjects = "129(/3X,'OBJECTS WITH A ZERO TOTAL:'/(3X,10I8))";
constexpr std::string_view kZeroVariables = "130(/3X,'VARIABLES WITH A ZERO TOTAL:'/(3X,10I8))";
constexpr std::string_view kMoreZeroTotals = "131(3X,'AND',I8,' MORE')";
// The numbers listed of each kind of zero total: enough to find the fault, not a page per object.
constexpr std::size_t kZeroTotalsListed = 50;

// A name table: every entry blank-padded to the table's width.
template <std::size_t N>
class NameTable {
 public:
  // The padding matters in print: Fortran's A50 sets a shorter text against the right edge of its
  // field, while a name already 50 wide starts at the left.
  NameTable(std::size_t width, const std::array<std::string_view, N>& names) {
    for (std::size_t i = 0; i < N; ++i) entries_[i] = fixedText(names[i], width);
  }
  // The view points into this table's own strings and is valid only as long as the table lives.
  // The tables here are function-local statics, so the names kept in a HaskorinReportHead stay
  // valid after the call.
  std::string_view operator[](std::size_t entry) const {
    assert(entry < N);
    return entries_[entry];
  }

 private:
  std::array<std::string, N> entries_;
};

// Entries 1 to 4 name the types, 5 to 7 the variable-score options, 8 stands for both with CA.
const NameTable<8>& analysisTable() {
  // Built at the first call and shared by analysisTypeName and variableScoreOptionName, which find
  // their entries by fixed offsets: reordering the names breaks both.
  static const NameTable<8> table(
      50, {"PCA FROM CROSS PRODUCTS", "PCA FROM COVARIANCES", "PCA FROM CORRELATIONS", "CORRESPONDENCE ANALYSIS",
           "CORRELATIONS OF VAR. WITH COMPONENTS", "COVARIANCES OF VAR. WITH COMPONENTS",
           "EIGENVECTORS AS COORDINATES OF VAR.", "NOT APPLICABLE"});
  return table;
}

void appendFloats(std::vector<FormatItem>& items, std::span<const float> values) {
  for (float v : values) items.emplace_back(v);
}

void writeValues(RecordSink& out, std::string_view layout, std::span<const float> values) {
  std::vector<FormatItem> items;
  items.reserve(values.size());
  appendFloats(items, values);
  writeFormatted(out, layout, items);
}

// The double overload serves the eigenvalues and their square roots, which the caller hands over
// in double.
void writeValues(RecordSink& out, std::string_view layout, std::span<const double> values) {
  std::vector<FormatItem> items(values.begin(), values.end());
  writeFormatted(out, layout, items);
}

// One numbered line or block: the number, the label if there is one, then the values. The label
// also picks the layout, since only the labelled one has an A8 to take it; a label sent to the
// plain layout would meet a numeric descriptor.
void writeNumbered(RecordSink& out, std::string_view plain, std::string_view labelled, std::int32_t number,
                   const std::string* label, std::span<const float> values) {
  std::vector<FormatItem> items;
  items.reserve(values.size() + 2);
  items.emplace_back(number);
  if (label != nullptr) items.emplace_back(std::string_view(*label));
  appendFloats(items, values);
  writeFormatted(out, label != nullptr ? labelled : plain, items);
}

template <typename Number>
void writeZeroTotals(RecordSink& out, std::string_view layout, std::span<const Number> numbers) {
  // The layout holds the list's heading, so an empty list has to return here or the heading would
  // print with nothing under it.
  if (numbers.empty()) return;
  std::vector<FormatItem> items;
  // With 53 zero totals the first 50 are listed, ten to a line, and the closing line reads AND 3
  // MORE; with exactly 50 that line is left out.
  const std::size_t listed = std::min(numbers.size(), kZeroTotalsListed);
  for (std::size_t i = 0; i < listed; ++i) items.emplace_back(numbers[i]);
  writeFormatted(out, layout, items);
  if (listed < numbers.size())
    writeFormatted(out, kMoreZeroTotals, {static_cast<std::int64_t>(numbers.size() - listed)});
}

}  // namespace

std::string_view analysisTypeName(std::int32_t type) {
  // The assert is gone in builds with NDEBUG, so the range rests on checkParameters having run
  // before the names are looked up.
  assert(type >= 1 && type <= 4);
  return analysisTable()[static_cast<std::size_t>(type - 1)];
}

std::string_view variableScoreOptionName(std::int32_t option) {
  assert(option >= -1 && option <= 2);
  // Options 0 to 2 map to entries 4 to 6, behind the four type names; -1 maps to entry 7, NOT
  // APPLICABLE.
  return analysisTable()[option < 0 ? 7 : static_cast<std::size_t>(option) + 4];
}

std::string_view scalingName(std::int32_t scaling) {
  static const NameTable<4> table(50, {"OBJECTS AT CENTROID OF VARIABLES", " SYMMETRIC WEIGHTING",
                                       "VARIABLES AT CENTROID OF OBJECTS", " NOT APPLICABLE"});
  assert(scaling >= -1 && scaling <= 2);
  // Code -1, passed for the principal components types, takes the last entry; 0 to 2 index the
  // table directly.
  return table[scaling < 0 ? 3 : static_cast<std::size_t>(scaling)];
}

std::string_view printoutName(std::int32_t printout) {
  // Codes 1 and 2 share one name, so the report does not tell them apart.
  static const NameTable<3> table(30, {"SHORT", "DETAILED", "DETAILED"});
  assert(printout >= 0 && printout <= 2);
  return table[static_cast<std::size_t>(printout)];
}

std::string_view objectScoreOptionName(std::int32_t option) {
  static const NameTable<3> table(50, {"NORMALIZED TO LAMBDA", "NORMALIZED TO UNITY", "NOT APPLICABLE"});
  assert(option >= -1 && option <= 1);
  return table[option < 0 ? 2 : static_cast<std::size_t>(option)];
}

void writeTitleHeading(RecordSink& report, bool correspondence, std::string_view title) {
  writeFormatted(report, correspondence ? kCorrespondenceHeading : kComponentsHeading, {title});
}

void writeParameterBlock(RecordSink& out, const HaskorinReportHead& head, const HaskorinReportFiles& files) {
  // The items follow the descriptors of kParameterLayout one for one. Swapping two names of equal
  // width would still print, but under the wrong caption.
  writeFormatted(out, kParameterLayout,
                 {head.rows, head.columns, head.type, head.axesRequested, head.objectLabels, head.variableLabels,
                  head.scaling, head.matrix, head.printout, head.variableScores, head.objectScores});
  if (!files.data.empty()) writeFileLine(out, " INPUT DATA READ FROM FILE ", files.data);
  if (!files.objectScores.empty()) writeFileLine(out, " OBJECT SCORES ARE WRITTEN IN FILE ", files.objectScores);
  if (!files.variableScores.empty()) writeFileLine(out, " VAR. SCORES ARE WRITTEN IN FILE ", files.variableScores);
  if (!files.matrix.empty()) writeFileLine(out, " MATRIX SAVED IN FILE ", files.matrix);
  if (!files.objectLabels.empty()) writeFileLine(out, " LABELS FOR OBJECTS READ FROM FILE ", files.objectLabels);
  if (!files.variableLabels.empty()) writeFileLine(out, " LABELS FOR VARIABLES READ FROM FILE ", files.variableLabels);
}

// The number of means sets the number of lines; the other three spans are indexed alike and must
// be at least as long.
void writeVariableStatistics(RecordSink& out, float pooledVariance, std::span<const float> means,
                             std::span<const float> deviations, std::span<const float> variances,
                             std::span<const float> shares, Labels variables) {
  writeFormatted(out, kStatisticsHeading, {pooledVariance});
  // Both layouts are fetched once, before the loop, rather than looked up again for each variable.
  const auto labelled = Layout::cached(kLabelledStatisticsLine);
  const auto plain = Layout::cached(kStatisticsLine);
  for (std::size_t j = 0; j < means.size(); ++j) {
    const auto number = static_cast<std::int32_t>(j + 1);
    // Labels::of gives null for every number when no labels are in use, so one table is either
    // labelled throughout or plain throughout.
    if (const std::string* label = variables.of(number)) {
      writeFormatted(out, *labelled,
                     {number, std::string_view(*label), means[j], deviations[j], variances[j], shares[j]});
    } else {
      writeFormatted(out, *plain, {number, means[j], deviations[j], variances[j], shares[j]});
    }
  }
}

void writeSumsOfSquares(RecordSink& out, std::span<const double> sumsOfSquares, double total) {
  writeFormatted(out, kSumsOfSquaresHeading, {});
  const auto line = Layout::cached(kStatisticsLine);
  for (std::size_t j = 0; j < sumsOfSquares.size(); ++j)
    writeFormatted(out, *line, {static_cast<std::int32_t>(j + 1), sumsOfSquares[j]});
  writeFormatted(out, kTotalSumOfSquares, {total});
}

// The stop functions only write their message; ending the run is left to the caller.
void writeZeroVarianceStop(RecordSink& out) { writeFormatted(out, kZeroVarianceStop, {}); }
void writeNotFiniteStop(RecordSink& out, std::int64_t object, std::int32_t variable, float value) {
  writeFormatted(out, kNotFiniteStop, {object, variable, value});
}
void writeOneObjectStop(RecordSink& out) { writeFormatted(out, kOneObjectStop, {}); }

// Prints the full square from the packed half: each row asks for all columns, and entries (j,k)
// and (k,j) of the symmetric matrix come from the same stored value. Values wrap five to a line
// under the row's number and label.
void writeResemblanceMatrix(RecordSink& out, std::span<const float> packed, std::int32_t order,
                            Labels variables, int scale) {
  writeFormatted(out, kMatrixHeading, {});
  // One buffer serves all rows; the inner loop overwrites every element before the row is printed.
  std::vector<double> row(static_cast<std::size_t>(order));
  for (std::int32_t j = 1; j <= order; ++j) {
    for (std::int32_t k = 1; k <= order; ++k) {
      // Positions count from 1, hence the -1 for the span's index.
      const float a = packed[static_cast<std::size_t>(SemimatrixPosition(j, k) - 1)];
      // Takes the matrix scale out again: with scale 4, a stored 48 prints as 3. The value is
      // widened to double first, so that a result outside the range of float is still held.
      row[static_cast<std::size_t>(k - 1)] = std::ldexp(static_cast<double>(a), -scale);
    }
    std::vector<FormatItem> items;
    items.reserve(row.size() + 2);
    items.emplace_back(j);
    const std::string* label = variables.of(j);
    if (label != nullptr) items.emplace_back(std::string_view(*label));
    items.insert(items.end(), row.begin(), row.end());
    writeFormatted(out, label != nullptr ? kLabelledMatrixRow : kMatrixRow, items);
  }
}

// The caller passes values already free of the matrix scale; nothing is rescaled here. The count
// is printed as given, while the lengths of the spans decide how many values follow.
void writeEigenvalues(RecordSink& out, std::int32_t positiveCount, double positiveSum,
                      std::span<const double> positive, std::span<const float> percentages) {
  writeFormatted(out, kPositiveLayout, {positiveCount, positiveSum});
  writeValues(out, kEigenvaluesLayout, positive);
  writeValues(out, kPercentLayout, percentages);
}

void writeCumulativePercentages(RecordSink& out, std::span<const float> cumulative) {
  writeValues(out, kCumulativeLayout, cumulative);
}

void writeSquareRoots(RecordSink& out, std::span<const double> roots) { writeValues(out, kRootsLayout, roots); }

void writeEigenvectors(RecordSink& out, std::span<const float> vectors, std::int32_t n, std::int32_t count) {
  writeFormatted(out, kEigenvectorsHeading, {});
  // The vectors lie one after another, n values each, so the span must hold at least n times count
  // floats. Vector k+1 starts at element k*n: with n = 4, vector 3 starts at element 8.
  const ConstColumnMajorView<float> byVector(vectors.data(), n, count);
  for (std::int32_t k = 0; k < count; ++k) writeNumbered(out, kVectorLayout, kVectorLayout, k + 1, nullptr, byVector.column(k));
}

void writeObjectVariancePercentagesHeading(RecordSink& out) { writeFormatted(out, kObjectVarianceHeading, {}); }
void writeObjectSquaresPercentagesHeading(RecordSink& out) { writeFormatted(out, kObjectSquaresHeading, {}); }
void writeComponentScoresHeading(RecordSink& out) { writeFormatted(out, kScoresHeading, {}); }

// Writes one object only: the caller prints the block's heading first, then calls this in the
// order the objects are to appear.
void writeObjectValues(RecordSink& out, std::int32_t object, std::span<const float> values, Labels objects) {
  writeNumbered(out, kObjectLine, kLabelledObjectLine, object, objects.of(object), values);
}

void writeVariablePercentagesHeading(RecordSink& out) { writeFormatted(out, kVariablePercentagesHeading, {}); }
void writeVariableScoresHeading(RecordSink& out) { writeFormatted(out, kVariableScoresHeading, {}); }

void writeVariableValues(RecordSink& out, std::int32_t variable, std::span<const float> values, Labels variables) {
  writeNumbered(out, kVariableLine, kLabelledVariableLine, variable, variables.of(variable), values);
}

void writeCorrespondenceObjectsHeading(RecordSink& out) { writeFormatted(out, kCorrespondenceObjectsHeading, {}); }
void writeCorrespondenceVariablesHeading(RecordSink& out) { writeFormatted(out, kCorrespondenceVariablesHeading, {}); }

// The same line serves objects and variables, so `names` must be the label list that belongs to
// the kind being numbered.
void writeCoordinates(RecordSink& out, std::int32_t number, std::span<const float> values, Labels names) {
  writeNumbered(out, kObjectLine, kLabelledObjectLine, number, names.of(number), values);
}

void writeBadValueStop(RecordSink& out, std::int64_t object, std::int32_t variable, float value) {
  writeFormatted(out, kBadValueStop, {object, variable, value});
}

// Objects come before variables, each list under its own heading and cut at kZeroTotalsListed
// separately, so up to 50 of each are shown.
void writeZeroTotalsStop(RecordSink& out, std::span<const std::int64_t> objects, std::span<const std::int32_t> variables) {
  writeFormatted(out, kZeroTotalsStop, {});
  writeZeroTotals(out, kZeroObjects, objects);
  writeZeroTotals(out, kZeroVariables, variables);
  out.writeRecord("");
}

}  // namespace kv

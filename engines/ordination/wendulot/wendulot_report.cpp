// Layouts and items of WENDULOT's report blocks.
#include "wendulot_report.h"

#include <algorithm>

#include "format.h"
#include "matrix_view.h"
#include "packed_triangle.h"
#include "text_fields.h"

namespace kv {

namespace {

// Turns analysis results into formatted report records for whatever sink the caller passes. Each
// writer gathers its values as a flat list of format items and hands it with one of the layouts
// below to writeFormatted, which pairs items with edit descriptors by position, so a layout and
// its item list must change together. No state is kept between calls, so the order of the blocks
// in the report is the order in which the caller makes them.
constexpr std::string_view kHeadLayout =
    "1(////1X,'PRINCIPAL CO-ORDINATES ANALYSIS PERFORMED BY',' PROGRAM WENDULOT',// 1X,A100//"
    "1X,'INPUT PARAMETERS'//' NUMBER OF VARIABLES - ROWS =      ',I7/' NUMBER OF OBJECTS - COLS =        ',I7/"
    "' MATRIX =                          ',A30/' NO OF COMPONENTS RETAINED =       ',I5/"
    "' COEFFICIENT =                     ',A30/' CONSTANT FOR TRANSFORMATION =     ',F7.2/"
    "' DATA TRANSFORMATION =             ',A30/' LABELS FOR OBJECTS =              ',A30//)";
constexpr std::string_view kStartingMatrixLayout = "4(/2X,'STARTING MATRIX'//)";
// The inner group repeats for each further line, so a row of any length fits: with 12 objects, the
// ROW line is followed by lines of 5, 5 and 2 values.
constexpr std::string_view kMatrixRowLayout = "5(2X,'ROW',I3/(5F12.5))";
constexpr std::string_view kEigenvaluesLayout = "6(///2X,'EIGENVALUES'/(5F12.5))";
constexpr std::string_view kPositiveLayout =
    "3(2X,'SUM OF POSITIVE EIGENVALUES'/F12.5/2X,'NUMBER OF POSITIVE EIGENVALUES'/I12)";
constexpr std::string_view kPercentLayout = "19(2X,'EIGENVALUES AS PERCENT'/(5F12.2))";
constexpr std::string_view kCumulativeLayout = "7(2X,'CUMULATIVE PERCENTAGE OF EIGENVALUES'/(5F12.2))";
constexpr std::string_view kEigenvectorsHeading = "8(/2X,'EIGENVECTORS')";
constexpr std::string_view kVectorLayout = "9(/2X,'VECTOR',I4/(5F12.5))";
constexpr std::string_view kCoordinatesHeading = "10(///2X,'COORDINATES'//)";
constexpr std::string_view kLabelledObjectLayout = "333(2X,I3,1X,A8/(5F12.5))";
constexpr std::string_view kObjectLayout = "11(2X,'OBJECT',I3/(5F12.5))";

void appendFloats(std::vector<FormatItem>& items, std::span<const float> values) {
  for (float v : values) items.emplace_back(v);
}

}  // namespace

void writeWendulotHead(RecordSink& out, const WendulotReportHead& head, const WendulotReportFiles& files) {
  writeFormatted(out, kHeadLayout,
                 {std::string_view(head.title), head.rows, head.columns, head.matrixOption, head.axesRequested,
                  head.coefficient, head.constant, head.standardization, head.labels});
  writeFileLine(out, " INPUT DATA READ FROM FILE ", files.data);
  if (!files.matrix.empty()) writeFileLine(out, " OUTPUT MATRIX IS WRITTEN TO FILE ", files.matrix);
  if (!files.scores.empty()) writeFileLine(out, " COORDINATES ARE WRITTEN TO FILE ", files.scores);
  if (!files.labels.empty()) writeFileLine(out, " LABELS FOR OBJECTS READ FROM FILE ", files.labels);
  writeListDirected(out, std::span<const FormatItem>{});
}

void writeStartingMatrix(RecordSink& out, std::span<const float> packed, std::int32_t n) {
  writeFormatted(out, kStartingMatrixLayout, {});
  // Fetched once before the loop, since the same layout serves all n rows.
  const auto layout = Layout::cached(kMatrixRowLayout);
  std::vector<FormatItem> items;
  for (std::int32_t i = 1; i <= n; ++i) {
    items.clear();
    items.emplace_back(i);
    // Only one triangle is stored, but j runs over the whole row, so the position is asked for
    // with i below, at and above j. Positions count from 1, hence the subtraction.
    for (std::int32_t j = 1; j <= n; ++j) items.emplace_back(packed[static_cast<std::size_t>(SemimatrixPosition(i, j) - 1)]);
    writeFormatted(out, *layout, items);
  }
}

void writeEigenvalueBlocks(RecordSink& out, std::span<const float> eigenvalues, float positiveSum,
                           std::int32_t positiveCount, std::span<const float> percentages) {
  std::vector<FormatItem> items;
  appendFloats(items, eigenvalues);
  writeFormatted(out, kEigenvaluesLayout, items);
  writeFormatted(out, kPositiveLayout, {positiveSum, positiveCount});
  // The list is reused; without this the eigenvalues would be printed again ahead of the
  // percentages.
  items.clear();
  appendFloats(items, percentages);
  writeFormatted(out, kPercentLayout, items);
}

void writeCumulativePercentages(RecordSink& out, std::span<const float> cumulative) {
  std::vector<FormatItem> items;
  appendFloats(items, cumulative);
  writeFormatted(out, kCumulativeLayout, items);
}

void writeEigenvectors(RecordSink& out, std::span<const float> vectors, std::int32_t n, std::int32_t axes) {
  writeFormatted(out, kEigenvectorsHeading, {});
  const auto layout = Layout::cached(kVectorLayout);
  // Viewing only the first axes columns of the larger matrix works because columns lie one after
  // another, n values each; n must therefore be the true column length.
  const ConstColumnMajorView<float> byAxis(vectors.data(), n, axes);
  std::vector<FormatItem> items;
  for (std::int32_t k = 0; k < axes; ++k) {
    items.clear();
    items.emplace_back(k + 1);
    appendFloats(items, byAxis.column(k));
    writeFormatted(out, *layout, items);
  }
}

void writeCoordinatesHeading(RecordSink& out) { writeFormatted(out, kCoordinatesHeading, {}); }

void writeObjectCoordinates(RecordSink& out, std::int32_t object, const std::string* label,
                            std::span<const float> coordinates, std::int32_t n, std::int32_t axes) {
  std::vector<FormatItem> items;
  items.emplace_back(object);
  // The label item is added under the same condition that selects the labelled layout below. If
  // the two differed, the A8 field would meet a coordinate, or a label would fall into a numeric
  // field.
  if (label != nullptr) items.emplace_back(std::string_view(*label));
  const ConstColumnMajorView<float> byAxis(coordinates.data(), n, axes);
  // With n = 12, object 3 on the second axis is row 2, column 1, which is element 1 * 12 + 2 = 14.
  for (std::int32_t k = 0; k < axes; ++k) items.emplace_back(byAxis(object - 1, k));
  writeFormatted(out, label != nullptr ? kLabelledObjectLayout : kObjectLayout, items);
}

}  // namespace kv

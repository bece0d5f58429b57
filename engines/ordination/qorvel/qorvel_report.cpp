// Layouts and items of QORVEL's report blocks.
#include "qorvel_report.h"

#include <vector>

#include "code_tables.h"
#include "engine_error.h"
#include "format.h"
#include "matrix_view.h"
#include "text_fields.h"

namespace kv {
namespace {

// Renders the scaling run's values as text records, pairing fixed layout strings with item lists
// that writeFormatted consumes in field order. A layout and its list must therefore agree in the
// number, order and type of entries. The writers keep no report state: the caller fixes the
// sequence, with the head first, then for each dimensionality its heading, the progress lines, the
// end message and the coordinates. The sink passed in decides whether a block reaches the report,
// the window or both.
constexpr std::string_view kHeadLayout =
    "2029(/' OUTPUT OF PROGRAM QORVEL'//1X,a100// ' NUMBER OF COLUMNS =              ',I7/"
    " ' NUMBER OF ROWS =                 ',I7/ ' DISTANCE FUNCTION =              ',A30/"
    " ' NO. OF STARTING DIMENSIONS =     ',I5/ ' INIT. CONFIG. =                  ',A30/"
    " ' LABELS FOR OBJECTS =             ',A30/ ' DATA STANDARDIZATION =           ',A30/"
    " ' RANDOM SEED VALUE =              ',F10.6/ ' MATRIX =                         ',A30/"
    " ' STANDARDIZING CONST. =           ',F7.3/)";
constexpr std::string_view kDimensionalityLayout = "19(//' DIMENSIONALITY USED BELOW =',I5//)";
constexpr std::string_view kCoordinatesHeading = "8300(//' COORDINATES OF OBJECTS'//)";
constexpr std::string_view kObjectLayout = "52(1X,I3,7F9.3)";
constexpr std::string_view kLabelledObjectLayout = "552(1X,I3,1X,A8,1X,7F9.3)";

// Indexed directly by the flag, so the order is the code. Another name also needs the upper bound
// and the message in initialConfigurationName changed.
constexpr std::string_view kInitialConfigurationNames[] = {"RANDOM", "USER SPECIFIED"};

}  // namespace

std::string_view initialConfigurationName(std::int32_t flag) {
  // Must precede the lookup, since a flag of -1 or 2 would index outside the table.
  if (flag < 0 || flag > 1) {
    throw EngineError("initial configuration flag " + std::to_string(flag) + " is not defined (defined: 0 to 1)");
  }
  return kInitialConfigurationNames[flag];
}

void writeQorvelHead(RecordSink& out, const QorvelReportHead& head, const QorvelReportFiles& files) {
  // The table's names have 6 and 14 characters, and an A30 field sets shorter text to the right,
  // so the name is first brought to the common width. The string is a named local because the item
  // below only views it.
  const std::string configuration = fixedText(head.initialConfiguration, kCodeNameWidth);
  writeFormatted(out, kHeadLayout,
                 {std::string_view(head.title), head.columns, head.rows, head.coefficient,
                  head.startingDimensions, std::string_view(configuration), head.labels, head.standardization,
                  head.seedValue, head.matrixOption, head.constant});
  if (!files.data.empty()) writeFileLine(out, " INPUT DATA READ FROM FILE ", files.data);
  if (!files.coordinates.empty()) writeFileLine(out, " COORDINATES WRITTEN TO FILE ", files.coordinates);
  if (!files.initialCoordinates.empty()) {
    writeFileLine(out, "INITIAL COORDINATES READ FROM FILE ", files.initialCoordinates);
  }
  if (!files.matrix.empty()) writeFileLine(out, " MATRIX SAVED IN FILE ", files.matrix);
  if (!files.labels.empty()) writeFileLine(out, " LABELS READ FROM ", files.labels);
  writeListDirected(out, std::span<const FormatItem>{});
}

void writeDimensionalityHeading(RecordSink& out, std::int32_t d) { writeFormatted(out, kDimensionalityLayout, {d}); }

DescentProgress descentProgress(RecordSink& window) {
  // Holds the sink by reference, so the window must outlive the returned callback.
  return [&window](DescentStep what, std::int32_t step, float value) {
    // Static, so each layout is parsed once and reused by every later pass and dimensionality.
    static const Layout kStressLine = Layout::parse("6666(5X,'            STRESS =',F18.8/)");
    static const Layout kStepLine = Layout::parse("1000(3X,'STEP ',I5,3X,'CHANGE OF STRESS =',F16.8)");
    static const Layout kNoStep = Layout::parse("1800(3X,' ANALYSIS STOPS, NO MORE OPTIMIZATION ')");
    switch (what) {
      case DescentStep::Stress: writeFormatted(window, kStressLine, {value}); break;
      case DescentStep::StepTaken: writeFormatted(window, kStepLine, {step, value}); break;
      case DescentStep::NoImprovement: writeFormatted(window, kNoStep, {}); break;
    }
  };
}

void writeInternalReasonsStop(RecordSink& out) {
  writeFormatted(out, "99(/' ANALYSIS STOPS FOR INTERNAL REASONS'/)", {});
}

void writeDescentEnd(RecordSink& out, DescentEnd end, float stress) {
  std::string_view layout;
  // There is no default: a new end needs its own case, or the layout stays empty.
  switch (end) {
    case DescentEnd::SmallGradient:
      layout = "1500(3X,'SMALL NORM OF GRADIENT REACHED, FINAL STRESS =',  F16.8//)";
      break;
    case DescentEnd::NoImprovement:
      layout = "1800(3X,'ANALYSIS STOPS, FINAL STRESS =',F16.8//)";
      break;
    case DescentEnd::MinimumReached:
      layout = "1700(3X,'MIN REACHED, FINAL STRESS =',F16.8//)";
      break;
    case DescentEnd::SmallChange:
      layout = "1900(3X,'CHANGE VERY SMALL, FINAL STRESS =',F18.8//)";
      break;
    case DescentEnd::StepLimit:
      layout = "1400(3X,'MAX NO. OF ITERATIONS REACHED, FINAL STRESS =',F18.8//)";
      break;
    case DescentEnd::Inconsistent:
      // Returns before the write below, as no layout has been chosen.
      return;
  }
  writeFormatted(out, layout, {stress});
}

void writeCoordinatesHeading(RecordSink& out) { writeFormatted(out, kCoordinatesHeading, {}); }

void writeObjectCoordinates(RecordSink& out, std::int32_t object, const std::string* label,
                            std::span<const float> configuration, std::int32_t n, std::int32_t d) {
  std::vector<FormatItem> items;
  items.emplace_back(object);
  if (label != nullptr) items.emplace_back(std::string_view(*label));
  // Column-major with n rows: for n = 10, object 3 has its second coordinate at index 2 + 10 = 12.
  // The span may hold more than d columns, as it does once the descent has dropped a dimension;
  // only the first d are read.
  const ConstColumnMajorView<float> coordinates(configuration, n, d);
  for (std::int32_t k = 0; k < d; ++k) items.emplace_back(coordinates(object - 1, k));
  // Tests the same condition as the label item above, because the A8 field must be present exactly
  // when a label was added.
  writeFormatted(out, label != nullptr ? kLabelledObjectLayout : kObjectLayout, items);
}

}  // namespace kv

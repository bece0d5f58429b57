// Layouts, items and name tables of YUBE's report blocks, window notes and stop messages.
#include "yube_report.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "code_tables.h"
#include "format.h"
#include "matrix_view.h"
#include "scatter_plot_char.h"
#include "score_file.h"
#include "text_fields.h"

namespace kv {

namespace {

// The score options and the width of the field the parameter block prints them in.
constexpr std::array<std::string_view, 4> kScoreOptions = {"WA, ROWS AT CENTROID OF COLS", "WA, SYMMETRIC WEIGHTING",
                                                           "WA, COLS AT CENTROID OF ROWS", "LC SCORES FOR OBJECTS"};
// Matches the a30 edit of kParameters. The longest option name has 28 characters, so none is cut.
constexpr std::size_t kScoreOptionWidth = 30;

// In these layouts the digits before the opening parenthesis are a label. The layout itself is a
// Fortran format whose slashes end records.
constexpr std::string_view kHeading = "2(/'  CANONICAL CORRESPONDENCE ANALYSIS'/)";
constexpr std::string_view kTitle = "4489(2X,A100)";
// Takes three integers and then three 30-character texts; writeReportHead must pass its items in
// exactly this order.
constexpr std::string_view kParameters =
    "6(/ 2X,    ' NUMBER OF OBSERVATIONS - ROWS =        ',I7/ 2X,' NO. OF CRITERION VARIABLES - LEFT =    ',I7/"
    " 2X,' NO. OF CONSTRAINING VARIABLES - RIGHT =',I7/ 2X,' SCORES =                               ',a30/"
    " 2X,' LABELS FOR VARIABLES =                 ',a30/ 2X,' LABELS FOR OBJECTS =                   ',a30/)";
constexpr std::string_view kEigenvalues =
    "9900(//' EIGENVALUES (VARIANCES EXPLAINED FOR LEFT SET'/  ' BY CANONICAL AXES FROM RIGHT SET) '//)";
constexpr std::string_view kPercentages = "9902(//' PERCENTAGE VARIANCES OF INTERSET RELATION'/)";
constexpr std::string_view kCorrelations = "9903(//' BETWEEN-SET CORRELATIONS'/)";
// When more than five values are given, the format starts again from its opening parenthesis on a
// new record, so seven values print as five and then two.
constexpr std::string_view kValues = "9911(5x,5F12.4/)";
constexpr std::string_view kLeft =
    "35(/' CANONICAL WEIGHTS FOR VARIABLES ON THE LEFT '/  ' (MULTIPLIED BY ',F7.3,'  TO OBTAIN ORDINATION SCORES)'/)";
constexpr std::string_view kWeights = "36(/' CANONICAL WEIGHTS FOR VARIABLES ON THE RIGHT'/)";
constexpr std::string_view kBiplot =
    "436(/' SCORES FOR VARIABLES ON THE RIGHT'/ ' NORMALIZED TO OBTAIN BIPLOT SCORES '/)";
constexpr std::string_view kWaObjects =
    "4498(//' SCORES FOR OBJECTS '/ ' FOR LEFT SET WITH AXES CONSTRAINED BY RIGHT SET'/ ' (WA SCORES) '/)";
constexpr std::string_view kLcObjects =
    "4698(//' SCORES FOR OBJECTS '/ ' AS LINEAR COMBINATIONS OF RIGHT SET VARIABLES'/ ' (LC SCORES) '/)";
// Only the inner group is repeated once the first five values are out. Its 10X equals the width of
// 1X,I5,4X, so continued values stay under the first ones: 12 values give lines of 5, 5 and 2.
constexpr std::string_view kVariable = "65(1X,I5,4X,5F10.3 / (10X,5F10.3))";
// The number, label and blanks take 5+1+8+1 = 15 columns, which the 15X of the repeated group must
// match to keep the columns aligned.
constexpr std::string_view kLabelledVariable = "2365(I5,1X,A8,1X,5F10.4 / (15X,5F10.4))";
// The repeated group has no indent of its own, so values from the eighth on start at the left edge
// of the next line.
constexpr std::string_view kLabelledObject = "4097(1x,A8,2x,(7f8.3))";
constexpr std::string_view kObject = "4497(' Object ',i4,(7f8.3))";
constexpr std::string_view kTooFew = "4419(/' PROBABLY TOO FEW OBSERVATIONS USED'/)";
// The object numbers listed in a stop: enough to find the fault, not a page per object.
constexpr std::size_t kObjectsListed = 50;

// This report shows a file name cut to the 100 characters of a title.
void fileLine(RecordSink& out, std::string_view caption, const std::string& name) {
  writeFileLine(out, caption, fixedText(name, kTitleLength));
}

}  // namespace

// The bounds check of at() makes an option outside 0 to 3 throw std::out_of_range. A negative
// option becomes a huge index in the cast and throws as well.
std::string_view scoreOptionName(std::int32_t option) { return kScoreOptions.at(static_cast<std::size_t>(option)); }

// The label file lines appear only for a non-zero flag, so their file names may stay empty when no
// labels are used.
void writeReportHead(RecordSink& report, const YubeReportHead& h) {
  writeFormatted(report, kHeading, {});
  // The item below is only a view of this string, so the string is given a name that lives until
  // the write is done.
  const std::string title = fixedText(h.title, kTitleLength);
  writeFormatted(report, kTitle, {std::string_view(title)});
  writeFormatted(report, kParameters,
                 {h.objects, h.left, h.right, fixedText(scoreOptionName(h.scoreOption), kScoreOptionWidth),
                  labelsFlagName(h.variableLabelsFlag), labelsFlagName(h.objectLabelsFlag)});
  fileLine(report, " INPUT DATA READ FROM FILE ", h.dataFile);
  fileLine(report, " OBJECT SCORES SAVED IN FILE ", h.objectScoreFile);
  fileLine(report, " VARIABLE SCORES SAVED IN FILE ", h.variableScoreFile);
  if (h.variableLabelsFlag != 0) fileLine(report, " LABELS FOR VARIABLES READ FROM FILE ", h.variableLabelFile);
  if (h.objectLabelsFlag != 0) fileLine(report, " LABELS FOR OBJECTS READ FROM FILE ", h.objectLabelFile);
  writeListDirected(report, std::span<const FormatItem>{});
}

void writeEigenvaluesHeading(RecordSink& out) { writeFormatted(out, kEigenvalues, {}); }
void writePercentagesHeading(RecordSink& out) { writeFormatted(out, kPercentages, {}); }
void writeCorrelationsHeading(RecordSink& out) { writeFormatted(out, kCorrelations, {}); }

void writeValues(RecordSink& out, std::span<const float> values) {
  std::vector<FormatItem> items(values.begin(), values.end());
  writeFormatted(out, kValues, items);
}

void writeLeftHeading(RecordSink& out, float factor) { writeFormatted(out, kLeft, {factor}); }
void writeWeightsHeading(RecordSink& out) { writeFormatted(out, kWeights, {}); }
void writeBiplotHeading(RecordSink& out) { writeFormatted(out, kBiplot, {}); }
void writeObjectsHeading(RecordSink& out, bool lcScores) { writeFormatted(out, lcScores ? kLcObjects : kWaObjects, {}); }

// The label alone decides the layout, and with it whether a text item has to stand between the
// number and the values. The two choices must agree, or the items would meet the wrong edits.
void writeVariableLine(RecordSink& out, std::int32_t number, const std::string* label, std::span<const float> values) {
  // The braces make a list holding one item; parentheses would take `number` as the length of the
  // vector.
  std::vector<FormatItem> items{number};
  if (label != nullptr) items.emplace_back(std::string_view(*label));
  for (float v : values) items.emplace_back(v);
  writeFormatted(out, label != nullptr ? kLabelledVariable : kVariable, items);
}

// Here the label replaces the number, unlike in writeVariableLine, where both are printed. Each
// object layout therefore has just one leading item before its values.
void writeObjectLine(RecordSink& out, std::int32_t number, const std::string* label, std::span<const float> values) {
  std::vector<FormatItem> items;
  if (label != nullptr) {
    items.emplace_back(std::string_view(*label));
  } else {
    items.emplace_back(number);
  }
  for (float v : values) items.emplace_back(v);
  writeFormatted(out, label != nullptr ? kLabelledObject : kObject, items);
}

void writeNegativeEigenvalue(RecordSink& console, std::int32_t axis, float lambda) {
  writeListDirected(console, {" EIGENVALUE ", axis, " IS NEGATIVE ", lambda});
  writeFormatted(console, kTooFew, {});
}

void writeNegativeDispersion(RecordSink& console, std::int32_t axis, float dispersion) {
  writeListDirected(console, {" DISPERSION ", axis, " IS NEGATIVE ", dispersion});
  writeFormatted(console, kTooFew, {});
}

void writeNegligibleEigenvalue(RecordSink& console, std::int32_t axis, float lambda) {
  writeListDirected(console, {" EIGENVALUE ", axis, " IS ZERO UP TO ROUNDING ", lambda, " (AXIS NOT KEPT)"});
}

void writePlotsSkipped(RecordSink& console, std::int32_t kept) {
  writeListDirected(console, {" ONLY ", kept, " AXIS KEPT: NO SCATTERGRAMS"});
}

// `variable` counts from 1 across both sets with the left set first: with left = 3, variable 3
// gets the left-set wording and variable 4 the right-set wording.
std::vector<std::string> badValueStop(std::int32_t object, std::int32_t variable, std::int32_t left, float value) {
  const char* what = variable <= left ? "NEEDS FINITE VALUES OF 0 OR MORE FOR THE LEFT SET"
                                      : "NEEDS FINITE VALUES FOR THE RIGHT SET";
  std::vector<std::string> lines{"", "   ABNORMAL TERMINATION. CANONICAL CORRESPONDENCE ANALYSIS " + std::string(what)};
  // formatRecords returns a list of records, so the result is appended as a range and not as one
  // string.
  const std::vector<std::string> place =
      formatRecords("(3X,'OBJECT',I8,', VARIABLE',I8,' HOLDS',E14.6)", {object, variable, value});
  lines.insert(lines.end(), place.begin(), place.end());
  return lines;
}

// Lists the object numbers as given, up to kObjectsListed, and then counts the rest. With 73
// objects it prints 50 numbers and "AND 23 MORE"; with exactly 50 there is no such line.
std::vector<std::string> zeroTotalStop(std::span<const std::int32_t> objects) {
  std::vector<std::string> lines{"", "   ABNORMAL TERMINATION. REMOVE THE OBJECT(S) WITH A ZERO TOTAL OF THE LEFT SET AND RESTART",
                                 "", "   OBJECTS WITH A ZERO TOTAL:"};
  const std::size_t listed = std::min(objects.size(), kObjectsListed);
  std::vector<FormatItem> items(objects.begin(), objects.begin() + static_cast<std::ptrdiff_t>(listed));
  // Ten numbers fill a record, so a full list of 50 takes five records. The inner parentheses are
  // the group that is repeated.
  const std::vector<std::string> numbers = formatRecords("((3X,10I8))", items);
  lines.insert(lines.end(), numbers.begin(), numbers.end());
  if (objects.size() > listed) {
    const std::vector<std::string> more =
        formatRecords("(3X,'AND',I8,' MORE')", {static_cast<std::int32_t>(objects.size() - listed)});
    lines.insert(lines.end(), more.begin(), more.end());
  }
  return lines;
}

std::vector<std::string> singularRightSetStop() {
  return {"", "   ABNORMAL TERMINATION. THE VARIABLES ON THE RIGHT ARE COLLINEAR OR CONSTANT:",
          "   THEIR WEIGHTED CROSS-PRODUCTS MATRIX IS SINGULAR. REMOVE THE REDUNDANT VARIABLE(S) AND RESTART"};
}

std::vector<std::string> noAxisStop() {
  return {"", "   ABNORMAL TERMINATION. NO CANONICAL AXIS HAS AN EIGENVALUE ABOVE ROUNDING: NO SCORES CAN BE COMPUTED"};
}

namespace {

// Takes a zero-based index. The pointer refers to the caller's label storage and stays valid only
// as long as that does; a null result selects the unlabelled layouts in the line writers.
const std::string* labelOf(YubeLabels labels, std::int32_t index) {
  return labels.empty() ? nullptr : &labels[static_cast<std::size_t>(index)];
}

// The first `count` values of row `row` of the matrix `m` of `rows` rows, held column by column.
std::vector<float> rowOf(std::span<const float> m, std::int32_t rows, std::int32_t row, std::int32_t count) {
  // The view covers just the columns asked for. Because whole columns follow each other, `m` may
  // hold further columns without disturbing the index: with 4 rows, row 1 of column 2 is element 1
  // + 2*4 = 9.
  const ConstColumnMajorView<float> matrix(m.data(), rows, count);
  std::vector<float> values(static_cast<std::size_t>(count));
  for (std::int32_t l = 0; l < count; ++l) values[static_cast<std::size_t>(l)] = matrix(row, l);
  return values;
}

// The scattergram of axes 1 and 2 of the rows x axes matrix `m`.
void plot(RecordSink& console, std::int32_t horizontal, std::int32_t rows, std::span<const float> m, std::int32_t offset) {
  // Set afresh for each plot, so that every scattergram starts from the same header setting.
  std::int32_t headerFlag = kScatterHeader;
  ScatterPlotChar(console, horizontal, 2, rows, headerFlag, m, offset);
}

}  // namespace

void writeEigenvalueBlocks(RecordSink& out, const CanonicalCorrespondence& a) {
  writeEigenvaluesHeading(out);
  writeValues(out, a.eigenvalues);
  writePercentagesHeading(out);
  writeValues(out, a.percentages);
}

// The caller's vectors `negative` and `negligible` must be as long as `eigenvalues`, since one
// index runs through all three. `badDispersion` is an axis number counted from 1, with 0 for none.
void writeAxisNotes(RecordSink& console, const CanonicalAxes& axes) {
  for (std::size_t l = 0; l < axes.eigenvalues.size(); ++l) {
    const auto axis = static_cast<std::int32_t>(l + 1);
    if (axes.negative[l]) writeNegativeEigenvalue(console, axis, axes.eigenvalues[l]);
    // Tested inside the first pass so that a negative first eigenvalue is noted before the
    // dispersion. The return then drops the negligible note of axis 1 and all notes on later axes.
    if (l == 0 && axes.badDispersion != 0) {
      // Turns the axis number into a vector index: axis 3 is dispersions[2].
      const auto d = static_cast<std::size_t>(axes.badDispersion - 1);
      writeNegativeDispersion(console, axes.badDispersion, axes.dispersions[d]);
      return;
    }
    if (axes.negligible[l]) writeNegligibleEigenvalue(console, axis, axes.eigenvalues[l]);
  }
}

// Left-set scores and weights are shown for all `right` axes, but the biplot only for the
// `written` ones. The score matrices must therefore hold at least `right` columns, even when fewer
// axes were kept.
void writeVariableBlocks(RecordSink& out, RecordSink& console, const CanonicalCorrespondence& a, std::int32_t left,
                         std::int32_t right, std::int32_t written, YubeLabels labels) {
  // A scattergram needs two axes, so the number kept decides, not `written`.
  const bool plots = a.axes.kept >= 2;
  writeLeftHeading(out, a.factor);
  for (std::int32_t j = 0; j < left; ++j) {
    writeVariableLine(out, j + 1, labelOf(labels, j), rowOf(a.leftScores, left, j, right));
  }
  if (plots) {
    plot(console, 1, left, a.leftScores, 0);
  } else {
    // This is the one place where the missing plots are reported; writeObjectBlocks leaves its
    // plot out silently.
    writePlotsSkipped(console, a.axes.kept);
  }
  // The right set's rows are numbered on from the left set's when labelled.
  const std::int32_t first = labels.empty() ? 1 : left + 1;
  writeWeightsHeading(out);
  for (std::int32_t k = 0; k < right; ++k) {
    // The label index always skips the left set, whatever number is printed. With left = 4, the
    // first right-set variable uses labels[4] and prints as 5; without labels it prints as 1.
    writeVariableLine(out, first + k, labelOf(labels, left + k), rowOf(a.axes.weights, right, k, right));
  }
  writeBiplotHeading(out);
  for (std::int32_t k = 0; k < right; ++k) {
    writeVariableLine(out, first + k, labelOf(labels, left + k), rowOf(a.biplot, right, k, written));
  }
  if (plots) plot(console, kScatterShiftedFirstAxis, right, a.biplot, left);
}

void writeObjectBlocks(RecordSink& out, RecordSink& console, const CanonicalCorrespondence& a, std::int32_t objects,
                       std::int32_t written, bool lcScores, YubeLabels labels) {
  writeCorrelationsHeading(out);
  // first() does not check its argument, so `written` must not exceed the number of correlations.
  writeValues(out, std::span<const float>(a.objects.correlations).first(static_cast<std::size_t>(written)));
  writeObjectsHeading(out, lcScores);
  for (std::int32_t i = 0; i < objects; ++i) {
    writeObjectLine(out, i + 1, labelOf(labels, i), rowOf(a.objects.scores, objects, i, written));
  }
  // This empty record goes to the console even when no plot follows.
  console.writeRecord("");
  if (a.axes.kept >= 2) plot(console, 1, objects, a.objects.scores, 0);
}

void writeVariableScoreFile(RecordSink& file, std::string_view title, const CanonicalCorrespondence& a,
                            std::int32_t left, std::int32_t right, std::int32_t written) {
  writeScoreHeader(file, " Variable scores from ", title);
  // The first count is the number of score rows that follow in the file. With 4 left and 3 right
  // variables on 2 axes the record holds 7, 2, 4, 3.
  writeScoreCounts(file, std::vector<std::int32_t>{left + right, written, left, right});
  for (std::int32_t j = 0; j < left; ++j) {
    const std::vector<float> values = rowOf(a.leftScores, left, j, written);
    // Each call writes a single row, so the lambda ignores its row argument. It captures `values`
    // by reference, which holds because the vector lives until the end of this pass.
    writeScoreRows(file, 1, written, [&values](std::int32_t, std::int32_t c) { return values[static_cast<std::size_t>(c)]; },
                   kScoreRowLayout4);
  }
  for (std::int32_t k = 0; k < right; ++k) {
    const std::vector<float> values = rowOf(a.biplot, right, k, written);
    // The biplot rows are written list-directed, while the left-set rows above use a fixed layout;
    // the two parts of the file therefore differ in spacing.
    writeListDirected(file, std::vector<FormatItem>(values.begin(), values.end()));
  }
}

void writeObjectScoreFile(RecordSink& file, std::string_view title, const CanonicalCorrespondence& a,
                          std::int32_t objects, std::int32_t written) {
  writeScoreHeader(file, " Object scores from ", title);
  writeScoreCounts(file, std::vector<std::int32_t>{objects, written});
  // The rows carry no object number or label, so their order is what ties a row to its object.
  for (std::int32_t i = 0; i < objects; ++i) {
    const std::vector<float> scores = rowOf(a.objects.scores, objects, i, written);
    writeListDirected(file, std::vector<FormatItem>(scores.begin(), scores.end()));
  }
}

}  // namespace kv

// PELDUAR's report blocks, window pictures, stop messages and score files.
#include "pelduar_report.h"

#include <cstddef>
#include <vector>

#include "code_tables.h"
#include "data_files.h"
#include "format.h"
#include "matrix_view.h"
#include "print_matrix_in_parts.h"
#include "scatter_plot_char.h"
#include "score_file.h"
#include "text_fields.h"

namespace kv {

namespace {

// The layouts below follow Fortran FORMAT rules: a slash ends a record, quoted text is copied out,
// and the items of a call fill the I, F, E and A fields from left to right. The order and types of
// the items passed to writeFormatted must therefore match the layout they go with.
constexpr std::string_view kReportHeading = "2(/'  CANONICAL CORRELATION ANALYSIS'/)";
constexpr std::string_view kTitleLine = "4489(2X,A100)";
// Takes five items in this order: three integers, then two names in a30 fields. writePelduarHead
// must pass them in the same order, because nothing but position ties a value to its caption.
constexpr std::string_view kParameterBlock =
    "6(/2X,' NUMBER OF OBSERVATIONS=ROWS =     ',I7/ 2X,' NUMBER OF VARIABLES ON LEFT =     ',I7/"
    " 2X,' NUMBER OF VARIABLES ON RIGHT =    ',I7/ 2X,' OUTPUT OPTION FOR CORR. MATRIX =  ',a30/"
    " 2X,' LABELS FOR VARIABLES =            ',a30/)";
constexpr std::string_view kMatrixHeading = "23(/'  CORRELATION MATRIX')";
constexpr std::string_view kEigenvaluesHeading = "9900(//' EIGENVALUES '//)";
// The inner parentheses are the part repeated when values remain, so by Fortran's rules the 5x
// indent applies to the first line only. Seven eigenvalues give five on an indented line and the
// other two on a later line that starts at the margin.
constexpr std::string_view kEigenvaluesLayout = "9911(5x,(5e12.4/))";
constexpr std::string_view kCorrelationsHeading = "9912(//' CANONICAL CORRELATIONS '/)";
constexpr std::string_view kCorrelationsLayout = "9914(5X,(5F8.3/))";
constexpr std::string_view kTooFewObservations = "4419(/' PROBABLY TOO FEW OBSERVATIONS USED'/)";
constexpr std::string_view kLeftWeightsHeading = "35(/' CANONICAL WEIGHTS FOR VARIABLES ON THE LEFT '/)";
constexpr std::string_view kRightWeightsHeading = "36(/' CANONICAL WEIGHTS FOR VARIABLES ON THE RIGHT'/)";
// The continuation indent equals the width before the first value: 1 + 5 + 4 = 10 columns. Values
// after the fifth then line up under the first five, and the last group repeats as needed, so
// twelve variates print as 5, 5 and 2.
constexpr std::string_view kRow = "65(1X,I5,4X,5F10.3 / (10X,5F10.3))";
// Here the lead is 5 + 1 + 8 + 1 = 15 columns, which is why the continuation indent differs from
// kRow's. A change to the label width must change the 15X with it.
constexpr std::string_view kLabelledRow = "2365(I5,1X,A8,1X,5F10.3 / (15X,5F10.3))";
constexpr std::string_view kObservationsHeading =
    "6021(//' SCATTERGRAM OF OBSERVATIONS FOR THE FIRST VARIATE',' OF EACH DOMAIN'/"
    "' HORIZONTAL AXIS REFERS TO LEFT, VERTICAL TO RIGHT')";
constexpr std::string_view kLeftObservationsHeading =
    "6030(//' SCATTERGRAM OF OBSERVATIONS FOR THE FIRST TWO',' CAN. VARIATES FOR LEFT SET')";
constexpr std::string_view kRightObservationsHeading =
    "6050(//' SCATTERGRAM OF OBSERVATIONS FOR THE FIRST TWO',' CAN. VARIATES FOR RIGHT SET')";
constexpr std::string_view kLeftIntrasetHeading =
    "39(/' INTRASET CORRELATIONS FOR LEFT SET OF VARIABLES'//' VARIABLES             CANONICAL VARIATES'/)";
constexpr std::string_view kRightIntrasetHeading =
    "41(/' INTRASET CORRELATIONS FOR RIGHT SET OF VARIABLES'//' VARIABLES          CANONICAL VARIATES'/)";
constexpr std::string_view kVarianceHeading = "54(/'   VARIATE      VARIANCE EXTRACTED %   REDUNDANCY %'/)";
constexpr std::string_view kVarianceLine = "56(I6, 10X, F14.3, 4X, F11.3)";
constexpr std::string_view kLeftTotalExtracted = "57(/' TOTAL VARIANCE EXTRACTED FROM LEFT SET OF VARIABLES='   ,F10.3/)";
constexpr std::string_view kLeftTotalRedundancy = "58(/' TOTAL REDUNDANCY FOR LEFT SET =',F10.3/)";
constexpr std::string_view kRightTotalExtracted = "63(/' TOTAL VARIANCE EXTRACTED FROM RIGHT SET OF VARIABLES=' ,F10.3/)";
constexpr std::string_view kRightTotalRedundancy = "64(/' TOTAL REDUNDANCY FOR RIGHT SET =',F10.3///)";
constexpr std::string_view kLeftIntersetHeading =
    "936(/' INTERSET CORRELATIONS '// ' VARIABLES FROM         CANONICAL VARIATES '/"
    " '    LEFT SET              FROM RIGHT SET'/)";
constexpr std::string_view kRightIntersetHeading =
    "939(/// ' VARIABLES FROM         CANONICAL VARIATES '/ '   RIGHT SET               FROM LEFT SET'/)";
constexpr std::string_view kLambdaAll = "44(/' BARTLETTS LAMBDA FOR ALL EIGENVALUES =',F14.5)";
constexpr std::string_view kChiSquareAll = "46(/' CHI SQUARE FOR ALL EIGENVALUES =',F14.5)";
constexpr std::string_view kDegreesOfFreedom = "47(/' DEGREES OF FREEDOM =',I6)";
constexpr std::string_view kSuccessiveHeading = "48(/' CHI SQUARE TESTS WITH REMOVAL OF EIGENVALUES SUCCESSIVELY')";
constexpr std::string_view kSuccessiveColumns =
    "49(/'    EIGENVALUES        CHI-SQUARE       D.F.   LAMBDA'/'      REMOVED'/'       UP TO'/)";
// Expects the number of eigenvalues removed, chi-square, degrees of freedom and lambda. Lambda
// comes last here, although the block for all eigenvalues shows it first.
constexpr std::string_view kSuccessiveLine = "50(5X,I5,7X,7X,F8.2,4X,I6,3X,F7.4)";
// Stops this engine adds where a run could not give a meaningful result.
constexpr std::string_view kZeroSpreadStop =
    "(/' ABNORMAL TERMINATION. VARIABLE',I6,' HAS ZERO VARIANCE (ALL ITS VALUES ARE EQUAL):',"
    "' REMOVE IT AND RESTART'/)";
constexpr std::string_view kNotFiniteStop =
    "(/' ABNORMAL TERMINATION. VARIABLE',I6,' HOLDS A VALUE THAT IS NOT A FINITE NUMBER'/)";
constexpr std::string_view kLeftSingularStop =
    "(/' ABNORMAL TERMINATION. THE CORRELATION MATRIX OF THE LEFT SET IS SINGULAR:'/"
    "' ITS VARIABLES ARE COLLINEAR, OR THERE ARE TOO FEW OBSERVATIONS FOR THEM'/)";
constexpr std::string_view kRightSingularStop =
    "(/' ABNORMAL TERMINATION. THE CORRELATION MATRIX OF THE RIGHT SET IS SINGULAR:'/"
    "' ITS VARIABLES ARE COLLINEAR, OR THERE ARE TOO FEW OBSERVATIONS FOR THEM'/)";

constexpr std::string_view kMatrixCaption = " Matrix from ";
constexpr std::string_view kObjectCaption = " PELDUAR object scores (L1,L2,R1,R2) from ";
constexpr std::string_view kVariableCaption = " PELDUAR Variable scores from ";

// One table row: a variable's number (and label) and its value on every canonical variate.
void writeRow(RecordSink& out, std::int32_t number, VariableLabels labels, std::int32_t labelIndex,
              std::span<const float> values) {
  // labelIndex counts from 0 over both sets and is used only when there are labels; number is what
  // the reader sees. The two can differ, so the caller passes both.
  std::vector<FormatItem> items;
  items.reserve(values.size() + 2);
  items.emplace_back(number);
  if (!labels.empty()) items.emplace_back(std::string_view(labels[labelIndex]));
  for (float v : values) items.emplace_back(v);
  // The layout is chosen by the same test that decided whether a label was added. If the two tests
  // disagreed, a label would meet a numeric field or a number would meet the A8 field.
  writeFormatted(out, labels.empty() ? kRow : kLabelledRow, items);
}

// Row i (from 0) of a rows x cols matrix held column by column.
std::vector<float> rowOf(std::span<const float> m, std::int32_t rows, std::int32_t cols, std::int32_t i) {
  // In column order the elements of one row lie `rows` apart, so they have to be gathered into a
  // new vector before they can be passed on as a contiguous span. With 3 rows and 2 columns, row 1
  // is made of elements 1 and 4.
  std::vector<float> v(static_cast<std::size_t>(cols));
  const ConstColumnMajorView<float> matrix(m, rows, cols);
  for (std::int32_t j = 0; j < cols; ++j) v[j] = matrix(i, j);
  return v;
}

// A table of one row per variable of one set; right-set rows show NL + i with labels.
void writeTable(RecordSink& out, std::span<const float> m, std::int32_t rows, std::int32_t cols, VariableLabels labels,
                std::int32_t labelOffset) {
  for (std::int32_t i = 0; i < rows; ++i) {
    // Without labels each set is numbered from 1; with labels the right set carries on from the
    // left. For NL = 3, the second right-hand variable is shown as 2 without labels, and as 5 with
    // labels[4] beside it.
    const std::int32_t number = labels.empty() ? i + 1 : labelOffset + i + 1;
    // The label index is computed even when there are no labels, which does no harm because
    // writeRow then leaves it unread.
    writeRow(out, number, labels, labelOffset + i, rowOf(m, rows, cols, i));
  }
}

void writeValues(RecordSink& out, std::string_view layout, std::span<const float> values) {
  // Each float becomes one item, so the layout alone decides how many values stand on a line.
  std::vector<FormatItem> items(values.begin(), values.end());
  writeFormatted(out, layout, items);
}

// Column c of a rows x variates matrix (0 for a missing second).
float column(std::span<const float> m, std::int32_t rows, std::int32_t variates, std::int32_t i, std::int32_t c) {
  // The test on c comes before the matrix is touched: with a single variate the storage ends after
  // column 0, and reading column 1 would run past it.
  return c < variates ? ConstColumnMajorView<float>(m, rows, variates)(i, c) : 0.0f;
}

// Draws the points (x[i], y[i]) with the canonical scattergram.
void scatter(RecordSink& console, std::int32_t horizontal, std::int32_t headerFlag, std::span<const float> x,
             std::span<const float> y, std::int32_t offset) {
  // The point count is taken from x alone, so y must have the same length. All callers pass pairs
  // of equal size.
  const auto n = static_cast<std::int32_t>(x.size());
  std::vector<float> sc(x.begin(), x.end());
  // Appending y after x makes an n x 2 matrix held column by column, matching the 2 and n passed
  // below. Three points are stored as x0 x1 x2 y0 y1 y2.
  sc.insert(sc.end(), y.begin(), y.end());
  ScatterPlotChar(console, horizontal, 2, n, headerFlag, sc, offset);
}

// The first two structure correlations of every variable of one set as a scattergram.
void structurePlot(RecordSink& console, std::span<const float> m, std::int32_t rows, std::int32_t variates,
                   std::int32_t horizontal, std::int32_t nl) {
  // One variate gives no second axis, so the picture is left out altogether. The variable score
  // file treats the same case differently and writes 0 in the second column.
  if (variates <= 1) return;
  std::vector<float> a(static_cast<std::size_t>(rows)), b(a.size());
  for (std::int32_t i = 0; i < rows; ++i) {
    a[i] = column(m, rows, variates, i, 0);
    b[i] = column(m, rows, variates, i, 1);
  }
  scatter(console, horizontal, kScatterHeader, a, b, nl);
}

void writeVarianceTable(RecordSink& out, const VarianceExtracted& v) {
  writeFormatted(out, kVarianceHeading, {});
  // The row count comes from `extracted`, and `redundancy` is read at the same index, so it must
  // be at least as long. Variates are shown from 1.
  for (std::int32_t j = 0; j < static_cast<std::int32_t>(v.extracted.size()); ++j) writeFormatted(out, kVarianceLine, {j + 1, v.extracted[j], v.redundancy[j]});
}

}  // namespace

void writePelduarHead(RecordSink& report, const PelduarReportHead& h) {
  writeFormatted(report, kReportHeading, {});
  writeFormatted(report, kTitleLine, {std::string_view(h.title)});
  // The two codes are turned into names by lookup, which relies on readParameters having already
  // limited each of them to 0 to 2.
  writeFormatted(report, kParameterBlock, {h.observations, h.left, h.right, matrixOptionName(h.matrixOption),
                                           labelsFlagName(h.variableLabelsFlag)});
  writeFileLine(report, " INPUT DATA READ FROM FILE ", h.dataFile);
  // The matrix and label files are optional and marked as unused by an empty name, which the
  // caller sets when the option is off. The two score files are written by every completed run, so
  // their lines have no such test.
  if (!h.matrixFile.empty()) writeFileLine(report, " CORRELATION MATRIX SAVED IN FILE ", h.matrixFile);
  writeFileLine(report, " OBJECT SCORES SAVED IN FILE ", h.objectScoreFile);
  writeFileLine(report, " INTRASET (VAR) CORRELATIONS SAVED IN FILE ", h.variableScoreFile);
  if (!h.variableLabelFile.empty()) writeFileLine(report, " LABELS FOR VARIABLES READ FROM FILE ", h.variableLabelFile);
  writeListDirected(report, {});
}

void writeCorrelationFault(RecordSink& out, const CorrelationMatrix& m) {
  // A matrix without a fault matches neither test and writes nothing. The variable number is
  // printed as stored, with no 1 added, so it must already count from 1.
  if (m.fault == CorrelationFault::ZeroSpread) writeFormatted(out, kZeroSpreadStop, {m.variable});
  if (m.fault == CorrelationFault::NotFinite) writeFormatted(out, kNotFiniteStop, {m.variable});
}

void writeSolutionFault(RecordSink& out, CanonicalStatus status) {
  // Only the two singular cases have a message here. A failed eigen-analysis also leaves the
  // solution unsolved, but the caller throws for it before reaching this function.
  if (status == CanonicalStatus::LeftSingular) writeFormatted(out, kLeftSingularStop, {});
  if (status == CanonicalStatus::RightSingular) writeFormatted(out, kRightSingularStop, {});
}

void writeWeightsFault(RecordSink& console, const CanonicalWeights& w) {
  // Every status other than NegativeEigenvalue is worded as a dispersion, so this may be called
  // only when the weights have failed; a solved status would print a false message.
  const std::string_view what = w.status == CanonicalStatus::NegativeEigenvalue ? " EIGENVALUE " : " DISPERSION ";
  writeListDirected(console, {what, w.index, std::string_view(" IS NEGATIVE "), w.value});
  writeFormatted(console, kTooFewObservations, {});
}

void writeCorrelationMatrix(RecordSink& out, std::int32_t variables, std::span<const float> r) {
  writeFormatted(out, kMatrixHeading, {});
  // r is the full square matrix of variables x variables values, not the packed triangle that
  // writeCorrelationFile builds.
  PrintMatrixInParts(out, variables, r);
}

void writeEigenvalues(RecordSink& out, std::span<const float> eigenvalues, std::span<const float> roots) {
  writeFormatted(out, kEigenvaluesHeading, {});
  // Eigenvalues use an exponent layout, which keeps four significant digits even for tiny values;
  // the correlations below use three fixed decimals.
  writeValues(out, kEigenvaluesLayout, eigenvalues);
  writeFormatted(out, kCorrelationsHeading, {});
  writeValues(out, kCorrelationsLayout, roots);
}

void writeWeights(RecordSink& out, const CanonicalWeights& w, std::int32_t nl, std::int32_t nr, VariableLabels labels) {
  // The number of columns comes from the weights themselves, while the structure tables take
  // theirs from the solution. It must match the shape of both matrices, nl x k and nr x k, or the
  // column-major lookup would pick wrong elements.
  const auto k = static_cast<std::int32_t>(w.correlations.size());
  writeFormatted(out, kLeftWeightsHeading, {});
  writeTable(out, w.left, nl, k, labels, 0);
  writeFormatted(out, kRightWeightsHeading, {});
  // The offset nl skips the left set's labels, since one list holds the labels of both sets.
  writeTable(out, w.right, nr, k, labels, nl);
}

void writeObservationPlots(RecordSink& out, RecordSink& console, const VariateScores& s, std::int32_t nl) {
  writeFormatted(out, kObservationsHeading, {});
  // left1 goes first as x and right1 second as y, in agreement with the heading, which puts the
  // left set on the horizontal axis. Swapping them would make the heading wrong.
  scatter(console, 1, kScatterHeaderFirstAxis, s.left1, s.right1, nl);
  writeFormatted(out, kLeftObservationsHeading, {});
  scatter(console, 1, kScatterHeader, s.left1, s.left2, nl);
  writeFormatted(out, kRightObservationsHeading, {});
  scatter(console, 1, kScatterHeader, s.right1, s.right2, nl);
}

void writeIntrasetBlocks(RecordSink& out, RecordSink& console, const CanonicalCorrelationAnalysis& a,
                         std::int32_t nl, std::int32_t nr, VariableLabels labels) {
  const std::int32_t k = a.solution.variates;
  writeFormatted(out, kLeftIntrasetHeading, {});
  writeTable(out, a.leftStructure, nl, k, labels, 0);
  // With one variate this draws nothing, but the table above and the variance figures below are
  // still written.
  structurePlot(console, a.leftStructure, nl, k, 1, nl);
  writeVarianceTable(out, a.leftVariance);
  writeFormatted(out, kLeftTotalExtracted, {a.leftVariance.totalExtracted});
  writeFormatted(out, kLeftTotalRedundancy, {a.leftVariance.totalRedundancy});

  writeFormatted(out, kRightIntrasetHeading, {});
  writeTable(out, a.rightStructure, nr, k, labels, nl);
  structurePlot(console, a.rightStructure, nr, k, kScatterShiftedFirstAxis, nl);
  writeVarianceTable(out, a.rightVariance);
  writeFormatted(out, kRightTotalExtracted, {a.rightVariance.totalExtracted});
  writeFormatted(out, kRightTotalRedundancy, {a.rightVariance.totalRedundancy});
}

void writeIntersetBlocks(RecordSink& out, const CanonicalCorrelationAnalysis& a, std::int32_t nl, std::int32_t nr,
                         VariableLabels labels) {
  const std::int32_t k = a.solution.variates;
  writeFormatted(out, kLeftIntersetHeading, {});
  writeTable(out, a.leftInterset, nl, k, labels, 0);
  writeFormatted(out, kRightIntersetHeading, {});
  writeTable(out, a.rightInterset, nr, k, labels, nl);
}

void writeBartlettTests(RecordSink& out, const BartlettTests& t, std::int32_t nl, std::int32_t nr) {
  // Element 0 is the test with no eigenvalue removed, so both vectors must hold at least one
  // entry.
  writeFormatted(out, kLambdaAll, {t.lambda[0]});
  writeFormatted(out, kChiSquareAll, {t.chiSquare[0]});
  writeFormatted(out, kDegreesOfFreedom, {nl * nr});
  writeFormatted(out, kSuccessiveHeading, {});
  writeFormatted(out, kSuccessiveColumns, {});
  for (std::int32_t m = 0; m < static_cast<std::int32_t>(t.lambda.size()); ++m) {
    // With m eigenvalues removed the degrees of freedom are (nl - m)(nr - m). For 3 left and 2
    // right variables, row 0 has 3 x 2 = 6, repeating the overall test, and row 1 has 2 x 1 = 2.
    writeFormatted(out, kSuccessiveLine, {m, t.chiSquare[m], (nl - m) * (nr - m), t.lambda[m]});
  }
}

void writeCorrelationFile(RecordSink& file, std::string_view title, std::int32_t variables, std::span<const float> r) {
  const ConstColumnMajorView<float> correlations(r, variables, variables);
  std::vector<float> packed;
  // A triangle with its diagonal has v(v + 1)/2 elements, 10 for 4 variables. The cast comes first
  // so that the product is formed in size_t and not in 32 bits, where it would overflow for large
  // v.
  packed.reserve(static_cast<std::size_t>(variables) * (variables + 1) / 2);
  // Row i supplies its first i + 1 elements, giving (0,0), (1,0), (1,1), (2,0) and so on. The
  // diagonal is included, and the upper half is dropped because a correlation matrix is symmetric.
  for (std::int32_t i = 0; i < variables; ++i)
    for (std::int32_t j = 0; j <= i; ++j) packed.push_back(correlations(i, j));
  writeSemimatrixFile(file, kMatrixCaption, title, variables, packed, "(10F8.4)");
}

void writeObjectScoreFile(RecordSink& file, std::string_view title, const VariateScores& s) {
  // The row count is read from left1, and the other three vectors are indexed with it, so all four
  // must be equally long. standardizedScores sizes them together.
  const auto n = static_cast<std::int32_t>(s.left1.size());
  writeScoreHeader(file, kObjectCaption, title);
  const std::int32_t counts[] = {n, 4};
  writeScoreCounts(file, counts);
  writeScoreRows(
      file, n, 4,
      [&](std::int32_t p, std::int32_t c) {
        // The column order must follow the L1,L2,R1,R2 of the caption. The last branch takes
        // whatever is not 0, 1 or 2, which is column 3 as four columns are requested.
        return c == 0 ? s.left1[p] : c == 1 ? s.left2[p] : c == 2 ? s.right1[p] : s.right2[p];
      },
      kScoreRowLayout4);
}

void writeVariableScoreFile(RecordSink& file, std::string_view title, const CanonicalCorrelationAnalysis& a,
                            std::int32_t nl, std::int32_t nr) {
  writeScoreHeader(file, kVariableCaption, title);
  // The counts give the total rows and the columns, then the size of each set, so a reader can
  // tell where the right set begins. For 3 left and 2 right variables they are 5, 2, 3, 2.
  const std::int32_t counts[] = {nl + nr, 2, nl, nr};
  writeScoreCounts(file, counts);
  const std::int32_t k = a.solution.variates;
  for (std::int32_t i = 0; i < nl; ++i) {
    // Each call writes a single row, so the row argument of the callback is ignored and the
    // captured i selects the variable. Asking for more rows per call would repeat the same
    // variable.
    writeScoreRows(file, 1, 2, [&](std::int32_t, std::int32_t c) { return column(a.leftStructure, nl, k, i, c); },
                   kScoreRowLayout4);
  }
  // The right set must follow the left, since the counts in the header are the only mark of the
  // boundary between them. Here i restarts at 0 because rightStructure has its own nr rows.
  for (std::int32_t i = 0; i < nr; ++i) {
    writeScoreRows(file, 1, 2, [&](std::int32_t, std::int32_t c) { return column(a.rightStructure, nr, k, i, c); },
                   kScoreRowLayout4);
  }
}

}  // namespace kv

// PELDUAR: canonical correlation analysis of two sets of variables, its report and result files.
#include "pelduar_main.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "canonical_correlation.h"
#include "channel.h"
#include "channel_map.h"
#include "code_tables.h"
#include "data_files.h"
#include "eigenanalysis.h"
#include "eigenvalue_file.h"
#include "engine_frame.h"
#include "format.h"
#include "memory_need.h"
#include "parameter_checks.h"
#include "print_matrix_in_parts.h"
#include "scatter_plot_char.h"
#include "score_file.h"
#include "text_fields.h"
#include "work_files.h"

namespace kv {

namespace {

constexpr const char* kParameterFile = kPelduarParameterFile;

constexpr std::string_view kReportHeading = "2(/'  CANONICAL CORRELATION ANALYSIS'/)";
constexpr std::string_view kTitleLine = "4489(2X,A100)";
constexpr std::string_view kParameterBlock =
    "6(/2X,' NUMBER OF OBSERVATIONS=ROWS =     ',I7/ 2X,' NUMBER OF VARIABLES ON LEFT =     ',I7/"
    " 2X,' NUMBER OF VARIABLES ON RIGHT =    ',I7/ 2X,' OUTPUT OPTION FOR CORR. MATRIX =  ',a30/"
    " 2X,' LABELS FOR VARIABLES =            ',a30/)";
constexpr std::string_view kMatrixHeading = "23(/'  CORRELATION MATRIX')";
constexpr std::string_view kEigenvaluesHeading = "9900(//' EIGENVALUES '//)";
constexpr std::string_view kEigenvaluesLayout = "9911(5x,(5e12.4/))";
constexpr std::string_view kCorrelationsHeading = "9912(//' CANONICAL CORRELATIONS '/)";
constexpr std::string_view kCorrelationsLayout = "9914(5X,(5F8.3/))";
constexpr std::string_view kTooFewObservations = "4419(/' PROBABLY TOO FEW OBSERVATIONS USED'/)";
constexpr std::string_view kLeftWeightsHeading = "35(/' CANONICAL WEIGHTS FOR VARIABLES ON THE LEFT '/)";
constexpr std::string_view kRightWeightsHeading = "36(/' CANONICAL WEIGHTS FOR VARIABLES ON THE RIGHT'/)";
constexpr std::string_view kRow = "65(1X,I5,4X,5F10.3 / (10X,5F10.3))";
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

// PELDUAR.KV$: six integers, then six file names ("nothing" for a file not used).
struct Parameters {
  std::int32_t n = 0, nl = 0, nr = 0;
  std::int32_t matrixOption = 0;         // 0 not saved; 1 and 2 saved in the matrix file
  std::int32_t variableLabelsFlag = 0;   // non-zero: NV labels, the left set first
  std::int32_t objectLabelsFlag = 0;     // non-zero: N labels read (shown nowhere)
  std::string dataFile, objectScoreFile, variableScoreFile, variableLabelFile, objectLabelFile, matrixFile;
  std::int32_t nv() const { return nl + nr; }
};

Parameters readParameters(EngineFrame& f) {
  Channel& p = f.openParameters();
  Parameters q;
  p.readList({&q.n, &q.nl, &q.nr, &q.matrixOption, &q.variableLabelsFlag, &q.objectLabelsFlag});
  const std::int64_t record = p.recordsDone();
  // Every count sizes storage and every code indexes a name table: a value outside its range
  // stops the run here, with the parameter file intact.
  requireParameterAtLeast(p, record, "number of observations", q.n, 2);
  requireParameterAtLeast(p, record, "number of variables on the left", q.nl, 1);
  requireParameterAtLeast(p, record, "number of variables on the right", q.nr, 1);
  if (std::int64_t{q.nl} + q.nr > INT32_MAX) parameterFault(p, record, "too many variables");
  requireParameterIn(p, record, "matrix option", q.matrixOption, 0, 2);
  requireParameterIn(p, record, "variable labels flag", q.variableLabelsFlag, 0, 2);
  requireParameterIn(p, record, "object labels flag", q.objectLabelsFlag, 0, 2);
  q.dataFile = f.readFileName();
  q.objectScoreFile = f.readFileName();
  q.variableScoreFile = f.readFileName();
  q.variableLabelFile = f.readFileName();
  q.objectLabelFile = f.readFileName();
  q.matrixFile = f.readFileName();
  return q;
}

// The largest arrays alive at once: the sums in double, the correlation matrix, R11's inverse,
// the work matrices of the solution and the eigen-analysis, the scores, and the labels.
std::uint64_t memoryNeed(const Parameters& q) {
  const auto n = static_cast<std::uint64_t>(q.n);
  const auto nl = static_cast<std::uint64_t>(q.nl);
  const auto nr = static_cast<std::uint64_t>(q.nr);
  const std::uint64_t nv = nl + nr;
  const std::uint64_t mx = std::max(nl, nr);
  std::uint64_t bytes = arrayBytes(arrayBytes(nv, nv), sizeof(double) + sizeof(float));
  bytes = addBytes(bytes, arrayBytes(arrayBytes(nl, nl), sizeof(float)));
  bytes = addBytes(bytes, arrayBytes(arrayBytes(mx, mx), 8 * sizeof(float)));
  bytes = addBytes(bytes, JacobiEigenWorkspaceBytes(q.nr));
  bytes = addBytes(bytes, arrayBytes(std::max(n, nv), 6 * sizeof(float)));
  bytes = addBytes(bytes, arrayBytes(addBytes(n, nv), 48));
  return bytes;
}

using Labels = std::span<const std::string>;

// One table row: a variable's number (and label) and its value on every canonical variate.
void writeRow(RecordSink& out, std::int32_t number, Labels labels, std::int32_t labelIndex,
              std::span<const float> values) {
  std::vector<FormatItem> items;
  items.reserve(values.size() + 2);
  items.emplace_back(number);
  if (!labels.empty()) items.emplace_back(std::string_view(labels[labelIndex]));
  for (float v : values) items.emplace_back(v);
  writeFormatted(out, labels.empty() ? kRow : kLabelledRow, items);
}

// Row i (from 0) of a rows x cols matrix held column by column.
std::vector<float> rowOf(std::span<const float> m, std::int32_t rows, std::int32_t cols, std::int32_t i) {
  std::vector<float> v(static_cast<std::size_t>(cols));
  for (std::int32_t j = 0; j < cols; ++j) v[j] = m[static_cast<std::size_t>(j) * rows + i];
  return v;
}

// A table of one row per variable of one set; right-set rows show NL + i with labels.
void writeTable(RecordSink& out, std::span<const float> m, std::int32_t rows, std::int32_t cols, Labels labels,
                std::int32_t labelOffset) {
  for (std::int32_t i = 0; i < rows; ++i) {
    const std::int32_t number = labels.empty() ? i + 1 : labelOffset + i + 1;
    writeRow(out, number, labels, labelOffset + i, rowOf(m, rows, cols, i));
  }
}

void writeValues(RecordSink& out, std::string_view layout, std::span<const float> values) {
  std::vector<FormatItem> items(values.begin(), values.end());
  writeFormatted(out, layout, items);
}

// The first two columns of a rows x nr matrix as a variable-score row source (0 for a missing second).
float column(std::span<const float> m, std::int32_t rows, std::int32_t nr, std::int32_t i, std::int32_t c) {
  return c < nr ? m[static_cast<std::size_t>(c) * rows + i] : 0.0f;
}

// Draws the points (x[i], y[i]) with the canonical scattergram.
void scatter(EngineFrame& f, std::int32_t horizontal, std::int32_t headerFlag, std::span<const float> x,
             std::span<const float> y, std::int32_t offset) {
  const auto n = static_cast<std::int32_t>(x.size());
  std::vector<float> sc(x.begin(), x.end());
  sc.insert(sc.end(), y.begin(), y.end());
  ScatterPlotChar(f.console(), horizontal, 2, n, headerFlag, sc, offset);
}

[[noreturn]] void stopWith(EngineFrame& f, std::string_view layout, std::initializer_list<FormatItem> items) {
  writeFormatted(f.both(), layout, items);
  throw EngineError("");  // the stop message is in the window and the report already
}

void run(EngineFrame& f) {
  f.banner({"***   KAL-VOR PROGRAM PELDUAR - ver. Dec 2000 ***", "***      CANONICAL CORRELATION ANALYSIS       ***"});
  const Parameters q = readParameters(f);
  const bool saveMatrix = q.matrixOption != 0;
  f.declareInput("data file", q.dataFile);
  if (q.variableLabelsFlag != 0) f.declareInput("variable label file", q.variableLabelFile);
  if (q.objectLabelsFlag != 0) f.declareInput("object label file", q.objectLabelFile);
  f.declareOutput("object score file", q.objectScoreFile);
  f.declareOutput("variable score file", q.variableScoreFile);
  if (saveMatrix) f.declareOutput("matrix file", q.matrixFile);
  {
    DataFilePreview preview(q.dataFile);
    const std::string warning = countsWarning(q.dataFile, preview.counts(), std::vector<std::int32_t>{q.n, q.nv()},
                                              kParameterFile, false);
    if (!warning.empty()) f.dataWarnings().writeRecord(warning);
    preview.checkHolds(std::int64_t{q.n} * q.nv(), "data values");
  }
  f.requireMemory(memoryNeed(q), "the canonical correlation analysis of " + std::to_string(q.nv()) +
                                     " variables on " + std::to_string(q.n) + " observations");
  f.startReport();

  const std::int32_t n = q.n, nl = q.nl, nr = q.nr, nv = q.nv();
  Channel& data = f.channel(kDataChannel);
  std::int32_t rows = n, columns = nv;
  const std::string title = openDataFile(data, q.dataFile, false, f.console(), std::nullopt, rows, columns);
  std::vector<std::string> labels;
  if (q.variableLabelsFlag != 0) labels = readLabelFile(f.channel(kLabelChannel), q.variableLabelFile, nv);
  if (q.objectLabelsFlag != 0) readLabelFile(f.channel(kLabelChannel), q.objectLabelFile, n);  // shown nowhere
  const Labels left = labels;

  // The head, to the report only.
  RecordSink& report = f.report();
  writeFormatted(report, kReportHeading, {});
  writeFormatted(report, kTitleLine, {std::string_view(title)});
  writeFormatted(report, kParameterBlock, {n, nl, nr, matrixOptionName(q.matrixOption),
                                           labelsFlagName(q.variableLabelsFlag)});
  writeFileLine(report, " INPUT DATA READ FROM FILE ", q.dataFile);
  if (saveMatrix) writeFileLine(report, " CORRELATION MATRIX SAVED IN FILE ", q.matrixFile);
  writeFileLine(report, " OBJECT SCORES SAVED IN FILE ", q.objectScoreFile);
  writeFileLine(report, " INTRASET (VAR) CORRELATIONS SAVED IN FILE ", q.variableScoreFile);
  if (q.variableLabelsFlag != 0) writeFileLine(report, " LABELS FOR VARIABLES READ FROM FILE ", q.variableLabelFile);
  writeListDirected(report, {});

  // First pass: sums about the first observation, in double.
  CorrelationSums sums(nv);
  std::vector<float> x(static_cast<std::size_t>(nv));
  for (std::int32_t p = 0; p < n; ++p) {
    readDataRow(data, x);
    sums.add(x);
  }
  warnRowEnds(f.dataWarnings(), data);
  const CorrelationMatrix cm = correlationMatrix(sums);
  if (cm.fault == CorrelationFault::ZeroSpread) stopWith(f, kZeroSpreadStop, {cm.variable});
  if (cm.fault == CorrelationFault::NotFinite) stopWith(f, kNotFiniteStop, {cm.variable});
  const std::vector<float>& r = cm.r;
  if (saveMatrix) {
    std::vector<float> packed;
    packed.reserve(static_cast<std::size_t>(nv) * (nv + 1) / 2);
    for (std::int32_t i = 0; i < nv; ++i)
      for (std::int32_t j = 0; j <= i; ++j) packed.push_back(r[static_cast<std::size_t>(j) * nv + i]);
    writeSemimatrixFile(f.open(kMatrixFileChannel, q.matrixFile), kMatrixCaption, title, nv, packed, "(10F8.4)");
    f.close(kMatrixFileChannel);
  }
  writeFormatted(f.both(), kMatrixHeading, {});
  PrintMatrixInParts(f.both(), nv, r);

  // The canonical problem of order NR, its eigenvalue file and tables.
  const CanonicalSolution s = solveCanonical(r, nl, nr, eigenanalysisProgress(f.console()));
  if (s.status == CanonicalStatus::LeftSingular) stopWith(f, kLeftSingularStop, {});
  if (s.status == CanonicalStatus::RightSingular) stopWith(f, kRightSingularStop, {});
  if (s.status == CanonicalStatus::EigenanalysisFailed) throw EngineError(eigenanalysisFailure(s.eigenanalysis));
  const std::vector<float>& e = s.eigenvalues;
  {
    double total = 0.0;
    for (float l : e) total += l;
    std::vector<float> percentages;
    for (float l : e) percentages.push_back(static_cast<float>(100.0 * l / total));
    writeEigenvalueFile(f.open(kResultFileChannel, kEigenvalueFileName), percentages);
    f.close(kResultFileChannel);
  }
  writeFormatted(f.both(), kEigenvaluesHeading, {});
  writeValues(f.both(), kEigenvaluesLayout, e);
  writeFormatted(f.both(), kCorrelationsHeading, {});
  {
    std::vector<float> roots;
    for (float l : e) roots.push_back(l > 0.0f ? std::sqrt(l) : 0.0f);
    writeValues(f.both(), kCorrelationsLayout, roots);
  }

  const CanonicalWeights w = canonicalWeights(r, s);
  if (w.status == CanonicalStatus::NegativeEigenvalue || w.status == CanonicalStatus::NegativeDispersion) {
    const std::string_view what = w.status == CanonicalStatus::NegativeEigenvalue ? " EIGENVALUE " : " DISPERSION ";
    writeListDirected(f.console(), {what, w.index, std::string_view(" IS NEGATIVE "), w.value});
    writeFormatted(f.console(), kTooFewObservations, {});
    throw EngineError("");
  }
  writeFormatted(f.both(), kLeftWeightsHeading, {});
  writeTable(f.both(), w.left, nl, nr, left, 0);
  writeFormatted(f.both(), kRightWeightsHeading, {});
  writeTable(f.both(), w.right, nr, nr, left, nl);

  // Second pass: the standardized values (divisor N) into PELDUAR.TM$, with round-trip digits.
  std::vector<double> means(static_cast<std::size_t>(nv)), deviations(means.size());
  for (std::int32_t j = 0; j < nv; ++j) {
    means[j] = sums.mean(j);
    deviations[j] = std::sqrt(sums.squaredDeviations(j) / n);
  }
  data.rewind();
  skipTitleAndCounts(data);
  // Scores of every observation on the first two variates of each set (0 where NR = 1), from the
  // standardized values as written: the file holds them to the last bit, so reading it back would
  // give the same floats and only cost a third parse of the data.
  Channel& standardized = f.open(kEngineScratchChannel, kStandardizedDataFile);
  std::vector<FormatItem> items(static_cast<std::size_t>(nv));
  std::vector<float> l1(static_cast<std::size_t>(n)), l2(l1.size()), r1(l1.size()), r2(l1.size());
  std::vector<float> z(static_cast<std::size_t>(nv));
  for (std::int32_t p = 0; p < n; ++p) {
    readDataRow(data, x);
    for (std::int32_t j = 0; j < nv; ++j) {
      z[j] = static_cast<float>((x[j] - means[j]) / deviations[j]);
      items[j] = z[j];
    }
    writeListDirected(standardized, items);
    double a1 = 0, a2 = 0, b1 = 0, b2 = 0;
    for (std::int32_t i = 0; i < nl; ++i) {
      a1 += static_cast<double>(z[i]) * column(w.left, nl, nr, i, 0);
      a2 += static_cast<double>(z[i]) * column(w.left, nl, nr, i, 1);
    }
    for (std::int32_t i = 0; i < nr; ++i) {
      b1 += static_cast<double>(z[nl + i]) * column(w.right, nr, nr, i, 0);
      b2 += static_cast<double>(z[nl + i]) * column(w.right, nr, nr, i, 1);
    }
    l1[p] = static_cast<float>(a1);
    l2[p] = static_cast<float>(a2);
    r1[p] = static_cast<float>(b1);
    r2[p] = static_cast<float>(b2);
  }
  f.close(kDataChannel);
  f.close(kEngineScratchChannel);  // kept: the standardized data stay for the user
  writeFormatted(f.both(), kObservationsHeading, {});
  scatter(f, 1, kScatterHeaderFirstAxis, l1, r1, nl);
  writeFormatted(f.both(), kLeftObservationsHeading, {});
  scatter(f, 1, kScatterHeader, l1, l2, nl);
  writeFormatted(f.both(), kRightObservationsHeading, {});
  scatter(f, 1, kScatterHeader, r1, r2, nl);
  {
    Channel& objects = f.open(kResultFileChannel, q.objectScoreFile);
    writeScoreHeader(objects, kObjectCaption, title);
    const std::int32_t counts[] = {n, 4};
    writeScoreCounts(objects, counts);
    writeScoreRows(
        objects, n, 4,
        [&](std::int32_t p, std::int32_t c) { return c == 0 ? l1[p] : c == 1 ? l2[p] : c == 2 ? r1[p] : r2[p]; },
        kScoreRowLayout4);
    f.close(kResultFileChannel);
  }

  // Intraset correlations (R11 a_j, R22 b_j), the variable score file, variance extracted.
  Channel& variables = f.open(kResultFileChannel, q.variableScoreFile);
  const std::vector<float> leftStructure = blockTimes(r, nv, 0, nl, 0, nl, w.left, nr);
  writeScoreHeader(variables, kVariableCaption, title);
  const std::int32_t counts[] = {nv, 2, nl, nr};
  writeScoreCounts(variables, counts);
  writeFormatted(f.both(), kLeftIntrasetHeading, {});
  for (std::int32_t i = 0; i < nl; ++i) {
    writeScoreRows(variables, 1, 2, [&](std::int32_t, std::int32_t c) { return column(leftStructure, nl, nr, i, c); },
                   kScoreRowLayout4);
    writeRow(f.both(), i + 1, left, i, rowOf(leftStructure, nl, nr, i));
  }
  auto structurePlot = [&](const std::vector<float>& m, std::int32_t rows, std::int32_t horizontal) {
    if (nr <= 1) return;
    std::vector<float> a(static_cast<std::size_t>(rows)), b(a.size());
    for (std::int32_t i = 0; i < rows; ++i) {
      a[i] = column(m, rows, nr, i, 0);
      b[i] = column(m, rows, nr, i, 1);
    }
    scatter(f, horizontal, kScatterHeader, a, b, nl);
  };
  structurePlot(leftStructure, nl, 1);
  auto varianceTable = [&](const VarianceExtracted& v) {
    writeFormatted(f.both(), kVarianceHeading, {});
    for (std::int32_t j = 0; j < nr; ++j) writeFormatted(f.both(), kVarianceLine, {j + 1, v.extracted[j], v.redundancy[j]});
  };
  const VarianceExtracted leftVariance = varianceExtracted(leftStructure, nl, e);
  varianceTable(leftVariance);
  writeFormatted(f.both(), kLeftTotalExtracted, {leftVariance.totalExtracted});
  writeFormatted(f.both(), kLeftTotalRedundancy, {leftVariance.totalRedundancy});

  const std::vector<float> rightStructure = blockTimes(r, nv, nl, nr, nl, nr, w.right, nr);
  writeFormatted(f.both(), kRightIntrasetHeading, {});
  for (std::int32_t i = 0; i < nr; ++i) {
    writeScoreRows(variables, 1, 2, [&](std::int32_t, std::int32_t c) { return column(rightStructure, nr, nr, i, c); },
                   kScoreRowLayout4);
    writeRow(f.both(), left.empty() ? i + 1 : nl + i + 1, left, nl + i, rowOf(rightStructure, nr, nr, i));
  }
  f.close(kResultFileChannel);
  structurePlot(rightStructure, nr, kScatterShiftedFirstAxis);
  const VarianceExtracted rightVariance = varianceExtracted(rightStructure, nr, e);
  varianceTable(rightVariance);
  writeFormatted(f.both(), kRightTotalExtracted, {rightVariance.totalExtracted});
  writeFormatted(f.both(), kRightTotalRedundancy, {rightVariance.totalRedundancy});

  // Interset correlations: R12 b_j (left variables, right variates), R21 a_j (right, left).
  writeFormatted(f.both(), kLeftIntersetHeading, {});
  writeTable(f.both(), blockTimes(r, nv, 0, nl, nl, nr, w.right, nr), nl, nr, left, 0);
  writeFormatted(f.both(), kRightIntersetHeading, {});
  writeTable(f.both(), blockTimes(r, nv, nl, nr, 0, nl, w.left, nr), nr, nr, left, nl);

  // Bartlett's tests.
  const BartlettTests t = bartlettTests(e, n, nv);
  writeFormatted(f.both(), kLambdaAll, {t.lambda[0]});
  writeFormatted(f.both(), kChiSquareAll, {t.chiSquare[0]});
  writeFormatted(f.both(), kDegreesOfFreedom, {nl * nr});
  writeFormatted(f.both(), kSuccessiveHeading, {});
  writeFormatted(f.both(), kSuccessiveColumns, {});
  for (std::int32_t m = 0; m < nr; ++m) {
    writeFormatted(f.both(), kSuccessiveLine, {m, t.chiSquare[m], (nl - m) * (nr - m), t.lambda[m]});
  }
  f.writeSuccessMarker();
}

}  // namespace

int PelduarMain() { return runEngine(kParameterFile, run); }

}  // namespace kv

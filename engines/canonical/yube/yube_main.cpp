// YUBE: canonical correspondence analysis of a table of two variable sets, report and result files.
#include "yube_main.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "canonical_correspondence.h"
#include "channel.h"
#include "channel_map.h"
#include "data_files.h"
#include "eigenanalysis.h"
#include "eigenvalue_file.h"
#include "engine_frame.h"
#include "format.h"
#include "memory_need.h"
#include "parameter_checks.h"
#include "scatter_plot_char.h"
#include "score_file.h"
#include "symmetric_eigen.h"
#include "unit_diagonal_eigen.h"
#include "work_files.h"
#include "yube_report.h"

namespace kv {

namespace {

constexpr const char* kParameterFile = kYubeParameterFile;
constexpr std::int32_t kLcScoresOption = 3;

// YUBE.KV$: seven integers on one record, then five file names ("nothing" for a label file not used).
struct YubeParameters {
  std::int32_t objects = 0;             // N
  std::int32_t left = 0;                // NL, the criterion variables (species)
  std::int32_t right = 0;               // NR, the constraining variables
  std::int32_t scoreOption = 0;         // 0 to 2 WA scores, 3 LC scores
  std::int32_t variableLabelsFlag = 0;  // non-zero: NL + NR labels from the variable label file
  std::int32_t objectLabelsFlag = 0;    // non-zero: N labels from the object label file
  std::int32_t axes = 0;                // NAX, columns written
  std::string dataFile, objectScoreFile, variableScoreFile, variableLabelFile, objectLabelFile;

  std::int32_t variables() const { return left + right; }
};

// Every count sizes storage and every code indexes a name table: a value outside its range stops
// the run here, with the parameter file intact.
YubeParameters readParameters(EngineFrame& f) {
  Channel& p = f.openParameters();
  YubeParameters q;
  p.readList({&q.objects, &q.left, &q.right, &q.scoreOption, &q.variableLabelsFlag, &q.objectLabelsFlag, &q.axes});
  const std::int64_t record = p.recordsDone();
  requireParameterAtLeast(p, record, "number of objects", q.objects, 1);
  requireParameterAtLeast(p, record, "number of variables on the left", q.left, 1);
  requireParameterAtLeast(p, record, "number of variables on the right", q.right, 1);
  requireParameterIn(p, record, "score option", q.scoreOption, 0, kLcScoresOption);
  requireParameterIn(p, record, "variable labels flag", q.variableLabelsFlag, 0, 2);
  requireParameterIn(p, record, "object labels flag", q.objectLabelsFlag, 0, 2);
  requireParameterAtLeast(p, record, "number of axes", q.axes, 1);
  if (std::int64_t{q.left} + q.right > INT32_MAX) {
    parameterFault(p, record, "the numbers of variables on the left and on the right add up to more than 2147483647");
  }
  q.dataFile = f.readFileName();
  q.objectScoreFile = f.readFileName();
  q.variableScoreFile = f.readFileName();
  q.variableLabelFile = f.readFileName();
  q.objectLabelFile = f.readFileName();
  return q;
}

// The largest arrays alive at once, all counted together (an upper bound): the right-set values,
// the totals, S12 with C^-1 S12 and the left-set scores, the object scores, the row buffer, the
// small matrices of order NR with the eigen-analysis's work, and the labels.
std::uint64_t memoryNeed(const YubeParameters& q) {
  const auto n = static_cast<std::uint64_t>(q.objects);
  const auto nl = static_cast<std::uint64_t>(q.left);
  const auto nr = static_cast<std::uint64_t>(q.right);
  const auto nv = static_cast<std::uint64_t>(q.variables());
  std::uint64_t bytes = arrayBytes(arrayBytes(n, nr), 2 * sizeof(float));  // Z and the object scores
  bytes = addBytes(bytes, arrayBytes(n, sizeof(float)));
  bytes = addBytes(bytes, arrayBytes(nl, 3 * sizeof(float)));
  bytes = addBytes(bytes, arrayBytes(arrayBytes(nl, nr), 4 * sizeof(float)));
  bytes = addBytes(bytes, arrayBytes(nv, sizeof(float)));
  bytes = addBytes(bytes, arrayBytes(arrayBytes(nr, nr), 8 * sizeof(float)));
  bytes = addBytes(bytes, JacobiEigenWorkspaceBytes(q.right));
  if (q.variableLabelsFlag != 0) bytes = addBytes(bytes, arrayBytes(nv, 40));
  if (q.objectLabelsFlag != 0) bytes = addBytes(bytes, arrayBytes(n, 40));
  return bytes;
}

// A stop of the analysis: its message as the report's last lines and in the window, no marker.
[[noreturn]] void stopWith(EngineFrame& f, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) f.both().writeRecord(line);
  throw EngineError("");  // the report's message is the stop message
}

const std::string* labelOf(const std::vector<std::string>& labels, std::int32_t index) {
  return labels.empty() ? nullptr : &labels[static_cast<std::size_t>(index)];
}

std::span<const float> columnsOf(const std::vector<float>& row, std::int32_t count) {
  return std::span<const float>(row).first(static_cast<std::size_t>(count));
}

void run(EngineFrame& f) {
  f.banner({"***     KAL-VOR PROGRAM YUBE - ver. Nov. 00    ***", "***      CANONICAL CORRESPONDENCE ANALYSIS     ***"});
  const YubeParameters q = readParameters(f);
  const std::int32_t n = q.objects;
  const std::int32_t nl = q.left;
  const std::int32_t nr = q.right;
  const std::int32_t nv = q.variables();

  // Before the report starts, with the parameter file untouched and nothing written: the files are
  // declared, the data file is looked at, and the memory is checked.
  f.declareInput("data file", q.dataFile);
  if (q.variableLabelsFlag != 0) f.declareInput("variable label file", q.variableLabelFile);
  if (q.objectLabelsFlag != 0) f.declareInput("object label file", q.objectLabelFile);
  f.declareOutput("object score file", q.objectScoreFile);
  f.declareOutput("variable score file", q.variableScoreFile);
  {
    DataFilePreview preview(q.dataFile);
    const std::string warning =
        countsWarning(q.dataFile, preview.counts(), std::vector<std::int32_t>{n, nv}, kParameterFile, false);
    if (!warning.empty()) f.dataWarnings().writeRecord(warning);
    preview.checkHolds(std::int64_t{n} * nv, "data values");
  }
  f.requireMemory(memoryNeed(q), "the canonical correspondence analysis of " + std::to_string(nl) + " + " +
                                     std::to_string(nr) + " variables on " + std::to_string(n) + " objects");

  Channel& data = f.channel(kDataChannel);
  std::int32_t rows = n;
  std::int32_t cols = nv;
  std::vector<std::string> variableLabels, objectLabels;
  if (q.variableLabelsFlag != 0) variableLabels = readLabelFile(f.channel(kLabelChannel), q.variableLabelFile, nv);
  if (q.objectLabelsFlag != 0) objectLabels = readLabelFile(f.channel(kLabelChannel), q.objectLabelFile, n);
  f.startReport();
  const std::string title = openDataFile(data, q.dataFile, false, f.console(), std::nullopt, rows, cols);

  YubeReportHead head;
  head.title = title;
  head.objects = n;
  head.left = nl;
  head.right = nr;
  head.scoreOption = q.scoreOption;
  head.variableLabelsFlag = q.variableLabelsFlag;
  head.objectLabelsFlag = q.objectLabelsFlag;
  head.dataFile = q.dataFile;
  head.objectScoreFile = q.objectScoreFile;
  head.variableScoreFile = q.variableScoreFile;
  head.variableLabelFile = q.variableLabelFile;
  head.objectLabelFile = q.objectLabelFile;
  writeReportHead(f.report(), head);
  writeListDirected(f.console(), {" COMPUTING STARTING MATRIX "});

  // First pass: the totals and the right-set values, and every object's left-set values copied
  // as one unformatted record into the scratch file, which the later passes read.
  Channel& records = f.open(kEngineScratchChannel, kObjectRecordsFile);
  CorrespondenceSums sums(n, nl, nr);
  std::vector<float> row(static_cast<std::size_t>(nv));
  const std::span<float> left = std::span<float>(row).first(static_cast<std::size_t>(nl));
  for (std::int32_t i = 0; i < n; ++i) {
    readDataRow(data, row);  // the values of one object may run over several lines
    if (!sums.addObject(left, std::span<const float>(row).subspan(static_cast<std::size_t>(nl)))) {
      const BadValue& b = sums.badValue();
      stopWith(f, badValueStop(b.object, b.variable, nl, b.value));
    }
    records.writeUnformatted(left);
  }
  warnRowEnds(f.dataWarnings(), data);
  const std::vector<std::int32_t> zero = sums.zeroTotalObjects();
  if (!zero.empty()) stopWith(f, zeroTotalStop(zero));
  if (sums.constantRightVariable()) stopWith(f, singularRightSetStop());
  sums.centre();

  // Second pass: S12; then S22.
  records.rewind();
  for (std::int32_t i = 0; i < n; ++i) {
    records.readUnformatted(left);
    sums.addCrossProducts(i, left);
  }
  sums.weightedCrossProducts();

  // The reduced matrix against S22. C is diagonal: its inverse is the reciprocals of the totals.
  const std::vector<float> reciprocals = reciprocalTotals(sums.columnTotals());
  std::vector<float> reduced = reducedMatrix(sums, reciprocals);
  std::vector<float> s22 = sums.s22();
  std::vector<float> lambda(static_cast<std::size_t>(nr));
  std::vector<float> vectors(static_cast<std::size_t>(nr) * static_cast<std::size_t>(nr));
  const GeneralizedEigenResult solved =
      generalizedEigenUnitDiagonal(nr, nr, reduced, s22, lambda, vectors, eigenanalysisProgress(f.console()));
  if (solved.status == GeneralizedEigenStatus::SecondMatrixSingular) stopWith(f, singularRightSetStop());
  if (solved.status == GeneralizedEigenStatus::EigenanalysisFailed) {
    throw EngineError(eigenanalysisFailure(solved.eigenanalysis));
  }

  // The eigenvalues, and their percentages of the sum over all of them, negative ones included.
  writeEigenvaluesHeading(f.both());
  writeValues(f.both(), lambda);
  float total = 0.0f;
  for (float v : lambda) total = total + v;
  std::vector<float> percentages(lambda.size());
  // A sum of 0 (every eigenvalue 0) has no shares: the percentages are 0 rather than undefined.
  for (std::size_t l = 0; l < lambda.size(); ++l) percentages[l] = total != 0.0f ? 100.0f * lambda[l] / total : 0.0f;
  Channel& eigenvalueFile = f.open(kResultFileChannel, kEigenvalueFileName);
  writePercentagesHeading(f.both());
  writeValues(f.both(), percentages);
  writeEigenvalueFile(eigenvalueFile, percentages);
  f.close(kResultFileChannel);

  // The weights normalized, the warnings, and the axes kept.
  const CanonicalAxes axes = canonicalAxes(lambda, vectors, sums.s22(), nr);
  for (std::int32_t k = 0; k < nr; ++k) {
    const auto l = static_cast<std::size_t>(k);
    if (axes.negative[l]) writeNegativeEigenvalue(f.console(), k + 1, axes.eigenvalues[l]);
    if (k == 0 && axes.badDispersion != 0) {
      const auto d = static_cast<std::size_t>(axes.badDispersion - 1);
      writeNegativeDispersion(f.console(), axes.badDispersion, axes.dispersions[d]);
      throw EngineError("");
    }
    if (axes.negligible[l]) writeNegligibleEigenvalue(f.console(), k + 1, axes.eigenvalues[l]);
  }
  const std::int32_t kept = axes.kept;
  if (kept == 0) stopWith(f, noAxisStop());
  // Columns beyond the kept axes would hold nothing defined: at most `kept` are written.
  const std::int32_t written = std::min(q.axes, kept);

  // Left-set scores: report lines with every axis, the variable score file with the written ones.
  float factor = 1.0f;
  const std::vector<float> u = leftScores(scaledCrossProducts(sums, reciprocals), axes, nl, factor);
  Channel& variableFile = f.open(kResultFileChannel, q.variableScoreFile);
  writeLeftHeading(f.both(), factor);
  writeScoreHeader(variableFile, " Variable scores from ", title);
  writeScoreCounts(variableFile, std::vector<std::int32_t>{nv, written, nl, nr});
  std::vector<float> values(static_cast<std::size_t>(nr));
  for (std::int32_t j = 0; j < nl; ++j) {
    for (std::int32_t l = 0; l < nr; ++l) values[static_cast<std::size_t>(l)] = u[static_cast<std::size_t>(l) * nl + j];
    writeScoreRows(variableFile, 1, written, [&values](std::int32_t, std::int32_t c) { return values[static_cast<std::size_t>(c)]; },
                   kScoreRowLayout4);
    writeVariableLine(f.both(), j + 1, labelOf(variableLabels, j), values);
  }
  const bool plots = kept >= 2;
  std::int32_t headerFlag = kScatterHeader;
  if (plots) {
    std::int32_t horizontal = 1;
    ScatterPlotChar(f.console(), horizontal, 2, nl, headerFlag, u, 0);
  } else {
    writePlotsSkipped(f.console(), kept);
  }

  // Right set: canonical weights (every axis), biplot scores (the written axes).
  writeWeightsHeading(f.both());
  for (std::int32_t k = 0; k < nr; ++k) {
    for (std::int32_t l = 0; l < nr; ++l) {
      values[static_cast<std::size_t>(l)] = axes.weights[static_cast<std::size_t>(l) * nr + k];
    }
    const bool labelled = !variableLabels.empty();
    writeVariableLine(f.both(), labelled ? nl + k + 1 : k + 1, labelOf(variableLabels, nl + k), values);
  }
  const std::vector<float> biplot = biplotScores(sums.s22(), axes);
  writeBiplotHeading(f.both());
  for (std::int32_t k = 0; k < nr; ++k) {
    for (std::int32_t l = 0; l < written; ++l) {
      values[static_cast<std::size_t>(l)] = biplot[static_cast<std::size_t>(l) * nr + k];
    }
    const bool labelled = !variableLabels.empty();
    writeVariableLine(f.both(), labelled ? nl + k + 1 : k + 1, labelOf(variableLabels, nl + k), columnsOf(values, written));
    writeListDirected(variableFile, std::vector<FormatItem>(values.begin(), values.begin() + written));
  }
  if (plots) {
    std::int32_t horizontal = kScatterShiftedFirstAxis;
    ScatterPlotChar(f.console(), horizontal, 2, nr, headerFlag, biplot, nl);
  }
  f.close(kResultFileChannel);

  // Objects: one pass over the scratch file for every kept axis.
  Channel& objectFile = f.open(kResultFileChannel, q.objectScoreFile);
  records.rewind();
  const ObjectScores objects =
      objectScores(sums, u, axes, q.scoreOption, [&records](std::span<float> y) { records.readUnformatted(y); });
  writeCorrelationsHeading(f.both());
  writeValues(f.both(), columnsOf(objects.correlations, written));
  writeObjectsHeading(f.both(), q.scoreOption == kLcScoresOption);
  writeScoreHeader(objectFile, " Object scores from ", title);
  writeScoreCounts(objectFile, std::vector<std::int32_t>{n, written});
  std::vector<float> scores(static_cast<std::size_t>(written));
  for (std::int32_t i = 0; i < n; ++i) {
    for (std::int32_t l = 0; l < written; ++l) {
      scores[static_cast<std::size_t>(l)] = objects.scores[static_cast<std::size_t>(l) * n + i];
    }
    writeObjectLine(f.both(), i + 1, labelOf(objectLabels, i), scores);
    writeListDirected(objectFile, std::vector<FormatItem>(scores.begin(), scores.end()));
  }
  f.console().writeRecord("");
  if (plots) {
    std::int32_t horizontal = 1;
    ScatterPlotChar(f.console(), horizontal, 2, n, headerFlag, objects.scores, 0);
  }
  f.close(kResultFileChannel);
  f.close(kEngineScratchChannel, CloseMode::Delete);
  closeDataFile(data);
  f.writeSuccessMarker();
}

}  // namespace

int YubeMain() { return runEngine(kParameterFile, run); }

}  // namespace kv

// YUBE: canonical correspondence analysis of a table of two variable sets, report and result files.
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
  f.stopWithBlock([&lines](RecordSink& out) {
    for (const std::string& line : lines) out.writeRecord(line);
  });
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
  previewDataCounts(f.dataWarnings(), q.dataFile, kParameterFile, n, nv, false);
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
    readDataRow(data, row, i + 1);  // the values of one object may run over several lines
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

  // The later passes read the left-set values back from the scratch file.
  const LeftValuePasses passes{[&records] { records.rewind(); },
                               [&records](std::span<float> y) { records.readUnformatted(y); }};
  const CanonicalCorrespondence a =
      analyseCanonicalCorrespondence(sums, q.scoreOption, passes, eigenanalysisProgress(f.console()));
  if (a.eigen.status == GeneralizedEigenStatus::SecondMatrixSingular) stopWith(f, singularRightSetStop());
  if (a.eigen.status == GeneralizedEigenStatus::EigenanalysisFailed) throw EngineError(eigenanalysisFailure(a.eigen.eigenanalysis));

  writeEigenvalueBlocks(f.both(), a);
  writeEigenvalueFile(f.open(kResultFileChannel, kEigenvalueFileName), a.percentages);
  f.close(kResultFileChannel);
  // Notes on axes go to the window; an axis that stops the run puts them in the report too.
  if (a.axes.badDispersion != 0) f.stopWithBlock([&a](RecordSink& out) { writeAxisNotes(out, a.axes); });
  writeAxisNotes(f.console(), a.axes);
  if (a.axes.kept == 0) stopWith(f, noAxisStop());
  // Columns beyond the kept axes would hold nothing defined: at most `kept` are written.
  const std::int32_t written = std::min(q.axes, a.axes.kept);
  writeVariableBlocks(f.both(), f.console(), a, nl, nr, written, variableLabels);
  writeVariableScoreFile(f.open(kResultFileChannel, q.variableScoreFile), title, a, nl, nr, written);
  f.close(kResultFileChannel);
  writeObjectBlocks(f.both(), f.console(), a, n, written, q.scoreOption == kLcScoresOption, objectLabels);
  writeObjectScoreFile(f.open(kResultFileChannel, q.objectScoreFile), title, a, n, written);
  f.close(kResultFileChannel);
  f.close(kEngineScratchChannel, CloseMode::Delete);
  closeDataFile(data);
  f.writeSuccessMarker();
}

}  // namespace

}  // namespace kv

int main() { return kv::runEngine(kv::kParameterFile, kv::run); }

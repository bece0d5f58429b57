// PELDUAR: canonical correlation analysis of two sets of variables, its report and result files.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "canonical_correlation.h"
#include "channel.h"
#include "channel_map.h"
#include "data_files.h"
#include "eigenanalysis.h"
#include "eigenvalue_file.h"
#include "engine_frame.h"
#include "format.h"
#include "memory_need.h"
#include "parameter_checks.h"
#include "pelduar_report.h"
#include "work_files.h"

namespace kv {

namespace {

constexpr const char* kParameterFile = kPelduarParameterFile;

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

// The eigen-analysis's progress lines, kept while the analysis runs and shown in the window after
// the correlation matrix, where they stand.
class KeptProgress {
 public:
  JacobiProgress recorder() {
    return [this](JacobiStep step, float threshold) { steps_.emplace_back(step, threshold); };
  }
  void show(RecordSink& console) const {
    const JacobiProgress progress = eigenanalysisProgress(console);
    for (const auto& [step, threshold] : steps_) progress(step, threshold);
  }

 private:
  std::vector<std::pair<JacobiStep, float>> steps_;
};

// The second pass over the data: every observation standardized (divisor N) into PELDUAR.TM$ with
// round-trip digits, and its scores on the first two variates of each set, from the standardized
// values as written: the file holds them to the last bit, so reading it back would give the same
// floats and only cost a third parse of the data.
VariateScores standardizedScores(EngineFrame& f, Channel& data, const Standardization& s, const CanonicalWeights& w,
                                 std::int32_t n, std::int32_t nl, std::int32_t nr) {
  const std::int32_t nv = nl + nr;
  data.rewind();
  skipTitleAndCounts(data);
  Channel& standardized = f.open(kEngineScratchChannel, kStandardizedDataFile);
  std::vector<FormatItem> items(static_cast<std::size_t>(nv));
  VariateScores scores;
  for (std::vector<float>* v : {&scores.left1, &scores.left2, &scores.right1, &scores.right2}) {
    v->resize(static_cast<std::size_t>(n));
  }
  std::vector<float> x(static_cast<std::size_t>(nv)), z(x.size());
  for (std::int32_t p = 0; p < n; ++p) {
    readDataRow(data, x, p + 1);
    for (std::int32_t j = 0; j < nv; ++j) {
      z[j] = static_cast<float>((x[j] - s.means[j]) / s.deviations[j]);
      items[j] = z[j];
    }
    writeListDirected(standardized, items);
    const std::array<float, 4> o = observationScores(z, w, nl, nr);
    scores.left1[p] = o[0];
    scores.left2[p] = o[1];
    scores.right1[p] = o[2];
    scores.right2[p] = o[3];
  }
  f.close(kDataChannel);
  f.close(kEngineScratchChannel);  // kept: the standardized data stay for the user
  return scores;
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
  previewDataCounts(f.dataWarnings(), q.dataFile, kParameterFile, q.n, q.nv(), false);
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
  writePelduarHead(f.report(), {.title = title,
                                .observations = n,
                                .left = nl,
                                .right = nr,
                                .matrixOption = q.matrixOption,
                                .variableLabelsFlag = q.variableLabelsFlag,
                                .dataFile = q.dataFile,
                                .matrixFile = saveMatrix ? q.matrixFile : std::string(),
                                .objectScoreFile = q.objectScoreFile,
                                .variableScoreFile = q.variableScoreFile,
                                .variableLabelFile = q.variableLabelsFlag != 0 ? q.variableLabelFile : std::string()});

  // The data pass: sums about the first observation, in double.
  CorrelationSums sums(nv);
  std::vector<float> x(static_cast<std::size_t>(nv));
  for (std::int32_t p = 0; p < n; ++p) {
    readDataRow(data, x, p + 1);
    sums.add(x);
  }
  warnRowEnds(f.dataWarnings(), data);

  KeptProgress progress;
  const CanonicalCorrelationAnalysis a = analyseCanonicalCorrelation(sums, nl, nr, progress.recorder());

  if (a.correlations.fault != CorrelationFault::None) {
    f.stopWithBlock([&a](RecordSink& out) { writeCorrelationFault(out, a.correlations); });
  }
  if (saveMatrix) {
    writeCorrelationFile(f.open(kMatrixFileChannel, q.matrixFile), title, nv, a.correlations.r);
    f.close(kMatrixFileChannel);
  }
  writeCorrelationMatrix(f.both(), nv, a.correlations.r);
  progress.show(f.console());
  if (a.solution.status == CanonicalStatus::EigenanalysisFailed) {
    throw EngineError(eigenanalysisFailure(a.solution.eigenanalysis));
  }
  if (a.solution.status != CanonicalStatus::Solved) {
    f.stopWithBlock([&a](RecordSink& out) { writeSolutionFault(out, a.solution.status); });
  }
  writeEigenvalueFile(f.open(kResultFileChannel, kEigenvalueFileName), a.percentages);
  f.close(kResultFileChannel);
  writeEigenvalues(f.both(), a.solution.eigenvalues, a.roots);
  if (a.weights.status != CanonicalStatus::Solved) {
    f.stopWithBlock([&a](RecordSink& out) { writeWeightsFault(out, a.weights); });
  }
  writeWeights(f.both(), a.weights, nl, nr, labels);

  const VariateScores scores = standardizedScores(f, data, standardization(sums), a.weights, n, nl, nr);
  writeObservationPlots(f.both(), f.console(), scores, nl);
  writeObjectScoreFile(f.open(kResultFileChannel, q.objectScoreFile), title, scores);
  f.close(kResultFileChannel);
  writeVariableScoreFile(f.open(kResultFileChannel, q.variableScoreFile), title, a, nl, nr);
  f.close(kResultFileChannel);
  writeIntrasetBlocks(f.both(), f.console(), a, nl, nr, labels);
  writeIntersetBlocks(f.both(), a, nl, nr, labels);
  writeBartlettTests(f.both(), a.tests, nl, nr);
  f.writeSuccessMarker();
}

}  // namespace

}  // namespace kv

int main() { return kv::runEngine(kv::kParameterFile, kv::run); }

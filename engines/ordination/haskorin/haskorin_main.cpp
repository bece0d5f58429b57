// HASKORIN: principal components and correspondence analysis of a data matrix, report and result files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "channel.h"
#include "channel_map.h"
#include "code_tables.h"
#include "correspondence_stages.h"
#include "data_files.h"
#include "eigenanalysis.h"
#include "eigenvalue_file.h"
#include "jacobi_eigen.h"
#include "engine_frame.h"
#include "haskorin_report.h"
#include "haskorin_run.h"
#include "memory_need.h"
#include "packed_triangle.h"
#include "parameter_checks.h"
#include "principal_components_stages.h"
#include "work_files.h"

namespace kv {

namespace {

constexpr const char* kParameterFile = kHaskorinParameterFile;

// Where the integers stand in the parameter file: the front-end writes items 1 to 5 on the first
// record and items 6 to 12 on the second (one free-format read takes them from either).
struct ParameterRecords {
  std::int64_t first = 1;
  std::int64_t second = 1;
};

// Every code indexes a name table of the report and every count the run uses sizes storage: a
// value outside its range stops the run here, with the parameter file intact. Items that a type
// does not use are not checked (type 1 has one scaling of each kind, PCA no CA scaling). The
// counts are checked also when a transposition takes the run's counts from the data file: the
// report shows them.
void checkParameters(const Channel& p, const ParameterRecords& r, const HaskorinParameters& q) {
  requireParameterAtLeast(p, r.first, "number of rows (objects)", q.nrow, 1);
  requireParameterAtLeast(p, r.first, "number of columns (variables)", q.ncol, 1);
  requireParameterIn(p, r.first, "type of analysis", q.type, kCrossProductsType, kCorrespondenceType);
  requireParameterIn(p, r.first, "matrix option", q.matrixOption, 0, 2);
  requireParameterAtLeast(p, r.first, "number of components retained", q.axesRequested, 1);
  if (q.type == kCorrespondenceType) requireParameterIn(p, r.second, "correspondence analysis scaling", q.scaling, 0, 2);
  requireParameterIn(p, r.second, "object labels flag", q.objectLabelsFlag, 0, 2);
  requireParameterIn(p, r.second, "variable labels flag", q.variableLabelsFlag, 0, 2);
  requireParameterIn(p, r.second, "printout", q.printout, 0, 2);
  if (q.type == kCovariancesType || q.type == kCorrelationsType) {
    requireParameterIn(p, r.second, "variable-score option", q.variableScoreOption, 0, 2);
    requireParameterIn(p, r.second, "object-score option", q.objectScoreOption, 0, 1);
  }
}

HaskorinParameters readParameters(EngineFrame& f) {
  Channel& p = f.openParameters();
  HaskorinParameters q;
  ParameterRecords records;
  records.first = p.recordsDone() + 1;
  p.readList({&q.nrow, &q.ncol, &q.type, &q.matrixOption, &q.axesRequested, &q.scaling, &q.objectLabelsFlag,
              &q.variableLabelsFlag, &q.printout, &q.variableScoreOption, &q.objectScoreOption, &q.transpose});
  records.second = p.recordsDone();
  checkParameters(p, records, q);
  q.dataFile = f.readFileName();
  q.objectScoreFile = f.readFileName();
  q.variableScoreFile = f.readFileName();
  q.variableLabelFile = f.readFileName();
  q.objectLabelFile = f.readFileName();
  q.matrixFile = f.readFileName();
  return q;
}

// The largest arrays alive at once: the transposed copy's matrix while it is written; otherwise
// the sums of the data pass, the analysed matrix, the eigenvectors with the eigen-analysis's
// working copies, and the scores of the components kept (all counted together, an upper bound).
// `c.rows` objects by `c.columns` variables.
std::uint64_t memoryNeed(const HaskorinParameters& q, const PreviewedCounts& c) {
  const auto n = static_cast<std::uint64_t>(c.rows);
  const auto p = static_cast<std::uint64_t>(c.columns);
  const auto r = static_cast<std::uint64_t>(std::min(q.axesRequested, c.columns));
  const auto packed = static_cast<std::uint64_t>(packedLength(c.columns));
  const std::uint64_t transposition = q.transpose != 1 ? arrayBytes(arrayBytes(n, p), sizeof(float)) : 0;
  std::uint64_t analysis = addBytes(arrayBytes(packed, sizeof(double)), arrayBytes(n, 2 * sizeof(double)));
  analysis = addBytes(analysis, arrayBytes(packed, sizeof(float)));
  analysis = addBytes(analysis, addBytes(arrayBytes(arrayBytes(p, p), sizeof(float)), JacobiEigenWorkspaceBytes(c.columns)));
  analysis = addBytes(analysis, arrayBytes(arrayBytes(n, r), 2 * sizeof(float)));
  analysis = addBytes(analysis, arrayBytes(arrayBytes(p, r), 2 * sizeof(float) + 2 * sizeof(double)));
  return std::max(transposition, analysis);
}

HaskorinReportHead namedParameters(const HaskorinParameters& q) {
  const bool correspondence = q.type == kCorrespondenceType;
  HaskorinReportHead head;
  head.rows = q.nrow;
  head.columns = q.ncol;
  head.type = analysisTypeName(q.type);
  head.axesRequested = q.axesRequested;
  head.objectLabels = labelsFlagName(q.objectLabelsFlag);
  head.variableLabels = labelsFlagName(q.variableLabelsFlag);
  head.scaling = scalingName(correspondence ? q.scaling : -1);
  head.matrix = matrixOptionName(q.matrixOption);
  head.printout = printoutName(q.printout);
  head.variableScores = variableScoreOptionName(correspondence ? -1 : q.variableScoreOption);
  head.objectScores = objectScoreOptionName(correspondence ? -1 : q.objectScoreOption);
  return head;
}

HaskorinReportFiles reportFiles(const HaskorinParameters& q) {
  HaskorinReportFiles files;
  files.data = q.dataFile;
  files.objectScores = q.objectScoreFile;
  files.variableScores = q.variableScoreFile;
  if (q.matrixOption != 0 && q.type != kCorrespondenceType) files.matrix = q.matrixFile;
  if (q.objectLabelsFlag != 0) files.objectLabels = q.objectLabelFile;
  if (q.variableLabelsFlag != 0) files.variableLabels = q.variableLabelFile;
  return files;
}

// Every object's values once from the data file: copied as one unformatted record into the
// scratch file, which every later pass reads, and added to the sums. The data are never held in
// memory whole.
void dataPass(HaskorinRun& run, Channel& data) {
  run.sums = DataPassSums(run.variables, run.parameters.type != kCorrespondenceType);
  run.sums.objectTotals.reserve(static_cast<std::size_t>(run.objects));
  run.sums.objectSumsOfSquares.reserve(static_cast<std::size_t>(run.objects));
  std::vector<float> x(static_cast<std::size_t>(run.variables));
  for (std::int32_t i = 0; i < run.objects; ++i) {
    readDataRow(data, x, i + 1);  // the values of one object may run over several lines
    run.records->writeUnformatted(x);
    run.sums.add(x);
  }
  run.records->rewind();
}

// The eigen-analysis of run.matrix, its report blocks and the eigenvalue file.
void eigenanalysisStage(HaskorinRun& run) {
  EngineFrame& f = run.frame;
  run.eigen = componentsEigen(std::move(run.matrix), run.variables, run.parameters.axesRequested,
                              eigenanalysisProgress(f.console()), run.matrixScale);
  const ComponentsEigen& e = run.eigen;
  if (e.status.status != JacobiStatus::Converged) throw EngineError(eigenanalysisFailure(e.status));
  // Shown from the eigenvalues as the analysis found them, brought back in double: the same values
  // as the floats in the data's units at ordinary scales, and exact where those left the normal
  // range. The matrix scale is even, so the roots come back exactly too.
  const auto count = static_cast<std::size_t>(e.positive.count);
  std::vector<double> positive(count);
  std::vector<double> roots(count);
  for (std::size_t k = 0; k < count; ++k) {
    positive[k] = std::ldexp(static_cast<double>(e.matrixEigenvalues[k]), -e.scale);
    roots[k] = std::ldexp(static_cast<double>(std::sqrt(e.matrixEigenvalues[k])), -e.scale / 2);
  }
  writeEigenvalues(f.both(), e.positive.count, std::ldexp(static_cast<double>(e.matrixPositiveSum), -e.scale),
                   positive, e.percentages);
  writeEigenvalueFile(f.open(kResultFileChannel, kEigenvalueFileName), e.percentages);
  f.close(kResultFileChannel);
  writeCumulativePercentages(f.both(), e.cumulative);
  writeSquareRoots(f.both(), roots);
  if (run.parameters.detailed()) writeEigenvectors(f.both(), e.vectors, run.variables, e.positive.count);
}

void run(EngineFrame& f) {
  f.banner({"***  KAL-VOR PROGRAM HASKORIN - ver. Oct  00 ***", "***          PRINCIPAL COMPONENT             ***",
            "***      AND CORRESPONDENCE ANALYSIS         ***"});
  HaskorinParameters q = readParameters(f);
  const bool correspondence = q.type == kCorrespondenceType;
  if (q.type == kCrossProductsType) {
    // Non-centred components have one scaling of each kind.
    q.variableScoreOption = 0;
    q.objectScoreOption = 0;
  }
  const HaskorinReportHead head = namedParameters(q);
  const HaskorinReportFiles files = reportFiles(q);
  // Before the report starts, with the parameter file untouched and nothing written: the files
  // are declared to the frame (inputs that must exist, outputs that must not meet an input,
  // another output or a work file), the data file is looked at, and the memory is checked.
  f.declareInput("data file", q.dataFile);
  if (q.variableLabelsFlag != 0) f.declareInput("variable label file", q.variableLabelFile);
  if (q.objectLabelsFlag != 0) f.declareInput("object label file", q.objectLabelFile);
  f.declareOutput("object score file", q.objectScoreFile);
  f.declareOutput("variable score file", q.variableScoreFile);
  if (q.matrixOption != 0 && !correspondence) f.declareOutput("matrix file", q.matrixFile);
  // The counts the run works with, objects by variables: after a transposition those of the data
  // file, swapped. The counts the report shows, like those the run uses, must be what a file of its
  // size can hold.
  const bool transposed = q.transpose != 1;
  const PreviewedCounts counts = [&] {
    DataFilePreview preview(q.dataFile);  // closed before the run opens the file
    const PreviewedCounts c =
        previewDataCounts(f.dataWarnings(), preview, q.dataFile, kParameterFile, q.nrow, q.ncol, transposed, false);
    if (transposed) preview.checkHolds(std::int64_t{q.nrow} * q.ncol, "data values by the counts of HASKORIN.KV$");
    return c;
  }();
  if (counts.known) {
    const std::string analysis = correspondence ? "the correspondence analysis of " : "the principal components of ";
    f.requireMemory(memoryNeed(q, counts), analysis + std::to_string(counts.columns) + " variables on " +
                                               std::to_string(counts.rows) + " objects");
    if (q.variableLabelsFlag != 0) previewLabelFile(q.variableLabelFile, counts.columns);
    if (q.objectLabelsFlag != 0) previewLabelFile(q.objectLabelFile, counts.rows);
  }
  f.startReport();

  HaskorinRun run(f, std::move(q));
  const HaskorinParameters& p = run.parameters;
  // The records of the file are the objects with flag 1; otherwise its columns are, and the
  // transposed copy NEWDATA.kv$ is read instead (and left in place at the end).
  Channel& data = f.channel(kDataChannel);
  run.objects = p.nrow;
  run.variables = p.ncol;
  run.title = openDataFile(data, p.dataFile, p.transpose != 1, f.console(), kWarningColsOrdinated, run.objects,
                           run.variables);
  if (p.matrixOption != 0 && !correspondence) f.open(kMatrixFileChannel, p.matrixFile);
  run.records = &f.open(kEngineScratchChannel, kObjectRecordsFile);
  if (p.variableLabelsFlag != 0) {
    run.variableLabels = readLabelFile(f.channel(kLabelChannel), p.variableLabelFile, run.variables);
  }
  if (p.objectLabelsFlag != 0) {
    run.objectLabels = readLabelFile(f.channel(kLabelChannel), p.objectLabelFile, run.objects);
  }

  writeTitleHeading(f.report(), correspondence, run.title);
  writeParameterBlock(f.report(), head, files);
  f.console().writeRecord("");
  f.console().writeRecord("");
  writeParameterBlock(f.console(), head, files);
  f.console().writeRecord("");
  f.console().writeRecord("");

  dataPass(run, data);
  warnRowEnds(f.dataWarnings(), data);
  data.close();  // kept: a transposed copy stays in the program directory

  PrincipalComponentsStages components;
  CorrespondenceStages correspondences;
  if (correspondence) {
    correspondences.matrixStage(run);
  } else {
    components.matrixStage(run);
  }
  eigenanalysisStage(run);
  if (correspondence) {
    correspondences.scoreStage(run);
    f.console().writeRecord("");
    f.console().writeRecord("  JOB TERMINATED");
  } else {
    components.scoreStage(run);
  }

  // A matrix file opened for option 1 stays as it was; every result file is closed before the marker.
  f.close(kMatrixFileChannel);
  f.close(kEngineScratchChannel, CloseMode::Delete);
  f.writeSuccessMarker();
}

}  // namespace

}  // namespace kv

int main() { return kv::runEngine(kv::kParameterFile, kv::run); }

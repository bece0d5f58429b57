// HASKORIN: principal components and correspondence analysis of a data matrix, report and result files.
#include "haskorin_main.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "channel.h"
#include "channel_map.h"
#include "code_tables.h"
#include "correspondence_scores.h"
#include "data_files.h"
#include "eigenanalysis.h"
#include "eigenvalue_file.h"
#include "engine_frame.h"
#include "haskorin_report.h"
#include "haskorin_run.h"
#include "principal_components_stages.h"
#include "work_files.h"

namespace kv {

namespace {

constexpr const char* kParameterFile = kHaskorinParameterFile;

HaskorinParameters readParameters(EngineFrame& f) {
  Channel& p = f.openParameters();
  HaskorinParameters q;
  p.readList({&q.nrow, &q.ncol, &q.type, &q.matrixOption, &q.axesRequested, &q.scaling, &q.objectLabelsFlag,
              &q.variableLabelsFlag, &q.printout, &q.variableScoreOption, &q.objectScoreOption, &q.transpose});
  q.dataFile = f.readFileName();
  q.objectScoreFile = f.readFileName();
  q.variableScoreFile = f.readFileName();
  q.variableLabelFile = f.readFileName();
  q.objectLabelFile = f.readFileName();
  q.matrixFile = f.readFileName();
  return q;
}

// Every code indexes a name table of the report and every count sizes storage: a value outside
// its range stops the run here, with the parameter file intact.
void checkParameters(const HaskorinParameters& q) {
  auto refuse = [](const std::string& what) { throw EngineError(std::string(kParameterFile) + ": " + what); };
  auto inRange = [&refuse](const char* what, std::int32_t value, std::int32_t low, std::int32_t high) {
    if (value < low || value > high) {
      refuse(std::string(what) + " " + std::to_string(value) + " is not defined (defined: " + std::to_string(low) +
             " to " + std::to_string(high) + ")");
    }
  };
  if (q.nrow < 1 || q.ncol < 1) {
    refuse("the numbers of rows and columns must be at least 1, found " + std::to_string(q.nrow) + " and " +
           std::to_string(q.ncol));
  }
  if (q.axesRequested < 1) {
    refuse("the number of components retained must be at least 1, found " + std::to_string(q.axesRequested));
  }
  inRange("type of analysis", q.type, kCrossProductsType, kCorrespondenceType);
  if (q.type == kCorrespondenceType && !kCorrespondenceAnalysisBuilt) {
    refuse("type of analysis 4 (correspondence analysis) is not available in this version");
  }
  inRange("matrix option", q.matrixOption, 0, 2);
  inRange("object labels flag", q.objectLabelsFlag, 0, 2);
  inRange("variable labels flag", q.variableLabelsFlag, 0, 2);
  inRange("printout", q.printout, 0, 2);
  if (q.type == kCorrespondenceType) {
    inRange("correspondence analysis scaling", q.scaling, 0, 2);
  } else if (q.type != kCrossProductsType) {
    inRange("variable-score option", q.variableScoreOption, 0, 2);
    inRange("object-score option", q.objectScoreOption, 0, 1);
  }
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
    readDataRow(data, x);  // the values of one object may run over several lines
    run.records->writeUnformatted(x);
    run.sums.add(x);
  }
  run.records->rewind();
}

// The eigen-analysis of run.matrix, its report blocks and the eigenvalue file.
void eigenanalysisStage(HaskorinRun& run) {
  EngineFrame& f = run.frame;
  run.eigen = componentsEigen(std::move(run.matrix), run.variables, run.parameters.axesRequested,
                              eigenanalysisProgress(f.console()));
  const ComponentsEigen& e = run.eigen;
  if (e.status.status != JacobiStatus::Converged) throw EngineError(eigenanalysisFailure(e.status));
  const auto positive = std::span<const float>(e.eigenvalues).first(static_cast<std::size_t>(e.positive.count));
  writeEigenvalues(f.both(), e.positive.count, e.positive.sum, positive, e.percentages);
  writeEigenvalueFile(f.open(kResultFileChannel, kEigenvalueFileName), e.percentages);
  f.close(kResultFileChannel);
  writeCumulativePercentages(f.both(), e.cumulative);
  writeSquareRoots(f.both(), positive);
  if (run.parameters.detailed()) writeEigenvectors(f.both(), e.vectors, run.variables, e.positive.count);
}

void run(EngineFrame& f) {
  f.banner({"***  KAL-VOR PROGRAM HASKORIN - ver. Oct  00 ***", "***          PRINCIPAL COMPONENT             ***",
            "***      AND CORRESPONDENCE ANALYSIS         ***"});
  HaskorinParameters q = readParameters(f);
  checkParameters(q);
  const bool correspondence = q.type == kCorrespondenceType;
  if (q.type == kCrossProductsType) {
    // Non-centred components have one scaling of each kind.
    q.variableScoreOption = 0;
    q.objectScoreOption = 0;
  }
  const HaskorinReportHead head = namedParameters(q);
  const HaskorinReportFiles files = reportFiles(q);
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
  checkCountFitsFile(data, std::int64_t{run.objects} * run.variables, "data values");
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
  data.close();

  PrincipalComponentsStages components;
  if (correspondence) {
    CorrespondenceScores(run, 1);
  } else {
    components.matrixStage(run);
  }
  eigenanalysisStage(run);
  if (correspondence) {
    CorrespondenceScores(run, 2);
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

int HaskorinMain() { return runEngine(kParameterFile, run); }

}  // namespace kv

// WENDULOT: principal coordinates analysis from a data matrix or a semimatrix, report and result files.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "channel.h"
#include "code_tables.h"
#include "coefficient_dispatch.h"
#include "coefficient_parameters.h"
#include "data_files.h"
#include "eigenanalysis.h"
#include "eigenvalue_file.h"
#include "engine_frame.h"
#include "jacobi_eigen.h"
#include "packed_triangle.h"
#include "parameter_checks.h"
#include "principal_coordinates.h"
#include "printer_scatter_plot.h"
#include "resemblance.h"
#include "score_file.h"
#include "wendulot_report.h"
#include "work_files.h"

namespace kv {

namespace {

constexpr const char* kParameterFile = kWendulotParameterFile;

struct Parameters : CoefficientParameters {
  std::int32_t nrow = 0;
  std::int32_t ncol = 0;
  std::int32_t matrixOption = 0;
  std::int32_t labelsFlag = 0;
  std::int32_t axesRequested = 0;
  std::int32_t coordinatesFlag = 0;
  std::int32_t printout = 0;
  std::string dataFile, scoreFile, labelFile, matrixFile;
  std::int64_t countsRecord = 0;  // where record 2 begins
};

// The codes this engine computes: a semimatrix read (0), coefficients 1 to 40 and the mixed-data
// coefficients 41 and 42. The generalized distance (43, the front-ends' 50) is not offered for
// principal coordinates, and no other code has a coefficient.
bool handledCode(std::int32_t code) {
  const Coefficient* c = findCoefficient(code);
  return c != nullptr && c->family != CoefficientFamily::GeneralizedDistance &&
         c->family != CoefficientFamily::Ordinal;
}

// Every value of records 2 and 3 within what the engine defines; the counts only where they size
// the run (a transposition takes its counts from the data file).
void checkParameters(const Channel& p, const Parameters& q) {
  const std::int64_t r = q.countsRecord;
  requireCoefficientCounts(p, r, q, q.nrow);
  if (q.transpose == 0) requireParameterAtLeast(p, r, "number of objects (columns)", q.ncol, 1);
  requireParameterIn(p, r, "standardization code", q.standardization, 0, 6);
  requireParameterIn(p, r, "matrix option", q.matrixOption, 0, 2);
  requireParameterIn(p, r, "labels flag", q.labelsFlag, 0, 2);
  requireParameterAtLeast(p, r, "number of axes requested", q.axesRequested, 1);
  requireParameterIn(p, r, "coordinates flag", q.coordinatesFlag, 0, 2);
  requireParameterIn(p, r, "printout flag", q.printout, 0, 2);
  requireMixedRecord(p, q);
}

Parameters readParameters(EngineFrame& f) {
  Channel& p = f.openParameters();
  Parameters q;
  p.readList({&q.code});
  const std::int64_t codeRecord = p.recordsDone();
  q.countsRecord = codeRecord + 1;
  p.readList({&q.nrow, &q.ncol, &q.transpose, &q.standardization, &q.matrixOption, &q.labelsFlag,
              &q.axesRequested, &q.constant, &q.coordinatesFlag, &q.printout});
  readCoefficientParameters(p, q);
  if (!handledCode(q.code)) parameterFault(p, codeRecord, coefficientNotOffered(q.code, "principal coordinates analysis"));
  checkParameters(p, q);
  q.dataFile = f.readFileName();
  q.scoreFile = f.readFileName();
  q.labelFile = f.readFileName();
  q.matrixFile = f.readFileName();
  return q;
}

// The largest arrays alive at once: the packed semimatrix of the `c.columns` objects throughout,
// with either what its producer holds (coefficientWorkBytes) while it is computed, or the
// eigenvectors and the eigen-analysis's working copies.
std::uint64_t memoryNeed(const Parameters& q, const PreviewedCounts& c) {
  const auto n = static_cast<std::uint64_t>(c.columns);
  const std::uint64_t packed = arrayBytes(static_cast<std::uint64_t>(packedLength(c.columns)), sizeof(float));
  const std::uint64_t input = coefficientWorkBytes(q.code, q.transpose == 1, c.rows, c.columns);
  const std::uint64_t analysis =
      addBytes(addBytes(arrayBytes(arrayBytes(n, n), sizeof(float)), JacobiEigenWorkspaceBytes(c.columns)),
               arrayBytes(n, 4 * sizeof(float)));
  return addBytes(packed, std::max(input, analysis));
}

// The names of the codes, taken before the report replaces the parameter records, so that a code
// without a name stops the run with the parameter file intact.
WendulotReportHead namedParameters(const Parameters& q) {
  WendulotReportHead head;
  head.rows = q.nrow;
  head.columns = q.ncol;
  head.matrixOption = matrixOptionName(q.matrixOption);
  head.axesRequested = q.axesRequested;
  head.coefficient = coefficientName(q.code);
  head.constant = q.constant;
  head.standardization = standardizationName(q.standardization);
  head.labels = labelsFlagName(q.labelsFlag);
  return head;
}

WendulotReportFiles reportFiles(const Parameters& q) {
  WendulotReportFiles files;
  files.data = q.dataFile;
  if (q.matrixOption == 2) files.matrix = q.matrixFile;
  if (q.coordinatesFlag == 2) files.scores = q.scoreFile;
  if (q.labelsFlag != 0) files.labels = q.labelFile;
  return files;
}

// The order every engine follows: read and check the parameters, write the report head, compute
// with pure calls, write the report blocks and result files, create the marker last.
//
// Before the report starts, with the parameter file untouched and nothing written: every parameter
// is checked (a message names its record), the files are declared to the frame (inputs that must
// exist, outputs that may not be an input, a work file of the suite or another output), the data
// file's counts are looked at, and the memory the counts need is compared with what the machine
// has. A new engine makes the same calls with its own roles and arrays.
void run(EngineFrame& f) {
  f.banner({"***  KAL-VOR PROGRAM WENDULOT - ver. July 00  ***",
            "***       PRINCIPAL COORDINATES ANALYSIS      ***"});
  const Parameters q = readParameters(f);
  WendulotReportHead head = namedParameters(q);
  f.declareInput(q.code == kCodeSemimatrixRead ? "semimatrix file" : "data file", q.dataFile);
  if (q.labelsFlag != 0) f.declareInput("label file", q.labelFile);
  f.declareOutput("score file", q.scoreFile);
  if (q.matrixOption != 0 && q.code != kCodeSemimatrixRead) f.declareOutput("matrix file", q.matrixFile);
  // The counts the run works with: after a transposition those of the data file, swapped.
  const PreviewedCounts counts = previewDataCounts(f.dataWarnings(), q.dataFile, kParameterFile, q.nrow, q.ncol,
                                                   q.transpose == 1, q.code == kCodeSemimatrixRead);
  if (counts.known) {
    requireMixedCharactersFit(f.parameters(), q, counts.rows);
    if (q.labelsFlag != 0) previewLabelFile(q.labelFile, counts.columns);
    f.requireMemory(memoryNeed(q, counts), "the principal coordinates of " + std::to_string(counts.columns) + " objects");
  }
  f.startReport();

  // Input: the matrix file is opened first when it is to be saved; a transposition swaps the
  // counts. A semimatrix file stays open to the end of the run; after a computed matrix the data
  // channel is closed (and the transposed copy deleted).
  if (q.matrixOption != 0) f.open(kMatrixFileChannel, q.matrixFile);
  std::int32_t nrow = q.nrow;
  std::int32_t n = q.ncol;
  Channel& data = f.channel(kDataChannel);
  head.title = openDataFile(data, q.dataFile, q.transpose == 1, f.console(), kWarningRowsOrdinated, nrow, n);
  writeWendulotHead(f.both(), head, reportFiles(q));
  std::vector<std::string> labels;
  if (q.labelsFlag != 0) labels = readLabelFile(f.channel(kLabelChannel), q.labelFile, n);
  std::vector<float> d = obtainDissimilarities(f, data, q.request(nrow, n));
  if (q.code != kCodeSemimatrixRead && q.matrixOption != 0) {
    writeSemimatrixFile(f.channel(kMatrixFileChannel), " Matrix from ", head.title, n, d);
    f.close(kMatrixFileChannel);
  }
  if (q.printout == 1) writeStartingMatrix(f.both(), d, n);

  const PrincipalCoordinates p =
      principalCoordinates(std::move(d), n, q.code, q.axesRequested, eigenanalysisProgress(f.console()));
  if (p.eigen.status != JacobiStatus::Converged) throw EngineError(eigenanalysisFailure(p.eigen));

  writeEigenvalueBlocks(f.both(), p.eigenvalues, p.positive.sum, p.positive.count, p.percentages);
  writeEigenvalueFile(f.open(kResultFileChannel, kEigenvalueFileName), p.percentages);
  f.close(kResultFileChannel);
  writeCumulativePercentages(f.both(), p.cumulative);
  Channel& scores = f.open(kResultFileChannel, q.scoreFile);
  if (q.printout != 0) writeEigenvectors(f.both(), p.vectors, n, p.axes);
  writeCoordinatesHeading(f.both());
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::string* label = labels.empty() ? nullptr : &labels[static_cast<std::size_t>(i - 1)];
    writeObjectCoordinates(f.both(), i, label, p.coordinates, n, p.axes);
  }
  writeScoreFile(scores, " Scores from ", head.title, n, p.axes, p.coordinates, n);
  f.close(kResultFileChannel);  // every result file is complete before the marker can exist

  if (p.axes < 2) {
    // The report and both result files are complete, but a run with fewer than two axes has no
    // scattergram to offer: it ends without the success marker, and says why.
    throw EngineError(" ONLY " + std::to_string(p.axes) +
                      (p.axes == 1 ? " AXIS REMAINS" : " AXES REMAIN") +
                      ": NO SCATTERGRAM, RUN NOT MARKED AS COMPLETE");
  }
  PrinterScatterPlot(f.console(), 1, 2, n, 2, p.axes, {}, p.coordinates);
  f.writeSuccessMarker();
}

}  // namespace

}  // namespace kv

int main() { return kv::runEngine(kv::kParameterFile, kv::run); }

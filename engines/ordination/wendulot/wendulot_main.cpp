// WENDULOT: principal coordinates analysis from a data matrix or a semimatrix, report and result files.
#include "wendulot_main.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "channel.h"
#include "code_tables.h"
#include "coefficient_code.h"
#include "coefficient_dispatch.h"
#include "data_files.h"
#include "eigenanalysis.h"
#include "eigenvalue_file.h"
#include "engine_frame.h"
#include "principal_coordinates.h"
#include "printer_scatter_plot.h"
#include "resemblance.h"
#include "score_file.h"
#include "wendulot_report.h"
#include "work_files.h"

namespace kv {

namespace {

constexpr const char* kParameterFile = kWendulotParameterFile;

struct Parameters {
  std::int32_t code = 0;
  std::int32_t nrow = 0;
  std::int32_t ncol = 0;
  std::int32_t transpose = 0;
  std::int32_t standardization = 0;
  std::int32_t matrixOption = 0;
  std::int32_t labelsFlag = 0;
  std::int32_t axesRequested = 0;
  float constant = 0.0f;
  std::int32_t coordinatesFlag = 0;
  std::int32_t printout = 0;
  std::optional<MixedDataParameters> mixed;
  std::string dataFile, scoreFile, labelFile, matrixFile;
};

// The codes this engine computes: a semimatrix read (0), coefficients 1 to 40 and the mixed-data
// coefficients 41 and 42. The generalized distance (43, the front-ends' 50) is not offered for
// principal coordinates, and no other code has a coefficient.
bool handledCode(std::int32_t code) {
  const Coefficient* c = findCoefficient(code);
  return c != nullptr && c->family != CoefficientFamily::GeneralizedDistance &&
         c->family != CoefficientFamily::Ordinal;
}

Parameters readParameters(EngineFrame& f) {
  Channel& p = f.openParameters();
  Parameters q;
  p.readList({&q.code});
  const std::int64_t codeRecord = p.recordsDone();
  p.readList({&q.nrow, &q.ncol, &q.transpose, &q.standardization, &q.matrixOption, &q.labelsFlag,
              &q.axesRequested, &q.constant, &q.coordinatesFlag, &q.printout});
  q.mixed = adjustCoefficientCode(p, q.code, q.transpose);
  if (!handledCode(q.code)) {
    std::string what = std::string(kParameterFile) + ", record " + std::to_string(codeRecord) +
                       ": coefficient code " + std::to_string(q.code);
    if (isDefinedCoefficientCode(q.code)) {
      std::string name(coefficientName(q.code));
      name.erase(name.find_last_not_of(' ') + 1);
      what += " (" + name + ")";
    }
    throw EngineError(what + " is not offered by principal coordinates analysis");
  }
  q.dataFile = f.readFileName();
  q.scoreFile = f.readFileName();
  q.labelFile = f.readFileName();
  q.matrixFile = f.readFileName();
  return q;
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

CoefficientRequest coefficientRequest(const Parameters& q, std::int32_t nrow, std::int32_t ncol) {
  CoefficientRequest request;
  request.code = q.code;
  request.standardization = q.standardization;
  request.constant = q.constant;
  request.nrow = nrow;
  request.ncol = ncol;
  request.mixed = q.mixed;
  return request;
}

// The order every engine follows: read and check the parameters, write the report head, compute
// with pure calls, write the report blocks and result files, create the marker last.
void run(EngineFrame& f) {
  f.banner({"***  KAL-VOR PROGRAM WENDULOT - ver. July 00  ***",
            "***       PRINCIPAL COORDINATES ANALYSIS      ***"});
  const Parameters q = readParameters(f);
  WendulotReportHead head = namedParameters(q);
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
  std::vector<float> d = obtainDissimilarities(f, data, coefficientRequest(q, nrow, n));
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

int WendulotMain() { return runEngine(kParameterFile, run); }

}  // namespace kv

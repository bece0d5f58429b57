// WENDULOT: principal coordinates analysis from a data matrix or a semimatrix, report and result files.
#include "wendulot_main.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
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

namespace kv {

namespace {

constexpr const char* kParameterFile = "WENDULOT.KV$";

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
  return code == kCodeSemimatrixRead || isResemblanceCode(code) || code == kCodeGower ||
         code == kCodeMixedDistance;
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

void run(EngineFrame& f) {
  f.banner({"***  KAL-VOR PROGRAM WENDULOT - ver. July 00  ***",
            "***       PRINCIPAL COORDINATES ANALYSIS      ***"});
  const Parameters q = readParameters(f);

  // Every code is named before the report replaces the parameter records, so that a code without
  // a name stops the run with the parameter file intact.
  WendulotReportHead head;
  head.rows = q.nrow;
  head.columns = q.ncol;
  head.matrixOption = matrixOptionName(q.matrixOption);
  head.axesRequested = q.axesRequested;
  head.coefficient = coefficientName(q.code);
  head.constant = q.constant;
  head.standardization = standardizationName(q.standardization);
  head.labels = labelsFlagName(q.labelsFlag);
  f.startReport();

  if (q.matrixOption != 0) f.open(kMatrixFileChannel, q.matrixFile);
  std::int32_t nrow = q.nrow;
  std::int32_t n = q.ncol;
  Channel& data = f.channel(kDataChannel);
  head.title = openDataFile(data, q.dataFile, q.transpose == 1, f.console(), kWarningRowsOrdinated, nrow, n);

  WendulotReportFiles files;
  files.data = q.dataFile;
  if (q.matrixOption == 2) files.matrix = q.matrixFile;
  if (q.coordinatesFlag == 2) files.scores = q.scoreFile;
  if (q.labelsFlag != 0) files.labels = q.labelFile;
  writeWendulotHead(f.both(), head, files);

  std::vector<std::string> labels;
  if (q.labelsFlag != 0) labels = readLabelFile(f.channel(kLabelChannel), q.labelFile, n);

  CoefficientRequest request;
  request.code = q.code;
  request.standardization = q.standardization;
  request.constant = q.constant;
  request.nrow = nrow;
  request.ncol = n;
  request.mixed = q.mixed;
  // A semimatrix file stays open to the end of the run; after a computed matrix the data channel
  // is closed (and the transposed copy deleted) and the matrix saved on request.
  std::vector<float> a = obtainDissimilarities(f, data, request);
  if (q.code != kCodeSemimatrixRead && q.matrixOption != 0) {
    writeSemimatrixFile(f.channel(kMatrixFileChannel), " Matrix from ", head.title, n, a);
    f.close(kMatrixFileChannel);
  }
  std::vector<float> r(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));

  if (q.printout == 1) writeStartingMatrix(f.both(), a, n);

  transformDissimilarities(a, dissimilarityExponent(q.code));
  std::vector<float> rowMeans(static_cast<std::size_t>(n));
  doubleCentre(a, n, rowMeans);
  JacobiEigen(f.console(), n, a, r);

  const std::vector<float> e = packedDiagonal(a, n);
  const PositiveEigenvalues positive = positiveEigenvalues(e);
  std::vector<float> percent = eigenvaluePercentages(e, positive.count, positive.sum);
  writeEigenvalueBlocks(f.both(), e, positive.sum, positive.count, percent);

  writeEigenvalueFile(f.open(kResultFileChannel, kEigenvalueFileName), percent);
  f.close(kResultFileChannel);

  accumulatePercentages(percent);
  writeCumulativePercentages(f.both(), percent);

  // The axes kept: no more than there are positive eigenvalues.
  const std::int32_t m = std::max(0, std::min(positive.count, q.axesRequested));
  Channel& scores = f.open(kResultFileChannel, q.scoreFile);
  if (q.printout != 0) writeEigenvectors(f.both(), r, n, m);
  scaleToCoordinates(r, n, m, e);

  writeCoordinatesHeading(f.both());
  for (std::int32_t i = 1; i <= n; ++i)
    writeObjectCoordinates(f.both(), i, labels.empty() ? nullptr : &labels[static_cast<std::size_t>(i - 1)], r, n, m);
  writeScoreFile(scores, " Scores from ", head.title, n, m, r, n);
  f.close(kResultFileChannel);  // every result file is complete before the marker can exist

  if (m < 2) {
    // The report and both result files are complete, but a run with fewer than two axes has no
    // scattergram to offer: it ends without the success marker, and says why.
    throw EngineError(" ONLY " + std::to_string(m) +
                      (m == 1 ? " AXIS REMAINS" : " AXES REMAIN") +
                      ": NO SCATTERGRAM, RUN NOT MARKED AS COMPLETE");
  }
  PrinterScatterPlot(f.console(), 1, 2, n, 2, m, a, r);
  f.writeSuccessMarker();
}

}  // namespace

int WendulotMain() { return runEngine(kParameterFile, run); }

}  // namespace kv

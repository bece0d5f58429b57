// The principal components stages of a HASKORIN run: statistics, matrix, scores, files and plots.
#include "principal_components_stages.h"

#include <cmath>
#include <span>
#include <utility>

#include "channel_map.h"
#include "data_files.h"
#include "engine_error.h"
#include "haskorin_report.h"
#include "matrix_view.h"
#include "power_of_two_scaling.h"
#include "printer_scatter_plot.h"
#include "score_file.h"

namespace kv {

namespace {

// Data whose squares leave single precision cannot have their statistics or matrix shown.
const char* const kSquaresBeyondSinglePrecision =
    "THE SQUARES OF THE DATA LIE OUTSIDE SINGLE PRECISION (1.2E-38 TO 3.4E+38): RESCALING THE DATA HELPS";

}  // namespace

void PrincipalComponentsStages::matrixStage(HaskorinRun& run) {
  EngineFrame& f = run.frame;
  const HaskorinParameters& q = run.parameters;
  const Labels variables{&run.variableLabels};
  // Neither would reach the zero-variance test as what it is: a value that is not finite makes its
  // variable's deviation undefined, and one object has n - 1 = 0 degrees of freedom.
  if (run.sums.notFinite.object != 0) {
    const auto& bad = run.sums.notFinite;
    f.stopWithBlock([&bad](RecordSink& out) { writeNotFiniteStop(out, bad.object, bad.variable, bad.value); });
  }
  if (run.sums.objects < 2) {
    f.stopWithBlock(writeOneObjectStop);
  }
  matrix_ = componentsMatrix(run.sums, static_cast<ComponentsType>(q.type));
  const VariableStatistics& s = matrix_.statistics;
  if (s.beyondSinglePrecision) throw EngineError(kSquaresBeyondSinglePrecision);
  writeVariableStatistics(f.both(), s.pooledVariance, s.means, s.deviations, s.variances, s.shares, variables);
  if (q.type == kCrossProductsType) writeSumsOfSquares(f.both(), s.sumsOfSquares, s.totalSumOfSquares);
  if (!s.zeroVariance.empty()) {
    f.stopWithBlock(writeZeroVarianceStop);
  }
  // The matrix is shown in the data's units: the report's rows in double (four significant digits
  // at any scale), the matrix file as the floats a program reads back, from a copy when the matrix
  // is held scaled.
  if (q.detailed()) writeResemblanceMatrix(f.both(), matrix_.packed, run.variables, variables, matrix_.scale);
  if (q.matrixOption == 2) {
    std::vector<float> scaledBack;
    if (matrix_.scale != 0) {
      scaledBack = matrix_.packed;
      scaleByPowerOfTwo(scaledBack, -matrix_.scale);
      for (float a : scaledBack) {
        if (std::isinf(a)) throw EngineError(kSquaresBeyondSinglePrecision);
      }
    }
    writeSemimatrixFile(f.channel(kMatrixFileChannel), " Matrix from ", run.title, run.variables,
                        matrix_.scale != 0 ? scaledBack : matrix_.packed);
    f.close(kMatrixFileChannel);
  }
  run.matrix = std::move(matrix_.packed);
  run.matrixScale = matrix_.scale;
}

void PrincipalComponentsStages::scoreStage(HaskorinRun& run) {
  EngineFrame& f = run.frame;
  const HaskorinParameters& q = run.parameters;
  const Labels objects{&run.objectLabels};
  const Labels variables{&run.variableLabels};
  const ComponentScores s =
      componentScores(matrix_, run.eigen, static_cast<VariableScoring>(q.variableScoreOption),
                      static_cast<ObjectScoring>(q.objectScoreOption), [&run](std::span<float> x) { run.readObject(x); });
  run.records->rewind();
  const std::int32_t r = s.axes;
  // Object i's r values in column i, variable j's in row j.
  auto objectRow = [r, &run](const std::vector<float>& m, std::int32_t i) {
    return ConstColumnMajorView<float>(m.data(), r, run.objects).column(i);
  };

  // The share of each object's variation: of its variance for types 2 and 3 (not shown with
  // scores normalized to unity), of its sum of squares for type 1.
  const bool crossProducts = q.type == kCrossProductsType;
  if (q.detailed() && (crossProducts || q.objectScoreOption != 1)) {
    if (crossProducts) {
      writeObjectSquaresPercentagesHeading(f.both());
    } else {
      writeObjectVariancePercentagesHeading(f.both());
    }
    for (std::int32_t i = 0; i < run.objects; ++i) writeObjectValues(f.both(), i + 1, objectRow(s.objectPercentages, i), objects);
  }

  writeComponentScoresHeading(f.both());
  for (std::int32_t i = 0; i < run.objects; ++i) writeObjectValues(f.both(), i + 1, objectRow(s.objects, i), objects);
  Channel& objectFile = f.open(kResultFileChannel, q.objectScoreFile);
  writeScoreHeader(objectFile, " Component scores from ", run.title);
  writeScoreCounts(objectFile, std::vector<std::int32_t>{run.objects, r});
  writeScoreRows(
      objectFile, run.objects, r,
      [objectScores = ConstColumnMajorView<float>(s.objects.data(), r, run.objects)](std::int32_t i, std::int32_t k) {
        return objectScores(k, i);
      },
      kScoreRowLayout4);
  f.close(kResultFileChannel);
  if (r >= 2) PrinterScatterPlot(f.console(), 1, 2, run.objects, 1, r, s.objects, {});

  auto variableRow = [r, &run](const std::vector<float>& m, std::int32_t j, std::vector<float>& row) {
    const ConstColumnMajorView<float> byAxis(m.data(), run.variables, r);
    row.resize(static_cast<std::size_t>(r));
    for (std::int32_t k = 0; k < r; ++k) row[k] = byAxis(j, k);
    return std::span<const float>(row);
  };
  std::vector<float> row;
  if (!crossProducts && q.detailed()) {
    writeVariablePercentagesHeading(f.both());
    for (std::int32_t j = 0; j < run.variables; ++j)
      writeVariableValues(f.both(), j + 1, variableRow(s.variablePercentages, j, row), variables);
  }
  writeVariableScoresHeading(f.both());
  for (std::int32_t j = 0; j < run.variables; ++j) writeVariableValues(f.both(), j + 1, variableRow(s.variables, j, row), variables);
  Channel& variableFile = f.open(kResultFileChannel, q.variableScoreFile);
  writeScoreHeader(variableFile, " PCA loadings from ", run.title);
  writeScoreCounts(variableFile, std::vector<std::int32_t>{run.variables, r});
  writeScoreRows(variableFile, run.variables, r, s.variables, run.variables, kScoreRowLayout4);
  f.close(kResultFileChannel);
  if (r >= 2) PrinterScatterPlot(f.console(), 1, 2, run.variables, 2, r, {}, s.variables);
}

}  // namespace kv

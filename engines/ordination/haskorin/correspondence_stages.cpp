// The correspondence analysis stages of a HASKORIN run: the table's check, the matrix, the
// coordinates with their report blocks, score files and scattergrams.
#include "correspondence_stages.h"

#include <span>
#include <utility>
#include <vector>

#include "channel_map.h"
#include "correspondence_analysis.h"
#include "engine_error.h"
#include "haskorin_report.h"
#include "matrix_view.h"
#include "printer_scatter_plot.h"
#include "score_file.h"

namespace kv {

// Runs the analysis in two calls on one object. This first stage keeps the margins in table_ and
// leaves the residual matrix in run.matrix; scoreStage needs both table_ and the eigen-analysis in
// run.eigen, so it must come later. The stages read the objects in sequence from run.records and
// rewind after each completed pass, so the next pass begins at the first object. It also moves
// run.sums away, so nothing later may count on its contents.
void CorrespondenceStages::matrixStage(HaskorinRun& run) {
  EngineFrame& f = run.frame;
  table_ = correspondenceTable(std::move(run.sums));
  CorrespondenceMatrix m = correspondenceMatrix(table_, [&run](std::span<float> x) { run.readObject(x); });
  const TableFault& fault = m.fault;
  // Tested before the matrix is handed over, because a faulted table comes back with an empty one.
  if (fault.any()) {
    // A bad value may be what made a total 0: it is named alone.
    f.stopWithBlock([&fault](RecordSink& out) {
      if (fault.badValue) {
        writeBadValueStop(out, fault.object, fault.variable, fault.value);
      } else {
        // Both lists are passed together; either may be empty, but not both, since any() held
        // without a bad value.
        writeZeroTotalsStop(out, fault.zeroObjects, fault.zeroVariables);
      }
    });
  }
  run.records->rewind();
  run.matrix = std::move(m.packed);
}

namespace {

// The coordinates of the objects or of the variables: heading, score file, one block of lines, and
// the scattergram of the first two axes.
struct CoordinateBlock {
  // Selects the layout that at() reads as well as the heading, the score file's title and the side
  // of the scattergram.
  bool objects = true;
  std::int32_t count = 0;
  std::int32_t axes = 0;
  // Objects: axes-by-objects (entry i * axes + k); variables: objects-by-axes (k * count + j).
  const std::vector<float>* values = nullptr;
  // Borrowed, like `values`: the string and the vector must outlive the block.
  const std::string* file = nullptr;
  Labels labels;

  // Hides the two layouts behind one (item, axis) order. With 2 axes and 5 items, item 3 on axis 1
  // is element 3 * 2 + 1 = 7 for objects and 1 * 5 + 3 = 8 for variables.
  float at(std::int32_t i, std::int32_t k) const {
    return objects ? ConstColumnMajorView<float>(values->data(), axes, count)(k, i)
                   : ConstColumnMajorView<float>(values->data(), count, axes)(i, k);
  }
};

void writeBlock(HaskorinRun& run, const CoordinateBlock& b) {
  EngineFrame& f = run.frame;
  if (b.objects) {
    writeCorrespondenceObjectsHeading(f.both());
  } else {
    writeCorrespondenceVariablesHeading(f.both());
  }
  Channel& file = f.open(kResultFileChannel, *b.file);
  writeScoreHeader(file, b.objects ? " CoA obj. scores from " : " CoA var. scores from ", run.title);
  writeScoreCounts(file, std::vector<std::int32_t>{b.count, b.axes});
  writeScoreRows(file, b.count, b.axes, [&b](std::int32_t i, std::int32_t k) { return b.at(i, k); },
                 kScoreRowLayout4);
  // One buffer serves all report lines. It gathers an item's axes side by side, which the
  // variables' layout does not offer.
  std::vector<float> row(static_cast<std::size_t>(b.axes));
  for (std::int32_t i = 0; i < b.count; ++i) {
    for (std::int32_t k = 0; k < b.axes; ++k) row[static_cast<std::size_t>(k)] = b.at(i, k);
    writeCoordinates(f.both(), i + 1, row, b.labels);
  }
  // Both blocks use this channel in turn, so it is closed before the second one opens its own file
  // on it.
  f.close(kResultFileChannel);
  // A single kept axis gives no pair to plot; the report lines and the score file are complete by
  // now.
  if (b.axes < 2) return;
  if (b.objects) {
    // Objects go in the first value list with code 1, variables in the second with code 2; the
    // other list stays empty.
    PrinterScatterPlot(f.console(), 1, 2, b.count, 1, b.axes, *b.values, {});
  } else {
    PrinterScatterPlot(f.console(), 1, 2, b.count, 2, b.axes, {}, *b.values);
  }
}

}  // namespace

void CorrespondenceStages::scoreStage(HaskorinRun& run) {
  const HaskorinParameters& q = run.parameters;
  const auto scaling = static_cast<CorrespondenceScaling>(q.scaling);
  const CorrespondenceTable& t = table_;
  const std::int32_t r = run.eigen.axes;
  const ObjectRecords next = [&run](std::span<float> x) { run.readObject(x); };

  // Kept in double because the object coordinates are summed from it; the float copy for output is
  // made only afterwards.
  const std::vector<double> standard = standardVariableCoordinates(t, run.eigen);
  const std::vector<float> objects = objectCoordinates(t, run.eigen, standard, scaling, next);
  run.records->rewind();
  std::vector<float> variables;
  // Here the variables are means of the finished object coordinates, which takes a second pass
  // over the records and so the rewind just above.
  if (scaling == CorrespondenceScaling::VariablesAtCentroid) {
    variables = variableCentroids(t, r, objects, next);
    run.records->rewind();
  } else {
    variables.resize(standard.size());
    for (std::size_t e = 0; e < standard.size(); ++e) variables[e] = static_cast<float>(standard[e]);
  }

  // Both blocks point at vectors local to this call, so they are good only until it returns.
  const CoordinateBlock objectBlock{true, run.objects, r, &objects, &q.objectScoreFile, Labels{&run.objectLabels}};
  const CoordinateBlock variableBlock{false, run.variables, r, &variables, &q.variableScoreFile,
                                      Labels{&run.variableLabels}};
  // The set from which the other was computed is written first: the objects when the variables are
  // their centroids, otherwise the variables.
  if (scaling == CorrespondenceScaling::VariablesAtCentroid) {
    writeBlock(run, objectBlock);
    writeBlock(run, variableBlock);
  } else {
    writeBlock(run, variableBlock);
    writeBlock(run, objectBlock);
  }
}

}  // namespace kv

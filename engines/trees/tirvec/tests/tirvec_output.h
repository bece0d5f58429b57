// A TIRVEC run's output kept in memory, for the tests that call the run's steps directly.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "console.h"
#include "engine_error.h"
#include "tirvec_report.h"
#include "tirvec_run.h"

namespace kv::testing {

// Where a run's steps write, kept in memory: the window, the report, the tree file and the
// within-tree distance file, with how often each file was written.
struct MemoryOutput {
  StringSink window, report, tree, distances;
  BothSink both{window, report};
  int treeOpens = 0, distanceOpens = 0;
};

// The steps of a run after its report head, in the engine's order: the joining, its report
// blocks (a stop throws EngineError after them), the tree file, the within-tree distances when
// the settings write them, and the diagram.
inline void runSteps(const TirvecSettings& settings, std::vector<float>& d, std::span<const std::string> labels,
                     MemoryOutput& out, const TirvecKernels& kernels = kTirvecKernels) {
  NeighbourJoiningResult result = joinNeighbours(settings, d, kernels);
  writeJoiningReport(out.both, settings, result);
  ++out.treeOpens;
  writeJoiningTreeFile(out.tree, settings, result);
  if (writesWithinTreeDistances(settings)) {
    ++out.distanceOpens;
    writeWithinTreeDistanceFile(out.distances, settings.title, settings.n, d);
  }
  printJoiningDiagram(out.window, settings, result, labels);
}

// Everything a run wrote, or its stop message.
struct RunRecords {
  std::vector<std::string> window, report, tree, distances;
  std::string stop;
  friend bool operator==(const RunRecords&, const RunRecords&) = default;
};

inline RunRecords runInMemory(const TirvecSettings& settings, std::vector<float> d,
                              const TirvecKernels& kernels, std::span<const std::string> labels = {}) {
  MemoryOutput out;
  RunRecords r;
  try {
    runSteps(settings, d, labels, out, kernels);
  } catch (const EngineError& e) {
    r.stop = e.what();
  }
  r.window = out.window.records;
  r.report = out.report.records;
  r.tree = out.tree.records;
  r.distances = out.distances.records;
  return r;
}

}  // namespace kv::testing

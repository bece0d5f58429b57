// A TIRVEC run's output kept in memory, for the tests that call the run's steps directly.
#pragma once

#include <string>
#include <vector>

#include "console.h"
#include "engine_error.h"
#include "tirvec_run.h"

namespace kv::testing {

class MemoryOutput : public TirvecOutput {
 public:
  RecordSink& console() override { return window; }
  RecordSink& both() override { return both_; }
  RecordSink& openTreeFile() override { ++treeOpens; tree.records.clear(); return tree; }
  void closeTreeFile() override {}
  RecordSink& openDistanceFile() override { ++distanceOpens; distances.records.clear(); return distances; }
  void closeDistanceFile() override {}

  StringSink window, report, tree, distances;
  int treeOpens = 0, distanceOpens = 0;

 private:
  BothSink both_{window, report};
};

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
    runNeighbourJoining(settings, d, labels, out, kernels);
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

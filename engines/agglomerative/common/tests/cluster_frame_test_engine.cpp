// A small engine used only by the tests: the clustering frame run as a program, with the
// distance-optimization records, the driver, the Lance-Williams update and GOVIR's texts.
//
// Parameter file CLUSTTST.KV$:
//   record 1: NROW NCOL transposition
//   record 2: strategy 1 to 8
//   record 3: code sequence-option standardization save-option tie-treatment labels-flag
//             branch-order constant beta      (then the mixed-data record for codes 41 and 42)
//   then the input, dendrogram, sequence, label and semimatrix file names, one a record.
#include <cmath>
#include <string>

#include "agglomeration_report.h"
#include "clustering_frame.h"
#include "code_tables.h"
#include "engine_error.h"
#include "engine_frame.h"
#include "format.h"
#include "govir_driver_layouts.h"
#include "govir_tie_stop.h"
#include "lance_williams.h"
#include "parameter_checks.h"

namespace {

// Takes its eight values in the order writeInputOptions passes them. The A30 fields fill a name
// out to 30 characters, so tests comparing whole report lines must include the trailing blanks.
constexpr std::string_view kOptionsLayout =
    "(/' INPUT OPTIONS'//' NUMBER OF VARIABLES (ROWS)=    ',I7/' NUMBER OF OBJECTS (COLS)=      ',I7/"
    "' OPTION FOR TREATING TIES =     ',A30/' SORTING STRATEGY =             ',I7/"
    "' DISSIMILARITY COEFFICIENT =    ',A30/' SEQUENCE OF OBJECTS IN DENDROGRAM = ',A30/"
    "' DISTANCES OR DISSIMILARITIES = ',A30/' LABELS FOR OBJECTS =           ',A30/)";

class DistanceTestEngine : public kv::ClusteringEngine {
 public:
  // Strategy, tie treatment and beta stay in the members and the rest goes back in the run. The
  // later methods read those members, so this has to come first.
  kv::ClusteringRun readParameters(kv::Channel& p) override {
    kv::ClusteringRun run;
    p.readList({&run.nrow, &run.ncol, &run.transpose});
    // Each record number is noted straight after its read, because the checks below come after
    // further reads and their messages must still name the right record.
    run.countsRecord = p.recordsDone();
    p.readList({&strategy_});
    const std::int64_t strategyRecord = p.recordsDone();
    p.readList({&run.code, &run.sequenceOption, &run.standardization, &run.saveOption, &ties_,
                &run.labelsFlag, &run.branchOrder, &run.constant, &beta_});
    run.codeRecord = run.optionsRecord = p.recordsDone();
    kv::readCoefficientParameters(p, run);
    kv::requireParameterIn(p, strategyRecord, "strategy", strategy_, 1, 8);
    kv::requireParameterIn(p, run.optionsRecord, "tie treatment code", ties_, 0, 2);
    return run;
  }

  void writeInputOptions(kv::RecordSink& out, const kv::ClusteringRun& run) override {
    kv::writeFormatted(out, kOptionsLayout,
                       {run.nrow, run.ncol, kv::tieTreatmentName(ties_), strategy_, kv::coefficientName(run.code),
                        kv::matrixOptionName(run.sequenceOption), kv::matrixOptionName(run.saveOption),
                        kv::labelsFlagName(run.labelsFlag)});
  }

  // The 25 is the tieListDepth set in cluster; the two must change together.
  std::uint64_t memoryNeed(std::int32_t n) const override { return kv::agglomerationWorkBytes(n, 25); }

  // Strategies 4 and 6 work on squared distances and the level callout in cluster takes the root
  // again: a distance of 3 is clustered as 9 and reported as 3.
  void prepare(std::span<float> d, std::int32_t) override {
    if (strategy_ == 4 || strategy_ == 6) {
      for (float& v : d) v *= v;
    }
  }

  kv::MergeMatrix cluster(kv::EngineFrame& frame, std::span<float> d, std::int32_t n) override {
    kv::AgglomerationOptions options;
    // The same choice as distanceMode in distance_optimization_run.h. Strategy 1, for example,
    // runs by reciprocal nearest neighbours under tie treatments 0 and 1 and by closest pairs
    // under 2.
    const bool closest = strategy_ == 4 || strategy_ == 5 || strategy_ == 6 || strategy_ == 8 || ties_ == 2;
    options.settings = {closest ? kv::FusionMode::ClosestPairs : kv::FusionMode::ReciprocalNearestNeighbours, ties_};
    options.tieListDepth = 25;
    kv::AgglomerationCallouts callouts;
    // Local copies let the callouts hold plain values; naming the members in a [=] lambda would
    // capture this and tie the callouts to the engine's lifetime.
    const std::int32_t strategy = strategy_;
    const float beta = beta_;
    callouts.update = [=](std::int32_t p, std::int32_t q, float value, float newSize, std::span<float> s,
                          std::span<float> sizes) {
      kv::LanceWilliamsUpdate(p, q, s, sizes, value, newSize, strategy, beta);
      return value;
    };
    callouts.level = [=](float value, float) {
      // Centroid and median updates can go below zero on data that are not Euclidean, where a root
      // would be NaN, so values that are not positive pass through unchanged.
      return (strategy == 4 || strategy == 6) && value > 0.0f ? std::sqrt(value) : value;
    };
    return kv::agglomerateInEngine(frame, d, n, options, callouts, {kv::kGovirDriverLayouts, kv::kGovirTieStop});
  }

 private:
  std::int32_t strategy_ = 0;
  std::int32_t ties_ = 0;
  float beta_ = 0.0f;
};

kv::ClusteringEngineDescription description() {
  kv::ClusteringEngineDescription d;
  d.parameterFile = "CLUSTTST.KV$";
  d.banner = {"*** KAL-VOR PROGRAM CLUSTTST - test frame ***", "***        HIERARCHICAL CLUSTERING       ***",
              "***       BY DISTANCE  OPTIMIZATION      ***"};
  return d;
}

}  // namespace

int main() {
  // Static storage lets the lambda use the description without a capture.
  static const kv::ClusteringEngineDescription kDescription = description();
  return kv::runEngine(kDescription.parameterFile, [](kv::EngineFrame& f) {
    DistanceTestEngine engine;
    kv::runClusteringFrame(f, kDescription, engine);
  });
}

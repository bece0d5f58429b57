// GOVIR: hierarchical agglomerative clustering by distance optimization on the clustering frame,
// with the Lance-Williams update of eight sorting strategies and the cophenetic correlation.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "agglomeration_report.h"
#include "clustering_frame.h"
#include "code_tables.h"
#include "cophenetic_correlation.h"
#include "engine_frame.h"
#include "format.h"
#include "govir_driver_layouts.h"
#include "govir_strategies.h"
#include "govir_tie_stop.h"
#include "lance_williams.h"
#include "large_array.h"
#include "memory_need.h"
#include "packed_triangle.h"
#include "parameter_checks.h"
#include "power_of_two_scaling.h"
#include "text_fields.h"
#include "work_files.h"

namespace kv {
namespace {

constexpr std::string_view kInputOptionsLayout =
    "(/' INPUT OPTIONS'//' NUMBER OF VARIABLES (ROWS)=    ',I7/' NUMBER OF OBJECTS (COLS)=      ',I7/"
    "' OPTION FOR TREATING TIES =     ',A30/' SORTING STRATEGY =             ',A30/"
    "' DISSIMILARITY COEFFICIENT =    ',A30/' SEQUENCE OF OBJECTS IN DENDROGRAM = ',A30/"
    "' DATA STANDARDIZATION =         ',A30/' DISTANCES OR DISSIMILARITIES = ',A30/"
    "' CONSTANT FOR TRANSFORMATION =  ',F7.3/' BETA IN FLEXIBLE SORTING =     ',F7.3/"
    "' LABELS FOR OBJECTS =           ',A30/)";
constexpr std::string_view kCopheneticLayout = "(//' COPHENETIC CORRELATION =', F10.4//)";
constexpr std::int32_t kTieListDepth = 25;

// Whether a value other than 0 has a square below the normal float range.
bool squareBelowNormal(std::span<const float> d) {
  const float root = std::sqrt(std::numeric_limits<float>::min());
  return std::any_of(d.begin(), d.end(), [root](float v) { return v != 0.0f && std::fabs(v) < root; });
}

class Govir : public ClusteringEngine {
 public:
  ClusteringRun readParameters(Channel& p) override {
    ClusteringRun run;
    p.readList({&run.nrow, &run.ncol, &run.transpose});
    run.countsRecord = p.recordsDone();
    p.readList({&strategy_});
    const std::int64_t strategyRecord = p.recordsDone();
    p.readList({&run.code, &run.sequenceOption, &run.standardization, &run.saveOption, &ties_, &run.labelsFlag,
                &run.branchOrder, &run.constant, &beta_});
    run.codeRecord = run.optionsRecord = p.recordsDone();
    readCoefficientParameters(p, run);
    code_ = run.code;

    requireParameterIn(p, strategyRecord, "sorting strategy", strategy_, 1, 8);
    requireParameterIn(p, run.optionsRecord, "tie treatment code", ties_, 0, 2);
    // Flexible UPGMA divides by (1 - beta) n; beta-flexible weighs by beta. A beta that is no
    // number would make every value after the first fusion one.
    const bool flexible = strategy_ == static_cast<std::int32_t>(SortingStrategy::FlexibleUpgma);
    if ((flexible || strategy_ == static_cast<std::int32_t>(SortingStrategy::BetaFlexible)) && !std::isfinite(beta_)) {
      parameterFault(p, run.optionsRecord, "beta " + valueText(beta_) + " is not a finite number");
    }
    if (flexible && !(beta_ < 1.0f)) {
      parameterFault(p, run.optionsRecord,
                     "beta " + valueText(beta_) + " must be below 1 for strategy 8 (FLEXIBLE UPGMA), which divides by 1 - beta");
    }
    return run;
  }

  void writeInputOptions(RecordSink& out, const ClusteringRun& run) override {
    writeFormatted(out, kInputOptionsLayout,
                   {run.nrow, run.ncol, tieTreatmentName(ties_),
                    fixedText(govirStrategyName(strategy_), kGovirStrategyNameWidth), coefficientName(run.code),
                    matrixOptionName(run.sequenceOption), standardizationName(run.standardization),
                    matrixOptionName(run.saveOption), run.constant, beta_, labelsFlagName(run.labelsFlag)});
  }

  // The driver's work, the copy of the values the hierarchy is built from (the cophenetic
  // correlation reads it after the updates have overwritten the semimatrix; single-link passes keep
  // the values, and a row of cophenetic values takes its place) and the order vectors of the
  // cophenetic values.
  std::uint64_t memoryNeed(std::int32_t n) const override {
    const std::uint64_t copy =
        arrayBytes(keepsValues() ? static_cast<std::uint64_t>(n) + 1 : static_cast<std::uint64_t>(packedLength(n)),
                   sizeof(float));
    return addBytes(addBytes(agglomerationWorkBytes(n, kTieListDepth), copy),
                    arrayBytes(static_cast<std::uint64_t>(n) + 1, 2 * sizeof(std::int32_t)));
  }

  // The values as the producer gave them (the saved file holds the same) are kept for the
  // correlation; centroid and median then square the Euclidean-type ones.
  void prepare(std::span<float> d, std::int32_t) override {
    if (!keepsValues()) {
      inputs_ = LargeFloatArray(d.size());
      std::copy(d.begin(), d.end(), inputs_.begin());
    }
    if (squaresValues(strategy_, code_)) {
      // Squares of values far from 1 leave the float range: they are formed in units near 1, and
      // the levels, their roots, are brought back. Small values are moved too when a square of
      // one would fall below the normal range while the largest allows.
      scale_ = powerOfTwoScaleExponent(d, {2, 1.0, 1});
      if (scale_ == 0 && squareBelowNormal(d)) scale_ = powerOfTwoUnitExponent(d);
      scaleByPowerOfTwo(d, scale_);
      for (float& v : d) v *= v;
    }
  }

  MergeMatrix cluster(EngineFrame& frame, std::span<float> d, std::int32_t n) override {
    const AgglomerationOptions options = driverOptions();
    AgglomerationCallouts callouts;
    const std::int32_t strategy = strategy_;
    const float beta = beta_;
    callouts.update = [strategy, beta](std::int32_t p, std::int32_t q, float value, float newSize,
                                       std::span<float> s, std::span<float> sizes) {
      LanceWilliamsUpdate(p, q, s, sizes, value, newSize, strategy, beta);
      return value;
    };
    const int scale = scale_;
    callouts.level = [strategy, scale](float value, float) {
      return levelInDataUnits(govirLevel(strategy, value), scale);
    };
    return agglomerateInEngine(frame, d, n, options, callouts,
                               {kGovirDriverLayouts, kGovirTieStop, CycleHeadings::ReciprocalPasses, 2 * scale_});
  }

  // The correlation of the levels with the values on the levels' scale: the values before squaring,
  // or their square roots when centroid or median took their levels' roots of values not squared.
  void afterDendrogram(EngineFrame& frame, MergeMatrix& merge, std::span<float> d) override {
    const bool roots = worksOnSquares(strategy_) && !isSquaredCode(code_);
    float r = 0.0f;
    if (keepsValues()) {
      r = CopheneticCorrelation(merge, d, roots);
    } else {
      CopheneticValues(merge, d);
      r = CorrelatePairs(inputs_, d, merge.objectCount, roots);
    }
    LargeFloatArray().swap(inputs_);
    writeFormatted(frame.both(), kCopheneticLayout, {r});
  }

 private:
  AgglomerationOptions driverOptions() const {
    AgglomerationOptions options;
    options.settings = {govirFusionMode(strategy_, ties_), ties_};
    options.tieListDepth = kTieListDepth;
    options.updateKeepsSmaller = strategy_ == static_cast<std::int32_t>(SortingStrategy::SingleLink);
    return options;
  }
  // Whether the clustering leaves the values it was given in the semimatrix (the frame stops on
  // values that are not finite before it clusters).
  bool keepsValues() const { return singleLinkPassesKeepValues(driverOptions(), false); }

  std::int32_t strategy_ = 0;
  std::int32_t ties_ = 0;
  std::int32_t code_ = 0;
  float beta_ = 0.0f;
  int scale_ = 0;  // the squared values are those of the data times 2^scale_
  LargeFloatArray inputs_;
};

ClusteringEngineDescription govirDescription() {
  ClusteringEngineDescription d;
  d.parameterFile = kGovirParameterFile;
  d.banner = {"*** KAL-VOR PROGRAM GOVIR - ver. JAN. 00 ***", "***        HIERARCHICAL CLUSTERING       ***",
              "***       BY DISTANCE  OPTIMIZATION      ***"};
  return d;
}

}  // namespace

}  // namespace kv

// The program: one run in the working directory; the exit status is 0 when it ended normally and
// created SUCCES.KV$.
int main() {
  kv::Govir engine;
  return kv::runClusteringEngine(kv::govirDescription(), engine);
}

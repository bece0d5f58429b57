// ZURK: hierarchical agglomerative clustering by homogeneity optimization on the clustering frame,
// with the six-term update of eight criteria and the heterogeneity of every new cluster as its
// level.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "agglomeration_report.h"
#include "clustering_frame.h"
#include "code_tables.h"
#include "engine_error.h"
#include "engine_frame.h"
#include "format.h"
#include "memory_need.h"
#include "packed_triangle.h"
#include "parameter_checks.h"
#include "power_of_two_scaling.h"
#include "squared_codes.h"
#include "text_fields.h"
#include "work_files.h"
#include "zurk_criteria.h"
#include "zurk_driver_layouts.h"
#include "zurk_tie_stop.h"

namespace kv {
namespace {

constexpr std::string_view kInputOptionsLayout =
    "(/' INPUT OPTIONS'//' NUMBER OF VARIABLES (ROWS) =  ',I5/' NUMBER OF OBJECTS (COLS) =    ',I5/"
    "' CONSTANT FOR TRANSFORMATION = ',F6.2/' SORTING STRATEGY =            ',A30/"
    "' DISSIMILARITY COEFFICIENT =   ',A30/' SEQUENCE OF OBJECTS IN DENDROGRAM = ',A30/"
    "' TREATMENT OF TIES =           ',A30/' FUSION ALGORITHM =            ',A30/"
    "' DISTANCES =                   ',A30/' DATA STANDARDIZATION =        ',A30/"
    "' LABELS FOR OBJECTS =          ',A30/' LAMBDA IN FLEX. SORTING =     ',F6.2//)";

// The fusion algorithms and the width of the field the report header prints them in.
constexpr std::string_view kFusionAlgorithmNames[] = {"RECIPROCAL NEAREST NEIGHBORS", "CLOSEST PAIRS"};
constexpr std::size_t kFusionAlgorithmNameWidth = 30;
constexpr std::int32_t kTieListDepth = 100;

class Zurk : public ClusteringEngine {
 public:
  ClusteringRun readParameters(Channel& p) override {
    ClusteringRun run;
    p.readList({&run.nrow, &run.ncol, &run.transpose});
    run.countsRecord = p.recordsDone();
    p.readList({&strategy_});
    const std::int64_t strategyRecord = p.recordsDone();
    p.readList({&run.code, &run.sequenceOption, &run.standardization, &run.saveOption, &ties_, &run.labelsFlag,
                &algorithm_, &run.branchOrder, &run.constant, &lambda_});
    run.codeRecord = run.optionsRecord = p.recordsDone();
    readCoefficientParameters(p, run);
    code_ = run.code;

    requireParameterIn(p, strategyRecord, "sorting strategy", strategy_, 1, 8);
    requireParameterIn(p, run.optionsRecord, "tie treatment code", ties_, 0, 2);
    requireParameterIn(p, run.optionsRecord, "fusion algorithm", algorithm_, 0, 1);
    // Lambda weighs every heterogeneity of strategy 1: one that is no number would make every value
    // after the first fusion one.
    if (strategy_ == 1 && !std::isfinite(lambda_)) {
      parameterFault(p, run.optionsRecord, "lambda " + valueText(lambda_) + " is not a finite number");
    }
    // Suboptimal fusion fuses the next larger value of a sweep: closest pairs only.
    if (ties_ == 2) algorithm_ = 1;
    return run;
  }

  void writeInputOptions(RecordSink& out, const ClusteringRun& run) override {
    writeFormatted(out, kInputOptionsLayout,
                   {run.nrow, run.ncol, run.constant, fixedText(zurkStrategyName(strategy_), kZurkStrategyNameWidth),
                    coefficientName(run.code), matrixOptionName(run.sequenceOption), tieTreatmentName(ties_),
                    fixedText(kFusionAlgorithmNames[static_cast<std::size_t>(algorithm_)], kFusionAlgorithmNameWidth),
                    matrixOptionName(run.saveOption),
                    standardizationName(run.standardization), labelsFlagName(run.labelsFlag), lambda_});
  }

  std::uint64_t memoryNeed(std::int32_t n) const override { return agglomerationWorkBytes(n, kTieListDepth); }

  // The sum-of-squares and variance criteria square the values: far from 1 they are squared in units
  // near 1 (the sums of up to n of them stay floats), and the levels and changes are brought back.
  // A run whose levels cannot be normal floats in the units of the data (squares of distances below
  // about 1E-19 or above 1E19) stops here, before any fusion.
  void prepare(std::span<float> d, std::int32_t n) override {
    const bool squares = measuresSquares(strategy_) && isSquaredCode(code_);
    const int scale = squares ? powerOfTwoScaleExponent(d, {2, static_cast<double>(n), 1}) : 0;
    scaleByPowerOfTwo(d, scale);
    ZurkPrepareValues(d, n, strategy_, code_);
    valueExponent_ = 2 * scale;
    if (squares) requireLevelsInRange(d, n);
  }

  MergeMatrix cluster(EngineFrame& frame, std::span<float> d, std::int32_t n) override {
    AgglomerationOptions options;
    options.settings = {algorithm_ == 1 ? FusionMode::ClosestPairs : FusionMode::ReciprocalNearestNeighbours, ties_};
    options.tieListDepth = kTieListDepth;
    AgglomerationCallouts callouts;
    const std::int32_t strategy = strategy_;
    const float lambda = lambda_;
    callouts.update = [strategy, lambda](std::int32_t p, std::int32_t q, float value, float newSize,
                                         std::span<float> s, std::span<float> sizes) {
      ZurkUpdateAfterFusion(p, q, s, sizes, value, newSize, strategy, lambda);
      return value;
    };
    // The level of every fusion, single or the last of a tie group, is the heterogeneity of the new
    // cluster; the report shows the criterion value fused beside it as the change.
    const int exponent = valueExponent_;
    callouts.level = [exponent](float, float heterogeneity) { return levelInDataUnits(heterogeneity, exponent); };
    const AgglomerationLayouts& layouts = measuresIncrease(strategy_) ? kZurkIncreaseLayouts : kZurkLevelLayouts;
    return agglomerateInEngine(frame, d, n, options, callouts,
                               {layouts, kZurkTieStop, CycleHeadings::ReciprocalPasses, valueExponent_});
  }

 private:
  // The starting values span the levels: the smallest above 0 is the lowest level a pair of objects
  // can have; the highest is that of all n objects, the total sum of squares (the sum of the d^2/2
  // over n/2) or their variance (the sum of the d^2/4 over n^2/4), for Euclidean distances. The
  // driver stops at any other level beyond the float range.
  void requireLevelsInRange(std::span<const float> d, std::int32_t n) const {
    double smallest = 0.0;
    double sum = 0.0;
    for (std::int32_t j = 2; j <= n; ++j) {
      for (std::int32_t i = 1; i < j; ++i) {
        const double v = std::fabs(double{d[static_cast<std::size_t>(SemimatrixPosition(i, j) - 1)]});
        sum += v;
        if (v > 0.0 && (smallest == 0.0 || v < smallest)) smallest = v;
      }
    }
    const double unit = std::ldexp(1.0, -valueExponent_);
    const double lowest = smallest * unit;
    const double highest = (strategy_ == 3 || strategy_ == 6 ? 2.0 * sum / n : 4.0 * sum / n / n) * unit;
    if (highest > std::numeric_limits<float>::max() || (lowest > 0.0 && lowest < std::numeric_limits<float>::min())) {
      char range[80];
      std::snprintf(range, sizeof range, "%.7E to %.7E", lowest, highest);
      throw EngineError("the levels of " + std::string(zurkStrategyName(strategy_)) + " would range from " + range +
                        ", beyond single precision (magnitudes from 1.1754944E-38 to 3.4028235E+38): "
                        "the objects cannot be classified in these units; rescaling the data helps");
    }
  }

  std::int32_t strategy_ = 0;
  std::int32_t ties_ = 0;
  std::int32_t algorithm_ = 0;
  std::int32_t code_ = 0;
  float lambda_ = 0.0f;
  int valueExponent_ = 0;  // the criterion values are those of the data's units times 2^valueExponent_
};

ClusteringEngineDescription zurkDescription() {
  ClusteringEngineDescription d;
  d.parameterFile = kZurkParameterFile;
  d.banner = {"*** KAL-VOR PROGRAM ZURK  - ver. Feb.00  ***", "***       HIERARCHICAL CLUSTERING        ***",
              "***     BY HOMOGENEITY OPTIMIZATION      ***"};
  d.bannerBlankLines = 1;
  d.titleLayout = "(/3X,(A60/))";
  d.rawDataLine = " INPUT DATA READ FROM FILE ";
  d.dendrogramFileLine = " DENDROGRAM MERGE MATRICES IN FILE ";
  d.semimatrixFileLine = " MATRIX SAVED IN FILE ";
  d.saveRule = SaveRule::AnyOptionAnyCode;
  return d;
}

}  // namespace

}  // namespace kv

// The program: one run in the working directory; the exit status is 0 when it ended normally and
// created SUCCES.KV$.
int main() {
  kv::Zurk engine;
  return kv::runClusteringEngine(kv::zurkDescription(), engine);
}

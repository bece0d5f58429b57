// The driver's report in an engine's layouts, and the driver run as the engines call it: report
// lines to the report and the window, a stop as the run's end.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "agglomeration_driver.h"
#include "merge_matrix.h"
#include "record_sink.h"
#include "tie_stop.h"

namespace kv {

class EngineFrame;

// Which values follow the five integers of a fusion line.
enum class FusionValues {
  Level,            // the level alone
  LevelThenChange,  // the level (heterogeneity), then the pair value fused (its change)
  ChangeThenLevel,  // the pair value fused (an increase), then the level
};

// When the pass heading is written.
enum class CycleHeadings { ReciprocalPasses, EveryPass, Never };

// An engine's layouts for the driver's report, in the output layer's edit notation.
struct AgglomerationLayouts {
  std::string_view resultsHeading;
  std::string_view cycleHeading;  // one integer: the pass number
  // K, p, q, size of p, size of q, then the values; also the lines of a tie group, which stop
  // after the five integers.
  std::string_view fusionLine;
  FusionValues fusionValues = FusionValues::Level;
  std::string_view typeAHeading;
  std::string_view typeDHeading;
  std::string_view groupLevelLine;
  FusionValues groupLevelValues = FusionValues::Level;  // Level or ChangeThenLevel
  std::string_view ignoredHeading;
  std::string_view ignoredPair;   // i and j
  std::string_view ignoredValue;  // dmin
  std::string_view suboptimalFusion;
  std::string_view noSuboptimalReport;  // written to the report before the stop; empty: none
  std::string_view noSuboptimalWindow;  // the stop line shown in the window
};

// Writes each event of the driver with the layouts to `out` (the report and the window).
class AgglomerationReport : public AgglomerationListener {
 public:
  // Pair values (a change, dmin) are shown times 2^-valueExponent: the engine clustered its values
  // times 2^valueExponent, and its level call-out gives the levels in the units of the data.
  AgglomerationReport(RecordSink& out, const AgglomerationLayouts& layouts,
                      CycleHeadings cycles = CycleHeadings::ReciprocalPasses, int valueExponent = 0)
      : out_(out), layouts_(layouts), cycles_(cycles), valueExponent_(valueExponent) {}

  void resultsHeading();
  void passStarted(std::int32_t pass, FusionMode mode) override;
  void fusion(const FusionEvent& event) override;
  void tieGroup(const TieGroupEvent& event) override;
  void tiesIgnored(std::int32_t i, std::span<const std::int32_t> partners, float dmin) override;
  void suboptimalFusion() override;

 private:
  void fusionLine(std::int32_t k, const MergeRow& row, float level, float change);
  float unscaled(float v) const { return valueExponent_ == 0 ? v : std::ldexp(v, -valueExponent_); }
  RecordSink& out_;
  const AgglomerationLayouts& layouts_;
  CycleHeadings cycles_;
  int valueExponent_;
};

// How the driver runs inside an engine.
struct AgglomerationTexts {
  const AgglomerationLayouts& layouts;
  const TieStopTexts& tieStop;
  CycleHeadings cycles = CycleHeadings::ReciprocalPasses;
  int valueExponent = 0;  // the pair values are the data's times 2^valueExponent
};

// The stop for a fusion value or level that single precision cannot hold.
inline constexpr std::string_view kClusteringValueBeyondFloat =
    "a value of the clustering lies beyond single precision (magnitudes from 1.1754944E-38 to 3.4028235E+38): "
    "the objects cannot be classified in these units; rescaling the data helps";

// A level computed on values times a power of two, in the units of the data: level 2^-exponent.
// NaN (which stops the driver before the fusion is reported) when that leaves the normal float
// range, where it would be infinite or keep fewer digits than the report prints.
inline float levelInDataUnits(float level, int exponent) {
  if (exponent == 0) return level;
  const float v = std::ldexp(level, -exponent);
  const bool normal = std::isfinite(v) && (v == 0.0f || std::fabs(v) >= std::numeric_limits<float>::min());
  return normal && (v != 0.0f || level == 0.0f) ? v : std::numeric_limits<float>::quiet_NaN();
}

// Writes the results heading, runs the driver with report lines to the report and the window and
// returns the hierarchy. A stop ends the run (EngineError) after the engine's stop lines: no
// suboptimal fusion left, a tie list beyond R (stopForTies), or a value no float holds
// (kClusteringValueBeyondFloat); the fusion lines written so far stay.
MergeMatrix agglomerateInEngine(EngineFrame& frame, std::span<float> semimatrix, std::int32_t n,
                                const AgglomerationOptions& options,
                                const AgglomerationCallouts& callouts, const AgglomerationTexts& texts);

}  // namespace kv

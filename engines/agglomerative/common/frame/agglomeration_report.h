// The driver's report in an engine's layouts, and the driver run as the engines call it: report
// lines to the report and the window, a stop as the run's end.
#pragma once

#include <cstdint>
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
  AgglomerationReport(RecordSink& out, const AgglomerationLayouts& layouts,
                      CycleHeadings cycles = CycleHeadings::ReciprocalPasses)
      : out_(out), layouts_(layouts), cycles_(cycles) {}

  void resultsHeading();
  void passStarted(std::int32_t pass, FusionMode mode) override;
  void fusion(const FusionEvent& event) override;
  void tieGroup(const TieGroupEvent& event) override;
  void tiesIgnored(std::int32_t i, std::span<const std::int32_t> partners, float dmin) override;
  void suboptimalFusion() override;

 private:
  void fusionLine(std::int32_t k, const MergeRow& row, float level, float change);
  RecordSink& out_;
  const AgglomerationLayouts& layouts_;
  CycleHeadings cycles_;
};

// How the driver runs inside an engine.
struct AgglomerationTexts {
  const AgglomerationLayouts& layouts;
  const TieStopTexts& tieStop;
  CycleHeadings cycles = CycleHeadings::ReciprocalPasses;
};

// Writes the results heading, runs the driver with report lines to the report and the window and
// returns the hierarchy. A stop ends the run (EngineError) after the engine's stop lines: no
// suboptimal fusion left, or a tie list beyond R (stopForTies); the fusion lines written so far stay.
MergeMatrix agglomerateInEngine(EngineFrame& frame, std::span<float> semimatrix, std::int32_t n,
                                const AgglomerationOptions& options,
                                const AgglomerationCallouts& callouts, const AgglomerationTexts& texts);

}  // namespace kv

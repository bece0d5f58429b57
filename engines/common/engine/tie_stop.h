// The end of an agglomerative run whose tie list outgrows its capacity, with the engine's texts.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "record_sink.h"
#include "tie_lists.h"

namespace kv {

// What an engine writes when a list outgrows its capacity under tie treatment 1 or 2: a layout
// for each routine, to the report and then the console, or to the console only; then the stop
// line, which is the message of the EngineError that ends the run (the engine boundary shows it).
// Each engine keeps its own texts in its folder.
struct TieStopTexts {
  std::string_view tiesLayout;       // from NearestNeighbourTies
  std::string_view pairListsLayout;  // from TiedPairLists
  bool toReport;
  std::string_view stopLine;
};

// Where the stop texts go; `report` (the report channel) is written first when the texts say so.
struct TieStop {
  const TieStopTexts& texts;
  RecordSink& console;
  RecordSink* report = nullptr;
};

// Writes the layout to the report (when the texts say so) and the console, then throws
// EngineError with the stop line.
[[noreturn]] void stopForTies(const TieStop& stop, std::string_view layout);

// The tie-list routines as the engines call them: an overflow ends the run with stopForTies.
void NearestNeighbourTies(std::span<const float> criterion, std::span<const float> active,
                          float startValue, std::int32_t tieTreatment, float threshold,
                          NeighbourTable& table, const TieStop& stop);
TieGroup TiedPairLists(NeighbourTable& table, std::int32_t p, std::int32_t tieTreatment,
                       const TieStop& stop);

}  // namespace kv

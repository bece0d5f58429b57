// The end of an agglomerative run whose tie list outgrows its capacity, with the engine's texts.
#include "tie_stop.h"

#include <string>

#include "engine_error.h"
#include "format.h"

namespace kv {

// Turns an overflow reported by the tie-list routines into the end of the run: each wrapper calls
// the overload of its own name that returns a status, and on overflow hands its layout to
// stopForTies, which writes it and throws. A null report is skipped even when the texts ask for
// one.
void stopForTies(const TieStop& stop, std::string_view layoutText) {
  const Layout layout = Layout::parse(layoutText);
  if (stop.texts.toReport && stop.report != nullptr) {
    writeFormatted(*stop.report, layout, std::span<const FormatItem>());
  }
  // No items are passed, so the layout itself must carry the whole message.
  writeFormatted(stop.console, layout, std::span<const FormatItem>());
  throw EngineError(std::string(stop.texts.stopLine));
}

void NearestNeighbourTies(std::span<const float> criterion, std::span<const float> active,
                          float startValue, std::int32_t tieTreatment, float threshold,
                          NeighbourTable& table, const TieStop& stop) {
  if (NearestNeighbourTies(criterion, active, startValue, tieTreatment, threshold, table) ==
      TieListStatus::Overflow) {
    stopForTies(stop, stop.texts.tiesLayout);
  }
}

TieGroup TiedPairLists(NeighbourTable& table, std::int32_t p, std::int32_t tieTreatment,
                       const TieStop& stop) {
  const TieGroup group = TiedPairLists(table, p, tieTreatment);
  if (group.status == TieListStatus::Overflow) stopForTies(stop, stop.texts.pairListsLayout);
  // Reached only without an overflow, since stopForTies does not return.
  return group;
}

}  // namespace kv

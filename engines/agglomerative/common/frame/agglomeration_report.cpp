// The driver's report in an engine's layouts, and the driver run as the engines call it.
#include "agglomeration_report.h"

#include <string>
#include <vector>

#include "engine_error.h"
#include "engine_frame.h"
#include "format.h"

namespace kv {
namespace {

// Turns the driver's events into formatted lines and its final status into a return value or an
// error. The driver run creates the report, writes the results heading and passes the report to
// the driver as its listener; the event methods then each fill layouts from the event's fields.
// Levels are printed as they arrive, while fusion values and changes go through unscaled first.
// The order of level and change is chosen in one place, for single fusions and tie groups alike.
void appendValues(std::vector<FormatItem>& items, FusionValues order, float level, float change) {
  switch (order) {
    case FusionValues::Level:
      items.emplace_back(level);
      break;
    case FusionValues::LevelThenChange:
      items.emplace_back(level);
      items.emplace_back(change);
      break;
    case FusionValues::ChangeThenLevel:
      items.emplace_back(change);
      items.emplace_back(level);
      break;
  }
}

}  // namespace

void AgglomerationReport::resultsHeading() { writeFormatted(out_, layouts_.resultsHeading, {}); }

void AgglomerationReport::passStarted(std::int32_t pass, FusionMode mode) {
  // With ReciprocalPasses, a pass in any other mode starts without a heading; a setting that is
  // neither of these two writes none at all.
  const bool heading = cycles_ == CycleHeadings::EveryPass ||
                       (cycles_ == CycleHeadings::ReciprocalPasses &&
                        mode == FusionMode::ReciprocalNearestNeighbours);
  if (heading) writeFormatted(out_, layouts_.cycleHeading, {pass});
}

// Shared by plain fusions and tie groups of one, so both print alike. Five items come first, then
// one or two values, so the layout is given six or seven.
void AgglomerationReport::fusionLine(std::int32_t k, const MergeRow& row, float level, float change) {
  std::vector<FormatItem> items{k, row.first, row.second, row.firstSize, row.secondSize};
  appendValues(items, layouts_.fusionValues, level, change);
  writeFormatted(out_, layouts_.fusionLine, items);
}

void AgglomerationReport::fusion(const FusionEvent& e) {
  fusionLine(e.k, MergeRow{e.p, e.q, e.sizeP, e.sizeQ}, e.level, unscaled(e.value));
}

void AgglomerationReport::tieGroup(const TieGroupEvent& e) {
  // A group holding a single fusion gets no type heading and no separate level line.
  if (e.first == e.last) {
    fusionLine(e.last, e.rows.front(), e.level, unscaled(e.change));
    return;
  }
  writeFormatted(out_, e.type == 1 ? layouts_.typeDHeading : layouts_.typeAHeading, {});
  for (std::int32_t f = e.first; f <= e.last; ++f) {
    // Rows count from zero within the group: first = 7 and last = 9 read rows[0] to rows[2], so
    // the event must carry last - first + 1 rows.
    const MergeRow& row = e.rows[static_cast<std::size_t>(f - e.first)];
    // Only five items here, since the level and change are shared and follow once, after the last
    // row.
    writeFormatted(out_, layouts_.fusionLine, {f, row.first, row.second, row.firstSize, row.secondSize});
  }
  std::vector<FormatItem> items;
  appendValues(items, layouts_.groupLevelValues, e.level, unscaled(e.change));
  writeFormatted(out_, layouts_.groupLevelLine, items);
}

void AgglomerationReport::tiesIgnored(std::int32_t i, std::span<const std::int32_t> partners, float dmin) {
  writeFormatted(out_, layouts_.ignoredHeading, {});
  // The cluster i is repeated beside each partner, and the common value is written once after the
  // pairs.
  for (const std::int32_t j : partners) writeFormatted(out_, layouts_.ignoredPair, {i, j});
  writeFormatted(out_, layouts_.ignoredValue, {unscaled(dmin)});
}

void AgglomerationReport::suboptimalFusion() { writeFormatted(out_, layouts_.suboptimalFusion, {}); }

MergeMatrix agglomerateInEngine(EngineFrame& frame, std::span<float> semimatrix, std::int32_t n,
                                const AgglomerationOptions& options,
                                const AgglomerationCallouts& callouts, const AgglomerationTexts& texts) {
  AgglomerationReport report(frame.both(), texts.layouts, texts.cycles, texts.valueExponent);
  // Written before the run, so that it precedes the lines the driver's events produce.
  report.resultsHeading();
  MergeMatrix merge(n);
  const AgglomerationResult result = agglomerate(semimatrix, n, options, callouts, report, merge);
  const TieStop stop{texts.tieStop, frame.console(), &frame.report()};
  switch (result.status) {
    case AgglomerationStatus::Complete:
      return merge;
    case AgglomerationStatus::NoSuboptimalFusion:
      // The report record is optional and skipped when its text is empty; the window text travels
      // in the exception either way.
      if (!texts.layouts.noSuboptimalReport.empty()) {
        frame.report().writeRecord(texts.layouts.noSuboptimalReport);
      }
      throw EngineError(std::string(texts.layouts.noSuboptimalWindow));
    case AgglomerationStatus::TooManyTiedNeighbours:
      // No break follows, so this relies on stopForTies not returning; otherwise control would run
      // on into the next case.
      stopForTies(stop, texts.tieStop.tiesLayout);
    case AgglomerationStatus::TooManyTiedInGroup:
      stopForTies(stop, texts.tieStop.pairListsLayout);
    case AgglomerationStatus::ValueNotFinite:
      throw EngineError(std::string(kClusteringValueBeyondFloat));
  }
  // Reached only if the status matches none of the cases above.
  throw EngineError("internal fault: unknown end of the agglomeration");
}

}  // namespace kv

// RAUNEK's report blocks: the head, the partition listings, the search lines and the bounds.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rank_relocation.h"
#include "record_sink.h"

namespace kv {

// The input options as RAUNEK numbers them, and its starting partitions.
enum RaunekInput : std::int32_t { kRaunekRawData = 0, kRaunekDistances = 1, kRaunekRanks = 2 };
enum RaunekStart : std::int32_t { kRaunekRandom = 0, kRaunekMembership = 1, kRaunekSequences = 2 };

// The 30-character names of an input option 0 to 2 and of a starting partition 0 to 2; throw
// EngineError outside them.
std::string_view raunekInputName(std::int32_t option);
std::string_view raunekStartName(std::int32_t start);

struct RaunekHead {
  std::string title;  // 100 characters
  std::int32_t variables = 0;
  std::int32_t objects = 0;
  std::int32_t input = 0;
  std::int32_t coefficient = 0;
  std::int32_t clusters = 0;
  std::int32_t start = 0;
  std::int32_t labelsFlag = 0;
  std::int32_t searches = 0;  // as read, before a start from a file makes it 1
  std::string dataFile, labelFile, startFile, partitionFile;
};

// The report-only first lines: two empty lines and "   CLUSTER ANALYSIS PERFORMED BY PROGRAM RAUNEK".
void writeRaunekReportTitle(RecordSink& report);
// The window-only banner of four lines and two empty lines.
void writeRaunekBanner(RecordSink& window);
// The header of input options, then the file lines and an empty report line.
void writeRaunekHead(RecordSink& both, RecordSink& report, const RaunekHead& head);

// Twenty cluster numbers a line, two blocks of ten two-character fields: "(1X,10i2,3x,10i2)".
void writeMembershipVector(RecordSink& out, std::span<const std::int32_t> membership);
// "  CLUSTER SIZES: " and the sizes in four characters, twenty a line.
void writeClusterSizes(RecordSink& out, std::span<const std::int32_t> sizes);

// A partition as RAUNEK lists it: the membership vector when there were several searches or no
// labels, else each cluster's heading and its members' labels one a line; then an empty line and
// the sizes. Each block goes to the window and then to the report.
void ListClusters(RecordSink& window, RecordSink& report, std::span<const std::int32_t> membership,
                  const std::vector<std::string>& labels, std::int32_t clusters, bool labelsUsed,
                  std::int32_t searches, std::span<const std::int32_t> sizes);

// One relocation: " OBJECT ", the object, " RELOCATED FROM GROUP ", from, " TO", to, " NEW T(k)=" and T.
void writeRelocation(RecordSink& out, std::int32_t object, std::int32_t from, std::int32_t to, float criterion);
// " FINAL PARTITION " and an empty line.
void writeFinalPartitionHeading(RecordSink& out);
// The best of several searches: an empty line, " BEST RESULT = " and T, an empty line,
// " BEST PARTITION: " and an empty line.
void writeBestResult(RecordSink& out, float criterion);
// The lowest and highest final T(k) of the searches.
void writeBounds(RecordSink& out, std::int32_t searches, float lowest, float highest);

// One search's blocks: with a single search the initial partition and its sizes, the starting
// T(k), the moves (when listed) and the end of the iterations; with several the search's final
// T(k); then the final partition as ListClusters shows it.
struct RaunekSearch {
  std::int32_t number = 1;               // from 1
  std::vector<std::int32_t> membership;  // the starting partition
  RankRelocationResult relocation;
};
void writeRaunekSearch(RecordSink& window, RecordSink& report, RecordSink& both, const RaunekSearch& search,
                       std::int32_t searches, bool listed, const std::vector<std::string>& labels,
                       std::int32_t clusters, bool labelsUsed);

}  // namespace kv

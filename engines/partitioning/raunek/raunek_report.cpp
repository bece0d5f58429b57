// RAUNEK's report blocks in the layouts its report has always had.
#include "raunek_report.h"

#include <array>

#include "code_tables.h"
#include "engine_error.h"
#include "format.h"
#include "text_fields.h"

namespace kv {

namespace {

// Turns RAUNEK's codes and results into lines of text for the console and the report. Codes pass
// through name tables that throw on an undefined value, and the numbers go through Fortran-style
// layouts. The run writes title, banner and head first, then one writeRaunekSearch for each
// search, which prints its partition through ListClusters; after two or more searches come the
// best result, its partition and the bounds. Nothing is kept between calls, so the caller's order
// of calls is the order on the page. This first layout takes nine items, in the order
// writeRaunekHead lists them.
constexpr std::string_view kHeaderLayout =
    "14(/a100/  /' INPUT OPTIONS'//' NUMBER OF VARIABLES =             ',I7/"
    "' NUMBER OF OBJECTS =               ',I7/' INPUT OPTION =                    ',a30/"
    "' COEFFICIENT (IF COMPUTED NOW)=    ',a30/' NUMBER OF CLUSTERS =              ',I5/"
    "' INITIAL PARTITION =               ',A30/' LABELS FOR OBJECTS =              ',a30/"
    "' NO. OF SEARCHES =                 ',I5//)";

// The position in each table is the code itself, so reordering the entries would change what the
// report says of a run without any error.
constexpr std::array<std::string_view, 3> kInputNames = {"RAW DATA", "DISTANCES", "RANKS"};
constexpr std::array<std::string_view, 3> kStartNames = {"RANDOM", "GROUP MEMB. ARRAY", "OBJ.SEQUENCES"};

// Both bounds are tested before the cast, since a negative code would become a huge index. With
// three names, code 3 throws "input option 3 is not defined (defined: 0 to 2)".
std::string_view tableName(std::span<const std::string_view> names, std::int32_t code, std::string_view what) {
  if (code < 0 || code >= static_cast<std::int32_t>(names.size())) {
    throw EngineError(std::string(what) + " " + std::to_string(code) + " is not defined (defined: 0 to " +
                      std::to_string(names.size() - 1) + ")");
  }
  return names[static_cast<std::size_t>(code)];
}

}  // namespace

std::string_view raunekInputName(std::int32_t option) { return tableName(kInputNames, option, "input option"); }
std::string_view raunekStartName(std::int32_t start) { return tableName(kStartNames, start, "initial partition"); }

void writeRaunekReportTitle(RecordSink& report) {
  writeFormatted(report, "1992(//3X,'CLUSTER ANALYSIS PERFORMED BY PROGRAM RAUNEK')", {});
}

void writeRaunekBanner(RecordSink& window) {
  for (const std::string_view line :
       {"***                                           ***", "***   KAL-VOR PROGRAM RAUNEK  - ver. Jan. 01  ***",
        "***    ORDINAL NON-HIERARCHICAL CLUSTERING    ***", "***                                           ***"}) {
    writeListDirected(window, {line});
  }
  window.writeRecord("");
  window.writeRecord("");
}

void writeRaunekHead(RecordSink& both, RecordSink& report, const RaunekHead& h) {
  // All four names are looked up before the first write, so an undefined code throws with no part
  // of the head written. The padded strings are locals because the item list below holds views
  // into them.
  const std::string input = fixedText(raunekInputName(h.input), kCodeNameWidth);
  const std::string coefficient = fixedText(ordinalCoefficientName(h.coefficient), kCodeNameWidth);
  const std::string start = fixedText(raunekStartName(h.start), kCodeNameWidth);
  const std::string labels = fixedText(labelsFlagName(h.labelsFlag), kCodeNameWidth);
  writeFormatted(both, kHeaderLayout,
                 {std::string_view(h.title), h.variables, h.objects, std::string_view(input),
                  std::string_view(coefficient), h.clusters, std::string_view(start), std::string_view(labels),
                  h.searches});
  writeFileLine(both, " INPUT DATA READ FROM FILE ", h.dataFile);
  if (h.labelsFlag != 0) writeFileLine(both, " LABELS FOR OBJECTS READ FROM FILE ", h.labelFile);
  // Start 0 is the random one and reads no file; codes 1 and 2 both name the file their partition
  // came from.
  if (h.start >= 1) writeFileLine(both, " INITIAL PARTITION READ FROM FILE ", h.startFile);
  writeFileLine(both, " PARTITION SAVED IN FILE ", h.partitionFile);
  report.writeRecord("");
}

// One record holds 20 cluster numbers in two blocks of ten. By Fortran's rule the layout starts
// again while items remain, so 25 objects take two lines, of 20 and 5.
void writeMembershipVector(RecordSink& out, std::span<const std::int32_t> membership) {
  const std::vector<FormatItem> items(membership.begin(), membership.end());
  writeFormatted(out, "999(1X,10i2,3x,10i2)", items);
}

// Beyond 20 clusters the layout restarts from its beginning, so the second line repeats the
// CLUSTER SIZES text.
void writeClusterSizes(RecordSink& out, std::span<const std::int32_t> sizes) {
  const std::vector<FormatItem> items(sizes.begin(), sizes.end());
  writeFormatted(out, "998('  CLUSTER SIZES: ',20I4)", items);
}

// `searches` chooses the form and need not be the number of searches made: the run passes 1 for
// the best partition so that it is listed by label even after many searches. `sizes` is printed as
// given, not counted here, so it must belong to the same `membership`.
void ListClusters(RecordSink& window, RecordSink& report, std::span<const std::int32_t> membership,
                  const std::vector<std::string>& labels, std::int32_t clusters, bool labelsUsed,
                  std::int32_t searches, std::span<const std::int32_t> sizes) {
  if (searches > 1 || !labelsUsed) {
    writeMembershipVector(window, membership);
    writeMembershipVector(report, membership);
  } else {
    // Clusters are numbered from 1, and the objects are scanned once for each, keeping their order
    // within a cluster. An empty cluster still gets its heading. `labels` must hold an entry for
    // every object, as it is indexed without a check.
    for (std::int32_t c = 1; c <= clusters; ++c) {
      writeFormatted(window, "1999(/' CLUSTER  ',i3/)", {c});
      writeFormatted(report, "1999(/' CLUSTER  ',i3/)", {c});
      for (std::size_t i = 0; i < membership.size(); ++i) {
        if (membership[i] != c) continue;
        const std::string_view label = labels[i];
        writeFormatted(window, "9910(A8)", {label});
        writeFormatted(report, "9910(A8)", {label});
      }
    }
  }
  report.writeRecord("");
  window.writeRecord("");
  writeClusterSizes(window, sizes);
  writeClusterSizes(report, sizes);
}

void writeRelocation(RecordSink& out, std::int32_t object, std::int32_t from, std::int32_t to, float criterion) {
  writeFormatted(out, "210(' OBJECT ',I4,' RELOCATED FROM GROUP ',I3,' TO',I3, ' NEW T(k)=',F8.5)",
                 {object, from, to, criterion});
}

void writeFinalPartitionHeading(RecordSink& out) { writeFormatted(out, "3333(' FINAL PARTITION '/)", {}); }

// The layout ends with the heading of the best partition, so the listing of that partition has to
// follow directly.
void writeBestResult(RecordSink& out, float criterion) {
  writeFormatted(out, "1222(/' BEST RESULT = ',F12.7// ' BEST PARTITION: '/)", {criterion});
}

// The number of searches is passed twice because each of the two lines prints it.
void writeBounds(RecordSink& out, std::int32_t searches, float lowest, float highest) {
  writeFormatted(out,
                 "1001(/' LOWER BOUND FOR',I6,' RANDOM PARTITIONS=',F10.4/         "
                 "' UPPER BOUND FOR',I6,' RANDOM PARTITIONS=',F10.4/)",
                 {searches, lowest, searches, highest});
}

// A single search is reported in full: starting partition, starting T(k), moves if listed, and the
// closing T(k). With several, each gets one ITER. line instead. Either way the final partition
// follows, by label only when there is one search and labels are in use.
void writeRaunekSearch(RecordSink& window, RecordSink& report, RecordSink& both, const RaunekSearch& search,
                       std::int32_t searches, bool listed, const std::vector<std::string>& labels,
                       std::int32_t clusters, bool labelsUsed) {
  const RankRelocationResult& r = search.relocation;
  if (searches == 1) {
    // The relocation result carries the sizes of the final partition, so those of the start are
    // counted here from `search.membership`, which still holds the start. Each number must lie in
    // 1 to `clusters`, or the index leaves the array; memberships 1, 2, 2 in two clusters give
    // sizes 1 and 2.
    std::vector<std::int32_t> sizes(static_cast<std::size_t>(clusters), 0);
    for (const std::int32_t c : search.membership) ++sizes[static_cast<std::size_t>(c - 1)];
    for (RecordSink* out : {&window, &report}) {
      out->writeRecord(" INITIAL PARTITION");
      out->writeRecord("");
      writeMembershipVector(*out, search.membership);
      out->writeRecord("");
      writeClusterSizes(*out, sizes);
    }
  }
  report.writeRecord("");
  window.writeRecord("");
  if (searches == 1) writeListDirected(both, {std::string_view(" STARTING T(k)="), r.startCriterion});
  // The run uses one flag both to keep the moves and to list them; without it `r.moves` would have
  // nothing to show.
  if (listed) {
    for (const RankMove& m : r.moves) writeRelocation(both, m.object, m.from, m.to, m.criterion);
  }
  if (searches == 1) {
    for (RecordSink* out : {&window, &report}) {
      out->writeRecord("");
      out->writeRecord(" NO FURTHER IMPROVEMENT POSSIBLE. ITERATIONS STOP");
      writeListDirected(*out, {std::string_view("T(k)=  "), r.criterion});
    }
    report.writeRecord("");
    window.writeRecord("");
  } else {
    both.writeRecord("");
    writeListDirected(both, {std::string_view(" ITER.:"), search.number, std::string_view("     MAX. T(k) REACHED="),
                             r.criterion});
  }
  writeFinalPartitionHeading(both);
  ListClusters(window, report, r.membership, labels, clusters, labelsUsed, searches, r.sizes);
}

}  // namespace kv

// Layouts and items of GANDEM's report blocks.
#include "gandem_report.h"

#include "code_tables.h"
#include "format.h"

namespace kv {
namespace {

constexpr std::string_view kTitleLayout = "99(/1X,'MULTIPLE PARTITIONING BY PRG. GANDEM'//1X,A100)";
constexpr std::string_view kParameterLayout =
    "3(//' INPUT AND RUN PARAMETERS'/ ' NO. OF VARIABLES =      ',I6/ ' NO. OF OBJECTS =        ',I6/"
    " ' MAX # OF CLUSTERS =     ',I6/ ' LABELS FOR OBJECTS =    ',a50/)";
constexpr std::string_view kStepLayout = "300(//' STEP',I5/' SEED OBJECT IS',I5/ ' DISTANCE FROM CENTROID=',E15.5)";
constexpr std::string_view kLabelledStepLayout =
    "301(//' STEP',I5/' SEED OBJECT IS',I5,1X,A8/ ' DISTANCE FROM CENTROID=',E15.5)";
constexpr std::string_view kPartitionLayout = "1500(/' FINAL PARTITION FOR',I3,' CLUSTERS')";
constexpr std::string_view kClusterLayout = "1501(/' CLUSTER ',I3/)";
// Twenty object numbers to a record; the layout starts again for a longer list, so 45 members take
// records of 20, 20 and 5.
constexpr std::string_view kMembersLayout = "506(20I4)";
// Five labels to a record, so 12 members take records of 5, 5 and 2.
constexpr std::string_view kLabelledMembersLayout = "507(5(3X,A8))";

}  // namespace

void writeGandemHead(RecordSink& out, const GandemReportHead& head) {
  writeFormatted(out, kTitleLayout, {std::string_view(head.title)});
  // The items must follow the order of the fields in the layout. The labels flag arrives here as
  // yes or no, so nonzero flag values of the parameter file share one description.
  writeFormatted(out, kParameterLayout,
                 {head.variables, head.objects, head.maximumClusters, labelsFlagName(head.labels ? 1 : 0)});
  writeFileLine(out, " INPUT DATA READ FROM FILE ", head.dataFile);
  writeFileLine(out, " PARTITIONS SAVED IN FILE ", head.partitionFile);
  if (head.labels) writeFileLine(out, " LABELS READ FROM FILE ", head.labelFile);
}

// The label is optional: a null pointer selects the layout without the A8 field. The main routine
// passes one only for the first seed, and numbers a later step by the clusters that exist before
// the split.
void writeStepBlock(RecordSink& out, std::int32_t step, std::int32_t seed, float distance, const std::string* label) {
  if (label != nullptr) {
    writeFormatted(out, kLabelledStepLayout, {step, seed, std::string_view(*label), distance});
  } else {
    writeFormatted(out, kStepLayout, {step, seed, distance});
  }
}

void writeFinalPartition(RecordSink& out, std::int32_t clusters, std::span<const std::int32_t> membership,
                         const std::vector<std::string>* labels) {
  writeFormatted(out, kPartitionLayout, {clusters});
  // One layout serves all clusters of the partition, so the choice between numbers and labels is
  // made once, before the loop.
  const auto members = Layout::cached(labels != nullptr ? kLabelledMembersLayout : kMembersLayout);
  // Each object's place in its cluster's list, all lists in one pass over the objects.
  std::vector<std::vector<std::int32_t>> lists(static_cast<std::size_t>(clusters));
  for (std::size_t j = 0; j < membership.size(); ++j) {
    const std::int32_t c = membership[j];
    // Cluster numbers outside 1..clusters would index past the lists, so such objects are left
    // out. Objects are taken in rising order: membership 2, 1, 2 gives the list 2 for cluster 1
    // and the list 1, 3 for cluster 2.
    if (c >= 1 && c <= clusters) lists[static_cast<std::size_t>(c - 1)].push_back(static_cast<std::int32_t>(j + 1));
  }
  std::vector<FormatItem> items;
  for (std::int32_t c = 1; c <= clusters; ++c) {
    writeFormatted(out, kClusterLayout, {c});
    items.clear();
    for (std::int32_t object : lists[static_cast<std::size_t>(c - 1)]) {
      if (labels != nullptr) {
        // Labels are stored from index 0 while objects count from 1, so there must be a label for
        // every object listed.
        items.emplace_back(std::string_view((*labels)[static_cast<std::size_t>(object - 1)]));
      } else {
        items.emplace_back(object);
      }
    }
    writeFormatted(out, *members, items);
  }
}

// The main routine writes this notice just before the partition it concerns, which is still
// reported and saved.
void writeRelocationStalled(RecordSink& out, std::int32_t clusters) {
  writeFormatted(out, "(/' RELOCATION FOR',I3,' CLUSTERS ENDED: A PASS DID NOT LOWER THE SUM OF SQUARES')",
                 {clusters});
}

// The count is that of the last partition written, which is below the maximum asked for.
void writeSeriesEnd(RecordSink& out, std::int32_t clusters) {
  writeFormatted(out,
                 "(/' NO OBJECT LIES APART FROM THE CENTROID OF ITS CLUSTER:'/' THE SERIES ENDS WITH',I6,"
                 "' CLUSTERS')",
                 {clusters});
}

// Handed to the engine frame as a function when the first seed is not found, so its parameter list
// has to fit that call.
void writeNoSecondSeed(RecordSink& out) {
  writeFormatted(out, "(/' ALL OBJECTS LIE AT THEIR CENTROID: NO SEED FOR A SECOND CLUSTER')", {});
}

}  // namespace kv

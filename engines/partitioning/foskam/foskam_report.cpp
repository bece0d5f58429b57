// Layouts and items of FOSKAM's own report blocks.
#include "foskam_report.h"

#include <array>
#include <cstddef>
#include <string>

#include "code_tables.h"
#include "engine_error.h"
#include "format.h"
#include "partition_listing.h"
#include "text_fields.h"

namespace kv {
namespace {

// The thirteen edit descriptors take their values by position, so a line added, removed or moved
// here needs the same change in the value list that writeFoskamHead passes.
constexpr std::string_view kHeadLayout =
    "22(/' ITERATIVE RELOCATION BY PROGRAM FOSKAM'// 1X,A100//"
    "' NUMBER OF OBJECTS =               ',I5/"
    "' NUMBER OF VARIABLES (IF USED) =   ',I5/"
    "' COEFFICIENT (IF USED) =           ',A30/"
    "' METHOD =                          ',A30/"
    "' NUMBER OF PARTITIONS (if used) =  ',I5/"
    "' NUMBER OF CLUSTERS =              ',I5/"
    "' OPTION FOR INIT. PARTITION =      ',A30/"
    "' NUMBER OF SEARCHES (if used) =    ',I5/"
    "' LABELS FOR OBJECTS =              ',A30/"
    "' STANDARDIZATION (if used) =       ',A30/"
    "' CONSTANT =                        ',F6.3/"
    "' DIST. MATRIX (IF USED) =          ',A30//)";

// The methods and the width of the field the head prints them in.
constexpr std::array<std::string_view, 3> kMethodNames = {"PARTITIONING FROM DISTANCES", "CONSENSUS FROM G.MEMB.ARRAYS",
                                                          "CONSENSUS FROM OBJ. SEQUENCES"};
// Has to agree with the A30 of the METHOD line; the longest of the three names has 29 characters,
// so it fits.
constexpr std::size_t kMethodNameWidth = 30;

}  // namespace

std::string_view foskamMethodName(std::int32_t task) {
  // Tested before the cast: a negative task would turn into a huge index, and 3 or more would read
  // past the three names.
  if (task < 0 || task > 2) throw EngineError("task " + std::to_string(task) + " is not defined (defined: 0 to 2)");
  return kMethodNames[static_cast<std::size_t>(task)];
}

void writeFoskamHead(RecordSink& report, RecordSink& window, const FoskamReportHead& head) {
  const std::string_view coefficient = coefficientName(head.code);
  const std::string method = fixedText(foskamMethodName(head.task), kMethodNameWidth);
  const std::string_view start = startingPartitionName(head.start);
  // Any labels flag but 0 reads labels; only 0 to 2 save the matrix (2) or not.
  const std::string_view labels = labelsFlagName(head.labelsFlag == 0 ? 0 : 1);
  const std::string_view standardization = standardizationName(head.standardization);
  const std::string_view matrix = matrixOptionName(head.matrixOption);
  // Both sinks get the same lines; the loop goes over pointers because an initializer list cannot
  // hold references.
  for (RecordSink* out : {&report, &window}) {
    writeFormatted(*out, kHeadLayout,
                   {std::string_view(head.title), head.objects, head.variables, coefficient, method,
                    head.partitions, head.clusters, start, head.searches, labels, standardization, head.constant,
                    matrix});
    out->writeRecord("");
    writeFileLine(*out, " INPUT DATA READ FROM FILE ", head.dataFile);
    if (head.labelsFlag != 0) writeFileLine(*out, " LABELS READ FROM FILE ", head.labelFile);
    // Starts 0 and 2 both read startFile, a partition for 0 and seed objects for 2, and share this
    // one wording.
    if (head.start == 0 || head.start == 2) writeFileLine(*out, " INITIAL PARTITION READ FROM FILE ", head.startFile);
    if (head.matrixOption == 2) writeFileLine(*out, " DIS. MATRIX SAVED IN FILE ", head.matrixFile);
  }
  report.writeRecord("");
}

void writeSearchHeading(RecordSink& out, std::int32_t search) {
  // The fixed words AT RANDOM hold because run writes this heading only for two or more searches,
  // and it limits starts from a partition, seeds or farthest points to a single search.
  writeFormatted(out, "446(//,4X,' SEARCH',I4//5X,'INITIAL PARTITION GENERATED ','AT RANDOM'/)", {search});
}

void writeFoskamSearch(RecordSink& report, RecordSink& window, RecordSink& both, const FoskamSearch& search,
                       std::int32_t clusters, bool listed, const std::vector<std::string>* labels) {
  const RatioRelocationResult& r = search.relocation;
  // The caller has to pass the same choice to relocateByRatio as keepMoves; otherwise r.moves is
  // empty and the step table shows a heading without steps.
  if (listed) {
    if (!search.seeds.empty()) writeSeedObjects(report, window, search.seeds);
    writeInitialMembershipVector(both, search.membership);
    writeStepTableHeading(both, "RATIO", static_cast<float>(r.startRatio));
    std::int32_t step = 0;
    for (const RatioMove& m : r.moves) {
      // Steps are numbered from 1 by the increment before use. Objects in a move also count from
      // 1, so object 5 takes labels[4]; without labels a null pointer is passed.
      writeStepLine(both, ++step, m.object, m.from, m.to, m.ratio,
                    labels ? &(*labels)[static_cast<std::size_t>(m.object - 1)] : nullptr);
    }
  }
  writeFinalMembershipVector(both, r.membership);
  writeClusterMembers(both, clusters, r.membership, labels);
}

// run calls this after the last of several searches. Equal ratios keep the earlier search there,
// so the number shown is that of the first one.
void writeBestResult(RecordSink& out, float ratio, std::int32_t search) {
  writeFormatted(out, "4488(//' BEST RESULT '/     ' CRITERION VALUE =', F18.5,'   IN SEARCH ',I7//)",
                 {ratio, search});
}

}  // namespace kv

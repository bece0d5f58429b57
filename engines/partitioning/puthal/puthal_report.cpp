// Layouts and items of PUTHAL's own report blocks.
#include "puthal_report.h"

#include <cstddef>

#include "code_tables.h"
#include "format.h"
#include "partition_listing.h"
#include "text_fields.h"

namespace kv {
namespace {

// Turns the run's settings and results into report records: fixed layouts supply the text, and the
// functions pass the values in field order. The head is written once; each search then writes its
// own blocks, with the step table and cluster lists only in listed runs. The caller must finish
// the relocation before its blocks can be written.
constexpr std::string_view kTitleLayout = "99(/1X,'ITERATIVE RELOCATION BY PROGRAM PUTHAL'//1X,A100)";
constexpr std::string_view kParameterLayout =
    "3(//' INPUT AND RUN PARAMETERS'/ ' NO. OF VARIABLES =         ',I6/ ' NO. OF OBJECTS =           ',I6/"
    " ' NUMBER OF CLUSTERS =       ',I6/ ' INIT. PARTITION =          ',a30/ ' INPUT PARTITION (IF USED)= ',a30/"
    " ' NUMBER OF SEARCHES =       ',I6/ ' LABELS FOR OBJECTS =      ',a30//)";

// The input partition kinds and the width of the field the parameter block prints them in.
constexpr std::string_view kInputKindNames[] = {"PARTITIONING FROM DISTANCES", "DEFINED AS G.MEMB.ARRAYS",
                                                "DEFINED AS OBJ. SEQUENCES"};
// Matches the a30 field that takes the name in kParameterLayout, so the two must change together.
constexpr std::size_t kInputKindNameWidth = 30;

}  // namespace

std::string_view inputPartitionName(std::int32_t kind) {
  // The range is tested before the table is indexed, so -1 or 3 yields an empty view; the bound 3
  // must follow the table's length.
  return kind >= 0 && kind < 3 ? kInputKindNames[kind] : std::string_view();
}

void writePuthalHead(RecordSink& out, const PuthalReportHead& head) {
  writeFormatted(out, kTitleLayout, {std::string_view(head.title)});
  // Seven values for seven fields, in layout order: three I6, two a30, one I6, one a30.
  writeFormatted(out, kParameterLayout,
                 {head.variables, head.objects, head.clusters, startingPartitionName(head.start),
                  fixedText(inputPartitionName(head.inputKind), kInputKindNameWidth), head.searches,
                  labelsFlagName(head.labelsFlag)});
  writeFileLine(out, " INPUT DATA READ FROM FILE ", head.dataFile);
  if (head.labelsFlag != 0) writeFileLine(out, " LABELS READ FROM FILE ", head.labelFile);
  if (head.start == 0 || head.start == 2) writeFileLine(out, " INPUT PART. OR SEEDS READ FROM FILE ", head.startFile);
  writeFileLine(out, " BEST PARTITION SAVED IN FILE ", head.partitionFile);
  out.writeRecord("");
}

void writeRunHeading(RecordSink& out, std::int32_t run) {
  writeFormatted(out, "6(//,4X,'  RUN ',I4//5X,'INITIAL PARTITION GENERATED ','AT RANDOM'/)", {run});
}

void writeInitialPartitionHeading(RecordSink& out) { writeFormatted(out, "7(5X,'INITIAL PARTITION'/)", {}); }

void writeRelocationGap(RecordSink& out) { writeFormatted(out, "8(/)", {}); }

void writeFinalClustersHeading(RecordSink& out) { writeFormatted(out, "625(//4X,' FINAL CLUSTERS:'/)", {}); }

void writePuthalSearch(RecordSink& report, RecordSink& window, RecordSink& both, const PuthalSearch& search,
                       std::int32_t clusters, bool listed, const std::vector<std::string>* labels) {
  if (!search.seeds.empty()) writeSeedObjects(report, window, search.seeds);
  if (listed) {
    writeInitialPartitionHeading(both);
    // No labels are passed here, unlike the final listing below.
    writeClusterMembers(both, clusters, search.membership);
  }
  writeRelocationGap(both);
  const RelocationResult& r = search.relocation;
  if (listed) {
    // Narrowed to float for printing only; the result keeps its double, which the caller compares
    // between runs.
    writeStepTableHeading(both, "SSQ", static_cast<float>(r.startSumOfSquares));
    std::int32_t step = 0;
    for (const RelocationStep& s : r.steps) {
      // Steps count from 1. Object numbers also start at 1, so object 1 takes labels[0]; without
      // labels a null pointer is passed.
      writeStepLine(both, ++step, s.move.object, s.move.from, s.move.to, static_cast<float>(s.sumOfSquares),
                    labels ? &(*labels)[static_cast<std::size_t>(s.move.object - 1)] : nullptr);
    }
  }
  // Outside the listed blocks, so even an unlisted run reports its final partition.
  writeFinalMembershipVector(both, r.membership);
  if (listed) {
    writeFinalClustersHeading(both);
    writeClusterMembers(both, clusters, r.membership, labels);
  }
}

void writeBestResult(RecordSink& out, double sumOfSquares, std::int32_t run) {
  writeFormatted(out, "770(/'-----'//'  Best result =',e22.10,' in iteration ',i10)", {sumOfSquares, run});
}

}  // namespace kv

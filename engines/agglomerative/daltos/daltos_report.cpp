// DALTOS's report of the global-optimization agglomeration.
#include "daltos_report.h"

#include <string_view>

#include "format.h"

namespace kv {
namespace {

// Gives three records: the slashes outside quotes end a line, while the one in 'WITHIN /' is
// printed text. The literal split across the two source strings is a single quoted item.
constexpr std::string_view kHeading =
    "(45X,'NUMBER OF DISTANCES   AVG. DISTANCE'/' FUSION   CLASSES      SIZES',5X,'LEVEL         "
    "WITHIN /', 'BETWEEN    WITHIN/BETWEEN'/52X,'GROUPS',14X,'GROUPS')";
// A fusion at 0 gives no means: the line ends after the pair counts, without the empty line.
constexpr std::string_view kFusionLine = "(I5,4I6,1X,F10.6,2I10,1X,2F8.3/)";
// Same first five columns as kFusionLine, so the numbers line up. The level is left out because
// tied fusions get theirs only once the whole step is done, in the StepResults entry.
constexpr std::string_view kGroupFusionLine = "(I5,4I6)";

// The kind decides which fields of the entry carry meaning. There is no default branch, so a kind
// added without a case here writes nothing.
void writeStep(const DaltosStep& s, RecordSink& both, RecordSink& window, RecordSink& report) {
  switch (s.kind) {
    case DaltosStepKind::Heading:
      writeFormatted(both, kHeading, {});
      break;
    case DaltosStepKind::ZeroFusion:
      writeFormatted(both, kFusionLine,
                     {s.fusion, s.first, s.second, s.firstSize, s.secondSize, s.level, s.withinPairs, s.betweenPairs});
      break;
    case DaltosStepKind::Fusion:
      writeFormatted(both, kFusionLine,
                     {s.fusion, s.first, s.second, s.firstSize, s.secondSize, s.level, s.withinPairs, s.betweenPairs,
                      s.withinMean, s.betweenMean});
      break;
    case DaltosStepKind::StrictConsensus:
      writeFormatted(window, "(/' STRICT CONSENSUS FOUND')", {});
      break;
    case DaltosStepKind::TiedPairs:
      writeFormatted(both, "(/14X,' TIES ENCOUNTERED - TIED PAIRS ARE')", {});
      break;
    // 5X and I6 end the first class number in column 11, where I5,I6 puts it on a fusion line.
    case DaltosStepKind::TiedPair:
      writeFormatted(both, "(5X,2I6)", {s.first, s.second});
      break;
    // Here `first` holds the number of tied classes, not a class. The 35 in the text repeats
    // kMaxTiedClasses, so change both together.
    case DaltosStepKind::TooManyTied:
      writeFormatted(both, "(//14X,' MORE THAN 35 OBJECTS TIED (',I5,')'/)", {s.first});
      both.writeRecord(" TOO MANY TIED OBJECTS");
      break;
    // Reached with 31 to 35 tied classes, as larger counts stop at the check before it.
    case DaltosStepKind::TieTableFull:
      both.writeRecord(" too many tied objects");
      break;
    case DaltosStepKind::MultipleFusion:
      writeFormatted(both, "(14X,' MULTIPLE FUSION')", {});
      break;
    case DaltosStepKind::SimultaneousFusions:
      writeFormatted(both, "(14X,' SIMULTANEOUS FUSION(S) BELOW')", {});
      break;
    case DaltosStepKind::GroupFusion:
      writeFormatted(both, kGroupFusionLine, {s.fusion, s.first, s.second, s.firstSize, s.secondSize});
      break;
    // The tied pairs are then excluded and the selection repeated, so a fusion, another tie or
    // NoSuboptimalFusion comes next.
    case DaltosStepKind::SuboptimalFollows:
      writeFormatted(both, "(14X,' NO FUSION OF THE OBJECTS LISTED ABOVE',' - SUBOPTIMAL FUSION FOLLOWS'/)", {});
      break;
    case DaltosStepKind::NotFusedHere:
      writeFormatted(both, "(14X,' OBJECTS NOT FUSED HERE')", {});
      break;
    case DaltosStepKind::NotFusedClass:
      writeFormatted(both, "(I13)", {s.first});
      break;
    // Recorded when tied classes plus the next fusion's number exceed the objects: 5 tied at
    // fusion 6 of 10 objects gives 11 > 10.
    case DaltosStepKind::SingleLinkRefused:
      writeFormatted(both,
                     "(/14X,' ALL CLASSES SHOULD BE FUSED FOR SINGLE LINK', ' RESOLUTION OF THIS TIE'/14X,"
                     "' THIS IS NOT ALLOWED SINCE THE', ' FUSION LEVEL IS UNDEFINED FOR ONE CLASS'/)",
                     {});
      break;
    case DaltosStepKind::SingleLinkResolution:
      writeFormatted(both, "(14X,' SINGLE LINK RESOLUTION(S)=')", {});
      break;
    // 14 blanks, 13 characters of text and F13.6 end the level in column 40, as on a fusion line
    // (5+24+1+10).
    case DaltosStepKind::StepResults:
      writeFormatted(both, "(14X,' THE RESULTS:',F13.6,2I10,1X,2F8.3/)",
                     {s.level, s.withinPairs, s.betweenPairs, s.withinMean, s.betweenMean});
      break;
    case DaltosStepKind::ClassesIsolated:
      writeFormatted(both, "(/14X,' ALL CONSENSUS CLASSES ARE ISOLATED'/)", {});
      break;
    case DaltosStepKind::NoSuboptimalFusion:
      writeFormatted(both, "(/14X,' SUBOPTIMAL FUSION IMPOSSIBLE AT ANY LEVEL'/)", {});
      break;
    case DaltosStepKind::NoHierarchy:
      writeFormatted(both, "(/14X,' THERE IS NO HIERARCHY TO PRINT'/)", {});
      report.writeRecord(" NO HIERARCHY TO PRINT");
      break;
    // The classes listed below are afterwards joined in the merge matrix at the final level,
    // without fusion lines of their own.
    case DaltosStepKind::UnfusedHeading:
      writeFormatted(both, "(//' CLASSES NOT FUSED       SIZE'/)", {});
      break;
    case DaltosStepKind::UnfusedClass:
      writeFormatted(both, "(I10,I17)", {s.first, s.firstSize});
      break;
  }
}

}  // namespace

void writeAgglomerationSteps(std::span<const DaltosStep> steps, RecordSink& both, RecordSink& window,
                             RecordSink& report) {
  // Order matters: headings, tied pairs and results are separate entries that read correctly only
  // in the recorded sequence.
  for (const DaltosStep& s : steps) writeStep(s, both, window, report);
}

}  // namespace kv

// The report blocks of DORPE.
#include "dorpe_report.h"

#include <cstddef>

#include "code_tables.h"
#include "engine_error.h"
#include "format.h"
#include "text_fields.h"

namespace kv {

namespace {

// The division algorithms and the width of the field the report head prints them in.
constexpr std::string_view kAlgorithmNames[] = {"MUT. INFO. OF VARIABLES", "INFORMATION FALL MAXIMIZED"};
// Must stay equal to the A30 after DIVISION ALGORITHM in kHeadLayout: a Fortran A field sets
// shorter text to the right.
constexpr std::size_t kAlgorithmNameWidth = 30;

constexpr std::string_view kHeadLayout =
    "(/' MONOTHETIC DIVISIVE CLUSTERING BY PROGRAM DORPE'//1X,A100//,' INPUT AND RUN PARAMETERS'/"
    "' NUMBER OF VARIABLES (ROWS) =    ',I7/' NUMBER OF OBJECTS (COLS) =      ',I7/"
    "' SIZE OF CLUSTERS NOT DIVIDED =  ',I7/' LABELS FOR VARIABLES =          ',a30/"
    "' SEQUENCE OF OBJECTS IN DENDROGRAM = ',A30/' DIVISION ALGORITHM =            ',A30/"
    "' LABELS FOR OBJECTS =            ',A30/)";
constexpr std::string_view kResultsHeadingLayout =
    "(/26X,'CLUSTERING RESULTS'//' DIVISION',4X,'HIERARCHIC',5X,'DIVISIVE',13X,'DISTRIBUTION'/15X,'LEVEL',6X,"
    "'ATTRIBUTE(S)'/)";
constexpr std::string_view kNotDivisibleLayout =
    "(//27X,'IT IS NOT POSSIBLE TO SUBDIVIDE THE'/27X,'FOLLOWING GROUP FOR LACK OF DIVISIVE'/27X,'ATTRIBUTE'/)";
// Ten numbers fill a line and the format starts again for the rest, so 23 members take lines of
// 10, 10 and 3.
constexpr std::string_view kMembersLayout = "(27X,10I4)";
// The fields before the variable number take 3 + 3 + 7 + 10 + 2 = 25 columns; the tie layouts open
// with 25X so that tied variables stand directly below the dividing one.
constexpr std::string_view kDivisionLayout = "(/3X,I3,7X,F10.5,2X,I3,1X,A8)";
constexpr std::string_view kAsLayout = "(25X,I3,1X,A8,13X,'AS',1X,I3,1X,A8)";
constexpr std::string_view kInverseLayout = "(25X,I3,1X,A8,15X,'INVERSE')";
constexpr std::string_view kDifferentLayout = "(25X,I3,1X,A8,14X,'DIFFERENT')";
constexpr std::string_view kIgnoredLayout =
    "(/27X,'---THIS STEP MUST BE IGNORED---'/29X,'THERE IS NO POSSIBILITY FOR'/31X,'UNAMBIGUOUS SUBDIVISION'/"
    "35X,'OF THIS CLUSTER'//)";
// The caption takes three items (variable, label, count) and the repeated group takes the object
// numbers, ten to a line.
constexpr std::string_view kPossessedLayout = "(/35X,I3,1X,A8,' IS POSSESSED BY',I4,' OBJECTS'//50(40X,10I4/))";
constexpr std::string_view kNotPossessedLayout = "(/35X,I3,1X,A8,' IS NOT POSSESSED BY',I4,' OBJECTS'//50(40X,10I4/))";
// The 100 is fixed text and does not follow kMaxDivisions.
constexpr std::string_view kLimitLayout =
    "(///5X,'THE NUMBER OF DIVISIONS EXCEEDED 100'/  5X,'CHANGE THE DIMENSIONS OF ARRAY MABS OR ASSIGN GREATER '/"
    "  5X,'VALUE TO PARAMETER K AND RESTART'/)";
constexpr std::string_view kCompletionLayout =
    "(///18X,'THE ANALYSIS IS COMPLETED      '/18X,'MAXIMUM  AUTOMATIC STOPPING LEVEL=',F15.6)";

std::vector<FormatItem> numbers(std::span<const std::int32_t> objects) {
  return std::vector<FormatItem>(objects.begin(), objects.end());
}

// The objects of one part after its caption line: the caption's items, then the numbers.
void writePart(RecordSink& out, std::string_view layout, std::int32_t variable, std::string_view label,
               const std::vector<std::int32_t>& objects) {
  // The count printed in the caption is taken from the list itself, so the two cannot disagree.
  std::vector<FormatItem> items = {variable, label, static_cast<std::int32_t>(objects.size())};
  items.insert(items.end(), objects.begin(), objects.end());
  writeFormatted(out, layout, items);
}

}  // namespace

std::string_view divisionAlgorithmName(std::int32_t algorithm) {
  // Checked before the subscript below, which would otherwise read outside the two names.
  if (algorithm < 1 || algorithm > 2) {
    throw EngineError("division algorithm " + std::to_string(algorithm) + " is not defined (defined: 1 and 2)");
  }
  return kAlgorithmNames[algorithm - 1];
}

void writeDorpeHead(RecordSink& out, const DorpeReportHead& head) {
  // The items must follow the order of the fields in kHeadLayout, which differs from that of
  // DorpeReportHead: the variable labels come before the sequence option and the object labels
  // come last.
  writeFormatted(out, kHeadLayout,
                 {std::string_view(head.title), head.variables, head.objects, head.minimumSize,
                  labelsFlagName(head.variableLabels), matrixOptionName(head.sequenceOption),
                  fixedText(divisionAlgorithmName(head.algorithm), kAlgorithmNameWidth),
                  labelsFlagName(head.objectLabels)});
  writeFileLine(out, " INPUT DATA READ FROM FILE ", head.dataFile);
  // Option 2 is also the only one for which the run declares and opens a sequence file.
  if (head.sequenceOption == 2) writeFileLine(out, " SEQUENCE OF OBJECTS SAVED IN FILE ", head.sequenceFile);
  // The test for exactly 1 relies on readParameters having lowered larger flags: an unreduced 3
  // would leave the file line out.
  if (head.objectLabels == 1) writeFileLine(out, " LABELS FOR OBJECTS READ FROM FILE ", head.objectLabelFile);
  if (head.variableLabels == 1) writeFileLine(out, " LABELS FOR SPECIES READ FROM FILE ", head.variableLabelFile);
}

void writeResultsHeading(RecordSink& out) { writeFormatted(out, kResultsHeadingLayout, {}); }

void writeDivisionStep(RecordSink& out, const DivisionStep& step, const std::vector<std::string>& labels) {
  // Variables count from 1 and labels from 0, so variable 5 takes labels[4]. The view points into
  // the caller's vector, which has an entry for every variable even when no label file is used.
  const auto label = [&labels](std::int32_t variable) {
    return std::string_view(labels[static_cast<std::size_t>(variable - 1)]);
  };
  // The first two kinds return at once, without a division line or a label lookup; the other two
  // share the division and tie lines and part only after them.
  switch (step.kind) {
    case DivisionStep::Kind::NotDivisible:
      writeFormatted(out, kNotDivisibleLayout, {});
      writeFormatted(out, kMembersLayout, numbers(step.members));
      return;
    case DivisionStep::Kind::LimitExceeded:
      // The run throws right after this block is written, so the message reaches the report and
      // the window first.
      writeDivisionLimit(out);
      return;
    case DivisionStep::Kind::Ignored:
    case DivisionStep::Kind::Divided:
      break;
  }
  writeFormatted(out, kDivisionLayout, {step.number, step.level, step.variable, label(step.variable)});
  // Ties come in the order of step.ties; only the AS line names the dividing variable again.
  for (const TiedVariable& t : step.ties) {
    switch (t.relation) {
      case Relation::As:
        writeFormatted(out, kAsLayout, {t.variable, label(t.variable), step.variable, label(step.variable)});
        break;
      case Relation::Inverse:
        writeFormatted(out, kInverseLayout, {t.variable, label(t.variable)});
        break;
      case Relation::Different:
        writeFormatted(out, kDifferentLayout, {t.variable, label(t.variable)});
        break;
    }
  }
  // An ignored step ends with its notice and lists no parts, because a tied variable that splits
  // the cluster differently leaves the division ambiguous.
  if (step.kind == DivisionStep::Kind::Ignored) {
    writeFormatted(out, kIgnoredLayout, {});
    return;
  }
  writePart(out, kPossessedLayout, step.variable, label(step.variable), step.possessing);
  writePart(out, kNotPossessedLayout, step.variable, label(step.variable), step.lacking);
}

void writeDivisionLimit(RecordSink& out) { writeFormatted(out, kLimitLayout, {}); }

// Reached only when the division loop ends without exceeding its limit.
void writeCompletion(RecordSink& out, double ambiguityMaximum) {
  writeFormatted(out, kCompletionLayout, {ambiguityMaximum});
}

}  // namespace kv

// The report blocks of SULVI.
#include "sulvi_report.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "code_tables.h"
#include "format.h"
#include "text_fields.h"

namespace kv {

namespace {

constexpr std::array<std::string_view, 4> kBanner = {
    "***                                       ***", "*** KAL-VOR PROGRAM SULVI  - ver. Apr 00  ***",
    "***    ORDINAL HIERARCHICAL CLUSTERING    ***", "***                                       ***"};

constexpr std::string_view kHeaderLayout =
    "(/a60/  /' INPUT OPTIONS'//' NUMBER OF VARIABLES (ROWS) =        ',I7/"
    "' NUMBER OF OBJECTS (COLS) =          ',I7/' INPUT OPTION =                      ',A30/"
    "' COEFFICIENT =                       ',A30/' SEQUENCE OF OBJECTS IN DENDROGRAM = ',A30/"
    "' SAVE DISSIM. MATRIX =               ',A30/' SAVE RANKS MATRIX =                 ',A30/"
    "' LABELS FOR OBJECTS =                ',A30/)";
constexpr std::string_view kCycleHeadLayout =
    "(/'   CYCLE       CLUSTERS      SIZES    CRITERION           NO. OF TIED PAIRS'/)";
constexpr std::string_view kFusionLayout = "(i8,4i7,f10.7,I13)";
// Two objects: the criterion of their fusion has a zero denominator and its fields stay blank.
constexpr std::string_view kUndefinedFusionLayout = "(i8,4i7)";

constexpr std::array<std::string_view, 3> kInputNames = {"RAW DATA", "DISTANCES", "RANKS"};
constexpr std::array<std::string_view, 3> kSaveNames = {"NO SAVE", "DISTANCES SAVED", "RANKS SAVED"};

}  // namespace

void writeSulviBanner(RecordSink& out) {
  for (const std::string_view line : kBanner) writeListDirected(out, {line});
  out.writeRecord("");
  out.writeRecord("");
}

void writeSulviHead(RecordSink& out, const SulviReportHead& head) {
  const std::string input = fixedText(kInputNames[static_cast<std::size_t>(head.input)], kCodeNameWidth);
  const std::string coefficient =
      fixedText(head.input == kSulviRawData ? ordinalCoefficientName(head.coefficient) : "", kCodeNameWidth);
  const std::string dissimilarities =
      fixedText(kSaveNames[static_cast<std::size_t>(head.saveDissimilarities)], kCodeNameWidth);
  const std::string ranks = fixedText(kSaveNames[static_cast<std::size_t>(head.saveRanks + 1)], kCodeNameWidth);
  writeFormatted(out, kHeaderLayout,
                 {std::string_view(head.title), head.variables, head.objects, std::string_view(input),
                  std::string_view(coefficient), matrixOptionName(head.sequenceOption),
                  std::string_view(dissimilarities), std::string_view(ranks), labelsFlagName(head.labels)});
}

void writeCycleHeading(RecordSink& out) { writeFormatted(out, kCycleHeadLayout, {}); }

void writeFusion(RecordSink& out, std::int32_t t, const OrdinalFusion& fusion) {
  const OrdinalFusion& f = fusion;
  if (f.defined) {
    writeFormatted(out, kFusionLayout, {t, f.first, f.second, f.firstSize, f.secondSize, f.criterion, f.ties});
  } else {
    writeFormatted(out, kUndefinedFusionLayout, {t, f.first, f.second, f.firstSize, f.secondSize});
  }
}

}  // namespace kv

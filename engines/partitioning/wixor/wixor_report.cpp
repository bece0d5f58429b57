// Layouts and items of WIXOR's report blocks.
#include "wixor_report.h"

#include "format.h"
#include "text_fields.h"
#include "wixor_coefficients.h"

namespace kv {
namespace {

// Builds the report's text by pairing each layout with a list of values in the order of its
// fields. No state is kept between calls, so the sequence is the caller's: run writes the head,
// then a line per seed, with inclusion lines under it when detail is 1.
constexpr std::string_view kTitleLayout = "99(/1X,' QUICK CLUSTERING BY PROGRAM WIXOR'//1X,A100)";
constexpr std::string_view kParameterLayout =
    "3(//' INPUT AND RUN PARAMETERS'/ ' NO. OF ROWS          =',I6/ ' NO. OF COLUMNS       =',I6/"
    " ' COEFFICIENT          =',a30/ ' RADIUS OF CLUSTERS   =',E15.6//)";
constexpr std::string_view kSeedLayout = "149(/I10,'. SEED OBJECT IS',I15)";
constexpr std::string_view kInclusionLayout = "151(15X,'OBJECT INCLUDED:',I10,2X,' DISSIMILARITY=',E20.5)";

}  // namespace

void writeWixorHead(RecordSink& out, const WixorReportHead& head) {
  writeFormatted(out, kTitleLayout, {std::string_view(head.title)});
  // The names are held 30 characters long, blank-padded, as the a30 field shows them.
  const std::string name = fixedText(wixorCoefficientName(head.code), 30);
  // The values fill I6, I6, a30 and E15.6 in that order, and name must outlive the call because
  // only a view of it is passed.
  writeFormatted(out, kParameterLayout, {head.rows, head.columns, std::string_view(name), head.radius});
  writeFileLine(out, " INPUT DATA READ FROM FILE ", head.dataFile);
  writeFileLine(out, " GROUP MEMBERSHIP VECTOR SAVED IN FILE ", head.partitionFile);
  writeFileLine(out, " DATA FOR SEED OBJECTS SAVED IN FILE ", head.selectedDataFile);
  writeFileLine(out, " SEED ID. NUMBERS SAVED AS LABELS IN ", head.selectedLabelFile);
}

void writeSeedLine(RecordSink& out, std::int32_t cluster, std::int32_t object) {
  // Both values are integers, so swapping them would compile and print the object as the cluster
  // number.
  writeFormatted(out, kSeedLayout, {cluster, object});
}

void writeInclusionLine(RecordSink& out, std::int32_t object, float dissimilarity) {
  writeFormatted(out, kInclusionLayout, {object, dissimilarity});
}

// The caller tests the limit after choosing a seed but before writing its line: with 32700, this
// block appears at seed 32701.
void writeTooManyClusters(RecordSink& out, std::int32_t limit) {
  out.writeRecord(" THE NUMBER OF CLUSTERS EXCEEDS " + std::to_string(limit));
  out.writeRecord(" INCREASE THE RADIUS AND RESTART");
}

}  // namespace kv

// Layouts and items of QYX's report blocks.
#include "qyx_report.h"

#include <vector>

#include "code_tables.h"
#include "format.h"
#include "matrix_view.h"

namespace kv {
namespace {

// Prints the results of a clustering run as text blocks, using Fortran-style layouts that begin
// with a statement label. The functions share no state: they take values already computed, put
// them into an item list and pass it with a layout to writeFormatted. Items must match the
// layout's edit descriptors in order and kind. When a list outruns its layout, the last inner
// parenthesized group repeats, which wraps long rows.
constexpr std::string_view kTitleLayout = "19(/' FUZZY C-MEANS CLUSTERING BY PROGRAM QYX'//,1X,a100/)";
// Nine descriptors for the nine items passed in writeQyxHead: four counts, the threshold, the
// fuzziness, a name, the constant and a name. A line added or moved here needs the same change
// there.
constexpr std::string_view kParameterLayout =
    "20(' INPUT AND RUN PARAMETERS'// ' NUMBER OF INDIVIDUALS  =          ',I5/"
    " ' NUMBER OF VARIABLES =             ',I5/ ' NUMBER OF CLUSTERS =              ',I5/"
    " ' MAX. NO. OF ITERATION STEPS =     ',I5/ ' ITERATION THRESHOLD =             ',F5.3/"
    " ' COEFFICIENT OF FUZZINESS =        ',F8.3/ ' STANDARDIZATION =                 ',a30/"
    " ' CONSTANT FOR STANDARDIZATION =    ',F9.3/ ' LABELS FOR INDIVIDUALS =          ',a30/)";
constexpr std::string_view kCoefficientLayout =
    "451(///'  COEFFICIENT OF OVERALL SEPARATION=',F10.5,//'  BEZDEK PARTITION COEFFICIENT=',F10.5,"
    "//'  PART. COEFF. NORMALIZED=',F10.5,//'  PARTITION ENTROPY=',F26.5,"
    "//'  NORMALIZED PARTITION ENTROPY=',F15.5/)";

}  // namespace

void writeQyxHead(RecordSink& out, const QyxReportHead& head) {
  writeFormatted(out, kTitleLayout, {std::string_view(head.title)});
  // Any non-zero labels flag uses labels; the names are those of flags 0 and 1.
  writeFormatted(out, kParameterLayout,
                 {head.objects, head.variables, head.clusters, kQyxMaximumSteps, kQyxThreshold, head.fuzziness,
                  standardizationName(head.standardization), head.constant, labelsFlagName(head.labels ? 1 : 0)});
  writeFileLine(out, " INPUT DATA READ FROM FILE ", head.dataFile);
  if (head.labels) writeFileLine(out, " LABELS READ FROM FILE ", head.labelFile);
  writeFileLine(out, " CLUSTER MEMBERSHIP WEIGHTS IN FILE ", head.membershipFile);
  out.writeRecord("");
}

void writeFuzzyStepHeading(RecordSink& out) {
  writeFormatted(out, "3333(//'  STEP      MAX. CHANGE OF WEIGHTS     SUM OF SQUARES'/)", {});
}

void writeFuzzyStepLine(RecordSink& out, std::int32_t step, const FuzzyStep& values) {
  writeFormatted(out, "251(I5,12X,F8.6,8X,E20.7)", {step, values.maximumChange, values.objective});
}

void writeCentroids(RecordSink& out, std::span<const float> centroids, std::int32_t variables,
                    std::int32_t clusters) {
  writeFormatted(out, "401(/'  ITERATIONS TERMINATED'// '  CENTROIDS OF FUZZY CLUSTERS'// '  VARIABLE'/)", {});
  const ConstColumnMajorView<float> centroid(centroids, variables, clusters);
  // One slot for the variable's number and one per cluster, refilled for each variable. With 7
  // clusters the first line holds the number and 5 values; the other 2 follow after 6X, aligned
  // because I5 and 1X also take 6 columns.
  std::vector<FormatItem> items(static_cast<std::size_t>(clusters) + 1);
  for (std::int32_t v = 0; v < variables; ++v) {
    items[0] = v + 1;
    for (Index c = 0; c < clusters; ++c) items[c + 1] = centroid(v, c);
    writeFormatted(out, "404(I5,1X,5E11.4/(6X,5E11.4))", items);
  }
}

void writeMembershipHeading(RecordSink& out) {
  writeFormatted(out, "405(//'  MEMBERSHIP WEIGHTS'//'  INDIVIDUAL'/)", {});
}

void writeMembershipLine(RecordSink& out, std::int32_t object, std::span<const float> weights,
                         const std::string* label) {
  std::vector<FormatItem> items;
  items.reserve(weights.size() + 2);
  items.emplace_back(object);
  if (label != nullptr) items.emplace_back(std::string_view(*label));
  for (const float u : weights) items.emplace_back(u);
  // The layout must follow the same label test as the items, since A8 consumes the label between
  // number and weights. With a label, 1 + 6 + 1 + 8 + 2 = 18 columns precede the weights, hence
  // 18X on the second line.
  writeFormatted(out, label != nullptr ? "499(1X,I6,1X,A8,2X,(8F7.4/18X,2F7.4))" : "407(I6,4X,(10F7.4/))", items);
}

void writeHighestWeightPartition(RecordSink& out, std::span<const std::int32_t> partition, std::int32_t clusters) {
  writeFormatted(out, "699(//' PARTITION DEFINED BY THE HIGHEST WEIGHT', ' FOR EACH INDIVIDUAL'/)", {});
  std::vector<FormatItem> items;
  for (std::int32_t c = 1; c <= clusters; ++c) {
    // Drops the previous cluster's members and leaves just the number, so an empty cluster still
    // gets its line. For partition {2, 0, 2}, cluster 2 gives the items 2, 1, 3; object 2 waits
    // for the closing list.
    items.assign(1, c);
    for (std::size_t i = 0; i < partition.size(); ++i)
      if (partition[i] == c) items.emplace_back(static_cast<std::int32_t>(i) + 1);
    writeFormatted(out, "760(/' CLUSTER',I3,':',10I4/(12X,10I4))", items);
  }
  items.clear();
  for (std::size_t i = 0; i < partition.size(); ++i)
    if (partition[i] == 0) items.emplace_back(static_cast<std::int32_t>(i) + 1);
  if (items.empty()) return;
  writeFormatted(out, "770(//' OBJECTS WITHOUT UNIQUE MAXIMUM WEIGHT'/)", {});
  writeFormatted(out, "(20I4)", items);
}

void writePartitionCoefficients(RecordSink& out, const PartitionCoefficients& c) {
  // The order follows the captions in the layout. The last value can be infinite or NaN when
  // clusters equal objects, because its divisor 1 - k/n is then 0.
  writeFormatted(out, kCoefficientLayout,
                 {c.overallSeparation, c.partitionCoefficient, c.normalizedPartitionCoefficient, c.partitionEntropy,
                  c.normalizedPartitionEntropy});
}

void writePairwiseSeparation(RecordSink& out, std::span<const float> table, std::int32_t clusters) {
  writeFormatted(out, "531(//'  PAIRWISE SEPARATION COEFFICIENTS FOR CLUSTERS'//  '  CLUSTER'//)", {});
  const ConstColumnMajorView<float> separation(table, clusters, clusters);
  std::vector<FormatItem> items(static_cast<std::size_t>(clusters) + 1);
  for (std::int32_t a = 0; a < clusters; ++a) {
    items[0] = a + 1;
    // Reads table[a * clusters + b], the diagonal included.
    for (Index b = 0; b < clusters; ++b) items[b + 1] = separation(b, a);
    writeFormatted(out, "541(I6,5F14.4/(6X,5F14.4))", items);
  }
}

}  // namespace kv

// KEFLU: hierarchical agglomerative clustering of presence-absence data by pooled entropy or
// mutual information, on the agglomeration driver with the statistics merged at every fusion and
// the pair values recomputed at the end of every pass.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "agglomeration_report.h"
#include "clustering_frame.h"
#include "code_tables.h"
#include "data_files.h"
#include "dendrogram_file.h"
#include "engine_frame.h"
#include "format.h"
#include "information_criteria.h"
#include "keflu_agglomeration.h"
#include "keflu_driver_layouts.h"
#include "keflu_tie_stop.h"
#include "memory_need.h"
#include "packed_triangle.h"
#include "parameter_checks.h"
#include "print_dendrogram.h"
#include "text_fields.h"
#include "work_files.h"

namespace kv {
namespace {

constexpr std::string_view kBanner[] = {"***   KAL-VOR PROGRAM KEFLU - ver. MARCH 00 ***",
                                        "***         HIERARCHICAL CLUSTERING         ***",
                                        "***     BY INFORMATION THEORY CRITERIA      ***"};
constexpr std::string_view kTitleLayout = "(//' CLUSTER ANALYSIS PERFORMED BY PROGRAM KEFLU'//   1X,(A60)/)";
constexpr std::string_view kInputOptionsLayout =
    "(/' INPUT OPTIONS'//' NUMBER OF VARIABLES (ROWS) =  ',I7/' NUMBER OF OBJECTS (COLS) =    ',I7/"
    "' SORTING STRATEGY =            ',A30/' SEQUENCE OF OBJECTS IN DENDROGRAM = ',A30/"
    "' TREATMENT OF TIES =           ',A30/' FUSION ALGORITHM =            ',A30/"
    "' LABELS FOR OBJECTS =          ',A30//)";
constexpr std::string_view kFusionAlgorithmNames[] = {"RECIPROCAL NEAREST NEIGHBORS", "CLOSEST PAIRS"};
constexpr std::size_t kFusionAlgorithmNameWidth = 30;

struct Parameters {
  std::int32_t p = 0;  // variables (rows) and objects (columns) as record 1 gives them
  std::int32_t n = 0;
  std::int32_t transpose = 0;
  std::int32_t criterion = 0;
  std::int32_t sequenceOption = 0;
  std::int32_t ties = 0;
  std::int32_t algorithm = 0;
  std::int32_t labelsFlag = 0;
  std::int32_t branchOrder = 0;
  std::string data, dendrogram, sequence, labels;
};

Parameters readParameters(EngineFrame& frame) {
  Channel& c = frame.openParameters();
  Parameters r;
  c.readList({&r.p, &r.n, &r.transpose});
  const std::int64_t counts = c.recordsDone();
  c.readList({&r.criterion});
  const std::int64_t criterion = c.recordsDone();
  c.readList({&r.sequenceOption, &r.ties, &r.algorithm, &r.labelsFlag, &r.branchOrder});
  const std::int64_t options = c.recordsDone();
  r.data = frame.readFileName();
  r.dendrogram = frame.readFileName();
  r.sequence = frame.readFileName();
  r.labels = frame.readFileName();

  requireParameterIn(c, counts, "transposition flag", r.transpose, 0, 1);
  if (r.transpose == 0) requireParameterAtLeast(c, counts, "number of variables (rows)", r.p, 1);
  requireParameterIn(c, criterion, "criterion", r.criterion, 1, 4);
  requireParameterIn(c, options, "sequence option", r.sequenceOption, 0, 2);
  requireParameterIn(c, options, "tie treatment code", r.ties, 0, 2);
  requireParameterIn(c, options, "fusion algorithm", r.algorithm, 0, 1);
  requireParameterIn(c, options, "labels flag", r.labelsFlag, 0, 2);
  return r;
}

// The semimatrix, the statistics, the driver's work, a data row, and the merge matrix, labels and
// text dendrogram for the columns (objects) described by the rows (variables); or the
// transposition's two copies of the data, whichever is more.
std::uint64_t memoryNeed(const PreviewedCounts& c, bool transpose) {
  const auto n = static_cast<std::uint64_t>(c.columns);
  const auto p = static_cast<std::uint64_t>(c.rows);
  const std::uint64_t packed = arrayBytes(static_cast<std::uint64_t>(packedLength(c.columns)), sizeof(float));
  constexpr std::uint64_t kPerObject = sizeof(MergeRow) + sizeof(float) + sizeof(std::string) + 2 * 90 +
                                       6 * sizeof(std::int32_t) + sizeof(float);
  std::uint64_t bytes = addBytes(packed, InformationCriteria::bytes(c.rows, c.columns));
  bytes = addBytes(bytes, agglomerationWorkBytes(c.columns, kKefluTieListDepth));
  bytes = addBytes(bytes, arrayBytes(n, kPerObject));
  if (transpose) bytes = std::max(bytes, arrayBytes(arrayBytes(p, n), 2 * sizeof(float)));
  return bytes;
}

void writeHeader(RecordSink& out, const Parameters& r, std::string_view title) {
  writeFormatted(out, kTitleLayout, {title});
  writeFormatted(out, kInputOptionsLayout,
                 {r.p, r.n, fixedText(kefluCriterionName(r.criterion), kKefluCriterionNameWidth),
                  matrixOptionName(r.sequenceOption), tieTreatmentName(r.ties),
                  fixedText(kFusionAlgorithmNames[static_cast<std::size_t>(r.algorithm)], kFusionAlgorithmNameWidth),
                  labelsFlagName(r.labelsFlag)});
  writeFileLine(out, " INPUT DATA READ FROM FILE ", r.data);
  writeFileLine(out, " DENDROGRAM MERGE MATRICES IN FILE ", r.dendrogram);
  if (r.sequenceOption == 2) writeFileLine(out, " SEQUENCE OF OBJECTS SAVED IN FILE ", r.sequence);
  if (r.labelsFlag != 0) writeFileLine(out, " LABELS READ FROM FILE ", r.labels);
}

// Order of a run: read and check the parameters, declare the files and the memory, start the
// report, read the data, the report head, agglomerate (the driver's lines), write the dendrogram
// file, draw the text dendrogram with the sequence file, create the marker last.
void run(EngineFrame& frame) {
  for (const std::string_view line : kBanner) frame.console().writeRecord(line);
  frame.console().writeRecord("");

  const Parameters r = readParameters(frame);
  frame.declareInput("data file", r.data);
  if (r.labelsFlag != 0) frame.declareInput("label file", r.labels);
  frame.declareOutput("dendrogram file", r.dendrogram);
  if (r.sequenceOption == 2) frame.declareOutput("sequence file", r.sequence);
  // A stop when the file cannot hold the values; the counts from the data file's counts record
  // when it is transposed.
  const PreviewedCounts counts = previewDataCounts(frame.dataWarnings(), r.data, frame.parameters().name(), r.p,
                                                   r.n, r.transpose == 1, false, requireTwoObjects);
  if (counts.known) {
    if (r.labelsFlag != 0) previewLabelFile(r.labels, counts.columns);
    frame.requireMemory(memoryNeed(counts, r.transpose == 1),
                        "the classification of " + std::to_string(counts.columns) + " objects");
  }
  frame.startReport();

  Channel& data = frame.channel(kDataChannel);
  std::int32_t p = r.p;
  std::int32_t n = r.n;
  const std::string title =
      openDataFile(data, r.data, r.transpose == 1, frame.console(), kWarningRowsClassified, p, n);
  requireTwoObjects(n);
  if (p < 1) throw EngineError("number of variables " + std::to_string(p) + ": there is nothing to classify by");

  InformationCriteria criteria(r.criterion, p, n);
  {
    std::vector<float> row(static_cast<std::size_t>(n));
    for (std::int32_t l = 1; l <= p; ++l) {
      readDataRow(data, row, l);
      for (std::int32_t j = 1; j <= n; ++j) criteria.setValue(l, j, row[static_cast<std::size_t>(j - 1)]);
    }
  }
  warnRowEnds(frame.dataWarnings(), data);
  closeDataFile(data);
  // Suboptimal fusion fuses the next larger value of a sweep: closest pairs only.
  Parameters shown = r;
  if (shown.ties == 2) shown.algorithm = 1;

  for (const std::string_view line : kBanner) frame.report().writeRecord(line);
  frame.report().writeRecord("");
  writeHeader(frame.console(), shown, title);
  writeHeader(frame.report(), shown, title);
  frame.console().writeRecord("");
  // Labels are read before the agglomeration, so that a short label file stops the run at once.
  std::vector<std::string> labels;
  if (r.labelsFlag != 0) labels = readLabelFile(frame.channel(kLabelChannel), r.labels, n);

  std::vector<float> d(static_cast<std::size_t>(packedLength(n)), 0.0f);
  criteria.InitialValues(d);

  const AgglomerationOptions options = kefluOptions(r.criterion, shown.ties, shown.algorithm, n, p);
  KefluCallouts callouts(criteria, d);
  const AgglomerationLayouts& layouts = measuresIncrease(r.criterion) ? kKefluIncreaseLayouts : kKefluLevelLayouts;
  MergeMatrix merge =
      agglomerateInEngine(frame, d, n, options, callouts.callouts(),
                          {layouts, kKefluTieStop, shown.algorithm == 0 ? CycleHeadings::EveryPass : CycleHeadings::Never});
  std::vector<float>().swap(d);

  WriteDendrogramFile(merge, title, frame.open(kResultFileChannel, r.dendrogram));
  frame.close(kResultFileChannel);
  DendrogramPrintOptions print;
  print.title = title;
  print.mode = 1;
  print.branchOrder = r.branchOrder;
  print.labels = labels;
  if (r.sequenceOption == 2) print.sequenceFile = &frame.open(kResultFileChannel, r.sequence);
  PrintDendrogram(merge, frame.console(), print);
  frame.close(kResultFileChannel);
  frame.writeSuccessMarker();
}

}  // namespace

}  // namespace kv

// The program: one run in the working directory; the exit status is 0 when it ended normally and
// created SUCCES.KV$.
int main() { return kv::runEngine(kv::kKefluParameterFile, kv::run); }

// DALTOS: the clustering mode on the clustering frame's steps, in DALTOS's own order (input opened,
// title read and data transposed before the report starts; one header block), and the consensus
// modes on a partition set file; both end in the global-optimization agglomeration.

#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "clustering_frame.h"
#include "code_tables.h"
#include "coefficient_dispatch.h"
#include "daltos_report.h"
#include "data_files.h"
#include "dendrogram_file.h"
#include "engine_frame.h"
#include "format.h"
#include "global_optimization.h"
#include "memory_need.h"
#include "packed_triangle.h"
#include "parameter_checks.h"
#include "partition_records.h"
#include "partition_set.h"
#include "power_of_two_scaling.h"
#include "text_fields.h"
#include "work_files.h"

namespace kv {
namespace {

constexpr std::string_view kBanner[] = {"***   KAL-VOR PROGRAM DALTOS - ver. March 00  ***",
                                        "***        HIERARCHICAL  CLUSTERING           ***",
                                        "***         BY GLOBAL OPTIMIZATION            ***"};
constexpr std::string_view kClusteringHeader =
    "(/' CLUSTERING PERFORMED BY PROGRAM DALTOS'//1X, A60//1X,'INPUT PARAMETERS'/"
    " ' NUMBER OF OBJECTS (COLS) =   ',I5/ ' NUMBER OF VARIABLES (ROWS) = ',I5/"
    " ' COEFFICIENT =                ',A30/ ' SEQUENCE OF OBJECTS IN DENDROGRAM = ',A30/"
    " ' RESOLUTION OF TIE BREAKS =   ',A30/ ' LABELS FOR OBJECTS =         ',A30/"
    " ' STANDARDIZATION OF DATA =    ',A30/ ' CONSTANT USED IN STAND. =    ',F6.3/"
    " ' DISTANCE MATRIX =            ',A30//)";
// The title has no leading blank here: its first character stands in the carriage-control column.
constexpr std::string_view kConsensusHeader =
    "(/' HIERARCHICAL CONSENSUS BY PROGRAM DALTOS'// A60//1X,'INPUT PARAMETERS'/"
    " ' NUMBER OF OBJECTS =             ',I7/ ' NUMBER OF PARTITIONS =          ',I7/"
    " ' OBJECT SEQUENCE IN DENDROGRAM = ',A30/ ' RESOLUTION OF TIES =            ',A30/"
    " ' LABELS FOR OBJECTS =            ',A30/ ' DIST. MATRIX =                  ',A30//)";

// The record of the mode, and the record of the run's parameters after it.
constexpr std::int64_t kModeRecord = 1;
constexpr std::int64_t kRunRecord = 2;
// Disagreement counts are single-precision reals, exact up to 2^24.
constexpr std::int32_t kMostPartitions = 1 << 24;

ClusteringEngineDescription daltosDescription() {
  ClusteringEngineDescription d;
  d.parameterFile = kDaltosParameterFile;
  d.banner = {kBanner[0], kBanner[1], kBanner[2]};
  d.bannerBlankLines = 1;
  d.saveRule = SaveRule::OptionTwoComputedOnly;
  return d;
}

void writeBanner(RecordSink& out) {
  for (const std::string_view line : kBanner) out.writeRecord(line);
  out.writeRecord("");
}

// A run of either mode as the header, the file lines and the end of the run use it. In the
// consensus modes files.input is the partition file.
struct DaltosRun {
  ClusteringRun run;
  std::int32_t ties = 0;  // DALTOS's own code: 0 single-link resolution, 1 suboptimal fusion
  // Consensus modes.
  bool consensus = false;
  PartitionSetForm form = PartitionSetForm::ClassNumbers;
  std::int32_t objects = 0;
  std::int32_t partitions = 0;
  std::string title;
};

// The tie code as the reports print it: the common tie treatment one higher.
std::string_view tieName(std::int32_t ties) { return tieTreatmentName(ties + 1); }

// The file lines of both modes, then an empty line. The semimatrix line follows the save option,
// also when a semimatrix read is not written again.
void writeFileLines(RecordSink& out, const ClusteringRun& run) {
  writeFileLine(out, " INPUT DATA READ FROM FILE ", run.files.input);
  if (run.saveOption == 2) writeFileLine(out, " OUTPUT MATRIX IS WRITTEN TO FILE ", run.files.semimatrix);
  writeFileLine(out, " DENDROGRAM DATA ARE WRITTEN IN FILE ", run.files.dendrogram);
  if (run.sequenceOption == 2) writeFileLine(out, " SEQUENCE OF OBJECTS SAVED IN FILE", run.files.sequence);
  if (run.labelsFlag != 0) writeFileLine(out, " LABELS READ FROM FILE ", run.files.labels);
  writeListDirected(out, std::span<const FormatItem>{});
}

void writeHeader(RecordSink& out, const DaltosRun& d, std::string_view title) {
  const ClusteringRun& r = d.run;
  if (d.consensus) {
    writeFormatted(out, kConsensusHeader,
                   {title, d.objects, d.partitions, matrixOptionName(r.sequenceOption), tieName(d.ties),
                    labelsFlagName(r.labelsFlag), matrixOptionName(r.saveOption)});
  } else {
    writeFormatted(out, kClusteringHeader,
                   {title, r.ncol, r.nrow, coefficientName(r.code), matrixOptionName(r.sequenceOption), tieName(d.ties),
                    labelsFlagName(r.labelsFlag), standardizationName(r.standardization), r.constant,
                    matrixOptionName(r.saveOption)});
  }
}

// The agglomeration's work beside the semimatrix: the pair criteria, the class-pair sums and the
// heaps of candidates by size product (each pair once, and as many entries again that a fusion
// outdated before the heap is compacted), and per object the sizes, the membership, the tie
// bookkeeping, the active classes, the largest sums and the heaps found for each size.
std::uint64_t agglomerationBytes(std::int32_t n) {
  const auto pairs = static_cast<std::uint64_t>(packedLength(n));
  constexpr std::uint64_t kHeapEntry = sizeof(double) + 2 * sizeof(std::int32_t);
  return addBytes(arrayBytes(pairs, sizeof(float) + sizeof(double) + 2 * kHeapEntry),
                  arrayBytes(static_cast<std::uint64_t>(n) + 1, 8 * sizeof(std::int32_t) + sizeof(double) + 3 * sizeof(void*)));
}

// The agglomeration on the semimatrix of n objects (freed afterwards), its lines to the report
// and the window; then the dendrogram file, the text dendrogram (one column narrower a line) with
// the sequence file, and the success marker once every file is closed. Array: std::vector<float> or
// LargeFloatArray.
template <class Array>
void agglomerateAndFinish(EngineFrame& frame, const DaltosRun& d, Array& values, std::int32_t n,
                          std::string_view title, std::span<const std::string> labels) {
  DaltosOptions options;
  options.tieCode = d.ties;
  options.consensus = d.consensus;
  options.partitionCount = d.partitions;
  MergeMatrix merge;
  // The criteria are ratios of means, the same for the values times any power of two; T, the sum
  // of every value, must stay a float. The means the report shows are brought back.
  const int e = d.consensus ? 0
                            : powerOfTwoScaleExponent(values, {1, static_cast<double>(packedLength(n)), 1});
  scaleByPowerOfTwo(values, e);
  DaltosResult result = GlobalOptimizationAgglomeration(values, n, options, merge);
  if (e != 0) {
    for (DaltosStep& s : result.steps) {
      s.withinMean = std::ldexp(s.withinMean, -e);
      s.betweenMean = std::ldexp(s.betweenMean, -e);
    }
  }
  std::span<const DaltosStep> steps = result.steps;
  if (isStop(result.end)) {
    // A stop's texts are the last entry of the account: they end the report and the run.
    const std::size_t head = steps.empty() ? 0 : steps.size() - 1;
    writeAgglomerationSteps(steps.first(head), frame.both(), frame.console(), frame.report());
    frame.stopWithBlock([&frame, stop = steps.subspan(head)](RecordSink& both) {
      writeAgglomerationSteps(stop, both, frame.console(), frame.report());
    });
  }
  writeAgglomerationSteps(steps, frame.both(), frame.console(), frame.report());
  Array().swap(values);

  const ClusteringRun& run = d.run;
  WriteDendrogramFile(merge, title, frame.open(kResultFileChannel, run.files.dendrogram));
  frame.close(kResultFileChannel);
  printClusteringDendrogram(frame, merge, run, title, labels, 2);
  frame.writeSuccessMarker();
}

// ---- clustering mode ----

// Record 2 (eleven values), then the mixed-data record for codes 41 and 42, then the five names.
DaltosRun readClusteringParameters(EngineFrame& frame) {
  Channel& p = frame.parameters();
  DaltosRun d;
  ClusteringRun& run = d.run;
  p.readList({&run.code, &run.nrow, &run.ncol, &run.sequenceOption, &run.standardization, &run.saveOption, &d.ties,
              &run.labelsFlag, &run.constant, &run.transpose, &run.branchOrder});
  run.countsRecord = run.codeRecord = run.optionsRecord = p.recordsDone();
  readCoefficientParameters(p, run);
  run.files = readClusteringFileNames(frame);
  checkClusteringRun(p, run);
  requireParameterIn(p, run.optionsRecord, "tie code", d.ties, 0, 1);
  return d;
}

void runClustering(EngineFrame& frame, const DaltosRun& d) {
  static const ClusteringEngineDescription kDescription = daltosDescription();
  const ClusteringRun& run = d.run;
  declareClusteringFiles(frame, kDescription, run);
  const PreviewedCounts counts = previewClusteringInput(frame, run);
  if (counts.known) requireClusteringMemory(frame, run, counts, agglomerationBytes(counts.columns));
  if (counts.known && run.labelsFlag != 0) previewLabelFile(run.files.labels, counts.columns);

  // The input is opened, its title read and the data transposed while the parameter file is
  // still intact; the header goes to the window before the report starts.
  Channel& data = frame.channel(kDataChannel);
  std::int32_t nrow = run.nrow;
  std::int32_t n = run.ncol;
  const std::string title = openDataFile(data, run.files.input, run.transpose == 1, frame.console(),
                                         kWarningRowsClassified, nrow, n);
  requireTwoObjects(n);
  writeHeader(frame.console(), d, title);
  frame.startReport();
  writeBanner(frame.report());
  writeHeader(frame.report(), d, title);
  writeFileLines(frame.console(), run);
  writeFileLines(frame.report(), run);
  // Labels are read before the long steps, so that a short label file stops the run at once.
  std::vector<std::string> labels;
  if (run.labelsFlag != 0) labels = readLabelFile(frame.channel(kLabelChannel), run.files.labels, n);

  LargeFloatArray values =
      clusteringSemimatrix(frame, data, run, nrow, n, title, savesSemimatrix(kDescription, run));
  // A value that is no number would make T, and with it every criterion, no number.
  requireFiniteDissimilarities(values, n, kCannotBeClassified);
  agglomerateAndFinish(frame, d, values, n, title, labels);
}

// ---- consensus modes ----

// Record 2 (six values), the title (record 3), then the partition file, a record not used, the
// dendrogram, sequence, semimatrix and label files.
DaltosRun readConsensusParameters(EngineFrame& frame, std::int32_t mode) {
  Channel& p = frame.parameters();
  DaltosRun d;
  d.consensus = true;
  d.form = mode == 1 ? PartitionSetForm::ClassNumbers : PartitionSetForm::ClassLists;
  ClusteringRun& run = d.run;
  p.readList({&d.objects, &d.partitions, &run.sequenceOption, &d.ties, &run.saveOption, &run.labelsFlag});
  d.title = p.readText(kTitleLength);
  run.files.input = frame.readFileName();
  frame.readFileName();
  run.files.dendrogram = frame.readFileName();
  run.files.sequence = frame.readFileName();
  run.files.semimatrix = frame.readFileName();
  run.files.labels = frame.readFileName();

  requireParameterAtLeast(p, kRunRecord, "number of objects", d.objects, 2);
  requireParameterIn(p, kRunRecord, "number of partitions", d.partitions, 0, kMostPartitions);
  requireParameterIn(p, kRunRecord, "sequence option", run.sequenceOption, 0, 2);
  requireParameterIn(p, kRunRecord, "tie code", d.ties, 0, 1);
  requireParameterIn(p, kRunRecord, "save option", run.saveOption, 0, 2);
  requireParameterIn(p, kRunRecord, "labels flag", run.labelsFlag, 0, 2);
  return d;
}

// The partition set file read whole and turned into disagreement counts, before the report
// starts: a file that breaks a block's rules stops the run with the parameter file intact.
std::vector<float> readPartitionSet(EngineFrame& frame, const DaltosRun& d) {
  const std::string& name = d.run.files.input;
  Channel& in = frame.open(kDataChannel, name);
  checkCountFitsFile(in, partitionSetValues(d.form, d.objects, d.partitions), "partition values");
  ClusteringRun asMatrix;
  asMatrix.code = kCodeSemimatrixRead;
  const std::uint64_t bytes = addBytes(clusteringMemoryNeed(asMatrix, {0, d.objects, true}, agglomerationBytes(d.objects)),
                                       static_cast<std::uint64_t>(in.sizeInBytes()));
  frame.requireMemory(bytes, "the consensus of " + std::to_string(d.partitions) + " partitions of " +
                                 std::to_string(d.objects) + " objects");
  std::vector<float> values = readOnChannel(
      in, [&](std::string_view text) { return readConsensusSemimatrix(text, d.form, d.objects, d.partitions); });
  frame.close(kDataChannel);
  return values;
}

void runConsensus(EngineFrame& frame, const DaltosRun& d) {
  const ClusteringRun& run = d.run;
  frame.declareInput("partition file", run.files.input);
  if (run.labelsFlag != 0) frame.declareInput("label file", run.files.labels);
  frame.declareOutput("dendrogram file", run.files.dendrogram);
  if (run.sequenceOption == 2) frame.declareOutput("sequence file", run.files.sequence);
  if (run.saveOption == 2) frame.declareOutput("matrix file", run.files.semimatrix);

  writeHeader(frame.console(), d, d.title);
  std::vector<float> values = readPartitionSet(frame, d);
  if (run.labelsFlag != 0) previewLabelFile(run.files.labels, d.objects);
  frame.startReport();
  writeBanner(frame.report());
  writeHeader(frame.report(), d, d.title);
  writeFileLines(frame.console(), run);
  writeFileLines(frame.report(), run);
  std::vector<std::string> labels;
  if (run.labelsFlag != 0) labels = readLabelFile(frame.channel(kLabelChannel), run.files.labels, d.objects);
  // Saved and closed here, so that the marker finds every file complete.
  if (run.saveOption == 2) {
    writeBareSemimatrix(frame.open(kMatrixFileChannel, run.files.semimatrix), values);
    frame.close(kMatrixFileChannel);
  }
  agglomerateAndFinish(frame, d, values, d.objects, d.title, labels);
}

// Order of a run: the mode read, then the clustering mode or a consensus mode, each reading and
// checking its parameters, declaring its files and memory, reading its input, starting the
// report and ending in the agglomeration, its files and the marker.
void run(EngineFrame& frame) {
  writeBanner(frame.console());
  Channel& p = frame.openParameters();
  std::int32_t mode = 0;
  p.readList({&mode});
  requireParameterAtLeast(p, kModeRecord, "mode", mode, 0);
  if (mode == 0) {
    runClustering(frame, readClusteringParameters(frame));
  } else {
    // The consensus modes read no branch order: the text dendrogram keeps the recorded order.
    runConsensus(frame, readConsensusParameters(frame, mode));
  }
}

}  // namespace

}  // namespace kv

// The program: one run in the working directory; the exit status is 0 when it ended normally and
// created SUCCES.KV$.
int main() { return kv::runEngine(kv::kDaltosParameterFile, kv::run); }

// The run frame of the clustering engines.
#include "clustering_frame.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "code_tables.h"
#include "coefficient_dispatch.h"
#include "dendrogram_file.h"
#include "engine_error.h"
#include "engine_frame.h"
#include "format.h"
#include "memory_need.h"
#include "packed_triangle.h"
#include "parameter_checks.h"
#include "print_dendrogram.h"
#include "resemblance.h"

namespace kv {

// Takes a clustering engine from its parameter file to its success marker, with runClusteringFrame
// calling the other functions in turn and the engine's virtual steps between them. A ClusteringRun
// carries the parameters and file names through all of it. Checks on parameters, files, counts and
// memory come before the report starts, so a bad run stops early. After that the semimatrix is one
// array handed from step to step: filled, saved, changed by the engine, checked for finite values,
// then clustered in place. The merge matrix that results feeds the dendrogram file first and the
// text dendrogram last.
ClusteringFileNames ClusteringEngine::readFileNames(EngineFrame& frame) { return readClusteringFileNames(frame); }

ClusteringFileNames readClusteringFileNames(EngineFrame& frame) {
  ClusteringFileNames names;
  // Each call takes the next name from the parameter file, so these assignments must keep this
  // order. All five are read even when the options leave a file unused.
  names.input = frame.readFileName();
  names.dendrogram = frame.readFileName();
  names.sequence = frame.readFileName();
  names.labels = frame.readFileName();
  names.semimatrix = frame.readFileName();
  return names;
}

void checkClusteringRun(const Channel& p, const ClusteringRun& run) {
  requireNonOrdinalCoefficient(p, run.codeRecord, run.code, "the classification programs");
  requireCoefficientCounts(p, run.countsRecord, run, run.nrow);
  // The four options below share one record, so their messages all point to it. The engine must
  // have noted the record numbers in the run before this check.
  const std::int64_t r = run.optionsRecord;
  requireParameterIn(p, r, "sequence option", run.sequenceOption, 0, 2);
  requireParameterIn(p, r, "standardization code", run.standardization, 0, 6);
  requireParameterIn(p, r, "save option", run.saveOption, 0, 2);
  requireParameterIn(p, r, "labels flag", run.labelsFlag, 0, 2);
  requireMixedRecord(p, run);
}

void declareClusteringFiles(EngineFrame& frame, const ClusteringEngineDescription& description,
                            const ClusteringRun& run) {
  frame.declareInput(run.code == kCodeSemimatrixRead ? "semimatrix file" : "data file", run.files.input);
  if (run.labelsFlag != 0) frame.declareInput("label file", run.files.labels);
  frame.declareOutput(description.dendrogramFileRole, run.files.dendrogram);
  if (run.sequenceOption == 2) frame.declareOutput("sequence file", run.files.sequence);
  // Asks the same rule that later decides the writing, so the matrix file is declared exactly when
  // it will be written.
  if (savesSemimatrix(description, run)) frame.declareOutput("matrix file", run.files.semimatrix);
}

PreviewedCounts previewClusteringInput(EngineFrame& frame, const ClusteringRun& run) {
  // The counts go in as the parameter file gives them, with the transposition flag beside them.
  // requireTwoObjects is handed over as the test of the object count.
  return previewDataCounts(frame.dataWarnings(), run.files.input, frame.parameters().name(), run.nrow, run.ncol,
                           run.transpose == 1, run.code == kCodeSemimatrixRead, requireTwoObjects);
}

void requireClusteringMemory(EngineFrame& frame, const ClusteringRun& run, const PreviewedCounts& counts,
                             std::uint64_t engineBytes) {
  // After the preview the rows are the variables, whether or not the data are transposed, so the
  // mixed-data characters are compared with counts.rows and not with run.nrow.
  requireMixedCharactersFit(frame.parameters(), run, counts.rows);
  frame.requireMemory(clusteringMemoryNeed(run, counts, engineBytes),
                      "the classification of " + std::to_string(counts.columns) + " objects");
}

std::uint64_t clusteringMemoryNeed(const ClusteringRun& run, const PreviewedCounts& counts,
                                   std::uint64_t engineBytes) {
  const auto n = static_cast<std::uint64_t>(counts.columns);
  const std::uint64_t packed = arrayBytes(static_cast<std::uint64_t>(packedLength(counts.columns)), sizeof(float));
  // Per object: a merge row and level, a label, and the text dendrogram's two lines of at most
  // 90 columns with its order vectors.
  constexpr std::uint64_t kPerObject = sizeof(MergeRow) + sizeof(float) + sizeof(std::string) + 2 * 90 +
                                       6 * sizeof(std::int32_t);
  // Besides the merge row, level and label, each object counts 2 * 90 + 6 * 4 = 204 bytes for the
  // text dendrogram, which makes 204,000 bytes for 1000 objects.
  const std::uint64_t clustering = addBytes(engineBytes, arrayBytes(n, kPerObject));
  // Only the larger of the two phases is added, because the producer's work arrays and the
  // clustering's arrays are not held together. The packed values are alive in both and count in
  // full.
  return addBytes(packed,
                  std::max(coefficientWorkBytes(run.code, run.transpose == 1, counts.rows, counts.columns), clustering));
}

void writeClusteringFileLines(RecordSink& out, const ClusteringEngineDescription& description,
                              const ClusteringRun& run) {
  writeFileLine(out, description.dendrogramFileLine, run.files.dendrogram);
  if (run.sequenceOption == 2) writeFileLine(out, description.sequenceFileLine, run.files.sequence);
  if (run.saveOption == 2) writeFileLine(out, description.semimatrixFileLine, run.files.semimatrix);
  if (run.labelsFlag != 0) writeFileLine(out, description.labelsFileLine, run.files.labels);
  writeListDirected(out, std::span<const FormatItem>{});
}

void requireTwoObjects(std::int32_t n) {
  if (n < 2) {
    throw EngineError("number of objects " + std::to_string(n) +
                      ": a classification needs at least two objects");
  }
}

bool savesSemimatrix(const ClusteringEngineDescription& description, const ClusteringRun& run) {
  // Save option 1 writes the file only under AnyOptionAnyCode; the other two rules ask for option
  // 2 and differ in whether a semimatrix that was read is written again.
  switch (description.saveRule) {
    case SaveRule::OptionTwoComputedOnly:
      return run.saveOption == 2 && run.code != kCodeSemimatrixRead;
    case SaveRule::AnyOptionAnyCode:
      return run.saveOption != 0;
    case SaveRule::OptionTwoAnyCode:
      return run.saveOption == 2 && run.code >= kCodeSemimatrixRead;
  }
  // Reached only when saveRule holds none of the three enumerators.
  return false;
}

LargeFloatArray clusteringSemimatrix(EngineFrame& frame, Channel& data, const ClusteringRun& run,
                                     std::int32_t nrow, std::int32_t n, std::string_view title, bool save) {
  LargeFloatArray d = obtainDissimilarities<LargeFloatArray>(frame, data, run.request(nrow, n));
  if (run.code == kCodeSemimatrixRead) closeDataFile(data);
  if (save) {
    // Written before the engine's prepare step, so the file holds the values as read or computed,
    // not as the engine changes them for clustering.
    writeSemimatrixFile(frame.open(kMatrixFileChannel, run.files.semimatrix), " Matrix from ", title, n, d);
    frame.close(kMatrixFileChannel);
  }
  return d;
}

void printClusteringDendrogram(EngineFrame& frame, MergeMatrix& merge, const ClusteringRun& run,
                               std::string_view title, std::span<const std::string> labels, std::int32_t mode) {
  DendrogramPrintOptions print;
  print.title = title;
  print.mode = mode;
  print.branchOrder = run.branchOrder;
  print.labels = labels;
  // Uses the same channel as the dendrogram file, which therefore has to be closed before this
  // function is called.
  if (run.sequenceOption == 2) print.sequenceFile = &frame.open(kResultFileChannel, run.files.sequence);
  PrintDendrogram(merge, frame.console(), print);
  frame.close(kResultFileChannel);
}

void runClusteringFrame(EngineFrame& frame, const ClusteringEngineDescription& description,
                        ClusteringEngine& engine) {
  const auto bannerTo = [&description](RecordSink& out) {
    for (const std::string_view line : description.banner) out.writeRecord(line);
    for (std::int32_t b = 0; b < description.bannerBlankLines; ++b) out.writeRecord("");
  };
  bannerTo(frame.console());

  // The engine reads its records first and the file names follow from the same parameter file, so
  // these two calls cannot change places.
  ClusteringRun run = engine.readParameters(frame.openParameters());
  run.files = engine.readFileNames(frame);
  checkClusteringRun(frame.parameters(), run);
  declareClusteringFiles(frame, description, run);
  engine.declareFiles(frame, run);
  const PreviewedCounts counts = previewClusteringInput(frame, run);
  // Unknown counts skip both this check and the label preview; the object count is then tested
  // only once the data file is open.
  if (counts.known) requireClusteringMemory(frame, run, counts, engine.memoryNeed(counts.columns));
  if (counts.known && run.labelsFlag != 0) previewLabelFile(run.files.labels, counts.columns);
  frame.startReport();

  Channel& data = frame.channel(kDataChannel);
  // Working copies for openDataFile, which may transpose the data. The run keeps the counts of the
  // parameter file for the report.
  std::int32_t nrow = run.nrow;
  std::int32_t n = run.ncol;
  const std::string title = openDataFile(data, run.files.input, run.transpose == 1, frame.console(),
                                         description.transposeWarning, nrow, n);
  requireTwoObjects(n);

  bannerTo(frame.report());
  writeFormatted(frame.both(), description.titleLayout, {std::string_view(title)});
  for (RecordSink* out : {&frame.console(), &frame.report()}) {
    engine.writeInputOptions(*out, run);
    writeClusteringFileLines(*out, description, run);
  }
  const bool read = run.code == kCodeSemimatrixRead;
  writeFileLine(frame.both(), read ? description.semimatrixReadLine : description.rawDataLine, run.files.input);
  // Labels are read before the long steps, so that a short label file stops the run at once.
  std::vector<std::string> labels;
  if (run.labelsFlag != 0) labels = readLabelFile(frame.channel(kLabelChannel), run.files.labels, n);

  LargeFloatArray d = clusteringSemimatrix(frame, data, run, nrow, n, title, savesSemimatrix(description, run));
  // The finite check comes after prepare, so it also catches values that the engine's own changes
  // pushed out of the float range.
  engine.prepare(d, n);
  requireFiniteDissimilarities(d, n, kCannotBeClassified);

  MergeMatrix merge = engine.cluster(frame, d, n);
  // Rewrites the labels in merge, so the engine's end steps and the text dendrogram below work on
  // the rewritten hierarchy. Moving either above this line would give them other labels.
  WriteDendrogramFile(merge, title, frame.open(kResultFileChannel, run.files.dendrogram));
  frame.close(kResultFileChannel);
  engine.afterDendrogram(frame, merge, d);

  printClusteringDendrogram(frame, merge, run, title, labels, 1);
  // Last on purpose: a stop thrown by any step above leaves the run without its marker.
  frame.writeSuccessMarker();
}

int runClusteringEngine(const ClusteringEngineDescription& description, ClusteringEngine& engine) {
  return runEngine(description.parameterFile,
                   [&description, &engine](EngineFrame& f) { runClusteringFrame(f, description, engine); });
}

}  // namespace kv

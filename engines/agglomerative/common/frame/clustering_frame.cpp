// The run frame of the clustering engines.
#include "clustering_frame.h"

#include <cmath>
#include <string>
#include <vector>

#include "code_tables.h"
#include "coefficient_dispatch.h"
#include "dendrogram_file.h"
#include "engine_error.h"
#include "engine_frame.h"
#include "format.h"
#include "print_dendrogram.h"
#include "resemblance.h"
#include "text_fields.h"

namespace kv {
namespace {

std::string valueText(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  return listDirectedRecord({v}).substr(1);
}

CoefficientRequest coefficientRequest(const ClusteringRun& run, std::int32_t nrow, std::int32_t n) {
  CoefficientRequest request;
  request.code = run.code;
  request.standardization = run.standardization;
  request.constant = run.constant;
  request.nrow = nrow;
  request.ncol = n;
  request.mixed = run.mixed;
  return request;
}

}  // namespace

ClusteringFileNames readClusteringFileNames(EngineFrame& frame) {
  ClusteringFileNames names;
  names.input = frame.readFileName();
  names.dendrogram = frame.readFileName();
  names.sequence = frame.readFileName();
  names.labels = frame.readFileName();
  names.semimatrix = frame.readFileName();
  return names;
}

void checkClusteringRun(const ClusteringRun& run) {
  matrixOptionName(run.sequenceOption);
  matrixOptionName(run.saveOption);
  labelsFlagName(run.labelsFlag);
  coefficientName(run.code);
  if (findCoefficient(run.code)->family == CoefficientFamily::Ordinal) {
    throw EngineError("coefficient code " + std::to_string(run.code) +
                      " is not offered by the classification programs");
  }
  standardizationName(run.standardization);
}

std::string reportFileName(std::string_view name) {
  std::string s(name);
  if (s.size() < kTitleLength) s.resize(kTitleLength, ' ');
  return s;
}

void writeClusteringFileLines(RecordSink& out, const ClusteringEngineDescription& description,
                              const ClusteringRun& run) {
  const auto line = [&out](std::string_view caption, std::string_view name) {
    const std::string padded = reportFileName(name);
    writeListDirected(out, {caption, std::string_view(padded)});
  };
  line(description.dendrogramFileLine, run.files.dendrogram);
  if (run.sequenceOption == 2) line(description.sequenceFileLine, run.files.sequence);
  if (run.saveOption == 2) line(description.semimatrixFileLine, run.files.semimatrix);
  if (run.labelsFlag != 0) line(description.labelsFileLine, run.files.labels);
  writeListDirected(out, std::span<const FormatItem>{});
}

void requireTwoObjects(std::int32_t n) {
  if (n < 2) {
    throw EngineError("number of objects " + std::to_string(n) +
                      ": a classification needs at least two objects");
  }
}

void requireFiniteValues(std::span<const float> semimatrix, std::int32_t n) {
  const UndefinedPairs undefined = findUndefinedPairs(semimatrix, n);
  if (undefined.count == 0) return;
  throw EngineError("the dissimilarity of objects " + std::to_string(undefined.first) + " and " +
                    std::to_string(undefined.second) + " is " + valueText(undefined.firstValue) +
                    " (" + std::to_string(undefined.count) +
                    (undefined.count == 1 ? " pair" : " pairs") +
                    " without a finite value): the objects cannot be classified");
}

bool savesSemimatrix(const ClusteringEngineDescription& description, const ClusteringRun& run) {
  switch (description.saveRule) {
    case SaveRule::OptionTwoComputedOnly:
      return run.saveOption == 2 && run.code != kCodeSemimatrixRead;
    case SaveRule::AnyOptionAnyCode:
      return run.saveOption != 0;
  }
  return false;
}

void runClusteringFrame(EngineFrame& frame, const ClusteringEngineDescription& description,
                        ClusteringEngine& engine) {
  const auto bannerTo = [&description](RecordSink& out) {
    for (const std::string_view line : description.banner) out.writeRecord(line);
    for (std::int32_t b = 0; b < description.bannerBlankLines; ++b) out.writeRecord("");
  };
  bannerTo(frame.console());

  ClusteringRun run = engine.readParameters(frame.openParameters());
  run.files = readClusteringFileNames(frame);
  checkClusteringRun(run);
  frame.startReport();

  Channel& data = frame.channel(kDataChannel);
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
  const std::string input = reportFileName(run.files.input);
  writeListDirected(frame.both(), {read ? description.semimatrixReadLine : description.rawDataLine,
                                   std::string_view(input)});
  // Labels are read before the long steps, so that a short label file stops the run at once.
  std::vector<std::string> labels;
  if (run.labelsFlag != 0) labels = readLabelFile(frame.channel(kLabelChannel), run.files.labels, n);

  std::vector<float> d = obtainDissimilarities(frame, data, coefficientRequest(run, nrow, n));
  if (read) closeDataFile(data);
  if (savesSemimatrix(description, run)) {
    writeSemimatrixFile(frame.open(kMatrixFileChannel, run.files.semimatrix), " Matrix from ", title,
                        n, d);
    frame.close(kMatrixFileChannel);
  }
  engine.prepare(d, n);
  requireFiniteValues(d, n);

  MergeMatrix merge = engine.cluster(frame, d, n);
  WriteDendrogramFile(merge, title, frame.open(kResultFileChannel, run.files.dendrogram));
  frame.close(kResultFileChannel);
  engine.afterDendrogram(frame, merge);

  DendrogramPrintOptions print;
  print.title = title;
  print.mode = 1;
  print.branchOrder = run.branchOrder;
  print.labels = labels;
  if (run.sequenceOption == 2) print.sequenceFile = &frame.open(kResultFileChannel, run.files.sequence);
  PrintDendrogram(merge, frame.console(), print);
  frame.close(kResultFileChannel);
  frame.writeSuccessMarker();
}

}  // namespace kv

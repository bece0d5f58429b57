// DORPE: monothetic divisive clustering of presence-absence data, report, tree and sequence files.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "channel.h"
#include "code_tables.h"
#include "data_files.h"
#include "dorpe_report.h"
#include "engine_frame.h"
#include "format.h"
#include "monothetic_division.h"
#include "parameter_checks.h"
#include "presence_sets.h"
#include "print_dendrogram.h"
#include "text_fields.h"
#include "tree_file.h"
#include "work_files.h"

namespace kv {

namespace {

constexpr const char* kParameterFile = kDorpeParameterFile;

struct Parameters {
  std::int64_t countsRecord = 1;   // record 1 as read
  std::int64_t optionsRecord = 2;  // record 2
  std::int32_t variables = 0;  // rows of the data file
  std::int32_t objects = 0;    // columns
  std::int32_t transpose = 0;
  std::int32_t minimumSize = 0;
  std::int32_t sequenceOption = 0;
  std::int32_t variableLabels = 0;
  std::int32_t objectLabels = 0;
  std::int32_t algorithm = 0;
  std::int32_t branchOrder = 0;
  std::string dataFile, treeFile, sequenceFile, variableLabelFile, objectLabelFile;
};

// Every value of records 1 and 2 within what the engine defines, before the report starts: the
// name tables are indexed by the options and flags. The counts only where they size the run (a
// transposition takes them from the data file). The branch order is not checked: every value
// has a meaning for the dendrogram printer.
void checkParameters(const Channel& p, const Parameters& q) {
  const std::int64_t r1 = q.countsRecord;
  const std::int64_t r2 = q.optionsRecord;
  requireParameterIn(p, r1, "transposition flag", q.transpose, 0, 1);
  if (q.transpose == 0) {
    requireParameterAtLeast(p, r1, "number of variables (rows)", q.variables, 1);
    requireParameterAtLeast(p, r1, "number of objects (columns)", q.objects, 1);
  }
  requireParameterIn(p, r2, "sequence option", q.sequenceOption, 0, 2);
  requireParameterAtLeast(p, r2, "variable labels flag", q.variableLabels, 0);
  requireParameterAtLeast(p, r2, "object labels flag", q.objectLabels, 0);
  requireParameterIn(p, r2, "division algorithm", q.algorithm, 1, 2);
}

Parameters readParameters(EngineFrame& f) {
  Channel& p = f.openParameters();
  Parameters q;
  p.readList({&q.variables, &q.objects, &q.transpose});
  q.countsRecord = p.recordsDone();
  p.readList({&q.minimumSize, &q.sequenceOption, &q.variableLabels, &q.objectLabels, &q.algorithm, &q.branchOrder});
  q.optionsRecord = p.recordsDone();
  checkParameters(p, q);
  // A size below 1 is shown as 1 (and acts as 2); a label flag of 1 or more means labels are used.
  q.minimumSize = std::max(q.minimumSize, 1);
  q.variableLabels = std::min(q.variableLabels, 1);
  q.objectLabels = std::min(q.objectLabels, 1);
  q.dataFile = f.readFileName();
  q.treeFile = f.readFileName();
  q.sequenceFile = f.readFileName();
  q.variableLabelFile = f.readFileName();
  q.objectLabelFile = f.readFileName();
  return q;
}

// The largest arrays alive at once, for the columns (objects) described by the rows (variables):
// the presence bits and their copy masked by the cluster, the
// lacking parts of at most 100 divisions as bits, a few integers per object (the parts and lists
// of one pass, the tree records, the merge matrix, the dendrogram's order), the text
// dendrogram's chart (two rows of up to 90 characters per object), a data row, and the labels. A
// transposition's matrix of reals is gone before these exist.
std::uint64_t memoryNeed(const Parameters& q, const PreviewedCounts& c) {
  const auto p = static_cast<std::uint64_t>(c.rows);
  const auto n = static_cast<std::uint64_t>(c.columns);
  const std::uint64_t rowBytes = arrayBytes((n + 63) / 64, sizeof(std::uint64_t));
  const std::uint64_t bits = arrayBytes(arrayBytes(p, rowBytes), 2);
  const std::uint64_t parts = arrayBytes(rowBytes, kMaxDivisions + 3);
  const std::uint64_t perObject = arrayBytes(n, 24 * sizeof(std::int32_t) + 2 * 90);
  const std::uint64_t labels = addBytes(q.variableLabels != 0 ? arrayBytes(p, 40) : 0, q.objectLabels != 0 ? arrayBytes(n, 40) : 0);
  const std::uint64_t transposition = q.transpose == 1 ? arrayBytes(arrayBytes(p, n), sizeof(float)) : 0;
  return std::max(addBytes(addBytes(bits, parts), addBytes(perObject, labels)), transposition);
}

// The presence matrix: one free-format read of n reals per variable (a row may run over several
// lines); a value above 0 is a presence, and one that is not a finite number stops the run.
PresenceBits readPresence(Channel& data, std::int32_t p, std::int32_t n) {
  PresenceBits presence(p, n);
  std::vector<float> row(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < p; ++i) {
    readDataRow(data, row, i + 1);
    for (std::int32_t j = 0; j < n; ++j) {
      if (row[static_cast<std::size_t>(j)] > 0.0f) presence.set(i, j);
    }
  }
  return presence;
}

// Order of a run: read and check the parameters, declare the files and the memory, start the
// report, read the data, divide (one report block per pass), write the tree file, read it back
// for the text dendrogram and the sequence file, create the marker last.
void run(EngineFrame& f) {
  f.banner({kDorpeBanner[0], kDorpeBanner[1], kDorpeBanner[2]});
  const Parameters q = readParameters(f);
  f.declareInput("data file", q.dataFile);
  if (q.variableLabels != 0) f.declareInput("variable label file", q.variableLabelFile);
  if (q.objectLabels != 0) f.declareInput("object label file", q.objectLabelFile);
  f.declareOutput("tree file", q.treeFile);
  if (q.sequenceOption == 2) f.declareOutput("sequence file", q.sequenceFile);
  const PreviewedCounts counts =
      previewDataCounts(f.dataWarnings(), q.dataFile, kParameterFile, q.variables, q.objects, q.transpose == 1);
  if (counts.known) {
    f.requireMemory(memoryNeed(q, counts), "the divisions of " + std::to_string(counts.columns) + " objects by " +
                                               std::to_string(counts.rows) + " variables");
    if (q.variableLabels != 0) previewLabelFile(q.variableLabelFile, counts.rows);
    if (q.objectLabels != 0) previewLabelFile(q.objectLabelFile, counts.columns);
  }
  f.startReport();

  std::int32_t p = q.variables;
  std::int32_t n = q.objects;
  Channel& data = f.channel(kDataChannel);
  DorpeReportHead head;
  head.title = openDataFile(data, q.dataFile, q.transpose == 1, f.console(), kWarningRowsClassified, p, n);
  std::vector<std::string> variableLabels(static_cast<std::size_t>(p), std::string(kLabelLength, ' '));
  if (q.variableLabels != 0) variableLabels = readLabelFile(f.channel(kLabelChannel), q.variableLabelFile, p);
  std::vector<std::string> objectLabels;
  if (q.objectLabels != 0) objectLabels = readLabelFile(f.channel(kLabelChannel), q.objectLabelFile, n);

  for (const std::string_view line : kDorpeBanner) f.report().writeRecord(line);
  f.report().writeRecord("");
  head.variables = q.variables;
  head.objects = q.objects;
  head.minimumSize = q.minimumSize;
  head.sequenceOption = q.sequenceOption;
  head.variableLabels = q.variableLabels;
  head.objectLabels = q.objectLabels;
  head.algorithm = q.algorithm;
  head.dataFile = q.dataFile;
  head.sequenceFile = q.sequenceFile;
  head.variableLabelFile = q.variableLabelFile;
  head.objectLabelFile = q.objectLabelFile;
  writeDorpeHead(f.console(), head);
  writeDorpeHead(f.report(), head);
  f.console().writeRecord("");

  const PresenceBits presence = readPresence(data, p, n);
  warnRowEnds(f.dataWarnings(), data);
  closeDataFile(data);

  writeResultsHeading(f.both());
  MonotheticDivision division(presence, static_cast<DivisionAlgorithm>(q.algorithm), q.minimumSize);
  while (const std::optional<DivisionStep> step = division.next()) {
    writeDivisionStep(f.both(), *step, variableLabels);
    if (step->kind == DivisionStep::Kind::LimitExceeded) throw EngineError("TOO MANY DIVISIONS ATTEMPTED");
  }
  writeCompletion(f.both(), division.ambiguityMaximum());

  // The tree file is read back as a dendrogram file: the text dendrogram is drawn from what the
  // front-end will read.
  Channel& tree = f.open(kResultFileChannel, q.treeFile);
  writeTreeFile(tree, head.title, n, treeRecords(division.divisions(), division.undividedWhole()));
  MergeMatrix merge = readTreeFile(tree, n);
  f.close(kResultFileChannel);

  DendrogramPrintOptions print;
  print.title = head.title;
  print.mode = 1;
  print.branchOrder = q.branchOrder;
  print.labels = objectLabels;
  print.sequenceLayout = SequenceLayout::TwentyPerLine;
  print.headingLayout = kDivisiveDendrogramHeading;
  if (q.sequenceOption == 2) print.sequenceFile = &f.open(kResultFileChannel, q.sequenceFile);
  PrintDendrogram(merge, f.console(), print);
  f.close(kResultFileChannel);  // every result file is complete before the marker can exist
  f.writeSuccessMarker();
}

}  // namespace

}  // namespace kv

// The program: one run in the working directory; the exit status is 0 when it ended normally and
// created SUCCES.KV$.
int main() { return kv::runEngine(kv::kDorpeParameterFile, kv::run); }

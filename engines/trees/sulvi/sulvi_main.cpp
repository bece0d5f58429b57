// SULVI: ordinal hierarchical clustering of raw data, dissimilarities or ranks; report, saved
// dissimilarities and ranks, dendrogram and sequence files.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "channel.h"
#include "clustering_frame.h"
#include "coefficient_routines.h"
#include "data_files.h"
#include "dendrogram_file.h"
#include "engine_frame.h"
#include "format.h"
#include "merge_matrix.h"
#include "ordinal_agglomeration.h"
#include "ordinal_coefficients.h"
#include "packed_triangle.h"
#include "parameter_checks.h"
#include "print_dendrogram.h"
#include "rank_dissimilarities.h"
#include "sulvi_report.h"
#include "work_files.h"

namespace kv {

namespace {

constexpr const char* kParameterFile = kSulviParameterFile;

struct Parameters {
  std::int64_t countsRecord = 1;
  std::int64_t optionsRecord = 2;
  std::int32_t variables = 0;  // rows of the data file, as record 1 gives them
  std::int32_t objects = 0;    // columns
  std::int32_t transpose = 0;
  std::int32_t input = 0;
  std::int32_t coefficient = 0;
  std::int32_t saveDissimilarities = 0;
  std::int32_t sequenceOption = 0;
  std::int32_t labels = 0;
  std::int32_t branchOrder = 0;
  std::int32_t saveRanks = 0;
  std::string inputFile, dendrogramFile, sequenceFile, labelFile, dissimilarityFile, rankFile;

  bool savesDissimilarities() const { return input == kSulviRawData && saveDissimilarities == 1; }
  // A file of ranks is not ranked again, so there are no ranks of ours to save.
  bool savesRanks() const { return input != kSulviRanks && saveRanks == 1; }
};

// Every value that indexes a name table or chooses a path, before the report starts. The counts
// only where they size the run: a transposition takes them from the data file. The branch order
// is not checked: every value has a meaning for the dendrogram printer.
void checkParameters(const Channel& p, const Parameters& q) {
  const std::int64_t r1 = q.countsRecord;
  const std::int64_t r2 = q.optionsRecord;
  requireParameterIn(p, r2, "input option", q.input, 0, 2);
  if (q.input == kSulviRawData) {
    requireParameterIn(p, r2, "ordinal coefficient", q.coefficient, 0, 2);
    requireParameterIn(p, r1, "transposition flag", q.transpose, 0, 1);
    // The ordinal coefficients compare the order of pairs of variables.
    if (q.transpose == 0) requireParameterAtLeast(p, r1, "number of variables (rows)", q.variables, 2);
  }
  if (q.transpose == 0) requireParameterAtLeast(p, r1, "number of objects (columns)", q.objects, 2);
  requireParameterIn(p, r2, "save-dissimilarities flag", q.saveDissimilarities, 0, 1);
  requireParameterIn(p, r2, "sequence option", q.sequenceOption, 0, 2);
  requireParameterIn(p, r2, "labels flag", q.labels, 0, 2);
  requireParameterIn(p, r2, "save-ranks flag", q.saveRanks, -1, 1);
}

Parameters readParameters(EngineFrame& f) {
  Channel& p = f.openParameters();
  Parameters q;
  p.readList({&q.variables, &q.objects, &q.transpose});
  q.countsRecord = p.recordsDone();
  p.readList({&q.input, &q.coefficient, &q.saveDissimilarities, &q.sequenceOption, &q.labels, &q.branchOrder,
              &q.saveRanks});
  q.optionsRecord = p.recordsDone();
  if (q.input > kSulviRawData) q.transpose = 0;
  checkParameters(p, q);
  if (q.saveRanks == 0) q.saveRanks = -1;
  q.inputFile = f.readFileName();
  q.dendrogramFile = f.readFileName();
  q.sequenceFile = f.readFileName();
  q.labelFile = f.readFileName();
  q.dissimilarityFile = f.readFileName();
  q.rankFile = f.readFileName();
  return q;
}

// The input looked at before the report starts: its counts record against the parameter file's
// (a console warning when they disagree), the counts after a transposition (the columns are the
// objects; for raw data the rows are the variables), and whether the file can hold what the run
// will read.
PreviewedCounts previewInput(EngineFrame& f, const Parameters& q) {
  DataFilePreview preview(q.inputFile);
  // Without a transposition the parameter checks have judged these counts already.
  const auto checkTransposed = [&q](const PreviewedCounts& c) {
    if (q.transpose != 1) return;
    requireTwoObjects(c.columns);
    if (c.rows < 2) {
      throw EngineError("data file '" + q.inputFile + "': its " + std::to_string(c.rows) +
                        " columns become the variables of the transposed data, and the ordinal "
                        "coefficients need at least two variables");
    }
  };
  return previewDataCounts(f.dataWarnings(), preview, q.inputFile, kParameterFile, q.variables, q.objects,
                           q.transpose == 1, q.input != kSulviRawData, checkTransposed);
}

// The largest arrays alive at once: the semimatrix throughout, beside the data matrix (raw data)
// or a transposition's copy, then the ranking's sorted values with their positions, then the
// agglomeration's rank sums between clusters; and per object the cluster state, the merge matrix,
// the text dendrogram's chart (two lines of up to 90 characters) and a label.
std::uint64_t memoryNeed(const Parameters& q, const PreviewedCounts& c) {
  const auto n = static_cast<std::uint64_t>(c.columns);
  const auto pairs = static_cast<std::uint64_t>(packedLength(c.columns));
  const std::uint64_t semimatrix = arrayBytes(pairs, sizeof(float));
  const std::uint64_t data =
      q.input == kSulviRawData ? arrayBytes(arrayBytes(static_cast<std::uint64_t>(c.rows), n), sizeof(float)) : 0;
  const std::uint64_t transposition = q.transpose == 1 ? arrayBytes(data, 2) : 0;
  const std::uint64_t ranking =
      q.input != kSulviRanks ? arrayBytes(pairs, sizeof(float) + sizeof(std::int64_t) + 4) : 0;
  const std::uint64_t agglomeration = arrayBytes(pairs, sizeof(double));
  const std::uint64_t perObject = arrayBytes(n, 16 * sizeof(std::int32_t) + sizeof(MergeRow) + 2 * 90 + 40);
  return addBytes(addBytes(semimatrix, perObject), std::max({data, transposition, ranking, agglomeration}));
}

// Order of a run: read and check the parameters, declare the files and the memory, start the
// report with the banner and header, read or compute the dissimilarities (saved when asked), rank
// them (saved when asked), agglomerate (one line per fusion), write the dendrogram file, draw the
// text dendrogram with the sequence file, create the marker last. The transposed copy
// NEWDATA.kv$ stays in the directory.
void run(EngineFrame& f) {
  const Parameters q = readParameters(f);
  f.declareInput(q.input == kSulviRawData ? "data file" : "semimatrix file", q.inputFile);
  if (q.labels != 0) f.declareInput("label file", q.labelFile);
  f.declareOutput("dendrogram file", q.dendrogramFile);
  if (q.sequenceOption == 2) f.declareOutput("sequence file", q.sequenceFile);
  if (q.savesDissimilarities()) f.declareOutput("dissimilarity file", q.dissimilarityFile);
  if (q.savesRanks()) f.declareOutput("ranked matrix file", q.rankFile);
  const PreviewedCounts counts = previewInput(f, q);
  if (counts.known) {
    if (q.labels != 0) previewLabelFile(q.labelFile, counts.columns);
    f.requireMemory(memoryNeed(q, counts), "the ordinal clustering of " + std::to_string(counts.columns) + " objects");
  }
  f.startReport();

  for (RecordSink* out : {&f.console(), &f.report()}) writeSulviBanner(*out);
  Channel& data = f.channel(kDataChannel);
  data.open(q.inputFile);
  const std::string title = readTitle(data);
  data.rewind();
  writeSulviHead(f.both(), {.title = title,
                            .variables = q.variables,
                            .objects = q.objects,
                            .input = q.input,
                            .coefficient = q.coefficient,
                            .sequenceOption = q.sequenceOption,
                            .saveDissimilarities = q.saveDissimilarities,
                            .saveRanks = q.saveRanks,
                            .labels = q.labels});

  std::int32_t p = q.variables;
  std::int32_t n = q.objects;
  if (q.transpose == 1) TransposeDataFile(data, f.console(), kWarningRowsClassified, p, n);
  skipTitleAndCounts(data);
  std::vector<float> d;
  if (q.input == kSulviRawData) {
    const DataMatrix x = readDataMatrix(data, p, n);
    requireNumbers(x, q.inputFile);
    d.assign(static_cast<std::size_t>(packedLength(n)), 0.0f);
    ComputeOrdinalCoefficients(f.console(), x.values, p, n, static_cast<OrdinalKind>(q.coefficient), d);
  } else {
    d = readSemimatrix(data, n);
  }
  warnRowEnds(f.dataWarnings(), data);
  f.close(kDataChannel);  // NEWDATA.kv$ is kept
  std::vector<std::string> labels;
  if (q.labels != 0) labels = readLabelFile(f.channel(kLabelChannel), q.labelFile, n);

  if (q.savesDissimilarities()) {
    writeSemimatrixFile(f.open(kMatrixFileChannel, q.dissimilarityFile), " Matrix from ", title, n, d);
    f.close(kMatrixFileChannel);
  }
  // A constant object has no ordinal coefficient with any other, and two such objects would
  // make every later criterion undefined.
  requireFiniteDissimilarities(d, n, kCannotBeClassified);
  if (q.input != kSulviRanks) {
    writeListDirected(f.console(), {std::string_view("ranking distances underway ")});
    writeListDirected(f.console(), {});
    RankDissimilarities(n, d);
  }
  if (q.savesRanks()) {
    writeSemimatrixFile(f.open(kMatrixFileChannel, q.rankFile), " Ranks from ", title, n, d, "(8f10.1)");
    f.close(kMatrixFileChannel);
  }

  writeCycleHeading(f.both());
  MergeMatrix merge(n);
  std::int32_t t = 0;
  agglomerateOrdinal(d, n, OrdinalSearch::Incremental, [&](const OrdinalFusion& fusion) {
    ++t;
    writeFusion(f.both(), t, fusion);
    RecordFusion(merge, t, fusion.first, fusion.second, fusion.firstSize, fusion.secondSize);
    merge.level(t) = static_cast<float>(t);
  });
  d = {};

  WriteDendrogramFile(merge, title, f.open(kResultFileChannel, q.dendrogramFile));
  f.close(kResultFileChannel);

  DendrogramPrintOptions print;
  print.title = title;
  print.mode = 1;
  print.branchOrder = q.branchOrder;
  print.labels = labels;
  if (q.sequenceOption == 2) print.sequenceFile = &f.open(kResultFileChannel, q.sequenceFile);
  PrintDendrogram(merge, f.console(), print);
  f.close(kResultFileChannel);  // every result file is complete before the marker can exist
  f.writeSuccessMarker();
}

}  // namespace

}  // namespace kv

// The program: one run in the working directory; the exit status is 0 when it ended normally and
// created SUCCES.KV$.
int main() { return kv::runEngine(kv::kSulviParameterFile, kv::run); }

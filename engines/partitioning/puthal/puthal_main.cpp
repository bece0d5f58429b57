// PUTHAL: k-means relocation from a given, seeded or random start, repeated random searches, the
// report and the partition file of the best result.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "channel.h"
#include "code_tables.h"
#include "data_files.h"
#include "engine_frame.h"
#include "farthest_point_seeds.h"
#include "kmeans_relocation.h"
#include "memory_need.h"
#include "parameter_checks.h"
#include "partition_listing.h"
#include "partition_records.h"
#include "puthal_report.h"
#include "search_start.h"
#include "starting_partition.h"
#include "starting_partition_codes.h"
#include "uniform_random.h"
#include "work_files.h"

namespace kv {

namespace {

constexpr const char* kParameterFile = kPuthalParameterFile;

enum InputKind : std::int32_t { FromDistances = 0, MembershipArray = 1, ObjectSequences = 2 };

struct Parameters {
  std::int32_t variables = 0;
  std::int32_t objects = 0;
  std::int32_t clusters = 0;
  std::int32_t start = 0;
  std::int32_t inputKind = 0;
  std::int32_t searches = 0;
  std::int32_t labelsFlag = 0;
  std::int32_t transpose = 0;
  std::int32_t detail = 0;
  float random = 0.0f;
  std::string dataFile, labelFile, startFile, partitionFile;
};

// Every value of record 1 within what the engine defines; the counts only where they size the run
// (a transposition takes its counts from the data file).
void checkParameters(const Channel& p, const Parameters& q) {
  const std::int64_t r = 1;
  requireParameterIn(p, r, "transposition flag", q.transpose, 0, 1);
  if (q.transpose == 0) {
    requireParameterAtLeast(p, r, "number of variables", q.variables, 1);
    requireParameterAtLeast(p, r, "number of objects", q.objects, 1);
  }
  requireParameterAtLeast(p, r, "number of clusters", q.clusters, 1);
  requireParameterIn(p, r, "starting partition", q.start, kStartFromPartition, kStartFarthestPoints);
  requireParameterIn(p, r, "kind of input partition", q.inputKind, FromDistances, ObjectSequences);
  if (q.start == kStartFromPartition && q.inputKind == FromDistances) {
    parameterFault(p, r,
                   "a starting partition from a file needs the kind of input partition 1 (group membership "
                   "array) or 2 (object sequences), found 0");
  }
  if (q.start == kStartFarthestPoints && q.clusters < 2) {
    parameterFault(p, r, "farthest points as seeds need at least 2 clusters, found " + std::to_string(q.clusters));
  }
  requireParameterIn(p, r, "labels flag", q.labelsFlag, 0, 2);
}

Parameters readParameters(EngineFrame& f) {
  Channel& p = f.openParameters();
  Parameters q;
  p.readList({&q.variables, &q.objects, &q.clusters, &q.start, &q.inputKind, &q.searches, &q.labelsFlag,
              &q.transpose, &q.detail, &q.random});
  checkParameters(p, q);
  q.dataFile = f.readFileName();
  q.labelFile = f.readFileName();
  q.startFile = f.readFileName();
  q.partitionFile = f.readFileName();
  return q;
}

// The largest arrays alive at once: the data, and either the transposition's copy of them or the
// relocation (KMeansRelocation::workBytes) with the seeds' own copy and sums.
std::uint64_t memoryNeed(const PreviewedCounts& c, std::int32_t clusters) {
  const auto n = static_cast<std::uint64_t>(c.columns);
  const std::uint64_t values = arrayBytes(arrayBytes(n + 16, static_cast<std::uint64_t>(c.rows)), sizeof(float));
  const std::uint64_t relocation = KMeansRelocation::workBytes(c.columns, c.rows, clusters);
  const std::uint64_t seeds = addBytes(values, arrayBytes(n, sizeof(float) + 1));
  return addBytes(addBytes(values, arrayBytes(n, 2 * sizeof(std::int32_t))), addBytes(relocation, seeds));
}

// The label file: its count line skipped whole (a blank or wordy first line shifts nothing), then
// one label a line, the labelField of each.
std::vector<std::string> readObjectLabels(Channel& in, const std::string& name, std::int32_t count) {
  in.open(name);
  in.skipRecord();
  if (count > in.bytesRemaining()) in.fail(std::to_string(count) + " labels cannot be in the rest of the file");
  std::vector<std::string> labels;
  labels.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) labels.push_back(labelField(in.readRecord()));
  in.close();
  return labels;
}

// The rules of the starts: a random partition redraws a cluster number beyond k, and seeds grow
// their clusters by squared Euclidean distance on the data.
SearchStartRules startRules(const DataMatrix& x, std::int32_t clusters) {
  const std::int32_t p = x.rows;
  const std::int32_t n = x.cols;
  SearchStartRules rules;
  rules.randomPartition = [n, clusters](std::int32_t& seed) { return randomPartition(n, clusters, seed); };
  rules.farthestPoints = [&x, p, n](std::span<std::int32_t> seeds) { farthestPointSeeds(x.values, p, n, seeds); };
  rules.nearestSeed = [&x, p, n](std::span<const std::int32_t> seeds) {
    return nearestSeedPartition(x.values, p, n, seeds);
  };
  return rules;
}

// The best result of the run: the lowest final sum of squares, the first of equal ones. The first
// run is kept whatever its value (a start value of 1.0E31 would leave data beyond it with no
// partition to write).
struct Best {
  double sumOfSquares = 0.0;
  std::int32_t run = 0;
  std::vector<std::int32_t> membership;
};

// The order every engine follows: read and check the parameters and inputs, write the report
// head, compute, write the report blocks and the result file, create the marker last.
void run(EngineFrame& f) {
  f.banner({"   *   KAL-VOR PROGRAM PUTHAL - ver.Jan. 2001  *", "   *            K-MEANS CLUSTERING             *"});
  const Parameters q = readParameters(f);
  std::int32_t seed = startingSeed(q.random);
  f.declareInput("data file", q.dataFile);
  if (q.labelsFlag != 0) f.declareInput("label file", q.labelFile);
  if (q.start == kStartFromPartition) f.declareInput("input partition file", q.startFile);
  if (q.start == kStartFromSeeds) f.declareInput("seed file", q.startFile);
  f.declareOutput("partition file", q.partitionFile);
  const PreviewedCounts counts =
      previewDataCounts(f.dataWarnings(), q.dataFile, kParameterFile, q.variables, q.objects, q.transpose == 1);
  if (counts.known) {
    if (const std::string fault = clusterCountFault(q.clusters, counts.columns, "number of clusters"); !fault.empty()) {
      parameterFault(f.parameters(), 1, fault);
    }
    f.requireMemory(memoryNeed(counts, q.clusters), "the k-means relocation of " + std::to_string(counts.columns) +
                                                        " objects in " + std::to_string(q.clusters) + " clusters");
  }

  // Every input is read and checked before the report starts, so that a run refused for its input
  // leaves the parameter file as the front-end wrote it.
  PuthalReportHead head;
  head.variables = q.variables;
  head.objects = q.objects;
  Channel& data = f.channel(kDataChannel);
  head.title = openDataFile(data, q.dataFile, q.transpose == 1, f.console(), kWarningRowsClassified,
                            head.variables, head.objects);
  const std::int32_t p = head.variables;
  const std::int32_t n = head.objects;
  if (p < 1 || n < 1) {
    throw EngineError(q.dataFile + ": the numbers of variables and objects must be positive, found " +
                      std::to_string(p) + " and " + std::to_string(n));
  }
  if (const std::string fault = clusterCountFault(q.clusters, n, "number of clusters"); !fault.empty()) {
    parameterFault(f.parameters(), 1, fault);
  }
  const DataMatrix x = readDataMatrix(data, p, n);
  warnRowEnds(f.dataWarnings(), data);
  std::vector<std::string> labels;
  if (q.labelsFlag != 0) labels = readObjectLabels(f.channel(kLabelChannel), q.labelFile, n);
  const SearchStartSettings starts{.start = q.start, .objects = n, .clusters = q.clusters, .startFile = q.startFile,
                                   .objectSequences = q.inputKind == ObjectSequences, .random = q.random,
                                   .randomRecord = 1};
  const StartingInput input = readStartingInput(f, starts);
  const std::vector<std::string>* shownLabels = labels.empty() ? nullptr : &labels;

  f.startReport();
  head.clusters = q.clusters;
  head.start = q.start;
  head.inputKind = q.inputKind;
  head.searches = q.searches;
  head.labelsFlag = q.labelsFlag;
  head.dataFile = q.dataFile;
  head.labelFile = q.labelFile;
  head.startFile = q.startFile;
  head.partitionFile = q.partitionFile;
  writePuthalHead(f.both(), head);

  const bool randomStart = q.start == kStartRandom || q.start == kStartFromRandomSeeds;
  const std::int32_t runs = randomStart ? std::max(q.searches, 1) : 1;
  Best best;
  const SearchStartRules rules = startRules(x, q.clusters);
  for (std::int32_t r = 1; r <= runs; ++r) {
    if (randomStart) writeRunHeading(f.both(), r);
    SearchStart start = startSearch(f.parameters(), starts, input, seed, rules);
    PuthalSearch search;
    search.seeds = std::move(start.seeds);
    search.membership = std::move(start.membership);
    search.relocation = relocateToEnd(x.values, p, n, q.clusters, search.membership, q.detail == 1);
    writePuthalSearch(f.report(), f.console(), f.both(), search, q.clusters, q.detail == 1, shownLabels);
    const RelocationResult& result = search.relocation;
    if (best.run == 0 || result.withinSumOfSquares < best.sumOfSquares) {
      best = {result.withinSumOfSquares, r, result.membership};
    }
  }
  if (randomStart && q.searches >= 2) writeBestResult(f.both(), best.sumOfSquares, best.run);

  // The partition file is complete and closed, and the transposed copy gone, before the marker.
  writePartitionFile(f.open(kResultFileChannel, q.partitionFile), PartitionFileStyle::Puthal, head.title,
                     best.membership);
  f.close(kResultFileChannel);
  closeDataFile(data);
  f.writeSuccessMarker();
}

}  // namespace

}  // namespace kv

// Runs PUTHAL in the working directory from its parameter file and returns the exit status: 0
// when the run ended normally and created SUCCES.KV$, non-zero otherwise.
int main() { return kv::runEngine(kv::kParameterFile, kv::run); }

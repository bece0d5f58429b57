// RAUNEK: ordinal partitioning of raw data, dissimilarities or ranks from a random or given start,
// repeated random searches, the report and the partition file of the best result.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "channel.h"
#include "code_tables.h"
#include "coefficient_routines.h"
#include "data_files.h"
#include "engine_frame.h"
#include "finite_dissimilarities.h"
#include "format.h"
#include "memory_need.h"
#include "ordinal_coefficients.h"
#include "packed_triangle.h"
#include "parameter_checks.h"
#include "partition_files.h"
#include "partition_records.h"
#include "rank_dissimilarities.h"
#include "rank_relocation.h"
#include "raunek_report.h"
#include "uniform_random.h"
#include "work_files.h"

namespace kv {

namespace {

constexpr const char* kParameterFile = kRaunekParameterFile;

struct Parameters {
  std::int32_t variables = 0;
  std::int32_t objects = 0;
  std::int32_t input = 0;
  std::int32_t coefficient = 0;
  std::int32_t clusters = 0;
  std::int32_t start = 0;
  std::int32_t searches = 0;
  std::int32_t labelsFlag = 0;
  std::int32_t transpose = 0;
  std::int32_t detail = 0;
  float random = 0.0f;
  std::string dataFile, labelFile, startFile, partitionFile;
};

// Every random search starts afresh: it builds the rank sums of each object to each cluster and
// relocates until no move helps, at about 90 ns a pair of objects (1,000 objects in 5 clusters), and
// writes its partition into the report. The count is bounded so that a run ends within about an
// hour and a quarter, and never beyond the width the report gives it.
constexpr std::int64_t kMostSearches = 99999;
constexpr double kMostSearchPairs = 5.0e10;  // searches times pairs of objects

void requireSearchCount(const Channel& p, std::int32_t searches, std::int32_t objects) {
  const double pairs = 0.5 * objects * (objects - 1.0);
  const auto most = static_cast<std::int64_t>(
      std::min(static_cast<double>(kMostSearches), std::max(1.0, kMostSearchPairs / pairs)));
  if (searches > most) {
    parameterFault(p, 1,
                   "number of searches " + std::to_string(searches) + " is more than the " + std::to_string(most) +
                       " that " + std::to_string(objects) +
                       " objects allow: each search relocates every object from a new random start, and more would "
                       "not end in reasonable time");
  }
}

// Every code that indexes a name table or chooses a path, before the report starts; the counts
// only where they size the run (a transposition takes them from the data file).
void checkParameters(const Channel& p, const Parameters& q) {
  const std::int64_t r = 1;
  requireParameterIn(p, r, "input option", q.input, kRaunekRawData, kRaunekRanks);
  requireParameterIn(p, r, "ordinal coefficient", q.coefficient, 0, 2);
  requireParameterIn(p, r, "initial partition", q.start, kRaunekRandom, kRaunekSequences);
  requireParameterIn(p, r, "labels flag", q.labelsFlag, 0, 2);
  requireParameterIn(p, r, "transposition flag", q.transpose, 0, 1);
  if (q.start == kRaunekRandom) requireParameterAtLeast(p, r, "number of searches", q.searches, 1);
  if (q.transpose == 0) {
    // The ordinal coefficients compare the order of pairs of variables.
    if (q.input == kRaunekRawData) requireParameterAtLeast(p, r, "number of variables", q.variables, 2);
    requireParameterAtLeast(p, r, "number of objects", q.objects, 3);
    // Bounded before anything is read; a transposed run knows its objects only from the data file.
    if (q.start == kRaunekRandom) requireSearchCount(p, q.searches, q.objects);
  }
}

Parameters readParameters(EngineFrame& f) {
  Channel& p = f.openParameters();
  Parameters q;
  p.readList({&q.variables, &q.objects, &q.input, &q.coefficient, &q.clusters, &q.start, &q.searches, &q.labelsFlag,
              &q.transpose, &q.detail, &q.random});
  if (q.input >= kRaunekDistances) q.transpose = 0;
  checkParameters(p, q);
  q.dataFile = f.readFileName();
  q.labelFile = f.readFileName();
  q.startFile = f.readFileName();
  q.partitionFile = f.readFileName();
  return q;
}

// T(k) needs a pair within a cluster and a pair between two: 2 <= K < N. K above N could never
// fill a random start.
void requireClusterCount(const Channel& p, std::int32_t clusters, std::int32_t objects) {
  if (clusters < 2 || clusters >= objects) {
    parameterFault(p, 1,
                   "number of clusters " + std::to_string(clusters) + " must be at least 2 and below the " +
                       std::to_string(objects) +
                       " objects (T(k) is undefined for one cluster and for one object a cluster)");
  }
}

// The largest arrays alive at once: the semimatrix throughout, beside the data (or a
// transposition's two copies) or the ranking's work arrays or the relocation's rank sums of every
// object to every cluster; and per object the memberships, sizes and a label.
std::uint64_t memoryNeed(const Parameters& q, const PreviewedCounts& c) {
  const auto n = static_cast<std::uint64_t>(c.columns);
  const auto pairs = static_cast<std::uint64_t>(packedLength(c.columns));
  const std::uint64_t semimatrix = arrayBytes(pairs, sizeof(float));
  const std::uint64_t data =
      q.input == kRaunekRawData ? arrayBytes(arrayBytes(static_cast<std::uint64_t>(c.rows), n), sizeof(float)) : 0;
  const std::uint64_t transposition = q.transpose == 1 ? arrayBytes(data, 2) : 0;
  const std::uint64_t ranking = q.input != kRaunekRanks ? arrayBytes(pairs, sizeof(float) + sizeof(std::int64_t) + 4) : 0;
  const std::uint64_t relocation = RankRelocation::workBytes(c.columns, std::max(q.clusters, 1));
  const std::uint64_t perObject = arrayBytes(n, 8 * sizeof(std::int32_t) + 16);
  return addBytes(addBytes(semimatrix, perObject), std::max({data, transposition, ranking, relocation}));
}

// The order of a run: read and check the parameters, declare the files and the memory, read every
// input (the report untouched until then), the report head, the dissimilarities computed and
// ranked, the searches, the partition file of the best, the marker last.
void run(EngineFrame& f) {
  const Parameters q = readParameters(f);
  const Channel& parameters = f.parameters();
  std::int32_t seed = startingSeed(q.random);
  f.declareInput(q.input == kRaunekRawData ? "data file" : "semimatrix file", q.dataFile);
  if (q.labelsFlag != 0) f.declareInput("label file", q.labelFile);
  if (q.start != kRaunekRandom) f.declareInput("initial partition file", q.startFile);
  f.declareOutput("partition file", q.partitionFile);
  const PreviewedCounts counts = previewDataCounts(f.dataWarnings(), q.dataFile, kParameterFile, q.variables, q.objects,
                                                   q.transpose == 1, q.input != kRaunekRawData);
  if (counts.known) {
    requireClusterCount(parameters, q.clusters, counts.columns);
    if (q.start == kRaunekRandom && q.transpose == 1) requireSearchCount(parameters, q.searches, counts.columns);
    f.requireMemory(memoryNeed(q, counts), "the ordinal partitioning of " + std::to_string(counts.columns) +
                                               " objects in " + std::to_string(q.clusters) + " clusters");
  }

  RaunekHead head;
  head.variables = q.variables;
  head.objects = q.objects;
  Channel& data = f.channel(kDataChannel);
  std::int32_t p = q.variables;
  std::int32_t n = q.objects;
  head.title = openDataFile(data, q.dataFile, q.transpose == 1, f.console(), kWarningRowsClassified, p, n);
  if (q.transpose == 1) {
    if (p < 2) {
      throw EngineError("data file '" + q.dataFile + "': its " + std::to_string(p) +
                        " columns become the variables, and the ordinal coefficients need at least two");
    }
    requireClusterCount(parameters, q.clusters, n);
    if (q.start == kRaunekRandom) requireSearchCount(parameters, q.searches, n);
  }
  DataMatrix x;
  std::vector<float> d;
  if (q.input == kRaunekRawData) {
    x = readDataMatrix(data, p, n);
  } else {
    d = readSemimatrix(data, n);
  }
  warnRowEnds(f.dataWarnings(), data);
  closeDataFile(data);  // NEWDATA.kv$ goes with it
  std::vector<std::string> labels;
  if (q.labelsFlag != 0) labels = readLabelFile(f.channel(kLabelChannel), q.labelFile, n);
  std::vector<std::int32_t> given;
  if (q.start != kRaunekRandom) {
    Channel& file = f.open(kStartingPartitionChannel, q.startFile);
    given = q.start == kRaunekMembership ? readMembershipArray(file, n, q.clusters).clusters
                                         : readObjectSequence(file, n, q.clusters);
    f.close(kStartingPartitionChannel);
    if (const std::string fault = startFault(given, q.clusters); !fault.empty()) {
      throw EngineError("initial partition file '" + q.startFile + "': " + fault);
    }
  }

  f.startReport();
  writeRaunekReportTitle(f.report());
  writeRaunekBanner(f.console());
  head.input = q.input;
  head.coefficient = q.coefficient;
  head.clusters = q.clusters;
  head.start = q.start;
  head.labelsFlag = q.labelsFlag;
  head.searches = q.searches;
  head.dataFile = q.dataFile;
  head.labelFile = q.labelFile;
  head.startFile = q.startFile;
  head.partitionFile = q.partitionFile;
  writeRaunekHead(f.both(), f.report(), head);

  if (q.input == kRaunekRawData) {
    d.assign(static_cast<std::size_t>(packedLength(n)), 0.0f);
    ComputeOrdinalCoefficients(f.console(), x.values, p, n, static_cast<OrdinalKind>(q.coefficient), d);
    x = {};
  }
  // A pair without a finite dissimilarity has no rank: an object whose values are all equal has no
  // Goodman-Kruskal or Kendall coefficient with any other.
  requireFiniteDissimilarities(d, n, "an object whose values are all equal has no ordinal coefficient");
  if (q.input != kRaunekRanks) {
    f.console().writeRecord("");
    writeListDirected(f.console(), {std::string_view(" ranking underway")});
    RankDissimilarities(n, d);
  }

  const std::int32_t searches = q.start == kRaunekRandom ? q.searches : 1;
  const bool detail = q.detail == 1 && searches == 1;
  float bestCriterion = 0.0f;
  float lowest = 10.0f;
  float highest = -10.0f;
  std::vector<std::int32_t> best;
  std::vector<std::int32_t> bestSizes;
  for (std::int32_t s = 1; s <= searches; ++s) {
    RaunekSearch search;
    search.number = s;
    search.membership = given;
    if (q.start == kRaunekRandom) {
      std::optional<std::vector<std::int32_t>> drawn = randomFullPartition(n, q.clusters, seed);
      if (!drawn) {
        throw EngineError("1,000 random partitions of " + std::to_string(n) + " objects left one of the " +
                          std::to_string(q.clusters) + " clusters empty; ask for fewer clusters");
      }
      search.membership = std::move(*drawn);
    }
    search.relocation = relocateByRanks(d, n, q.clusters, search.membership, detail);
    writeRaunekSearch(f.console(), f.report(), f.both(), search, searches, detail, labels, q.clusters,
                      q.labelsFlag != 0);
    const float t = search.relocation.criterion;
    if (searches >= 2) {
      lowest = std::min(lowest, t);
      highest = std::max(highest, t);
    }
    // The first search is kept whatever its T(k), so that a partition is always written.
    if (s == 1 || t > bestCriterion) {
      bestCriterion = t;
      best = search.relocation.membership;
      bestSizes = search.relocation.sizes;
    }
  }
  if (searches >= 2) {
    writeBestResult(f.both(), bestCriterion);
    ListClusters(f.console(), f.report(), best, labels, q.clusters, q.labelsFlag != 0, 1, bestSizes);
    writeBounds(f.both(), searches, lowest, highest);
  }

  // The partition file is complete and closed before the marker can exist.
  writePartitionFile(f.open(kResultFileChannel, q.partitionFile), PartitionFileStyle::Raunek, head.title, best);
  f.close(kResultFileChannel);
  f.writeSuccessMarker();
}

}  // namespace

}  // namespace kv

// Runs RAUNEK in the working directory from its parameter file and returns the exit status: 0
// when the run ended normally and created SUCCES.KV$, non-zero otherwise.
int main() { return kv::runEngine(kv::kParameterFile, kv::run); }

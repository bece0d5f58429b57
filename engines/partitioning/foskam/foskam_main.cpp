// FOSKAM: relocation by the ratio criterion from an input, random or seeded start on
// dissimilarities read or computed (task 0), or on the disagreement counts of a set of partitions
// (tasks 1 and 2); repeated random searches, the report and the partition file of the best one.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "channel.h"
#include "code_tables.h"
#include "coefficient_dispatch.h"
#include "coefficient_parameters.h"
#include "consensus_semimatrix.h"
#include "data_files.h"
#include "engine_frame.h"
#include "farthest_point_seeds.h"
#include "finite_dissimilarities.h"
#include "foskam_report.h"
#include "foskam_starts.h"
#include "format.h"
#include "memory_need.h"
#include "packed_triangle.h"
#include "parameter_checks.h"
#include "partition_listing.h"
#include "partition_records.h"
#include "ratio_relocation.h"
#include "search_start.h"
#include "starting_partition_codes.h"
#include "text_fields.h"
#include "uniform_random.h"
#include "work_files.h"

namespace kv {

namespace {

constexpr const char* kParameterFile = kFoskamParameterFile;

enum Task : std::int32_t { Distances = 0, MembershipVectors = 1, ObjectSequences = 2 };

// What the stop for dissimilarities that are not finite numbers says follows: a dissimilarity
// that is none leaves every ratio undefined.
constexpr std::string_view kCannotBePartitioned = "the objects cannot be partitioned";

// The disagreement counts are single-precision values: exact up to 2^24 partitions.
constexpr std::int32_t kMostPartitions = 1 << 24;

// The coefficient parameters are task 0's.
struct Parameters : CoefficientParameters {
  std::int32_t task = 0;
  std::int32_t detail = 0;
  std::int32_t rows = 0;
  std::int32_t objects = 0;
  std::int32_t clusters = 0;
  std::int32_t start = 0;
  std::int32_t searches = 0;
  std::int32_t matrixOption = 0;
  std::int32_t labelsFlag = 0;
  float random = 0.0f;
  std::int32_t partitions = 0;  // consensus tasks
  std::int64_t countsRecord = 2;
  std::string dataFile, labelFile, startFile, matrixFile, partitionFile;
};

void checkDistanceTask(const Channel& p, const Parameters& q) {
  const std::int64_t r = q.countsRecord;
  requireNonOrdinalCoefficient(p, r, q.code, "FOSKAM");
  requireCoefficientCounts(p, r, q, q.rows);
  if (q.transpose == 0) requireParameterAtLeast(p, r, "number of objects (columns)", q.objects, 1);
  requireParameterAtLeast(p, r, "number of clusters", q.clusters, 1);
  requireParameterIn(p, r, "initial partition", q.start, kStartFromPartition, kStartFarthestPoints);
  requireParameterIn(p, r, "standardization code", q.standardization, 0, 6);
  requireParameterIn(p, r, "matrix option", q.matrixOption, 0, 2);
  if (q.start == kStartFarthestPoints && q.clusters < 2) {
    parameterFault(p, r, "farthest points as seeds need at least 2 clusters, found " + std::to_string(q.clusters));
  }
  requireMixedRecord(p, q);
}

void checkConsensusTask(const Channel& p, const Parameters& q) {
  const std::int64_t r = q.countsRecord;
  requireParameterAtLeast(p, r, "number of objects", q.objects, 1);
  requireParameterAtLeast(p, r, "number of clusters", q.clusters, 1);
  if (const std::string fault = clusterCountFault(q.clusters, q.objects, "number of clusters"); !fault.empty()) {
    parameterFault(p, r, fault);
  }
  requireParameterIn(p, r, "number of partitions", q.partitions, 1, kMostPartitions);
  requireParameterIn(p, r, "initial partition", q.start, kStartFromPartition, kStartFarthestPoints);
  if (q.start != kStartFromPartition && q.start != kStartRandom) {
    parameterFault(p, r,
                   "a consensus starts from an input partition (0) or at random (1); initial partition " +
                       std::to_string(q.start) + " (" + std::string(startingPartitionBareName(q.start)) +
                       ") is not offered there");
  }
}

Parameters readParameters(EngineFrame& f) {
  Channel& p = f.openParameters();
  Parameters q;
  p.readList({&q.task, &q.detail});
  requireParameterIn(p, p.recordsDone(), "task", q.task, Distances, ObjectSequences);
  if (q.task == Distances) {
    p.readList({&q.rows, &q.objects, &q.code, &q.clusters, &q.start, &q.searches, &q.standardization,
                &q.matrixOption, &q.labelsFlag, &q.constant, &q.transpose, &q.random});
    q.countsRecord = p.recordsDone();
    readCoefficientParameters(p, q);
    checkDistanceTask(p, q);
    q.dataFile = f.readFileName();
    q.labelFile = f.readFileName();
    q.startFile = f.readFileName();
    q.matrixFile = f.readFileName();
    q.partitionFile = f.readFileName();
  } else {
    p.readList({&q.objects, &q.clusters, &q.partitions, &q.start, &q.searches, &q.labelsFlag});
    q.countsRecord = p.recordsDone();
    checkConsensusTask(p, q);
    q.dataFile = f.readFileName();
    q.labelFile = f.readFileName();
    q.startFile = f.readFileName();
    q.partitionFile = f.readFileName();
  }
  return q;
}

void declareFiles(EngineFrame& f, const Parameters& q) {
  if (q.task == Distances) {
    f.declareInput(q.code == kCodeSemimatrixRead ? "semimatrix file" : "data file", q.dataFile);
  } else {
    f.declareInput("file of input partitions", q.dataFile);
  }
  if (q.labelsFlag != 0) f.declareInput("label file", q.labelFile);
  if (q.start == kStartFromPartition) f.declareInput("input partition file", q.startFile);
  if (q.start == kStartFromSeeds) f.declareInput("seed file", q.startFile);
  if (q.task == Distances && q.matrixOption == 2) f.declareOutput("matrix file", q.matrixFile);
  f.declareOutput("partition file", q.partitionFile);
}

// The largest arrays alive at once: the semimatrix, and either what its producer holds or the
// relocation (RatioRelocation::workBytes) with a few vectors of one value an
// object (memberships of the search, its start and the best, seeds, sizes, labels).
std::uint64_t memoryNeed(const Parameters& q, const PreviewedCounts& c) {
  const auto n = static_cast<std::uint64_t>(c.columns);
  const std::uint64_t packed = arrayBytes(static_cast<std::uint64_t>(packedLength(c.columns)), sizeof(float));
  std::uint64_t input = 0;
  if (q.task == Distances) {
    input = coefficientWorkBytes(q.code, q.transpose == 1, c.rows, c.columns);
  } else {
    input = arrayBytes(n, 2 * sizeof(std::int32_t));
  }
  const std::uint64_t relocation =
      addBytes(RatioRelocation::workBytes(c.columns, q.clusters),
               arrayBytes(n, 8 * sizeof(std::int32_t) + sizeof(std::string) + kLabelLength));
  return addBytes(packed, std::max(input, relocation));
}

// The rules of the starts: a random partition takes cluster k for a draw beyond it, and seeds grow
// their clusters by the least dissimilarity on the semimatrix.
SearchStartRules startRules(std::span<const float> d, std::int32_t n, std::int32_t clusters) {
  SearchStartRules rules;
  rules.randomPartition = [n, clusters](std::int32_t& seed) { return randomClusterPartition(n, clusters, seed); };
  rules.farthestPoints = [d, n](std::span<std::int32_t> seeds) { farthestPointSeedsFromSemimatrix(d, n, seeds); };
  rules.nearestSeed = [d, n](std::span<const std::int32_t> seeds) { return nearestSeedPartition(d, n, seeds); };
  return rules;
}

// The consensus tasks' input: the file's first line is the title and then the first line of the
// partitions, read whole once (the counts are the parameter file's).
struct ConsensusInput {
  std::string title;
  std::vector<float> disagreements;
};

ConsensusInput readConsensusInput(EngineFrame& f, const Parameters& q) {
  Channel& in = f.open(kDataChannel, q.dataFile);
  const std::int64_t perPartition =
      std::int64_t{q.objects} + (q.task == ObjectSequences ? std::int64_t{1} : std::int64_t{0});
  checkCountFitsFile(in, perPartition * q.partitions, "partition values");
  f.requireMemory(memoryNeed(q, {0, q.objects, true}), "the consensus of " + std::to_string(q.partitions) +
                                                           " partitions of " + std::to_string(q.objects) +
                                                           " objects");
  ConsensusInput input;
  input.title = readTitle(in);
  in.rewind();
  const PartitionForm form = q.task == ObjectSequences ? PartitionForm::ObjectSequences : PartitionForm::MembershipVectors;
  input.disagreements = readOnChannel(in, [&](std::string_view text) {
    return readDisagreementSemimatrix(text, form, q.objects, q.clusters, q.partitions);
  });
  f.close(kDataChannel);
  return input;
}

// The best result of the run: the first search whatever its ratio (a start value of 1000 would
// leave a run whose ratios are all undefined or at least 1000 with no partition to write), then
// only a strictly lower single-precision ratio, so the first of equal ones stays.
struct Best {
  float ratio = 0.0f;
  std::int32_t search = 0;
  std::vector<std::int32_t> membership;
};

// The order every engine follows: read and check the parameters and inputs, write the report
// head, compute, write the report blocks and the result file, create the marker last.
void run(EngineFrame& f) {
  f.banner({"***   KAL-VOR PROGRAM FOSKAM - ver. Jan. 00  ***", "***     NON-HIERARCHICAL CLUSTERING          ***",
            "***        BY GLOBAL OPTIMIZATION            ***"});
  const Parameters q = readParameters(f);
  // The consensus tasks read no random real: their random partitions start from seed 1.
  std::int32_t seed = q.task == Distances ? startingSeed(q.random) : 1;
  declareFiles(f, q);

  FoskamReportHead head;
  head.task = q.task;
  head.code = q.code;
  head.partitions = q.partitions;
  head.clusters = q.clusters;
  head.start = q.start;
  head.searches = q.searches;
  head.labelsFlag = q.labelsFlag;
  head.standardization = q.standardization;
  head.constant = q.task == Distances ? q.constant : 0.0f;
  head.matrixOption = q.matrixOption;
  head.dataFile = q.dataFile;
  head.labelFile = q.labelFile;
  head.startFile = q.startFile;
  head.matrixFile = q.matrixFile;

  // Every input but the dissimilarities of task 0 is read and checked before the report starts,
  // so that a run refused for its input leaves the parameter file as written.
  Channel& data = f.channel(kDataChannel);
  std::vector<float> d;
  std::int32_t n = q.objects;
  std::int32_t rows = q.rows;
  if (q.task == Distances) {
    const PreviewedCounts counts = previewDataCounts(f.dataWarnings(), q.dataFile, kParameterFile, q.rows, q.objects,
                                                     q.transpose == 1, q.code == kCodeSemimatrixRead);
    if (counts.known) {
      if (const std::string fault = clusterCountFault(q.clusters, counts.columns, "number of clusters"); !fault.empty()) {
        parameterFault(f.parameters(), q.countsRecord, fault);
      }
      requireMixedCharactersFit(f.parameters(), q, counts.rows);
      f.requireMemory(memoryNeed(q, counts), "the partition of " + std::to_string(counts.columns) + " objects into " +
                                                 std::to_string(q.clusters) + " clusters");
    }
    head.title = openDataFile(data, q.dataFile, q.transpose == 1, f.console(), kWarningRowsClassified, rows, n);
    if (n < 1) throw EngineError(q.dataFile + ": the number of objects must be positive, found " + std::to_string(n));
    if (const std::string fault = clusterCountFault(q.clusters, n, "number of clusters"); !fault.empty()) {
      parameterFault(f.parameters(), q.countsRecord, fault);
    }
    if (!counts.known) {
      f.requireMemory(memoryNeed(q, {rows, n, true}), "the partition of " + std::to_string(n) + " objects into " +
                                                          std::to_string(q.clusters) + " clusters");
    }
    // A semimatrix file is read before the report starts, so that one short of values leaves the
    // parameter file as written; computed dissimilarities follow the head, in the first search.
    if (q.code == kCodeSemimatrixRead) {
      d = readSemimatrix(data, n);
      warnRowEnds(f.dataWarnings(), data);
      closeDataFile(data);
      requireFiniteDissimilarities(d, n, kCannotBePartitioned);
    }
  } else {
    ConsensusInput input = readConsensusInput(f, q);
    head.title = std::move(input.title);
    d = std::move(input.disagreements);
  }
  head.objects = n;
  head.variables = q.task == Distances ? rows : 0;
  std::vector<std::string> labels;
  if (q.labelsFlag != 0) labels = readLabelFile(f.channel(kLabelChannel), q.labelFile, n);
  // The random real is in the counts record of the distance task; the consensus tasks start only
  // from a partition or at random.
  const SearchStartSettings starts{.start = q.start, .objects = n, .clusters = q.clusters, .startFile = q.startFile,
                                   .objectSequences = q.task == ObjectSequences, .random = q.random,
                                   .randomRecord = q.countsRecord};
  const StartingInput input = readStartingInput(f, starts);
  const std::vector<std::string>* shownLabels = labels.empty() ? nullptr : &labels;

  f.startReport();
  writeFoskamHead(f.report(), f.console(), head);

  const bool oneSearch = q.start == kStartFromPartition || q.start == kStartFromSeeds || q.start == kStartFarthestPoints;
  const std::int32_t searches = oneSearch ? 1 : std::max(q.searches, 1);
  Best best;
  for (std::int32_t s = 1; s <= searches; ++s) {
    if (searches >= 2) writeSearchHeading(f.both(), s);
    if (d.empty()) {
      // The first search obtains the dissimilarities; later searches use them from memory.
      d = obtainDissimilarities(f, data, q.request(rows, n));
      if (data.isOpen()) closeDataFile(data);
    }
    if (s == 1) {
      if (q.matrixOption == 2) {
        writeSemimatrixFile(f.open(kMatrixFileChannel, q.matrixFile), " Matrix from ", head.title, n, d);
        f.close(kMatrixFileChannel);
      }
      requireFiniteDissimilarities(d, n, kCannotBePartitioned);
    }

    SearchStart start = startSearch(f.parameters(), starts, input, seed, startRules(d, n, q.clusters));
    FoskamSearch search;
    search.seeds = std::move(start.seeds);
    search.membership = std::move(start.membership);
    search.relocation = relocateByRatio(d, n, q.clusters, search.membership, q.detail == 1);
    writeFoskamSearch(f.report(), f.console(), f.both(), search, q.clusters, q.detail == 1, shownLabels);
    const auto ratio = static_cast<float>(search.relocation.ratio);
    if (best.search == 0 || ratio < best.ratio) best = {ratio, s, search.relocation.membership};
  }
  if (searches >= 2) writeBestResult(f.both(), best.ratio, best.search);

  // The partition file is complete and closed before the marker.
  writePartitionFile(f.open(kResultFileChannel, q.partitionFile), PartitionFileStyle::Foskam, head.title,
                     best.membership);
  f.close(kResultFileChannel);
  f.writeSuccessMarker();
}

}  // namespace

}  // namespace kv

// Runs FOSKAM in the working directory from its parameter file and returns the exit status: 0
// when the run ended normally and created SUCCES.KV$, non-zero otherwise.
int main() { return kv::runEngine(kv::kParameterFile, kv::run); }

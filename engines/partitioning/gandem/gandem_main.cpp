// GANDEM: partitions into 2, 3, ... clusters by k-means, each new cluster seeded with the object
// farthest from its own cluster's centroid; report and multi-block partition file.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "channel.h"
#include "data_files.h"
#include "engine_frame.h"
#include "gandem_report.h"
#include "multiple_partitions.h"
#include "parameter_checks.h"
#include "partition_records.h"
#include "work_files.h"

namespace kv {

namespace {

constexpr const char* kParameterFile = kGandemParameterFile;

struct Parameters {
  std::int32_t variables = 0;
  std::int32_t objects = 0;
  std::int32_t maximumClusters = 0;
  std::int32_t labelsFlag = 0;
  std::int32_t transpose = 0;
  std::int32_t detail = 0;
  std::string dataFile, labelFile, partitionFile;
};

Parameters readParameters(EngineFrame& f) {
  Channel& p = f.openParameters();
  Parameters q;
  p.readList({&q.variables, &q.objects, &q.maximumClusters, &q.labelsFlag, &q.transpose, &q.detail});
  const std::int64_t r = p.recordsDone();
  requireParameterIn(p, r, "transposition flag", q.transpose, 0, 1);
  // With a transposition the data file's own counts replace these; without, they size the data.
  if (q.transpose != 1 && (q.variables < 1 || q.objects < 1)) {
    throw EngineError(std::string(kParameterFile) + ", record 1: the numbers of variables and objects must be "
                      "positive, found " + std::to_string(q.variables) + " and " + std::to_string(q.objects));
  }
  // Any largest number of clusters is defined: the partition into two is always made.
  requireParameterIn(p, r, "labels flag", q.labelsFlag, 0, 2);
  requireParameterIn(p, r, "detailed listing flag", q.detail, 0, 1);
  q.dataFile = f.readFileName();
  q.labelFile = f.readFileName();
  q.partitionFile = f.readFileName();
  return q;
}

// The largest arrays alive at once: the data matrix and the series' own (MultiplePartitions::
// workBytes). A transposition's matrix is gone before these exist.
std::uint64_t memoryNeed(const Parameters& q, const PreviewedCounts& c) {
  const auto p = static_cast<std::uint64_t>(c.rows);
  const auto n = static_cast<std::uint64_t>(c.columns);
  const std::uint64_t data = arrayBytes(arrayBytes(p, n), sizeof(float));
  return addBytes(data, MultiplePartitions::workBytes(c.columns, c.rows, q.maximumClusters));
}

// The order every engine follows: read and check the parameters, write the report head, compute
// with pure calls, write the report blocks and result files, create the marker last.
void run(EngineFrame& f) {
  f.banner({"   *    KAL-VOR PROGRAM GANDEM - ver. JAN 00   *", "   *          MULTIPLE PARTITIONING            *"});
  const Parameters q = readParameters(f);
  f.declareInput("data file", q.dataFile);
  if (q.labelsFlag != 0) f.declareInput("label file", q.labelFile);
  f.declareOutput("partition file", q.partitionFile);
  const PreviewedCounts counts =
      previewDataCounts(f.dataWarnings(), q.dataFile, kParameterFile, q.variables, q.objects, q.transpose == 1);
  if (counts.known) {
    f.requireMemory(memoryNeed(q, counts), "the partitions of " + std::to_string(counts.columns) + " objects");
    if (q.labelsFlag != 0) previewLabelFile(q.labelFile, counts.columns);
  }
  f.startReport();

  GandemReportHead head;
  head.variables = q.variables;
  head.objects = q.objects;
  Channel& data = f.channel(kDataChannel);
  head.title = openDataFile(data, q.dataFile, q.transpose == 1, f.console(), kWarningRowsClassified,
                            head.variables, head.objects);
  const std::int32_t p = head.variables;
  const std::int32_t n = head.objects;
  std::vector<std::string> labels;
  if (q.labelsFlag != 0) labels = readLabelFile(f.channel(kLabelChannel), q.labelFile, n);
  Channel& partitions = f.open(kResultFileChannel, q.partitionFile);

  head.maximumClusters = q.maximumClusters;
  head.labels = q.labelsFlag != 0;
  head.dataFile = q.dataFile;
  head.partitionFile = q.partitionFile;
  head.labelFile = q.labelFile;
  writeGandemHead(f.both(), head);

  const DataMatrix x = readDataMatrix(data, p, n);
  warnRowEnds(f.dataWarnings(), data);
  const std::vector<std::string>* shownLabels = labels.empty() ? nullptr : &labels;

  MultiplePartitions series(x.values, p, n);
  const SeedObject first = series.firstSeed();
  if (!first.found()) {
    // Every object lies at the centroid of all: no partition into two clusters exists, and a run
    // without one has nothing to mark as complete.
    f.stopWithBlock(writeNoSecondSeed);
  }
  if (q.detail != 0) {
    writeStepBlock(f.both(), 1, first.object, first.distance,
                   shownLabels ? &labels[static_cast<std::size_t>(first.object - 1)] : nullptr);
  }
  series.startTwoClusters(first.object);
  for (;;) {
    const Relocation r = series.relocate();
    const std::int32_t k = series.clusters();
    if (r.stalled) writeRelocationStalled(f.both(), k);
    writeFinalPartition(f.both(), k, series.membership(), shownLabels);
    writePartitionBlock(partitions, series.membership());
    if (k >= q.maximumClusters) break;
    const SeedObject seed = series.nextSeed();
    if (!seed.found()) {
      writeSeriesEnd(f.both(), k);
      break;
    }
    writeStepBlock(f.both(), k, seed.object, seed.distance);
    series.splitOff(seed.object);
  }

  // Every result file is complete and closed, and the transposed copy gone, before the marker.
  f.close(kResultFileChannel);
  closeDataFile(data);
  f.writeSuccessMarker();
}

}  // namespace

}  // namespace kv

// Runs GANDEM in the working directory from its parameter file and returns the exit status: 0
// when the run ended normally and created SUCCES.KV$, non-zero otherwise.
int main() { return kv::runEngine(kv::kParameterFile, kv::kAlternateParameterChannel, kv::run); }

// WIXOR: quick clustering of large data sets, one pass of random seeds each taking the unclustered
// objects within a radius; the report, the partition and the seeds' data and label files.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "channel.h"
#include "data_files.h"
#include "engine_frame.h"
#include "memory_need.h"
#include "parameter_checks.h"
#include "partition_records.h"
#include "quick_clustering.h"
#include "uniform_random.h"
#include "wixor_coefficients.h"
#include "wixor_report.h"
#include "work_files.h"

namespace kv {

namespace {

constexpr const char* kParameterFile = kWixorParameterFile;

// Above this many values (99 x 1500) WIXOR has always treated a data set as large, and a large
// data set may not make more clusters than kLargeClusterLimit. The engine holds every data set in
// memory, so the results are those of the re-reading it once did; only the limit stays.
constexpr std::int64_t kLargeDataValues = 99 * 1500;
constexpr std::int32_t kLargeClusterLimit = 32700;

struct Parameters {
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  std::int32_t code = 0;
  float radius = 0.0f;
  std::int32_t transpose = 0;
  std::int32_t detail = 0;
  float random = 0.0f;
  std::string dataFile, partitionFile, selectedDataFile, selectedLabelFile;
};

void checkParameters(const Channel& p, const Parameters& q) {
  const std::int64_t r = 1;
  if (!hasSeedFormula(q.code)) {
    const std::string_view name = wixorCoefficientName(q.code);
    parameterFault(p, r,
                   "coefficient code " + std::to_string(q.code) +
                       (name.empty() ? std::string() : " (" + std::string(name) + ")") +
                       " has no formula in WIXOR (defined: 1 to 15, 18, 19, 21 to 25 and 31 to 40)");
  }
  requireParameterIn(p, r, "transposition flag", q.transpose, 0, 1);
}

Parameters readParameters(EngineFrame& f) {
  Channel& p = f.openParameters();
  Parameters q;
  p.readList({&q.rows, &q.columns, &q.code, &q.radius, &q.transpose, &q.detail, &q.random});
  checkParameters(p, q);
  q.dataFile = f.readFileName();
  q.partitionFile = f.readFileName();
  q.selectedDataFile = f.readFileName();
  q.selectedLabelFile = f.readFileName();
  return q;
}

// The counts a data file's counts record gives (objects are its records, or its columns when it
// is transposed), checked positive and against what the file can hold before anything is sized:
// the objects as the columns, their values as the rows. The parameter file's counts are only
// shown, so they are compared as a transposed file's are: a warning when they disagree.
PreviewedCounts previewData(EngineFrame& f, const Parameters& q) {
  // Records as objects is, for the shared preview, a transposed file: its counts swapped.
  const PreviewedCounts c = previewDataCounts(f.dataWarnings(), q.dataFile, kParameterFile, q.rows, q.columns, true);
  if (!c.known) {
    throw EngineError(q.dataFile + ", record 2: the counts of rows and columns must be two positive integers");
  }
  return q.transpose == 1 ? PreviewedCounts{c.columns, c.rows} : c;
}

// The largest arrays alive at once: the transposition's copy of the data and its output record,
// or the clustering.
std::uint64_t memoryNeed(const PreviewedCounts& c, bool transpose) {
  const std::uint64_t clustering = addBytes(QuickClustering::memoryNeed(c.columns, c.rows),
                                            arrayBytes(static_cast<std::uint64_t>(c.rows), sizeof(float)));
  if (!transpose) return clustering;
  const std::uint64_t values =
      arrayBytes(arrayBytes(static_cast<std::uint64_t>(c.columns), static_cast<std::uint64_t>(c.rows)),
                 sizeof(float));
  const auto longer = static_cast<std::uint64_t>(std::max(c.columns, c.rows));
  return std::max(clustering, addBytes(values, arrayBytes(longer, 32)));
}

// The data: after a transposition NEWDATA.kv$, which WIXOR leaves in place. The counts are the
// data file's own (those of the parameter file are only shown); every object goes into the
// clustering as it is read.
struct LoadedData {
  std::string title;
  std::int32_t objects = 0;
  std::int32_t variables = 0;
};

LoadedData openData(EngineFrame& f, const Parameters& q) {
  Channel& data = f.channel(kDataChannel);
  LoadedData d;
  data.open(q.dataFile);
  d.title = readTitle(data);
  data.rewind();
  if (q.transpose == 1) {
    std::int32_t rows = q.rows;
    std::int32_t columns = q.columns;
    TransposeDataFile(data, f.console(), std::nullopt, rows, columns);
  }
  data.skipRecord();
  data.readList({&d.objects, &d.variables});
  data.clearLeftovers();
  if (d.objects < 1 || d.variables < 1) {
    throw EngineError(data.name() + ", record 2: the numbers of objects and variables must be positive, found " +
                      std::to_string(d.objects) + " and " + std::to_string(d.variables));
  }
  return d;
}

void readObjects(Channel& data, QuickClustering& clustering) {
  checkCountFitsFile(data, std::int64_t{clustering.objects()} * clustering.variables(), "data values");
  std::vector<float> row(static_cast<std::size_t>(clustering.variables()));
  for (std::int32_t j = 0; j < clustering.objects(); ++j) {
    readDataRow(data, row, j + 1);
    clustering.setObject(j, row);
  }
}

// The order every engine follows: read and check the parameters and the data, write the report
// head, cluster, write the result files, create the marker last.
void run(EngineFrame& f) {
  f.banner({"   *   KAL-VOR PROGRAM  WIXOR - ver. JAN 2000  *", "   *    QUICK CLUSTERING OF LARGE DATA SETS    *"});
  const Parameters q = readParameters(f);
  std::int32_t seed = startingSeed(q.random);
  f.declareInput("data file", q.dataFile);
  f.declareOutput("partition file", q.partitionFile);
  f.declareOutput("selected-object data file", q.selectedDataFile);
  f.declareOutput("selected-object label file", q.selectedLabelFile);
  const PreviewedCounts counts = previewData(f, q);
  f.requireMemory(memoryNeed(counts, q.transpose == 1),
                  "the quick clustering of " + std::to_string(counts.columns) + " objects of " +
                      std::to_string(counts.rows) + " values");

  const LoadedData d = openData(f, q);
  Channel& data = f.channel(kDataChannel);
  QuickClustering clustering(q.code, q.radius, d.objects, d.variables);
  readObjects(data, clustering);
  warnRowEnds(f.dataWarnings(), data);
  f.close(kDataChannel);

  f.startReport();
  WixorReportHead head;
  head.title = d.title;
  head.rows = q.rows;
  head.columns = q.columns;
  head.code = q.code;
  head.radius = q.radius;
  head.dataFile = q.dataFile;
  head.partitionFile = q.partitionFile;
  head.selectedDataFile = q.selectedDataFile;
  head.selectedLabelFile = q.selectedLabelFile;
  writeWixorHead(f.both(), head);

  const bool large = std::int64_t{d.objects} * d.variables > kLargeDataValues;
  RecordSink& both = f.both();
  while (clustering.unclustered() > 0) {
    const std::int32_t m = clustering.chooseSeed(UniformRandom(seed));
    if (large && clustering.clusters() >= kLargeClusterLimit) {
      f.stopWithBlock([](RecordSink& out) { writeTooManyClusters(out, kLargeClusterLimit); });
    }
    writeSeedLine(both, clustering.clusters() + 1, m);
    if (q.detail == 1) {
      clustering.clusterAround(m, [&both](std::int32_t object, float dissimilarity) {
        writeInclusionLine(both, object, dissimilarity);
      });
    } else {
      clustering.clusterAround(m);
    }
  }

  // Every result file is complete and closed before the marker.
  writeSelectedObjectData(f.open(kResultFileChannel, q.selectedDataFile), d.title, clustering.clusters(),
                          d.variables, clustering.seedValues());
  f.close(kResultFileChannel);
  writePartitionFile(f.open(kResultFileChannel, q.partitionFile), PartitionFileStyle::Wixor, d.title,
                     clustering.membership());
  f.close(kResultFileChannel);
  writeSelectedObjectLabels(f.open(kResultFileChannel, q.selectedLabelFile), d.title, clustering.seeds());
  f.close(kResultFileChannel);
  f.writeSuccessMarker();
}

}  // namespace

}  // namespace kv

// Runs WIXOR in the working directory from its parameter file and returns the exit status: 0
// when the run ended normally and created SUCCES.KV$, non-zero otherwise.
int main() { return kv::runEngine(kv::kParameterFile, kv::kAlternateParameterChannel, kv::run); }

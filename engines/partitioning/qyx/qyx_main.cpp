// QYX: fuzzy c-means from farthest-point centroids, the report and the fuzzy membership file.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "channel.h"
#include "data_files.h"
#include "engine_frame.h"
#include "farthest_point_seeds.h"
#include "fuzzy_cmeans.h"
#include "fuzzy_partition_summary.h"
#include "matrix_view.h"
#include "memory_need.h"
#include "parameter_checks.h"
#include "partition_records.h"
#include "qyx_report.h"
#include "transform_variable.h"
#include "work_files.h"

namespace kv {

namespace {

constexpr const char* kParameterFile = kQyxParameterFile;
constexpr const char* kIncorrectParameters = " incorrect input parameter(s)";

struct Parameters {
  std::int32_t objects = 0;
  std::int32_t variables = 0;
  std::int32_t clusters = 0;
  float fuzziness = 0.0f;
  std::int32_t standardization = 0;
  float constant = 0.0f;
  std::int32_t labelsFlag = 0;
  std::int32_t transpose = 0;
  std::string dataFile, labelFile, membershipFile;
};

// The run's own stop for counts and a fuzziness it cannot work with, followed by a line that
// names the value.
[[noreturn]] void incorrectParameters(const std::string& why) {
  throw EngineError(std::string(kIncorrectParameters) + "\n" + kParameterFile + ", record 1: " + why);
}

// The counts the run works with (after a transposition, those of the data file swapped) and its
// clusters and fuzziness: at least 2 objects, 1 variable, 2 clusters, no more clusters than
// objects (each centroid starts on an object of its own) and a fuzziness above 1.
void checkCounts(std::int32_t objects, std::int32_t variables, const Parameters& q) {
  if (q.clusters < 2) incorrectParameters("number of clusters " + std::to_string(q.clusters) + " must be at least 2");
  if (objects < 2) incorrectParameters("number of objects " + std::to_string(objects) + " must be at least 2");
  if (variables < 1) incorrectParameters("number of variables " + std::to_string(variables) + " must be at least 1");
  if (q.clusters > objects) {
    incorrectParameters("number of clusters " + std::to_string(q.clusters) + " is more than the " +
                        std::to_string(objects) + " objects");
  }
}

void checkFuzziness(float m) {
  if (!(m > 1.0f) || !std::isfinite(m)) {
    incorrectParameters("coefficient of fuzziness " + std::to_string(m) + " must be a number larger than 1.0");
  }
}

Parameters readParameters(EngineFrame& f) {
  Channel& p = f.openParameters();
  Parameters q;
  p.readList({&q.objects, &q.variables, &q.clusters, &q.fuzziness, &q.standardization, &q.constant, &q.labelsFlag,
              &q.transpose});
  const std::int64_t r = p.recordsDone();
  requireParameterIn(p, r, "transposition flag", q.transpose, 0, 1);
  requireParameterIn(p, r, "standardization code", q.standardization, 0, 6);
  checkFuzziness(q.fuzziness);
  // Without a transposition the counts are those of the run; with one, the data file's are.
  if (q.transpose != 1) checkCounts(q.objects, q.variables, q);
  q.dataFile = f.readFileName();
  q.labelFile = f.readFileName();
  q.membershipFile = f.readFileName();
  return q;
}

// The largest arrays alive at once: the data, with either the transposition's copy or, during
// the iterations, the tables of FuzzyCMeans::workBytes and the seeds' variable-major copy with its
// sums; labels and the partition are small beside them.
std::uint64_t memoryNeed(const PreviewedCounts& c, std::int32_t clusters) {
  const auto n = static_cast<std::uint64_t>(c.columns);
  const auto p = static_cast<std::uint64_t>(c.rows);
  const std::uint64_t data = arrayBytes(arrayBytes(n + 16, p), sizeof(float));
  const std::uint64_t tables = FuzzyCMeans::workBytes(c.columns, clusters);
  const std::uint64_t seeds = addBytes(data, arrayBytes(n, sizeof(float) + 1));
  const std::uint64_t perObject = arrayBytes(n, 8 + sizeof(std::int32_t));
  return addBytes(addBytes(data, data), addBytes(addBytes(tables, seeds), perObject));
}

// The data as the run uses them: each variable's row transformed by the standardization, then
// stored object by object (object j's values at j * p). Every value must be finite after the
// transformation, and the squared distances between objects must fit a float: a NaN or an
// overflow would reach every weight of a run that ends as a success.
std::vector<float> transformedData(Channel& data, const Parameters& q, std::int32_t p, std::int32_t n) {
  DataMatrix x = readDataMatrix(data, p, n);
  std::vector<float> row(static_cast<std::size_t>(n));
  double spread = 0.0;
  for (std::int32_t v = 0; v < p; ++v) {
    for (std::int32_t j = 0; j < n; ++j) row[static_cast<std::size_t>(j)] = x.at(v, j);
    TransformVariable(row, q.standardization, q.constant);
    float low = row[0];
    float high = row[0];
    for (std::int32_t j = 0; j < n; ++j) {
      const float value = row[static_cast<std::size_t>(j)];
      if (!std::isfinite(value)) {
        throw EngineError(q.dataFile + ": the value of variable " + std::to_string(v + 1) + " for object " +
                          std::to_string(j + 1) + " is not a finite number" +
                          (q.standardization != 0 ? " after the standardization" : ""));
      }
      low = std::min(low, value);
      high = std::max(high, value);
      x.at(v, j) = value;
    }
    spread += (static_cast<double>(high) - low) * (static_cast<double>(high) - low);
  }
  if (spread > 0.5 * FLT_MAX) {
    throw EngineError(q.dataFile + ": the values are too far apart for distances in single precision");
  }
  return std::move(x.values);
}

// The order every engine follows: read and check the parameters and inputs, write the report
// head, compute, write the report blocks and the result file, create the marker last.
void run(EngineFrame& f) {
  f.console().writeRecord("");
  f.banner({"*** KAL-VOR PROGRAM QYX - ver. Jan. 00 ***", "***     FUZZY C-MEANS CLUSTERING       ***"});
  const Parameters q = readParameters(f);
  const bool labelled = q.labelsFlag != 0;
  f.declareInput("data file", q.dataFile);
  if (labelled) f.declareInput("label file", q.labelFile);
  f.declareOutput("fuzzy membership file", q.membershipFile);
  const PreviewedCounts counts =
      previewDataCounts(f.dataWarnings(), q.dataFile, kParameterFile, q.variables, q.objects, q.transpose == 1);
  if (counts.known) {
    checkCounts(counts.columns, counts.rows, q);
    f.requireMemory(memoryNeed(counts, q.clusters), "the fuzzy c-means clustering of " +
                                                        std::to_string(counts.columns) + " objects in " +
                                                        std::to_string(q.clusters) + " clusters");
  }

  // Every input is read and checked before the report starts, so that a run refused for its input
  // leaves the parameter file as the front-end wrote it.
  QyxReportHead head;
  head.variables = q.variables;
  head.objects = q.objects;
  Channel& data = f.channel(kDataChannel);
  head.title = openDataFile(data, q.dataFile, q.transpose == 1, f.console(), kWarningRowsClassified,
                            head.variables, head.objects);
  const std::int32_t p = head.variables;
  const std::int32_t n = head.objects;
  checkCounts(n, p, q);
  const std::vector<float> x = transformedData(data, q, p, n);
  warnRowEnds(f.dataWarnings(), data);
  closeDataFile(data);
  std::vector<std::string> labels;
  if (labelled) labels = readLabelFile(f.channel(kLabelChannel), q.labelFile, n);

  f.startReport();
  head.clusters = q.clusters;
  head.fuzziness = q.fuzziness;
  head.standardization = q.standardization;
  head.constant = q.constant;
  head.labels = labelled;
  head.dataFile = q.dataFile;
  head.labelFile = q.labelFile;
  head.membershipFile = q.membershipFile;
  writeQyxHead(f.both(), head);
  writeFuzzyStepHeading(f.both());

  std::vector<std::int32_t> seeds(static_cast<std::size_t>(q.clusters));
  farthestPointSeeds(x, p, n, seeds);
  FuzzyCMeans fcm(x, p, n, q.clusters, q.fuzziness, seedCentroids(x, p, seeds));
  iterateFuzzyCMeans(fcm, kQyxMaximumSteps, kQyxThreshold,
                     [&f](std::int32_t t, const FuzzyStep& s) { writeFuzzyStepLine(f.both(), t, s); });
  writeCentroids(f.both(), fcm.centroids(), p, q.clusters);

  // The membership file is complete and closed before the marker.
  const std::vector<float>& u = fcm.weights();
  writeFuzzyMembershipFile(f.open(kResultFileChannel, q.membershipFile), head.title, n, q.clusters, u);
  f.close(kResultFileChannel);
  writeMembershipHeading(f.both());
  const ConstColumnMajorView<float> weights(std::span<const float>(u), q.clusters, n);
  for (std::int32_t i = 0; i < n; ++i)
    writeMembershipLine(f.both(), i + 1, weights.column(i), labelled ? &labels[static_cast<std::size_t>(i)] : nullptr);

  writeHighestWeightPartition(f.both(), highestWeightPartition(u, n, q.clusters), q.clusters);
  writePartitionCoefficients(f.both(), partitionCoefficients(u, n, q.clusters));
  writePairwiseSeparation(f.both(), pairwiseSeparation(u, fcm.distances(), fcm.centroids(), n, p, q.clusters),
                          q.clusters);
  f.writeSuccessMarker();
}

}  // namespace

}  // namespace kv

// Runs QYX in the working directory from its parameter file and returns the exit status: 0
// when the run ended normally and created SUCCES.KV$, non-zero otherwise.
int main() { return kv::runEngine(kv::kParameterFile, kv::run); }

// QORVEL: non-metric multidimensional scaling from a data matrix or a semimatrix, report and result files.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "channel.h"
#include "code_tables.h"
#include "coefficient_dispatch.h"
#include "coefficient_parameters.h"
#include "configuration.h"
#include "data_files.h"
#include "engine_frame.h"
#include "finite_dissimilarities.h"
#include "packed_triangle.h"
#include "pair_lists.h"
#include "printer_scatter_plot.h"
#include "qorvel_report.h"
#include "scaling_descent.h"
#include "score_file.h"
#include "shepard_diagram.h"
#include "starting_configuration.h"
#include "work_files.h"

namespace kv {

namespace {

constexpr const char* kParameterFile = kQorvelParameterFile;

// The most objects the pair lists hold: n(n-1)/2 pairs must stay within kMaxScalingPairs.
constexpr std::int32_t maxScalingObjects() {
  std::int64_t n = 2;
  while ((n + 1) * n / 2 <= kMaxScalingPairs) ++n;
  return static_cast<std::int32_t>(n);
}
inline constexpr std::int32_t kMaxScalingObjects = maxScalingObjects();
static_assert(kMaxScalingObjects == 65536);

// Fewer than three objects leave at most one pair, whose fit is always exact.
inline constexpr std::int32_t kMinScalingObjects = 3;
inline constexpr std::int32_t kMinScalingDimensions = 2;

struct Parameters : CoefficientParameters {
  std::int32_t n = 0;  // objects (columns of the data file), as the parameter file gives them
  std::int32_t p = 0;  // variables (rows)
  std::int32_t matrixOption = 0;
  std::int32_t labelsFlag = 0;
  std::int32_t dimensions = 0;  // starting dimensionality
  std::int32_t initialFlag = 0;
  float seedValue = 0.0f;
  std::string dataFile, scoreFile, initialFile, matrixFile, labelFile;
  std::int64_t countsRecord = 0;  // record 1
};

void checkObjectCount(std::int32_t n) {
  if (n < kMinScalingObjects) {
    throw EngineError(" NUMBER OF OBJECTS = " + std::to_string(n) + ": NON-METRIC SCALING NEEDS AT LEAST " +
                      std::to_string(kMinScalingObjects) + " OBJECTS");
  }
  if (n > kMaxScalingObjects) {
    throw EngineError(" NUMBER OF OBJECTS = " + std::to_string(n) + ": NON-METRIC SCALING TAKES AT MOST " +
                      std::to_string(kMaxScalingObjects) + " OBJECTS");
  }
}

// The values of record 1 (and of the mixed-data record) that the name tables below do not already
// refuse; the counts only where they size the run (a transposition takes them from the data file).
void checkParameters(const Channel& c, const Parameters& q) {
  requireCoefficientCounts(c, q.countsRecord, q, q.p);
  requireMixedRecord(c, q);
}

Parameters readParameters(EngineFrame& f) {
  Channel& c = f.openParameters();
  Parameters q;
  c.readList({&q.n, &q.p, &q.code, &q.standardization, &q.matrixOption, &q.labelsFlag, &q.dimensions,
              &q.initialFlag, &q.constant, &q.transpose, &q.seedValue});
  q.countsRecord = c.recordsDone();
  readCoefficientParameters(c, q);
  // Checked before the names are read, so that the parameter file keeps its parameters.
  if (q.dimensions > kMaxScalingDimensions) throw EngineError("TOO MANY (more than 5) DIMENSIONS REQUESTED");
  if (q.dimensions < kMinScalingDimensions) throw EngineError("TOO FEW DIMENSIONS REQUESTED");
  // Without a transposition the objects are known now; a transposed file gives its own count.
  if (q.transpose != 1) checkObjectCount(q.n);
  checkParameters(c, q);
  q.dataFile = f.readFileName();
  q.scoreFile = f.readFileName();
  q.initialFile = f.readFileName();
  q.matrixFile = f.readFileName();
  q.labelFile = f.readFileName();
  return q;
}

// The largest arrays alive at once: the packed semimatrix of the `c.columns` objects with what its
// producer holds (coefficientWorkBytes) while it is computed, or with the pair lists (nine 4-byte
// entries and one 8-byte entry per pair) once they are built; beside them the configuration, its
// gradient and its saved copy.
std::uint64_t memoryNeed(const Parameters& q, const PreviewedCounts& c) {
  const auto n = static_cast<std::uint64_t>(c.columns);
  const std::uint64_t packed = arrayBytes(static_cast<std::uint64_t>(packedLength(c.columns)), sizeof(float));
  const std::uint64_t pairs = n > 1 ? n * (n - 1) / 2 : 0;  // n is at most 65,536 here
  const std::uint64_t lists = arrayBytes(pairs, 9 * sizeof(std::int32_t) + sizeof(double));
  const std::uint64_t input = coefficientWorkBytes(q.code, q.transpose == 1, c.rows, c.columns);
  const std::uint64_t configuration =
      arrayBytes(arrayBytes(n, static_cast<std::uint64_t>(q.dimensions)), 3 * sizeof(float));
  return addBytes(addBytes(packed, std::max(input, lists)), configuration);
}

// The names of the codes and flags, taken before the report replaces the parameter records, so
// that a code without a name stops the run with the parameter file intact.
QorvelReportHead namedParameters(const Parameters& q) {
  QorvelReportHead head;
  head.columns = q.n;
  head.rows = q.p;
  head.coefficient = coefficientName(q.code);
  head.startingDimensions = q.dimensions;
  head.initialConfiguration = initialConfigurationName(q.initialFlag);
  head.labels = labelsFlagName(q.labelsFlag);
  head.standardization = standardizationName(q.standardization);
  head.seedValue = q.seedValue;
  head.matrixOption = matrixOptionName(q.matrixOption);
  head.constant = q.constant;
  return head;
}

QorvelReportFiles reportFiles(const Parameters& q) {
  QorvelReportFiles files;
  files.data = q.dataFile;
  files.coordinates = q.scoreFile;
  if (q.initialFlag == 1) files.initialCoordinates = q.initialFile;
  // Named with option 2 also for a semimatrix read, though no matrix is written then.
  if (q.matrixOption == 2) files.matrix = q.matrixFile;
  if (q.labelsFlag != 0) files.labels = q.labelFile;
  return files;
}

// The ordinal coefficients (44 to 46) are this engine's own.
CoefficientRequest coefficientRequest(const Parameters& q, std::int32_t p, std::int32_t n) {
  CoefficientRequest request = q.request(p, n);
  request.offersOrdinal = true;
  return request;
}

// The start in d dimensions; one that cannot be normalised (every object at one point) stops the
// run before any work is done, instead of descending from NaN.
std::vector<float> startingConfiguration(EngineFrame& f, const Parameters& q, std::int32_t n) {
  std::vector<float> x;
  if (q.initialFlag == 1) {
    Channel& file = f.open(kStartingConfigurationChannel, q.initialFile);
    x = readStartingConfiguration(file, n, q.dimensions);
    f.close(kStartingConfigurationChannel);
  } else {
    x = randomConfiguration(n, q.dimensions, q.seedValue);
  }
  std::vector<float> trial = x;
  if (NormalizeConfiguration(n, q.dimensions, trial) != NormalizeStatus::Ok) {
    throw EngineError(" THE INITIAL CONFIGURATION CANNOT BE NORMALIZED: ALL " + std::to_string(n) +
                      " OBJECTS ARE AT ONE POINT" +
                      (q.initialFlag == 1 ? " (" + q.initialFile + ")" : std::string()));
  }
  return x;
}

void writeScores(EngineFrame& f, const Parameters& q, const std::string& title, std::int32_t n,
                 std::span<const float> x) {
  Channel& scores = f.open(kResultFileChannel, q.scoreFile);
  writeScoreHeader(scores, " QORVEL scores from ", title);
  const std::int32_t counts[] = {n, 2};
  writeScoreCounts(scores, counts);
  writeScoreRows(scores, n, 2, x, n, kScoreRowLayout4);
  f.close(kResultFileChannel);
}

// The order every engine follows: read and check the parameters, write the report head, compute
// with pure calls, write the report blocks and result files, create the marker last.
void run(EngineFrame& f) {
  f.banner({"***   KAL-VOR PROGRAM QORVEL - ver. Oct 2000   ***", "***    NONMETRIC MULTIDIMENSIONAL SCALING      ***"});
  const Parameters q = readParameters(f);
  QorvelReportHead head = namedParameters(q);
  f.declareInput(q.code == kCodeSemimatrixRead ? "semimatrix file" : "data file", q.dataFile);
  if (q.initialFlag == 1) f.declareInput("initial coordinates file", q.initialFile);
  if (q.labelsFlag != 0) f.declareInput("label file", q.labelFile);
  f.declareOutput("score file", q.scoreFile);
  if (q.code != kCodeSemimatrixRead && q.matrixOption == 2) f.declareOutput("matrix file", q.matrixFile);
  // The counts the run works with: after a transposition those of the data file, swapped.
  const PreviewedCounts counts = previewDataCounts(f.dataWarnings(), q.dataFile, kParameterFile, q.p, q.n,
                                                   q.transpose == 1, q.code == kCodeSemimatrixRead, checkObjectCount);
  if (counts.known) {
    requireMixedCharactersFit(f.parameters(), q, counts.rows);
    if (q.labelsFlag != 0) previewLabelFile(q.labelFile, counts.columns);
    f.requireMemory(memoryNeed(q, counts), "the non-metric scaling of " + std::to_string(counts.columns) + " objects");
  }
  f.startReport();

  std::int32_t p = q.p;
  std::int32_t n = q.n;
  Channel& data = f.channel(kDataChannel);
  head.title = openDataFile(data, q.dataFile, q.transpose == 1, f.console(), kWarningRowsOrdinated, p, n);
  checkObjectCount(n);
  writeQorvelHead(f.both(), head, reportFiles(q));

  // Labels for the objects analysed, after any transposition; then the start, so that bad input
  // stops the run before the dissimilarities are computed.
  std::vector<std::string> labels;
  if (q.labelsFlag != 0) labels = readLabelFile(f.channel(kLabelChannel), q.labelFile, n);
  std::vector<float> x = startingConfiguration(f, q, n);

  std::vector<float> packed = obtainDissimilarities(f, data, coefficientRequest(q, p, n));
  closeDataFile(data);  // a semimatrix and the ordinal coefficients leave it open
  // A pair whose dissimilarity is no finite number (a coefficient undefined for it, a value of the
  // data or the semimatrix that is none) has no rank among the others: a stress and scores
  // computed over it would mean nothing.
  requireFiniteDissimilarities(packed, n, "the objects cannot be ordinated");
  if (q.code != kCodeSemimatrixRead && q.matrixOption == 2) {
    writeSemimatrixFile(f.open(kMatrixFileChannel, q.matrixFile), " Matrix from ", head.title, n, packed);
    f.close(kMatrixFileChannel);
  }
  PairStore store(n, packed);
  std::vector<float>().swap(packed);
  const PairLists pairs = store.lists();

  const std::size_t entries = static_cast<std::size_t>(n) * static_cast<std::size_t>(q.dimensions);
  std::vector<float> gradient(entries);
  std::vector<float> saved(entries);
  std::vector<float> stresses;
  std::vector<float> dimensionalities;
  for (std::int32_t d = q.dimensions; d >= kMinScalingDimensions; --d) {
    writeDimensionalityHeading(f.both(), d);
    // The configuration of d + 1 dimensions without its last column is the start of d.
    if (NormalizeConfiguration(n, d, x) != NormalizeStatus::Ok) {
      throw EngineError(" THE CONFIGURATION OF " + std::to_string(d) +
                        " DIMENSIONS CANNOT BE NORMALIZED: ALL OBJECTS ARE AT ONE POINT");
    }
    const DescentResult r = descend(n, d, x, DescentWork{gradient, saved}, pairs, descentProgress(f.console()));
    if (r.end == DescentEnd::Inconsistent) {
      f.stopWithBlock(writeInternalReasonsStop);
    }
    writeDescentEnd(f.both(), r.end, r.stress);

    writeCoordinatesHeading(f.both());
    for (std::int32_t i = 1; i <= n; ++i) {
      const std::string* label = labels.empty() ? nullptr : &labels[static_cast<std::size_t>(i - 1)];
      writeObjectCoordinates(f.both(), i, label, x, n, d);
    }
    const std::span<const float> shown(x.data(), static_cast<std::size_t>(n) * static_cast<std::size_t>(d));
    Channel* shepardFile = nullptr;
    if (d == 2) {
      writeScores(f, q, head.title, n, shown);
      shepardFile = &f.open(kResultFileChannel, kShepardFileName);
    }
    PrinterScatterPlot(f.console(), 1, 2, n, 2, d, {}, shown);
    DrawShepardDiagram(f.console(), shepardFile, head.title, ShepardMode::Shepard, d, store.dissimilarities,
                       store.distances, store.fitted);
    if (shepardFile != nullptr) f.close(kResultFileChannel);
    stresses.push_back(r.stress);
    dimensionalities.push_back(static_cast<float>(d));
  }
  if (q.dimensions >= 3) {
    DrawShepardDiagram(f.console(), nullptr, head.title, ShepardMode::Stress, 0, stresses, dimensionalities,
                       dimensionalities);
  }
  f.writeSuccessMarker();
}

}  // namespace

}  // namespace kv

int main() { return kv::runEngine(kv::kParameterFile, kv::run); }

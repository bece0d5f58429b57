// The fuzzy c-means kernel beside R, one R run for every case: e1071::cmeans makes the same
// updates from the same centroids (moved by 1e-7, since they sit on objects and cmeans divides by
// every distance) for as many steps; cluster::fanny minimizes the same objective, so on
// well-separated groups its Dunn coefficients meet F and (kF - 1)/(k - 1).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "farthest_point_seeds.h"
#include "fuzzy_cmeans.h"
#include "fuzzy_partition_summary.h"
#include "kvtest/compare.h"
#include "kvtest/errors.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"

namespace {

namespace fs = std::filesystem;
using kvtest::Interpreter;

struct Case {
  const char* name;
  std::int32_t objects;
  std::int32_t variables;
  std::int32_t clusters;
  float fuzziness;
  float spread;  // of each group around its centre; the centres lie in [-6, 6]
  std::uint32_t seed;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

// The first three overlap (cmeans); the last two are well separated (fanny, whose default
// exponent is 2).
const Case kCases[] = {
    {"OverlappingTwoClusters", 80, 3, 2, 1.5f, 1.5f, 21},
    {"OverlappingThreeClusters", 90, 4, 3, 2.0f, 1.5f, 22},
    {"OverlappingFourClustersFuzzinessThree", 100, 2, 4, 3.0f, 1.5f, 23},
    {"SeparatedThreeClusters", 60, 2, 3, 2.0f, 0.3f, 24},
    {"SeparatedFourClusters", 80, 3, 4, 2.0f, 0.3f, 25},
};

// One group a cluster (or one more for the overlapping cases), object by object; the separated
// groups' centres are spread on a line 12 apart per step so that no two come close.
std::vector<float> data(const Case& c) {
  std::mt19937 random(c.seed);
  std::normal_distribution<float> normal;
  std::uniform_real_distribution<float> uniform(-6.0f, 6.0f);
  const bool separated = c.spread < 1.0f;
  const std::int32_t groups = separated ? c.clusters : c.clusters + 1;
  std::vector<float> centres(static_cast<std::size_t>(groups * c.variables));
  for (std::int32_t g = 0; g < groups; ++g)
    for (std::int32_t v = 0; v < c.variables; ++v)
      centres[static_cast<std::size_t>(g * c.variables + v)] = separated ? 12.0f * g * (v == 0) : uniform(random);
  std::vector<float> x(static_cast<std::size_t>(c.objects * c.variables));
  for (std::int32_t i = 0; i < c.objects; ++i)
    for (std::int32_t v = 0; v < c.variables; ++v)
      x[static_cast<std::size_t>(i * c.variables + v)] =
          centres[static_cast<std::size_t>((i % groups) * c.variables + v)] + c.spread * normal(random);
  return x;
}

struct Result {
  std::int32_t lastStep = 0;
  std::vector<float> weights;
  kv::PartitionCoefficients coefficients;
  std::map<std::string, std::vector<double>> reference;
};

void writeValues(const fs::path& file, const std::vector<float>& values, std::int32_t columns) {
  std::ofstream out(file);
  out.precision(9);
  for (std::size_t i = 0; i < values.size(); ++i) out << values[i] << ((i + 1) % columns == 0 ? "\n" : " ");
}

const char* const kScript = R"(
suppressPackageStartupMessages(library(cluster))
have_e1071 <- suppressWarnings(requireNamespace("e1071", quietly = TRUE))
for (case in sort(list.files("cases"))) {
  at <- function(f) file.path("cases", case, f)
  counts <- scan(at("counts.txt"), quiet = TRUE)
  x <- as.matrix(read.table(at("x.txt")))
  v0 <- as.matrix(read.table(at("v0.txt")))
  m <- counts[5]
  if (have_e1071) {
    # reltol must be positive: the smallest one never stops a run before iter.max.
    fit <- e1071::cmeans(x, centers = v0 + 1e-7, m = m, iter.max = counts[4], method = "cmeans",
                         control = list(reltol = .Machine$double.xmin))
    cat(case, "cmeans", t(fit$membership), "\n")
  }
  f <- fanny(x, counts[3], memb.exp = m, metric = "SqEuclidean", maxit = 1000, tol = 1e-15)
  cat(case, "fanny", f$coeff, "\n")
}
)";

const std::map<std::string, Result>& results() {
  static const std::map<std::string, Result> all = [] {
    std::map<std::string, Result> out;
    kvtest::ScratchDir work("qyx-r");
    for (const Case& c : kCases) {
      const std::vector<float> x = data(c);
      std::vector<std::int32_t> seeds(static_cast<std::size_t>(c.clusters));
      kv::farthestPointSeeds(x, c.variables, c.objects, seeds);
      const std::vector<float> start = kv::seedCentroids(x, c.variables, seeds);
      kv::FuzzyCMeans fcm(x, c.variables, c.objects, c.clusters, c.fuzziness, start);
      Result r;
      r.lastStep = kv::iterateFuzzyCMeans(fcm, 50, 0.01f, [](std::int32_t, const kv::FuzzyStep&) {});
      r.weights = fcm.weights();
      r.coefficients = kv::partitionCoefficients(r.weights, c.objects, c.clusters);
      const fs::path dir = work.path() / "cases" / c.name;
      fs::create_directories(dir);
      writeValues(dir / "x.txt", x, c.variables);
      writeValues(dir / "v0.txt", start, c.variables);
      std::ofstream(dir / "counts.txt") << c.objects << ' ' << c.variables << ' ' << c.clusters << ' ' << r.lastStep
                                        << ' ' << static_cast<double>(c.fuzziness);
      out[c.name] = std::move(r);
    }
    if (kvtest::referenceAvailable(Interpreter::R)) {
      // Lines "case quantity values...": the key is the case name and the quantity.
      const std::string output = kvtest::runReference(Interpreter::R, kScript, work.path());
      for (auto& [name, table] : kvtest::parseCaseTables(output)) out[name].reference = std::move(table);
    }
    return out;
  }();
  return all;
}

class FuzzyBesideR : public ::testing::TestWithParam<Case> {};

TEST_P(FuzzyBesideR, CmeansSequenceAndFannyCoefficients) {
  KV_REQUIRE_REFERENCE(Interpreter::R);
  const Case& c = GetParam();
  const Result& r = results().at(c.name);
  EXPECT_GE(r.lastStep, 1);
  if (c.spread < 1.0f) {
    const std::vector<double>& dunn = r.reference.at("fanny");
    ASSERT_EQ(dunn.size(), 2u);
    EXPECT_NEAR(r.coefficients.partitionCoefficient, dunn[0], 0.01);
    EXPECT_NEAR(r.coefficients.normalizedPartitionCoefficient, dunn[1], 0.01);
    return;
  }
  const auto cmeans = r.reference.find("cmeans");
  if (cmeans == r.reference.end()) GTEST_SKIP() << "R package e1071 not installed (./kv test installs it)";
  EXPECT_TRUE(kvtest::valuesNear(r.weights, cmeans->second, {0.0, 1e-3}));
}

INSTANTIATE_TEST_SUITE_P(Cases, FuzzyBesideR, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The fuzzy c-means kernel beside numpy, one Python run for every case: the same updates in double
// from the same starting centroids for as many steps, the formula on the final centroids, and the
// coefficients and separation table recomputed from the final weights.
#include <gtest/gtest.h>

#include <cmath>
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

// Checks the fuzzy c-means kernel against an independent double-precision calculation in numpy.
// The first test to call runs() makes it generate the data for all cases, run the kernel and write
// inputs and results to one directory per case; a single Python process then reads them and prints
// its own values. These are parsed back into the matching Result, and later tests reuse the stored
// map. Since the data travel through files, both sides work on the same numbers whatever the
// random distributions produce.
struct Case {
  // Also the case's directory, its key in the map and the suffix of the test name, so it must be
  // unique, without blanks, and valid in a GoogleTest name.
  const char* name;
  std::int32_t objects;
  std::int32_t variables;
  std::int32_t clusters;
  float fuzziness;
  std::uint32_t seed;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

const Case kCases[] = {
    {"TwoClustersFuzzinessTwo", 90, 4, 2, 2.0f, 3},
    {"ThreeClustersFuzzinessOneAndAHalf", 90, 4, 3, 1.5f, 5},
    {"FourClustersFuzzinessThree", 120, 3, 4, 3.0f, 7},
    {"FiveClustersNearlyHard", 150, 2, 5, 1.1f, 9},
};

// Overlapping Gaussian groups, one more than the clusters, object by object.
std::vector<float> data(const Case& c) {
  std::mt19937 random(c.seed);
  std::normal_distribution<float> normal;
  std::uniform_real_distribution<float> uniform(-6.0f, 6.0f);
  // Objects are dealt to the groups in turn by i % groups: with 2 clusters there are 3 groups, and
  // object index 4 is drawn around centre 1.
  const std::int32_t groups = c.clusters + 1;
  std::vector<float> centres(static_cast<std::size_t>(groups * c.variables));
  for (float& x : centres) x = uniform(random);
  std::vector<float> x(static_cast<std::size_t>(c.objects * c.variables));
  for (std::int32_t i = 0; i < c.objects; ++i)
    for (std::int32_t v = 0; v < c.variables; ++v)
      x[static_cast<std::size_t>(i * c.variables + v)] =
          centres[static_cast<std::size_t>((i % groups) * c.variables + v)] + 1.5f * normal(random);
  return x;
}

struct Result {
  // Steps count from 0, so this is also the number of centroid updates; the weights are computed
  // once more than that.
  std::int32_t lastStep = 0;
  std::vector<float> weights, centroids;
  kv::PartitionCoefficients coefficients;
  std::vector<float> separation;
  // Keyed by the quantity names the script prints; stays empty when Python is not available.
  std::map<std::string, std::vector<double>> reference;
};

void writeValues(const fs::path& file, const std::vector<float>& values) {
  std::ofstream out(file);
  // Nine significant digits are enough to restore a float exactly.
  out.precision(9);
  for (const float v : values) out << v << "\n";
}

// weights() compares each distance with all distances of the same object: for distances 1 and 2
// and m = 2 the weights are 1/(1 + 1/4) = 0.8 and 1/(4 + 1) = 0.2. An object on a centroid would
// give 0/0, so its row is replaced by equal shares among the centroids it lies on. The loop
// updates the centroids steps times but the weights steps + 1 times, ending on weights as the
// kernel does. "formula" instead starts from the kernel's final centroids, which separates an
// error in the weights from drift over the iterations.
const char* const kScript = R"(
import glob, os
import numpy as np
def weights(x, v, m):
    d = np.sqrt(((x[:, None, :] - v[None, :, :]) ** 2).sum(axis=2))
    zero = d == 0
    with np.errstate(divide="ignore", invalid="ignore"):
        u = 1.0 / ((d[:, :, None] / d[:, None, :]) ** (2 / (m - 1))).sum(axis=2)
    rows = zero.any(axis=1)
    u[rows] = zero[rows] / zero[rows].sum(axis=1, keepdims=True)
    return u, d
def show(case, name, values):
    print(case, name, " ".join(repr(float(a)) for a in np.ravel(values)))
for case in sorted(glob.glob("*/")):
    case = case.rstrip("/")
    n, p, k, steps = (int(a) for a in open(os.path.join(case, "counts.txt")).read().split())
    m = float(open(os.path.join(case, "m.txt")).read())
    x = np.loadtxt(os.path.join(case, "x.txt")).reshape(n, p)
    v = np.loadtxt(os.path.join(case, "v0.txt")).reshape(k, p)
    for t in range(steps + 1):
        u, d = weights(x, v, m)
        if t < steps:
            w = u ** m
            v = (w.T @ x) / w.sum(axis=0)[:, None]
    show(case, "iterated", u)
    ours_u = np.loadtxt(os.path.join(case, "u.txt")).reshape(n, k)
    ours_v = np.loadtxt(os.path.join(case, "v.txt")).reshape(k, p)
    f, d = weights(x, ours_v, m)
    show(case, "formula", f)
    s = (ours_u ** 2).sum()
    h = -(ours_u[ours_u > 0] * np.log(ours_u[ours_u > 0])).sum() / n
    show(case, "coefficients", [s, s / n, (k * s / n - 1) / (k - 1), h, h / (1 - k / n)])
    reach = (ours_u * d).max(axis=0)
    sep = ((ours_v[:, None, :] - ours_v[None, :, :]) ** 2).sum(axis=2) / (reach[:, None] + reach[None, :])
    np.fill_diagonal(sep, 0)
    show(case, "separation", sep)
)";

const std::map<std::string, Result>& runs() {
  static const std::map<std::string, Result> all = [] {
    std::map<std::string, Result> out;
    kvtest::ScratchDir work("qyx-numpy");
    for (const Case& c : kCases) {
      const std::vector<float> x = data(c);
      std::vector<std::int32_t> seeds(static_cast<std::size_t>(c.clusters));
      kv::farthestPointSeeds(x, c.variables, c.objects, seeds);
      const std::vector<float> start = kv::seedCentroids(x, c.variables, seeds);
      kv::FuzzyCMeans fcm(x, c.variables, c.objects, c.clusters, c.fuzziness, start);
      Result r;
      // The limits repeat the values of kQyxMaximumSteps and kQyxThreshold as literals, so a
      // change to those constants does not reach this test.
      r.lastStep = kv::iterateFuzzyCMeans(fcm, 50, 0.01f, [](std::int32_t, const kv::FuzzyStep&) {});
      r.weights = fcm.weights();
      r.centroids = fcm.centroids();
      r.coefficients = kv::partitionCoefficients(r.weights, c.objects, c.clusters);
      r.separation = kv::pairwiseSeparation(r.weights, fcm.distances(), r.centroids, c.objects, c.variables, c.clusters);
      const fs::path dir = work / c.name;
      fs::create_directories(dir);
      writeValues(dir / "x.txt", x);
      writeValues(dir / "v0.txt", start);
      writeValues(dir / "u.txt", r.weights);
      writeValues(dir / "v.txt", r.centroids);
      // Kept apart from counts.txt, whose entries the script converts with int(), which would
      // reject 1.5. The temporary stream closes at the end of the statement, before Python starts.
      std::ofstream(dir / "m.txt") << static_cast<double>(c.fuzziness);
      std::ofstream(dir / "counts.txt") << c.objects << ' ' << c.variables << ' ' << c.clusters << ' ' << r.lastStep;
      out[c.name] = std::move(r);
    }
    if (kvtest::referenceAvailable(Interpreter::Python)) {
      // Lines "case quantity values...": the key is the case name and the quantity.
      const std::string output = kvtest::runReference(Interpreter::Python, kScript, work.path());
      for (auto& [name, table] : kvtest::parseCaseTables(output)) out[name].reference = std::move(table);
    }
    return out;
  }();
  return all;
}

class FuzzyBesideNumpy : public ::testing::TestWithParam<Case> {};

TEST_P(FuzzyBesideNumpy, UpdatesFormulaCoefficientsSeparation) {
  // Must precede the lookups below: without Python the reference table is empty and at() would
  // throw.
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  const Case& c = GetParam();
  const Result& r = runs().at(c.name);
  // At least two centroid updates, so that the comparison covers a sequence and not just the
  // starting weights.
  EXPECT_GE(r.lastStep, 2);
  // The same sequence of updates in double: single precision drifts far less than 1e-3.
  EXPECT_TRUE(kvtest::valuesNear(r.weights, r.reference.at("iterated"), {0.0, 1e-3}));
  // The weights are the formula's for the centroids they came from.
  EXPECT_TRUE(kvtest::valuesNear(r.weights, r.reference.at("formula"), {0.0, 1e-5}));
  const kv::PartitionCoefficients& k = r.coefficients;
  // Same order as the list the script prints under "coefficients", because values are compared by
  // position.
  const std::vector<float> coefficients{k.overallSeparation, k.partitionCoefficient, k.normalizedPartitionCoefficient,
                                        k.partitionEntropy, k.normalizedPartitionEntropy};
  EXPECT_TRUE(kvtest::valuesNear(coefficients, r.reference.at("coefficients"), {1e-5, 0.0}));
  EXPECT_TRUE(kvtest::valuesNear(r.separation, r.reference.at("separation"), {1e-5, 1e-6}));
}

INSTANTIATE_TEST_SUITE_P(Cases, FuzzyBesideNumpy, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

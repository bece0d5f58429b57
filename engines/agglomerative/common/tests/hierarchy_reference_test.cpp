// Fusion levels of the driver with the Lance-Williams update against scipy's linkage on tie-free
// data: one Python run for every strategy and data set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "distance_optimization_run.h"
#include "kvtest/compare.h"
#include "kvtest/reference.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"

namespace kv {
namespace {

using kvtest::Interpreter;

// The name also serves as the stem of the .dat file and as the first part of the key in heights_.
// It must hold no blank, because the script splits sets.txt on whitespace and the results are read
// back with >>.
struct PointSet {
  std::string name;
  std::int32_t n;
  std::int32_t dims;
  std::vector<float> x;  // object i, coordinate t at x[i * dims + t]
};

// The seed is fixed, so each call gives the same points. The suite setup and the tests call this
// separately and rely on that. One generator feeds the sets in turn, so changing a set's size also
// changes the points of the sets after it.
std::vector<PointSet> pointSets() {
  std::mt19937 random(2303);
  std::normal_distribution<float> normal(0.0f, 1.0f);
  std::vector<PointSet> sets;
  for (const auto& [name, n, dims] : {std::tuple{"plane", 24, 2}, std::tuple{"space", 40, 3}, std::tuple{"wide", 33, 6}}) {
    PointSet s{name, n, dims, {}};
    s.x.resize(static_cast<std::size_t>(n * dims));
    for (float& v : s.x) v = 5.0f * normal(random);
    sets.push_back(std::move(s));
  }
  return sets;
}

// Euclidean distances worked in double and rounded once, as a float semimatrix.
std::vector<float> distances(const PointSet& s, bool squared) {
  // i and j count from 1 while x counts from 0: with dims = 3, object 2 starts at x[3].
  return test::packedFrom(s.n, [&](std::int32_t i, std::int32_t j) {
    double sum = 0.0;
    for (std::int32_t t = 0; t < s.dims; ++t) {
      const double dt = double{s.x[static_cast<std::size_t>((i - 1) * s.dims + t)]} -
                        s.x[static_cast<std::size_t>((j - 1) * s.dims + t)];
      sum += dt * dt;
    }
    return static_cast<float>(squared ? sum : std::sqrt(sum));
  });
}

// With no arguments the script takes the set names from sets.txt. It prints one line per set and
// method: the name, the method, then the n - 1 heights in ascending order. repr writes enough
// digits for each double to be read back unchanged.
constexpr const char* kScript = R"PY(
import sys
import numpy as np
from scipy.cluster.hierarchy import linkage
from scipy.spatial.distance import pdist
for name in sys.argv[1:] if len(sys.argv) > 1 else open("sets.txt").read().split():
    x = np.loadtxt(name + ".dat", skiprows=2, ndmin=2)
    y = pdist(x)
    for method in ["single", "complete", "average", "weighted", "centroid", "median"]:
        h = np.sort(linkage(y, method)[:, 2])
        print(name, method, " ".join(repr(float(v)) for v in h))
)PY";

class HierarchyReference : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Without Python, heights_ stays empty and dir_ null, which the delete in the teardown
    // accepts.
    if (!kvtest::referenceAvailable(Interpreter::Python)) return;
    dir_ = new kvtest::ScratchDir("hierarchy");
    std::string names;
    for (const PointSet& s : pointSets()) {
      kvtest::writeDataFile(*dir_ / (s.name + ".dat"), s.name, s.n, s.dims, s.x);
      names += s.name + " ";
    }
    // The temporary stream closes at the end of this statement, so the list is on disk before the
    // script starts.
    std::ofstream(*dir_ / "sets.txt") << names;
    std::istringstream out(kvtest::runReference(Interpreter::Python, kScript, dir_->path()));
    std::string set, method;
    while (out >> set >> method) {
      std::string line;
      std::getline(out, line);
      std::istringstream values(line);
      for (double v; values >> v;) heights_[set + "/" + method].push_back(v);
    }
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  // Static because gtest builds a new fixture object for each test, while the script's results
  // must outlast them all.
  static kvtest::ScratchDir* dir_;
  static std::map<std::string, std::vector<double>> heights_;
};
kvtest::ScratchDir* HierarchyReference::dir_ = nullptr;
std::map<std::string, std::vector<double>> HierarchyReference::heights_;

TEST_F(HierarchyReference, SortedLevelsMatchScipyLinkage) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  const std::map<std::int32_t, std::string> methods = {{1, "single"},   {2, "complete"}, {3, "average"},
                                                        {7, "weighted"}, {4, "centroid"}, {6, "median"}};
  for (const PointSet& s : pointSets()) {
    for (const auto& [strategy, method] : methods) {
      SCOPED_TRACE(s.name + " " + method);
      // Centroid and median work on squared distances and report their square roots.
      const bool squared = strategy == 4 || strategy == 6;
      const test::DistanceRun run = test::runDistanceOptimization(distances(s, squared), s.n, strategy, 0);
      ASSERT_EQ(run.result.status, AgglomerationStatus::Complete);
      // The levels are sorted as the script sorts its own, since centroid and median fusions can
      // come at a lower level than an earlier one.
      std::vector<float> levels = run.merge.levels;
      std::sort(levels.begin(), levels.end());
      const std::vector<double>& reference = heights_[s.name + "/" + method];
      // A key the script did not print yields an empty vector here, so lost output fails on the
      // size: 24 objects need 23 heights.
      ASSERT_EQ(reference.size(), levels.size());
      EXPECT_TRUE(kvtest::valuesNear(levels, reference, {1e-5, 1e-6}));
    }
  }
}

// Needs no Python, as both sides come from the driver. The tie codes differ (0 and 2), which
// leaves the rows equal only while the data have no ties.
TEST_F(HierarchyReference, FlexibleUpgmaWithBetaZeroIsAverageLink) {
  for (const PointSet& s : pointSets()) {
    const test::DistanceRun flexible = test::runDistanceOptimization(distances(s, false), s.n, 8, 0, true, 0.0f);
    const test::DistanceRun average = test::runDistanceOptimization(distances(s, false), s.n, 3, 2, true);
    EXPECT_EQ(flexible.merge.rows, average.merge.rows) << s.name;
    // The same weights, formed in double for the one and rounded to float first for the other.
    std::vector<double> averageLevels(average.merge.levels.begin(), average.merge.levels.end());
    EXPECT_TRUE(kvtest::valuesNear(flexible.merge.levels, averageLevels, {1e-6, 1e-6})) << s.name;
  }
}

}  // namespace
}  // namespace kv

// Cross-check of the monotone regression against sklearn's IsotonicRegression (tied x values get
// the weighted mean of their y, as the secondary approach to ties), on random data with many
// ties; one Python run for all data sets.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "kvtest/compare.h"
#include "kvtest/reference.h"
#include "monotone_regression.h"
#include "pair_order.h"

namespace kv {
namespace {

using kvtest::Interpreter;
using kvtest::Tolerance;

struct Dataset {
  std::string name;
  std::vector<float> dissimilarities;  // in the pairs' original order
  std::vector<float> distances;
};

std::vector<Dataset> makeDatasets() {
  std::mt19937 gen(1611);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::normal_distribution<float> noise(0.0f, 1.0f);
  std::vector<Dataset> sets;
  // levels: how many distinct dissimilarities (0: continuous); slope: the trend of the distances.
  const auto make = [&](std::string name, std::size_t m, int levels, float slope, float spread) {
    Dataset d{std::move(name), {}, {}};
    for (std::size_t k = 0; k < m; ++k) {
      const float u = levels > 0 ? static_cast<float>(static_cast<int>(unit(gen) * levels)) / levels
                                 : unit(gen);
      d.dissimilarities.push_back(u);
      const float v = 1.0f + slope * u + spread * noise(gen);
      d.distances.push_back(v > 0.0f ? v : -v);
    }
    sets.push_back(std::move(d));
  };
  make("few_levels_300", 300, 6, 2.0f, 0.8f);
  make("many_ties_5000", 5000, 40, 1.0f, 0.5f);
  make("noisy_ties_20000", 20000, 250, 0.3f, 1.0f);
  make("continuous_3000", 3000, 0, 2.0f, 0.3f);
  make("no_trend_2000", 2000, 10, 0.0f, 1.0f);
  make("two_levels_1000", 1000, 2, 0.5f, 0.5f);
  make("all_tied_400", 400, 1, 0.0f, 1.0f);
  return sets;
}

// Input "<name>.txt": one "dissimilarity distance" line per pair. Output "<name>.out": the fitted
// value of each pair, in the same order.
constexpr const char* kPythonScript = R"PY(
import numpy as np
from sklearn.isotonic import IsotonicRegression
for name in open("datasets.txt").read().split():
    xy = np.loadtxt(name + ".txt", ndmin=2)
    fitted = IsotonicRegression(increasing=True).fit(xy[:, 0], xy[:, 1]).predict(xy[:, 0])
    np.savetxt(name + ".out", fitted, fmt="%.17g")
)PY";

// The data sets, written once for the whole test binary beside the one Python run over all of them.
const std::vector<Dataset>& datasets() {
  static const std::vector<Dataset> sets = makeDatasets();
  return sets;
}

kvtest::ReferenceBatch& batch() {
  static kvtest::ReferenceBatch b("kv-isotonic-reference", [](const std::filesystem::path& dir) {
    std::ofstream list(dir / "datasets.txt");
    for (const auto& d : datasets()) {
      list << d.name << '\n';
      std::ofstream out(dir / (d.name + ".txt"));
      out.precision(17);
      for (std::size_t k = 0; k < d.distances.size(); ++k)
        out << d.dissimilarities[k] << ' ' << d.distances[k] << '\n';
    }
  });
  return b;
}

// The engine's path: sort the pairs by dissimilarity carrying their positions, mark the tie runs,
// fit the distances in that order; then back to the original order for the comparison.
std::vector<float> fitInOriginalOrder(const Dataset& d) {
  const std::size_t m = d.distances.size();
  std::vector<float> sorted = d.dissimilarities;
  std::vector<std::int32_t> position(m), unused(m);
  for (std::size_t k = 0; k < m; ++k) position[k] = static_cast<std::int32_t>(k);
  ShellSortWithIndices(1, 1, sorted, position, unused);
  std::vector<std::int32_t> runs(m), lengths(m);
  std::vector<double> sums(m);
  std::vector<float> distances(m), fitted(m);
  for (std::size_t k = 0; k < m; ++k) distances[k] = d.distances[static_cast<std::size_t>(position[k])];
  CountTieBlocks(sorted, runs);
  EXPECT_EQ(MonotoneRegression(runs, distances, fitted, {lengths, sums}), RegressionStatus::Ok);
  std::vector<float> original(m);
  for (std::size_t k = 0; k < m; ++k) original[static_cast<std::size_t>(position[k])] = fitted[k];
  return original;
}

class IsotonicReference : public ::testing::TestWithParam<std::string> {};

TEST_P(IsotonicReference, MatchesSklearn) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  ASSERT_EQ(batch().run(Interpreter::Python, kPythonScript), "");
  const Dataset* d = nullptr;
  for (const auto& s : datasets()) {
    if (s.name == GetParam()) d = &s;
  }
  ASSERT_NE(d, nullptr);
  const auto reference = kvtest::readNumbers(batch() / (d->name + ".out"));
  ASSERT_EQ(reference.size(), d->distances.size());
  EXPECT_TRUE(kvtest::valuesNear(fitInOriginalOrder(*d), reference, Tolerance{1e-5, 1e-7}));
}

std::vector<std::string> datasetNames() {
  std::vector<std::string> names;
  for (const auto& d : makeDatasets()) names.push_back(d.name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(Sklearn, IsotonicReference, ::testing::ValuesIn(datasetNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace kv

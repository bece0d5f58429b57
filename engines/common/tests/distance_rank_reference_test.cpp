// Cross-checks of the generalized distance against scipy's Mahalanobis distance and of the Kendall
// tau coefficient against scipy's kendalltau (tau-b), on random data; one Python run for all.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "console.h"
#include "coefficient_routines.h"
#include "generalized_distance.h"
#include "kvtest/compare.h"
#include "kvtest/reference.h"
#include "ordinal_coefficients.h"
#include "packed_triangle.h"

namespace kv {
namespace {

using kvtest::Interpreter;
using kvtest::Tolerance;

enum class Family { Mahalanobis, Kendall };

struct Dataset {
  std::string name;
  Family family;
  std::int32_t nrow;  // variables
  std::int32_t ncol;  // objects
  std::vector<float> rows;  // nrow rows of ncol values, as in a data file
  // The engines' matrix layout, column by column.
  std::vector<float> columns() const {
    std::vector<float> a(rows.size());
    for (std::int32_t i = 0; i < nrow; ++i)
      for (std::int32_t j = 0; j < ncol; ++j)
        a[static_cast<std::size_t>(j) * nrow + i] = rows[static_cast<std::size_t>(i) * ncol + j];
    return a;
  }
};

std::vector<Dataset> makeDatasets() {
  std::mt19937 gen(5077);
  std::normal_distribution<float> normal(0.0f, 1.0f);
  std::uniform_int_distribution<int> level(0, 4);
  std::vector<Dataset> sets;
  // Correlated variables on different scales: variable i mixes its own noise with the previous one.
  const auto correlated = [&](std::string name, std::int32_t nrow, std::int32_t ncol, float offset) {
    Dataset d{std::move(name), Family::Mahalanobis, nrow, ncol, {}};
    std::vector<float> previous(static_cast<std::size_t>(ncol), 0.0f);
    for (std::int32_t i = 0; i < nrow; ++i) {
      const float scale = 0.5f + static_cast<float>(i);
      for (std::int32_t j = 0; j < ncol; ++j) {
        const float v = 0.6f * previous[static_cast<std::size_t>(j)] + scale * normal(gen) + offset;
        previous[static_cast<std::size_t>(j)] = v;
        d.rows.push_back(v);
      }
    }
    sets.push_back(std::move(d));
  };
  correlated("mahalanobis_2x12", 2, 12, 0.0f);
  correlated("mahalanobis_4x30", 4, 30, 3.0f);
  correlated("mahalanobis_7x40", 7, 40, 50.0f);
  const auto ranks = [&](std::string name, std::int32_t nrow, std::int32_t ncol, bool ties) {
    Dataset d{std::move(name), Family::Kendall, nrow, ncol, {}};
    for (std::int32_t k = 0; k < nrow * ncol; ++k)
      d.rows.push_back(ties ? static_cast<float>(level(gen)) : normal(gen));
    sets.push_back(std::move(d));
  };
  ranks("kendall_ties_9x14", 9, 14, true);
  ranks("kendall_ties_25x20", 25, 20, true);
  ranks("kendall_continuous_12x15", 12, 15, false);
  return sets;
}

// Input "<name>.txt": nrow lines of ncol values. Output "<name>.out": the pairs in pdist order.
constexpr const char* kPythonScript = R"PY(
import numpy as np
from scipy.spatial.distance import cdist, squareform
from scipy.stats import kendalltau
for line in open("datasets.txt"):
    name, family = line.split()
    X = np.loadtxt(name + ".txt", ndmin=2)            # variables x objects
    if family == "mahalanobis":
        VI = np.linalg.inv(np.cov(X))
        D = cdist(X.T, X.T, "mahalanobis", VI=VI)
        out = squareform(D, checks=False)
    else:
        n = X.shape[1]
        out = [1 - kendalltau(X[:, i], X[:, j]).statistic for i in range(n) for j in range(i + 1, n)]
    np.savetxt(name + ".out", np.asarray(out, dtype=float), fmt="%.17g")
)PY";

// The data sets, written once for the whole test binary beside the one Python run over all of them.
const std::vector<Dataset>& datasets() {
  static const std::vector<Dataset> sets = makeDatasets();
  return sets;
}

kvtest::ReferenceBatch& batch() {
  static kvtest::ReferenceBatch b("kv-distance-rank-reference", [](const std::filesystem::path& dir) {
    std::ofstream list(dir / "datasets.txt");
    for (const auto& d : datasets()) {
      list << d.name << (d.family == Family::Mahalanobis ? " mahalanobis\n" : " kendall\n");
      std::ofstream out(dir / (d.name + ".txt"));
      out.precision(9);
      for (std::int32_t i = 0; i < d.nrow; ++i)
        for (std::int32_t j = 0; j < d.ncol; ++j)
          out << d.rows[static_cast<std::size_t>(i) * d.ncol + j] << (j + 1 < d.ncol ? ' ' : '\n');
    }
  });
  return b;
}

class DistanceRankReference : public ::testing::TestWithParam<std::string> {};

TEST_P(DistanceRankReference, MatchesScipy) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  ASSERT_EQ(batch().run(Interpreter::Python, kPythonScript), "");
  const Dataset* d = nullptr;
  for (const auto& s : datasets()) {
    if (s.name == GetParam()) d = &s;
  }
  ASSERT_NE(d, nullptr);
  std::vector<float> ours;
  StringSink console;
  Tolerance tolerance{1e-5, 1e-6};
  if (d->family == Family::Mahalanobis) {
    generalizedDistance(console, d->columns(), d->nrow, d->ncol, [&](std::span<const float> row) {
      ours.insert(ours.end(), row.begin(), row.end());
    });
    // The covariance matrix is inverted in single precision: its rounding, amplified by the
    // matrix's condition, reaches the distances.
    tolerance = Tolerance{2e-4, 1e-5};
  } else {
    ours.assign(static_cast<std::size_t>(packedLength(d->ncol)), 0.0f);
    ComputeOrdinalCoefficients(console, d->columns(), d->nrow, d->ncol, OrdinalKind::KendallTau, ours);
  }
  const auto reference = kvtest::readNumbers(batch() / (d->name + ".out"));
  ASSERT_EQ(reference.size(), static_cast<std::size_t>(d->ncol) * (d->ncol - 1) / 2);
  EXPECT_TRUE(kvtest::packedNear(ours, kvtest::packedFromCondensed(d->ncol, reference), d->ncol,
                                  tolerance));
}

std::vector<std::string> datasetNames() {
  std::vector<std::string> names;
  for (const auto& d : makeDatasets()) names.push_back(d.name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(Scipy, DistanceRankReference, ::testing::ValuesIn(datasetNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace kv

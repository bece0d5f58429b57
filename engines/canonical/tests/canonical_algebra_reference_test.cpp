// InvertMatrixGaussJordan against numpy.linalg.inv and det, and GeneralizedSymmetricEigen against
// scipy.linalg.eigh(A, B), on random well-conditioned matrices; one Python run for all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "invert_matrix_gauss_jordan.h"
#include "kvtest/compare.h"
#include "kvtest/reference.h"
#include "kvtest/test_data.h"
#include "symmetric_eigen.h"

namespace kv {
namespace {

using kvtest::Interpreter;
using kvtest::Tolerance;

enum class Kind { Inverse, Generalized };

// Square matrices are held row by row here (the data-file order); both are symmetric for the
// generalized problem, and the inversion matrices are transposed on the way in and out.
struct Dataset {
  std::string name;
  Kind kind;
  std::int32_t n;
  std::vector<float> a;
  std::vector<float> b;
};

std::vector<Dataset> makeDatasets() {
  std::vector<Dataset> sets;
  std::mt19937 gen(19);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  // Inversion: random elements plus 3 sqrt(n) on a permutation (the diagonal, or a random one
  // that puts the largest elements off it): condition at most about 2.
  for (const auto& [n, permuted] : std::vector<std::pair<int, bool>>{
           {2, false}, {3, true}, {5, false}, {8, true}, {13, true}, {30, false}, {64, true}}) {
    Dataset d{"inverse_" + std::to_string(n), Kind::Inverse, n, {}, {}};
    d.a.resize(static_cast<std::size_t>(n) * n);
    for (float& v : d.a) v = u(gen);
    std::vector<int> perm(n);
    std::iota(perm.begin(), perm.end(), 0);
    if (permuted) std::shuffle(perm.begin(), perm.end(), gen);
    for (int i = 0; i < n; ++i) d.a[i * n + perm[i]] += 3.0f * std::sqrt(static_cast<float>(n));
    sets.push_back(std::move(d));
  }
  // Generalized: A symmetric with elements in (-1, 1); B = M M' / n + I / 2, positive definite.
  for (const int n : {2, 4, 7, 12, 25, 40}) {
    Dataset d{"generalized_" + std::to_string(n), Kind::Generalized, n, {}, {}};
    const auto nn = static_cast<std::size_t>(n);
    d.a.assign(nn * nn, 0.0f);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j <= i; ++j) d.a[i * nn + j] = d.a[j * nn + i] = u(gen);
    }
    std::vector<float> m(nn * nn);
    for (float& v : m) v = u(gen);
    d.b.assign(nn * nn, 0.0f);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j <= i; ++j) {
        double s = i == j ? 0.5 : 0.0;
        for (int k = 0; k < n; ++k) s += double(m[i * nn + k]) * m[j * nn + k] / n;
        d.b[i * nn + j] = d.b[j * nn + i] = static_cast<float>(s);
      }
    }
    sets.push_back(std::move(d));
  }
  return sets;
}

// For each listed set: "<name>.inv" (the inverse row by row) and "<name>.det"; or "<name>.val"
// (generalized eigenvalues, descending) and "<name>.vec" (row k: the eigenvector of value k,
// scaled to unit length).
constexpr const char* kPythonScript = R"PY(
import numpy as np
import scipy.linalg
for line in open("datasets.txt"):
    name, kind = line.split()
    if kind == "inverse":
        A = np.loadtxt(name + ".txt", skiprows=2, ndmin=2)
        np.savetxt(name + ".inv", np.linalg.inv(A), fmt="%.17g")
        np.savetxt(name + ".det", [np.linalg.det(A)], fmt="%.17g")
    else:
        A = np.loadtxt(name + "_a.txt", skiprows=2, ndmin=2)
        B = np.loadtxt(name + "_b.txt", skiprows=2, ndmin=2)
        w, V = scipy.linalg.eigh(A, B)
        V = V / np.linalg.norm(V, axis=0)
        np.savetxt(name + ".val", w[::-1], fmt="%.17g")
        np.savetxt(name + ".vec", V[:, ::-1].T, fmt="%.17g")
)PY";

// The data sets, written once for the whole test binary beside the one Python run over all of them.
const std::vector<Dataset>& datasets() {
  static const std::vector<Dataset> sets = makeDatasets();
  return sets;
}

const Dataset& dataset(const std::string& name) {
  const auto& sets = datasets();
  return *std::find_if(sets.begin(), sets.end(), [&](const Dataset& d) { return d.name == name; });
}

kvtest::ReferenceBatch& batch() {
  static kvtest::ReferenceBatch b("kv-canonical-algebra-reference", [](const std::filesystem::path& dir) {
    std::ofstream list(dir / "datasets.txt");
    for (const auto& d : datasets()) {
      if (d.kind == Kind::Inverse) {
        list << d.name << " inverse\n";
        kvtest::writeDataFile(dir / (d.name + ".txt"), d.name, d.n, d.n, d.a);
      } else {
        list << d.name << " generalized\n";
        kvtest::writeDataFile(dir / (d.name + "_a.txt"), d.name, d.n, d.n, d.a);
        kvtest::writeDataFile(dir / (d.name + "_b.txt"), d.name, d.n, d.n, d.b);
      }
    }
  });
  return b;
}

std::vector<double> output(const std::string& name, const char* extension) {
  return kvtest::readNumbers(batch() / (name + extension));
}

double largestMagnitude(const std::vector<double>& v) {
  double m = 0;
  for (double x : v) m = std::max(m, std::fabs(x));
  return m;
}

class CanonicalAlgebraReference : public ::testing::TestWithParam<std::string> {};

TEST_P(CanonicalAlgebraReference, MatchesNumpy) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  ASSERT_EQ(batch().run(Interpreter::Python, kPythonScript), "");
  const Dataset& d = dataset(GetParam());
  const auto n = static_cast<std::size_t>(d.n);

  if (d.kind == Kind::Inverse) {
    // Stored in a larger leading dimension, transposed into column order.
    const std::int32_t ld = d.n + 3;
    std::vector<float> a(static_cast<std::size_t>(ld) * n, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = 0; j < n; ++j) a[j * ld + i] = d.a[i * n + j];
    }
    const InversionResult result = InvertMatrixGaussJordan(d.n, a, ld);
    ASSERT_EQ(result.status, InversionStatus::Inverted);
    EXPECT_GT(result.pivotRatio, 0.1);
    std::vector<float> inverse(n * n);
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = 0; j < n; ++j) inverse[i * n + j] = a[j * ld + i];
    }
    const std::vector<double> reference = output(d.name, ".inv");
    EXPECT_TRUE(kvtest::valuesNear(inverse, reference,
                                   Tolerance{1e-4, 1e-4 * largestMagnitude(reference)}));
    const double det = output(d.name, ".det").at(0);
    EXPECT_NEAR(result.determinant, det, 1e-4 * std::fabs(det));
    return;
  }

  // Symmetric, so the row order of the file is also the column order.
  std::vector<float> a = d.a;
  std::vector<float> b = d.b;
  std::vector<float> lambda(n);
  std::vector<float> v(n * n);
  ASSERT_EQ(GeneralizedSymmetricEigen(d.n, d.n, a, b, lambda, v).status,
            GeneralizedEigenStatus::Solved);
  const std::vector<double> values = output(d.name, ".val");
  EXPECT_TRUE(kvtest::valuesNear(lambda, values, Tolerance{1e-4, 1e-5 * largestMagnitude(values)}));
  std::vector<double> vectors = output(d.name, ".vec");
  ASSERT_EQ(vectors.size(), n * n);
  // An eigenvector's sign is arbitrary: turn the reference's to ours by its largest component.
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (std::fabs(vectors[k * n + i]) > std::fabs(vectors[k * n + at])) at = i;
    }
    if ((vectors[k * n + at] < 0) != (v[k * n + at] < 0)) {
      for (std::size_t i = 0; i < n; ++i) vectors[k * n + i] = -vectors[k * n + i];
    }
  }
  EXPECT_TRUE(kvtest::valuesNear(v, vectors, Tolerance{0.0, 1e-3}));
}

std::vector<std::string> datasetNames() {
  std::vector<std::string> names;
  for (const auto& d : makeDatasets()) names.push_back(d.name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(Numpy, CanonicalAlgebraReference, ::testing::ValuesIn(datasetNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace kv

// Cross-checks of the coefficients and transformations against scipy and R vegan on random data.
//
// One batch: every data set is written once, one Python run and one R run compute every reference
// value for every data set, and each test case compares one coefficient on one data set element
// by element. The coefficients without a library function are checked against a double-precision
// numpy evaluation of their textbook formula (and against hand-computed cases in
// resemblance_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kvtest/compare.h"
#include "kvtest/reference.h"
#include "kvtest/test_data.h"
#include "resemblance.h"
#include "transform_variable.h"

namespace kv {
namespace {

using kvtest::Interpreter;
using kvtest::Tolerance;

struct Dataset {
  std::string name;
  std::int32_t nrow;  // variables
  std::int32_t ncol;  // objects
  std::vector<float> rows;
  float value(std::int32_t t, std::int32_t j) const {
    return rows[static_cast<std::size_t>(t) * ncol + j];
  }
};

// Every object gets at least one presence and one absence, so that no binary coefficient of
// these data is a 0/0 and the references agree on every pair.
void giveEveryObjectAPresenceAndAnAbsence(Dataset& d, float presentValue) {
  for (std::int32_t j = 0; j < d.ncol; ++j) {
    bool present = false;
    bool absent = false;
    for (std::int32_t t = 0; t < d.nrow; ++t) (d.value(t, j) > 0.0f ? present : absent) = true;
    if (!present) d.rows[static_cast<std::size_t>(j % d.nrow) * d.ncol + j] = presentValue;
    if (!absent) d.rows[static_cast<std::size_t>((j + 1) % d.nrow) * d.ncol + j] = 0.0f;
  }
}

std::vector<Dataset> makeDatasets() {
  std::mt19937 gen(4021);
  std::normal_distribution<float> normal(0.0f, 1.0f);
  std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
  std::poisson_distribution<int> poisson(4.0);
  std::vector<Dataset> sets;
  const auto make = [&](std::string name, std::int32_t nrow, std::int32_t ncol, auto draw) {
    Dataset d{std::move(name), nrow, ncol, {}};
    d.rows.resize(static_cast<std::size_t>(nrow) * ncol);
    for (float& v : d.rows) v = draw();
    sets.push_back(std::move(d));
  };
  make("continuous", 14, 32, [&] { return 10.0f * std::exp(normal(gen)); });
  make("signed", 12, 30, [&] { return 3.0f * normal(gen) + 0.5f; });
  make("counts", 16, 28, [&] { return uniform(gen) < 0.45f ? 0.0f : static_cast<float>(poisson(gen)); });
  make("presence", 20, 34, [&] { return uniform(gen) < 0.4f ? 1.0f : 0.0f; });
  make("proportions", 10, 25, [&] {
    const float u = uniform(gen);
    return u < 0.1f ? 0.0f : (u > 0.9f ? 1.0f : uniform(gen));
  });
  std::int32_t cell = 0;
  make("offset", 12, 20, [&] { return 1000.0f * static_cast<float>(cell++ % 20 % 3 + 1) + 0.5f * normal(gen); });
  // The continuous data in other units: with 1e9 the product of two objects' sums of squares
  // (codes 36, 37) overflows a float, with 1e20 and 1e-20 the squares themselves do.
  for (const auto& [name, factor] : {std::pair{"continuousTimes1e9", 1e9f}, std::pair{"continuousTimes1e15", 1e15f},
                                     std::pair{"continuousTimes1e20", 1e20f},
                                     std::pair{"continuousTimesTenToMinus20", 1e-20f}}) {
    Dataset d = sets[0];
    d.name = name;
    for (float& v : d.rows) v *= factor;
    sets.push_back(std::move(d));
  }
  // One huge and one tiny variable beside ordinary ones: a scale shared across the variables would
  // push the tiny variable below the normal range, which changes the coefficients that weigh every
  // variable's own ratio (Canberra) and must leave the others as they are.
  {
    Dataset d = sets[0];
    d.name = "hugeAndTinyVariables";
    float largest = 0.0f;
    for (std::int32_t j = 0; j < d.ncol; ++j) largest = std::max(largest, d.value(0, j));
    for (std::int32_t j = 0; j < d.ncol; ++j) {
      d.rows[static_cast<std::size_t>(j)] *= 1e36f / largest;
      d.rows[static_cast<std::size_t>(d.ncol + j)] *= 1e-12f;
    }
    sets.push_back(std::move(d));
  }
  giveEveryObjectAPresenceAndAnAbsence(sets[1], 1.0f);
  giveEveryObjectAPresenceAndAnAbsence(sets[2], 2.0f);
  giveEveryObjectAPresenceAndAnAbsence(sets[3], 1.0f);
  return sets;
}

constexpr const char* kPythonScript = R"PY(
import numpy as np
from scipy.spatial.distance import pdist
np.seterr(all="ignore")

def save(ds, key, v):
    np.savetxt(f"{ds}_{key}.py.txt", np.asarray(v, dtype=float).ravel(), fmt="%.17g")

def xlnx(v):
    return np.where(v > 0, v * np.log(np.where(v > 0, v, 1.0)), 0.0)

for ds in open("datasets.txt").read().split():
    X = np.loadtxt(ds + ".dat", skiprows=2, ndmin=2)   # variables x objects
    O = X.T                                            # objects x variables
    m, n = O.shape
    B = O > 0
    Bf = B.astype(float)
    h, w = np.triu_indices(m, 1)                       # the pdist order of pairs

    for code, metric in [(3, "yule"), (4, "jaccard"), (5, "hamming"), (6, "russellrao"),
                         (7, "dice"), (8, "rogerstanimoto"), (10, "cosine"), (14, "sokalsneath")]:
        save(ds, code, pdist(B, metric))
    save(ds, 1, pdist(Bf, "correlation"))
    save(ds, 18, np.sqrt(2 * pdist(B, "cosine")))
    save(ds, 19, pdist(Bf, "euclidean"))

    # Textbook formulas of the binary coefficients without a library function.
    a = (Bf @ Bf.T)[h, w]
    tot = Bf.sum(1)
    b = tot[h] - a
    c = tot[w] - a
    d = n - tot[h] - tot[w] + a
    t = np.where(a * d > 0, np.sqrt(np.maximum(a * d, 0)) + a, a)
    save(ds, 2, 1 - (t - b - c) / (t + b + c))
    save(ds, 9, 1 - t / (t + b + c))
    P = (d / (c + d)) * (d / (b + d)) * (a / (a + c)) * (a / (a + b))
    save(ds, 11, np.where(P > 0, 1 - np.sqrt(np.maximum(P, 0)), 1.0))
    save(ds, 12, 1 - (d / (c + d) + d / (b + d) + a / (a + c) + a / (a + b)) / 4)
    save(ds, 15, 1 - (a + d / 2) / n)
    weight = Bf.mean(0)                                # per variable: share of objects present
    mismatch = (Bf[h] != Bf[w]).astype(float)
    save(ds, 20, (mismatch * weight).sum(1) / weight.sum())

    save(ds, 21, pdist(O, "correlation"))
    save(ds, 22, pdist(O, "braycurtis"))
    save(ds, 31, pdist(O, "cityblock"))
    save(ds, 32, pdist(O, "cityblock") / n)
    save(ds, 33, pdist(O, "canberra"))
    save(ds, 34, pdist(O, "canberra") / n)
    save(ds, 35, pdist(O, "euclidean"))
    save(ds, 36, np.sqrt(2 * pdist(O, "cosine")))
    save(ds, 37, pdist(O, "cosine"))
    diff = O[h] - O[w]
    save(ds, 39, diff.std(axis=1, ddof=1))
    # Textbook formulas of the quantitative coefficients without a library function.
    save(ds, 38, np.abs(diff.sum(1)) / n)
    s = O[h] + O[w]
    save(ds, 40, np.sqrt(np.where(s > 0, diff ** 2 / np.where(s > 0, s, 1.0), 0.0).sum(1)))
    prod = (O[h] * O[w]).sum(1)
    sq = (O ** 2).sum(1)
    save(ds, 24, 1 - prod / (sq[h] + sq[w] - prod))
    tot = O.sum(1)
    L = xlnx(tot[h] + tot[w]) - xlnx(tot[h]) - xlnx(tot[w])
    save(ds, 25, 1 - (xlnx(s).sum(1) - xlnx(O).sum(1)[h] - xlnx(O).sum(1)[w]) / L)

    # Row transformations (rows are variables), and two runs through a transformation.
    save(ds, "t3", np.log(X + 1) / np.log(10))
    save(ds, "t4", (1 - np.exp(-3 * X / 100)) / (1 - np.exp(-3)))
    save(ds, "t5", np.where(X > 0, np.abs(X) ** (1 / 2.5), X))
    save(ds, "t6", np.arcsin(np.sqrt(X)))
    Z = (X - X.mean(1, keepdims=True)) / X.std(1, ddof=1, keepdims=True)
    save(ds, "t1_35", pdist(Z.T, "euclidean"))
    save(ds, "t3_37", pdist((np.log(X + 1) / np.log(10)).T, "cosine"))
)PY";

constexpr const char* kRScript = R"R(
suppressPackageStartupMessages(library(vegan))
save <- function(ds, key, v) writeLines(sprintf("%.17g", as.vector(v)), paste0(ds, "_", key, ".r.txt"))
rowmajor <- function(M) as.vector(t(M))
for (ds in scan("datasets.txt", what = "", quiet = TRUE)) {
  X <- as.matrix(read.table(paste0(ds, ".dat"), skip = 2))   # variables x objects
  O <- t(X)
  B <- (O > 0) * 1
  save(ds, 4, dist(B, method = "binary"))
  save(ds, 13, vegdist(B, method = "kulczynski", binary = TRUE))
  if (all(X >= 0)) {
    save(ds, 22, vegdist(O, method = "bray"))
    save(ds, 23, vegdist(O, method = "jaccard"))
    save(ds, "t2_22", vegdist(t(decostand(X, method = "range", MARGIN = 1)), method = "bray"))
  }
  save(ds, "t1", rowmajor(t(scale(t(X)))))
  save(ds, "t2", rowmajor(decostand(X, method = "range", MARGIN = 1)))
}
)R";

// One cross-check: our result for `code` on `dataset`, after the transformation `opt` (with
// constant c), against the reference file `<dataset>_<key>.<py|r>.txt`. code 0 compares the
// transformed data themselves.
struct Check {
  std::string dataset;
  std::int32_t code;
  std::int32_t opt;
  float c;
  std::string key;
  Interpreter source;
  Tolerance tolerance;
};

std::string checkName(const Check& k) {
  return k.dataset + "_" + k.key + (k.source == Interpreter::Python ? "_scipy" : "_R");
}

void PrintTo(const Check& k, std::ostream* os) { *os << checkName(k); }

std::vector<Check> makeChecks() {
  std::vector<Check> checks;
  const auto add = [&](std::vector<std::string> sets, std::int32_t code, std::int32_t opt, float c,
                       std::string key, Interpreter source, Tolerance tol = {}) {
    for (auto& s : sets) checks.push_back({s, code, opt, c, key, source, tol});
  };
  const std::vector<std::string> binary = {"signed", "counts", "presence"};
  const std::vector<std::string> quantitative = {"continuous", "signed", "counts"};
  const std::vector<std::string> nonNegative = {"continuous", "counts"};
  for (std::int32_t code : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 18, 19, 20}) {
    add(binary, code, 0, 0.0f, std::to_string(code), Interpreter::Python);
  }
  add(binary, 4, 0, 0.0f, "4", Interpreter::R);
  add(binary, 13, 0, 0.0f, "13", Interpreter::R);
  for (std::int32_t code : {21, 31, 32, 33, 34, 35, 36, 37, 38, 39, 24}) {
    add(quantitative, code, 0, 0.0f, std::to_string(code), Interpreter::Python);
  }
  // BALAKRISHNAN - SHANGVI divides by x + y: on signed data a sum near zero makes single
  // precision meaningless, so it is checked on the abundance-like data it is meant for.
  add(nonNegative, 40, 0, 0.0f, "40", Interpreter::Python);
  // CORRELATION and PENROSE SHAPE are one-pass sums that cancel, worst on objects far from zero
  // whose spread is small; accumulated in double they hold the ordinary tolerance there too.
  for (std::int32_t code : {21, 39}) {
    add({"offset"}, code, 0, 0.0f, std::to_string(code), Interpreter::Python);
  }
  add(nonNegative, 22, 0, 0.0f, "22", Interpreter::Python);
  add(nonNegative, 25, 0, 0.0f, "25", Interpreter::Python);
  add(nonNegative, 22, 0, 0.0f, "22", Interpreter::R);
  add(nonNegative, 23, 0, 0.0f, "23", Interpreter::R);
  add(quantitative, 0, 1, 0.0f, "t1", Interpreter::R);
  add(quantitative, 0, 2, 0.0f, "t2", Interpreter::R);
  add(nonNegative, 0, 3, 10.0f, "t3", Interpreter::Python);
  add({"counts"}, 0, 4, 3.0f, "t4", Interpreter::Python);
  add(quantitative, 0, 5, 2.5f, "t5", Interpreter::Python);
  add({"proportions"}, 0, 6, 0.0f, "t6", Interpreter::Python);
  add({"counts", "signed"}, 35, 1, 0.0f, "t1_35", Interpreter::Python);
  add(nonNegative, 22, 2, 0.0f, "t2_22", Interpreter::R);
  add(nonNegative, 37, 3, 10.0f, "t3_37", Interpreter::Python);
  // The same coefficients in any units: relative to each value for those that carry the units.
  const std::pair<std::string, double> units[] = {{"continuousTimes1e9", 1e9},
                                                   {"continuousTimes1e15", 1e15},
                                                   {"continuousTimes1e20", 1e20},
                                                   {"continuousTimesTenToMinus20", 1e-20}};
  for (const auto& [set, factor] : units) {
    for (std::int32_t code : {22, 24, 33, 34, 36, 37}) {
      add({set}, code, 0, 0.0f, std::to_string(code), Interpreter::Python);
    }
    for (std::int32_t code : {31, 32, 35, 38}) {
      add({set}, code, 0, 0.0f, std::to_string(code), Interpreter::Python, Tolerance{1e-5, 1e-6 * factor});
    }
    add({set}, 40, 0, 0.0f, "40", Interpreter::Python, Tolerance{1e-5, 1e-6 * std::sqrt(factor)});
    add({set}, 23, 0, 0.0f, "23", Interpreter::R);
  }
  // Every quantitative code on one huge and one tiny variable: those that scale the data, and
  // Canberra, which must not.
  for (std::int32_t code : {22, 24, 33, 34, 37}) {
    add({"hugeAndTinyVariables"}, code, 0, 0.0f, std::to_string(code), Interpreter::Python);
  }
  // The huge variable makes every pair of objects almost parallel: 1 - cos is rounding of single
  // precision (2^-23), and code 36's root of twice it reaches 5e-4 where the reference is 0.
  add({"hugeAndTinyVariables"}, 36, 0, 0.0f, "36", Interpreter::Python, Tolerance{1e-5, 1e-3});
  for (std::int32_t code : {31, 32, 35, 38, 40}) {
    add({"hugeAndTinyVariables"}, code, 0, 0.0f, std::to_string(code), Interpreter::Python, Tolerance{1e-5, 1e30});
  }
  add({"hugeAndTinyVariables"}, 23, 0, 0.0f, "23", Interpreter::R);
  return checks;
}

// The batch: the data sets, written once for the whole test binary, and one run of each reference
// over all of them, on the first case that needs it.
const std::vector<Dataset>& datasets() {
  static const std::vector<Dataset> sets = makeDatasets();
  return sets;
}

const Dataset& dataset(const std::string& name) {
  for (const auto& d : datasets()) {
    if (d.name == name) return d;
  }
  throw std::runtime_error("no data set " + name);
}

kvtest::ReferenceBatch& batch() {
  static kvtest::ReferenceBatch b("kv-resemblance-reference", [](const std::filesystem::path& dir) {
    std::ofstream list(dir / "datasets.txt");
    for (const auto& d : datasets()) {
      kvtest::writeDataFile(dir / (d.name + ".dat"), "random " + d.name, d.nrow, d.ncol, d.rows);
      list << d.name << "\n";
    }
  });
  return b;
}

std::filesystem::path referenceFile(const Check& k) {
  return batch() / (k.dataset + "_" + k.key + (k.source == Interpreter::Python ? ".py.txt" : ".r.txt"));
}

class AgainstReference : public ::testing::TestWithParam<Check> {};

TEST_P(AgainstReference, MatchesEveryElement) {
  const Check& k = GetParam();
  KV_REQUIRE_REFERENCE(k.source);
  const std::string& failure =
      batch().run(k.source, k.source == Interpreter::Python ? kPythonScript : kRScript);
  ASSERT_TRUE(failure.empty()) << failure;
  const Dataset& data = dataset(k.dataset);
  const std::vector<double> reference = kvtest::readNumbers(referenceFile(k));

  std::vector<float> rows = data.rows;
  transformRows(rows, data.nrow, data.ncol, k.opt, k.c);
  if (k.code == 0) {
    EXPECT_TRUE(kvtest::valuesNear(rows, reference, k.tolerance));
    return;
  }
  std::vector<float> d(static_cast<std::size_t>(data.ncol) * (data.ncol + 1) / 2);
  const UndefinedPairs undefined = ComputeResemblanceMatrix(rows, data.nrow, data.ncol, k.code, d);
  EXPECT_EQ(undefined.count, 0);
  EXPECT_TRUE(kvtest::packedNear(d, kvtest::packedFromCondensed(data.ncol, reference),
                                  data.ncol, k.tolerance));
}

INSTANTIATE_TEST_SUITE_P(RandomData, AgainstReference, ::testing::ValuesIn(makeChecks()),
                         [](const auto& info) { return checkName(info.param); });

}  // namespace
}  // namespace kv

// TELIRAB's trees against scipy minimum_spanning_tree, R ape::mst and the heights of R
// hclust(d, "single") on tie-free data: Euclidean distances of random points computed by the
// program, and a semimatrix of arbitrary dissimilarities read by it. One Python and one R run for
// the whole binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "packed_triangle.h"
#include "telirab_launch.h"
#include "kvtest/compare.h"
#include "kvtest/errors.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"

namespace kv {
namespace {

using kvtest::Interpreter;

constexpr std::int32_t kPoints = 40;
constexpr std::int32_t kVariables = 3;
constexpr std::int32_t kMatrixObjects = 30;

// Per data set: the tree's edges (smaller object first, 1-based), its sorted lengths, its total
// length, and the sorted single-link heights (R). scipy takes a dense matrix in which 0 is a missing
// edge: every off-diagonal value is shifted by 1, which changes every spanning tree's length alike.
constexpr const char* kPython = R"PY(
import numpy as np
from scipy.sparse.csgraph import minimum_spanning_tree
from scipy.spatial.distance import pdist, squareform
def report(name, d):
    n = d.shape[0]
    shift = 1.0
    w = d + shift
    np.fill_diagonal(w, 0.0)
    t = minimum_spanning_tree(w).tocoo()
    edges = sorted((min(i, j) + 1, max(i, j) + 1) for i, j in zip(t.row, t.col))
    lengths = np.sort(t.data - shift)
    print(name, "edges", " ".join("%d %d" % e for e in edges))
    print(name, "lengths", " ".join(repr(float(v)) for v in lengths))
    print(name, "total", repr(float(t.data.sum() - shift * (n - 1))))
x = np.loadtxt("points.dat", skiprows=2, ndmin=2).T
report("points", squareform(pdist(x)))
with open("matrix.dis") as f:
    f.readline()
    n = int(f.readline().split()[0])
    v = np.array(f.read().split(), dtype=float)
m = np.zeros((n, n))
m[np.tril_indices(n)] = v
report("matrix", m + m.T - np.diag(np.diag(m)))
)PY";

constexpr const char* kR = R"R(
suppressPackageStartupMessages(library(ape))
report <- function(name, d) {
  m <- mst(d)
  dm <- as.matrix(d)
  e <- which(m == 1 & upper.tri(m), arr.ind = TRUE)
  e <- e[order(e[, 1], e[, 2]), , drop = FALSE]
  l <- dm[e]
  cat(name, "edges", as.vector(t(e)), "\n")
  cat(name, "lengths", format(sort(l), digits = 17), "\n")
  cat(name, "total", format(sum(l), digits = 17), "\n")
  cat(name, "single", format(sort(hclust(d, "single")$height), digits = 17), "\n")
}
x <- t(as.matrix(read.table("points.dat", skip = 2)))
report("points", dist(x))
v <- scan("matrix.dis", skip = 2, quiet = TRUE)
n <- as.integer(strsplit(trimws(readLines("matrix.dis", n = 2)[2]), " +")[[1]][1])
m <- matrix(0, n, n)
m[upper.tri(m, diag = TRUE)] <- v
m <- t(m)
m[upper.tri(m)] <- t(m)[upper.tri(m)]
report("matrix", as.dist(m))
)R";

using Table = kvtest::ReferenceTable;  // "set what" -> values

// A TELIRAB run read back: the edges of the spanning-tree file and the lengths of the step lines.
struct Tree {
  bool ok = false;
  std::string output;
  std::vector<double> edges;  // i j i j ..., each pair smaller first, pairs sorted
  std::vector<float> lengths;  // sorted
  double total = 0.0;
};

class TelirabReference : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new kvtest::ScratchDir("telirab");
    std::mt19937 random(2911);
    std::normal_distribution<float> normal(0.0f, 4.0f);
    std::vector<float> x(static_cast<std::size_t>(kPoints * kVariables));
    for (float& v : x) v = normal(random);
    kvtest::writeDataFile(*dir_ / "points.dat", "Forty points", kVariables, kPoints, x);
    std::uniform_real_distribution<float> uniform(0.5f, 20.0f);
    std::vector<float> d(static_cast<std::size_t>(packedLength(kMatrixObjects)), 0.0f);
    for (std::int32_t j = 2; j <= kMatrixObjects; ++j) {
      for (std::int32_t i = 1; i < j; ++i) d[static_cast<std::size_t>(SemimatrixPosition(i, j) - 1)] = uniform(random);
    }
    kvtest::writeSemimatrixDataFile(*dir_ / "matrix.dis", "Thirty objects", kMatrixObjects, d);

    telirabtest::Launch l;
    l.rows = kVariables;
    l.columns = kPoints;
    l.data = "points.dat";
    trees_["points"] = runTelirab(l);
    l.rows = 0;
    l.columns = kMatrixObjects;
    l.code = 0;
    l.data = "matrix.dis";
    trees_["matrix"] = runTelirab(l);

    if (kvtest::referenceAvailable(Interpreter::Python)) {
      python_ = kvtest::parseReferenceTable(kvtest::runReference(Interpreter::Python, kPython, dir_->path()));
    }
    if (kvtest::referenceAvailable(Interpreter::R)) {
      r_ = kvtest::parseReferenceTable(kvtest::runReference(Interpreter::R, kR, dir_->path()));
    }
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  static Tree runTelirab(const telirabtest::Launch& l) {
    kvtest::writeFile((dir_->path() / telirabtest::kParameterFile).string(), l.text());
    const kvtest::RunResult run = kvtest::runProgram(KV_TELIRAB_PROGRAM, dir_->path());
    Tree t;
    t.output = run.output;
    if (run.status != 0) return t;
    const auto file = telirabtest::readTreeFile(kvtest::readFile((dir_->path() / "TelirabTree.mst").string()));
    if (!file.ok) return t;
    std::vector<std::pair<int, int>> edges;
    for (const auto& [a, b] : file.edges) edges.emplace_back(std::min(a, b), std::max(a, b));
    std::sort(edges.begin(), edges.end());
    for (const auto& [a, b] : edges) t.edges.insert(t.edges.end(), {double(a), double(b)});
    // Step lines: step, object, "AND", object, distance (six decimals).
    for (const std::string& line : kvtest::lines(kvtest::readFile((dir_->path() / telirabtest::kParameterFile).string()))) {
      int step = 0, i = 0, j = 0;
      double d = 0.0;
      if (std::sscanf(line.c_str(), "%d %d AND %d %lf", &step, &i, &j, &d) == 4) {
        t.lengths.push_back(static_cast<float>(d));
        t.total += d;
      }
    }
    std::sort(t.lengths.begin(), t.lengths.end());
    t.ok = static_cast<std::int32_t>(t.lengths.size()) == file.n - 1;
    return t;
  }

  static void compare(const std::string& set, const Table& reference) {
    SCOPED_TRACE(set);
    const Tree& t = trees_.at(set);
    ASSERT_TRUE(t.ok) << t.output;
    EXPECT_EQ(t.edges, reference.at(set + " edges"));
    EXPECT_TRUE(kvtest::valuesNear(t.lengths, reference.at(set + " lengths"), {1e-6, 0.0}));
    const double total = reference.at(set + " total").at(0);
    EXPECT_NEAR(t.total, total, 1e-6 * total);
  }

  static kvtest::ScratchDir* dir_;
  static std::map<std::string, Tree> trees_;
  static Table python_;
  static Table r_;
};
kvtest::ScratchDir* TelirabReference::dir_ = nullptr;
std::map<std::string, Tree> TelirabReference::trees_;
Table TelirabReference::python_;
Table TelirabReference::r_;

TEST_F(TelirabReference, TreeMatchesScipyMinimumSpanningTree) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  compare("points", python_);
  compare("matrix", python_);
}

TEST_F(TelirabReference, TreeMatchesApeMst) {
  KV_REQUIRE_REFERENCE(Interpreter::R);
  compare("points", r_);
  compare("matrix", r_);
}

// The tree's lengths in the order of joining are the single-link fusion levels.
TEST_F(TelirabReference, SortedLengthsAreSingleLinkHeights) {
  KV_REQUIRE_REFERENCE(Interpreter::R);
  for (const char* set : {"points", "matrix"}) {
    SCOPED_TRACE(set);
    const Tree& t = trees_.at(set);
    ASSERT_TRUE(t.ok) << t.output;
    EXPECT_TRUE(kvtest::valuesNear(t.lengths, r_.at(std::string(set) + " single"), {1e-6, 0.0}));
  }
}

}  // namespace
}  // namespace kv

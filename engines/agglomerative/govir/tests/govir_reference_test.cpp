// GOVIR's hierarchies against R hclust, scipy linkage and cluster::agnes on tie-free data: sorted
// levels and cophenetic matrices (reciprocal-nearest-neighbour passes order the fusions
// differently), and the cophenetic correlation against scipy cophenet. One Python and one R run
// for the whole binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cophenetic_correlation.h"
#include "govir_launch.h"
#include "kvtest/compare.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"
#include "merge_matrix.h"
#include "packed_triangle.h"

namespace kv {
namespace {

using kvtest::Interpreter;

constexpr std::int32_t kObjects = 30;
constexpr std::int32_t kVariables = 4;
// The R script repeats this value as the literal (1 - (-0.25)) / 2 = 0.625, so a change here needs
// the same change there, or the flexible comparison sets two different methods against each other.
constexpr double kBeta = -0.25;

// Variable t of object j at [t * kObjects + j].
std::vector<float> points() {
  // The seed is fixed because the points are generated more than once: for data.dat in the suite
  // set-up and again in the tests that need the distances. Both calls must give the same values.
  std::mt19937 random(2404);
  std::normal_distribution<float> normal(0.0f, 1.0f);
  std::vector<float> x(static_cast<std::size_t>(kObjects * kVariables));
  for (float& v : x) v = 4.0f * normal(random);
  return x;
}

// Euclidean distances of the points in double, rounded once: the values GOVIR correlates with.
std::vector<float> distances(const std::vector<float>& x) {
  // The zeros stay on the diagonal, which the loops below never reach because i < j.
  std::vector<float> d(static_cast<std::size_t>(packedLength(kObjects)), 0.0f);
  for (std::int32_t j = 2; j <= kObjects; ++j) {
    for (std::int32_t i = 1; i < j; ++i) {
      double sum = 0.0;
      for (std::int32_t t = 0; t < kVariables; ++t) {
        // The first operand is widened before the subtraction, so the difference is taken in
        // double and not rounded to float first.
        const double dt = double{x[static_cast<std::size_t>(t * kObjects + i - 1)]} - x[static_cast<std::size_t>(t * kObjects + j - 1)];
        sum += dt * dt;
      }
      // SemimatrixPosition counts from 1, hence the - 1 for the vector index.
      d[static_cast<std::size_t>(SemimatrixPosition(i, j) - 1)] = static_cast<float>(std::sqrt(sum));
    }
  }
  return d;
}

// Per method: sorted heights, the cophenetic values in pair order (1,2), (1,3), ..., and the
// cophenetic correlation with the distances. Centroid and median take squared distances in R and
// give squared heights; their roots are printed.
constexpr const char* kPython = R"PY(
import numpy as np
from scipy.cluster.hierarchy import linkage, cophenet
from scipy.spatial.distance import pdist
x = np.loadtxt("data.dat", skiprows=2, ndmin=2).T
y = pdist(x)
for method in ["single", "complete", "average", "weighted", "centroid", "median"]:
    z = linkage(y, method)
    r, c = cophenet(z, y)
    print(method, "heights", " ".join(repr(float(v)) for v in np.sort(z[:, 2])))
    print(method, "cophenetic", " ".join(repr(float(v)) for v in c))
    print(method, "correlation", repr(float(r)))
)PY";

// agnes turns a single par.method value a into the weights a, a and 1 - 2a, so 0.625 gives back
// beta = 1 - 1.25 = -0.25. The flexible method is the one whose correlation is printed here; for
// the other methods it comes from the Python script.
constexpr const char* kR = R"R(
suppressPackageStartupMessages(library(cluster))
x <- t(as.matrix(read.table("data.dat", skip = 2)))
d <- dist(x)
out <- function(method, what, v) cat(method, what, format(v, digits = 17), "\n")
for (m in c("single", "complete", "average", "mcquitty", "centroid", "median")) {
  squared <- m %in% c("centroid", "median")
  h <- hclust(if (squared) d^2 else d, m)
  f <- if (squared) sqrt else identity
  out(m, "heights", f(sort(h$height)))
  out(m, "cophenetic", f(as.vector(cophenetic(h))))
}
a <- agnes(d, diss = TRUE, method = "flexible", par.method = (1 - (-0.25)) / 2)
out("flexible", "heights", sort(a$height))
out("flexible", "cophenetic", as.vector(cophenetic(as.hclust(a))))
out("flexible", "correlation", cor(as.vector(cophenetic(as.hclust(a))), as.vector(d)))
)R";

std::vector<double> widened(const std::vector<float>& v) { return {v.begin(), v.end()}; }

using Table = kvtest::ReferenceTable;  // "method what" -> values

// A GOVIR run read back: the dendrogram file's merge matrix and levels, the report's correlation.
struct GovirResult {
  // Stays false when the program ends with a nonzero status or the dendrogram file has an
  // unexpected number of lines. Tests must assert it before they use merge.
  bool ok = false;
  // Filled before either early return of runGovir, so a failed run can still be explained by what
  // the program printed.
  std::string output;
  MergeMatrix merge;
  std::string correlationLine;
};

class GovirReference : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new kvtest::ScratchDir("govir");
    const std::vector<float> x = points();
    // Must come before the reference scripts, which open data.dat by its bare name in this folder.
    // The same file is the default input of Launch, so GOVIR and the references read identical
    // numbers.
    kvtest::writeDataFile(*dir_ / "data.dat", "Thirty points", kVariables, kObjects, x);
    // Without the interpreter the table stays empty, so a test that looks up values needs
    // KV_REQUIRE_REFERENCE first.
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

  // Runs GOVIR on the shared data.dat and collects its results from the folder. Successive runs
  // reuse the same file names, so whatever is needed from one run must be in the returned value
  // before the next starts.
  static GovirResult runGovir(int strategy, double beta = 0.0) {
    govirtest::Launch l;
    l.rows = kVariables;
    l.columns = kObjects;
    l.strategy = strategy;
    l.beta = beta;
    // Written anew for every run, because the program puts its report under this same name.
    kvtest::writeFile((dir_->path() / govirtest::kParameterFile).string(), l.text());
    const kvtest::RunResult run = kvtest::runProgram(KV_GOVIR_PROGRAM, dir_->path());
    GovirResult g;
    g.output = run.output;
    // Returning here also keeps a Dendrogram.den left by an earlier strategy from being taken for
    // this run's result.
    if (run.status != 0) return g;
    const auto tree = kvtest::lines(kvtest::readFile((dir_->path() / "Dendrogram.den").string()));
    g.merge = MergeMatrix(kObjects);
    // Two leading lines and one line per fusion: 30 objects give 29 fusions and 31 lines. Fusion k
    // therefore stands at index k + 1, the first at index 2.
    if (tree.size() != static_cast<std::size_t>(kObjects + 1)) return g;
    for (std::int32_t k = 1; k < kObjects; ++k) {
      std::istringstream in(tree[static_cast<std::size_t>(k + 1)]);
      MergeRow& row = g.merge.row(k);
      in >> row.first >> row.second >> row.firstSize >> row.secondSize >> g.merge.level(k);
    }
    // By now this name holds the report. If no line matches, correlationLine stays empty and the
    // text comparison in the scipy test fails.
    for (const std::string& line : kvtest::lines(kvtest::readFile((dir_->path() / govirtest::kParameterFile).string()))) {
      if (line.find("COPHENETIC CORRELATION") != std::string::npos) g.correlationLine = line;
    }
    g.ok = true;
    return g;
  }

  // The level of the fusion that first joins each pair, from the merge rows alone (the cluster
  // goes on under the smaller label), packed with the diagonal.
  static std::vector<float> cophenetic(const MergeMatrix& m) {
    // Indexed by object label from 1; slot 0 is unused.
    std::vector<std::vector<std::int32_t>> members(static_cast<std::size_t>(kObjects) + 1);
    for (std::int32_t i = 1; i <= kObjects; ++i) members[static_cast<std::size_t>(i)] = {i};
    std::vector<float> c(static_cast<std::size_t>(packedLength(kObjects)), 0.0f);
    for (std::int32_t k = 1; k < kObjects; ++k) {
      const MergeRow& row = m.row(k);
      auto& a = members[static_cast<std::size_t>(std::min(row.first, row.second))];
      auto& b = members[static_cast<std::size_t>(std::max(row.first, row.second))];
      for (const std::int32_t i : a) {
        // Two objects sit in different clusters until exactly one fusion joins them, so a pair is
        // set once. When {1,2} takes in 3 at 4.5, pairs (1,3) and (2,3) get 4.5, while (1,2) keeps
        // its earlier level. Members are not ordered across clusters: {1,5} joining {2} asks for
        // (5,2), so SemimatrixPosition has to accept either order.
        for (const std::int32_t j : b) c[static_cast<std::size_t>(SemimatrixPosition(i, j) - 1)] = m.level(k);
      }
      // The members of b must be appended before b is emptied.
      a.insert(a.end(), b.begin(), b.end());
      b.clear();
    }
    return c;
  }

  // Sorted levels alone could agree for two different trees; the cophenetic values also check
  // which objects meet at which level. The expectations are non-fatal, so a mismatch in one method
  // does not keep the caller's loop from trying the next.
  static void compare(const GovirResult& g, const Table& reference, const std::string& method) {
    const std::vector<double>& heights = reference.at(method + " heights");
    std::vector<float> levels = g.merge.levels;
    std::sort(levels.begin(), levels.end());
    EXPECT_TRUE(kvtest::valuesNear(levels, heights, {1e-5, 1e-6}));
    const std::vector<double> packed = kvtest::packedFromCondensed(kObjects, reference.at(method + " cophenetic"));
    EXPECT_TRUE(kvtest::packedNear(cophenetic(g.merge), packed, kObjects, {1e-5, 1e-6}));
  }

  static kvtest::ScratchDir* dir_;
  static Table python_;
  static Table r_;
};
kvtest::ScratchDir* GovirReference::dir_ = nullptr;
Table GovirReference::python_;
Table GovirReference::r_;

struct Method {
  int strategy;
  const char* scipy;
  const char* r;
};
// The names are both the method arguments in the scripts and the first part of the table keys, so
// they must match the scripts exactly. Strategies 5 and 8 are absent: 5 is compared with agnes,
// and 8 with strategy 3, in tests of their own.
const Method kMethods[] = {{1, "single", "single"},     {2, "complete", "complete"}, {3, "average", "average"},
                           {7, "weighted", "mcquitty"}, {4, "centroid", "centroid"}, {6, "median", "median"}};

TEST_F(GovirReference, LevelsAndCopheneticValuesMatchScipyLinkage) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  for (const Method& m : kMethods) {
    SCOPED_TRACE(m.scipy);
    const GovirResult g = runGovir(m.strategy);
    ASSERT_TRUE(g.ok) << g.output;
    compare(g, python_, m.scipy);
  }
}

TEST_F(GovirReference, LevelsAndCopheneticValuesMatchRHclust) {
  KV_REQUIRE_REFERENCE(Interpreter::R);
  // The strategies are run again here, not taken from the scipy test, so either test works when
  // just one interpreter is installed.
  for (const Method& m : kMethods) {
    SCOPED_TRACE(m.r);
    const GovirResult g = runGovir(m.strategy);
    ASSERT_TRUE(g.ok) << g.output;
    compare(g, r_, m.r);
  }
}

// Beta-flexible with beta: agnes's flexible method with alpha = (1 - beta) / 2.
TEST_F(GovirReference, BetaFlexibleMatchesAgnesFlexible) {
  KV_REQUIRE_REFERENCE(Interpreter::R);
  const GovirResult g = runGovir(5, kBeta);
  ASSERT_TRUE(g.ok) << g.output;
  compare(g, r_, "flexible");
  MergeMatrix merge = g.merge;
  std::vector<float> y(static_cast<std::size_t>(packedLength(kObjects)));
  CopheneticValues(merge, y);
  // The distances come from the generated points and the cophenetic values from GOVIR's own merge
  // rows, so this checks CopheneticValues and CorrelatePairs in memory, apart from the printed
  // report.
  EXPECT_NEAR(CorrelatePairs(distances(points()), y, kObjects, false), r_.at("flexible correlation").at(0), 1e-5);
}

// The correlation of the hierarchy GOVIR wrote with the distances, and the line it printed.
TEST_F(GovirReference, CopheneticCorrelationMatchesScipyCophenet) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  const std::vector<float> d = distances(points());
  for (const Method& m : kMethods) {
    SCOPED_TRACE(m.scipy);
    const GovirResult g = runGovir(m.strategy);
    ASSERT_TRUE(g.ok) << g.output;
    const double expected = python_.at(std::string(m.scipy) + " correlation").at(0);
    // A copy, so that g.merge still holds the rows as read when cophenetic() goes through them
    // below.
    MergeMatrix merge = g.merge;
    std::vector<float> y(static_cast<std::size_t>(packedLength(kObjects)));
    CopheneticValues(merge, y);
    // Zero tolerance is possible because cophenetic() copies levels without any arithmetic, so
    // both routes must hand back the same floats from the same merge matrix.
    EXPECT_TRUE(kvtest::packedNear(y, widened(cophenetic(g.merge)),
                                    kObjects, {0.0, 0.0}));
    EXPECT_NEAR(CorrelatePairs(d, y, kObjects, false), expected, 1e-5);
    char line[64];
    // The report line is compared as text, width included: a correlation of 0.75 must appear as
    // four spaces and 0.7500.
    std::snprintf(line, sizeof line, " COPHENETIC CORRELATION =%10.4f", expected);
    EXPECT_EQ(g.correlationLine, line);
  }
}

// Flexible UPGMA weighs two clusters by (1 - beta) times their shares of the objects. At beta 0,
// sizes 2 and 1 get 2/3 and 1/3, as in average link, and the beta term drops out. Both sides are
// GOVIR runs, so no interpreter is needed.
TEST_F(GovirReference, FlexibleUpgmaWithBetaZeroIsAverageLink) {
  const GovirResult flexible = runGovir(8, 0.0);
  const GovirResult average = runGovir(3);
  ASSERT_TRUE(flexible.ok && average.ok) << flexible.output << average.output;
  std::vector<float> a = average.merge.levels;
  std::vector<float> f = flexible.merge.levels;
  // Sorted before comparing, so that the two runs need not list their fusions in the same order.
  std::sort(a.begin(), a.end());
  std::sort(f.begin(), f.end());
  EXPECT_TRUE(kvtest::valuesNear(f, widened(a), {1e-6, 1e-7}));
  EXPECT_TRUE(kvtest::packedNear(cophenetic(flexible.merge),
                                  widened(cophenetic(average.merge)),
                                  kObjects, {1e-6, 1e-7}));
  EXPECT_EQ(flexible.correlationLine, average.correlationLine);
}

}  // namespace
}  // namespace kv

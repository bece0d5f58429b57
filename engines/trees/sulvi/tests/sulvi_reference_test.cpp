// Cross-checks of SULVI against scipy and numpy, one Python run for the binary: the ordinal
// coefficients against 1 - Kendall's tau-b (scipy kendalltau) and 1 - Goodman-Kruskal gamma
// counted in Python, in memory and as SULVI saves them; and every fusion of the ordinal
// agglomeration on tie-free data against the criterion recomputed from scipy's ranks of each
// candidate's trial partition.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <random>
#include <string>
#include <vector>

#include "ordinal_agglomeration.h"
#include "ordinal_coefficients.h"
#include "packed_triangle.h"
#include "rank_dissimilarities.h"
#include "sulvi_launch.h"
#include "kvtest/compare.h"
#include "kvtest/errors.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using kvtest::Interpreter;

const std::string kProgram = KV_SULVI_PROGRAM;

// The first loop writes one dissimilarity per pair of columns, pairs taken as (1,2), (1,3) and so
// on. The second replays our fusions, so a wrong choice in one cycle does not upset the cycles
// after it. It gets n back from the pair count (15 pairs: (1 + sqrt(121)) / 2 = 6) and tries every
// pair of active clusters. Criteria are rounded to float32 before they are compared, so ties are
// counted at the precision of our floats. A fused pair that is not among the active clusters stops
// the script with an exception.
constexpr const char* kScript = R"PY(
import numpy as np
from scipy.stats import kendalltau, rankdata

def gamma(x, y):
    c = q = 0
    for a in range(len(x)):
        for b in range(a + 1, len(x)):
            s = np.sign(x[a] - x[b]) * np.sign(y[a] - y[b])
            c += s > 0
            q += s < 0
    return (c - q) / (c + q)

for name in open("coefficients.txt").read().split():
    x = np.loadtxt(name + ".dat", skiprows=2, ndmin=2)   # variables x objects
    n = x.shape[1]
    pairs = [(i, j) for i in range(n) for j in range(i + 1, n)]
    np.savetxt(name + ".tau", [1 - kendalltau(x[:, i], x[:, j])[0] for i, j in pairs], fmt="%.17g")
    np.savetxt(name + ".gamma", [1 - gamma(x[:, i], x[:, j]) for i, j in pairs], fmt="%.17g")

for name in open("agglomerations.txt").read().split():
    d = np.loadtxt(name + ".pairs")
    n = int(round((1 + np.sqrt(1 + 8 * len(d))) / 2))
    P = len(d)
    iu = np.triu_indices(n, 1)
    ranks = rankdata(d, method="average")
    fusions = np.loadtxt(name + ".fusions", ndmin=2).astype(int) - 1
    cluster = np.arange(n)
    out = []
    for I, J in fusions[: n - 2]:
        active = sorted(set(cluster))
        found = []
        for a in active:
            for b in active:
                if b <= a:
                    continue
                trial = np.where(cluster == b, a, cluster)
                within = (trial[:, None] == trial[None, :])[iu]
                sw, nw = ranks[within].sum(), within.sum()
                found.append((np.float32((sw - nw * (nw + 1) / 2) / (nw * (P - nw))), a, b))
        low = min(c for c, _, _ in found)
        first = next((a, b) for c, a, b in found if c == low)
        chosen = next(c for c, a, b in found if (a, b) == (I, J))
        ties = sum(c == low for c, _, _ in found)
        out.append("%.9g %.9g %d %d %d" % (chosen, low, ties, first[0] + 1, first[1] + 1))
        cluster = np.where(cluster == J, I, cluster)
    open(name + ".oracle", "w").write("\n".join(out) + "\n")
)PY";

struct RawSet {
  const char* name;
  std::int32_t variables, objects;
  int levels;  // values drawn from 0..levels-1 (ties within objects), 0 for continuous values
};
const RawSet kRawSets[] = {{"continuous", 7, 15, 0}, {"tied", 9, 20, 4}, {"fewLevels", 12, 11, 2}};

// Each size needs at least three objects: the oracle test compares the last fusion with the one
// before it, and two objects give only one.
const std::int32_t kAgglomerationSizes[] = {6, 13, 21, 30};

// Our fusions of tie-free random dissimilarities, in memory, beside the files Python reads.
struct Agglomeration {
  std::int32_t n = 0;
  std::vector<OrdinalFusion> fusions;
};

// Shared by all the tests: the constructor writes every input file and runs our own
// agglomerations, error() then runs the script over them, and the accessors give back what was
// drawn. The .tau, .gamma and .oracle files exist only after error() has been called, so a test
// checks it before opening them.
class Batch {
 public:
  static Batch& get() {
    static Batch batch;
    return batch;
  }
  const std::filesystem::path& dir() const { return reference_.dir(); }
  const std::vector<float>& raw(const std::string& name) const { return raw_.at(name); }
  const Agglomeration& agglomeration(std::int32_t n) const { return agglomerations_.at(n); }
  const std::string& error() { return reference_.run(Interpreter::Python, kScript); }

 private:
  Batch() : reference_("kv-sulvi-reference") {
    // One generator with a fixed seed feeds both loops, so the data repeat from run to run. Adding
    // or resizing a raw set also changes the dissimilarities drawn after it.
    std::mt19937 gen(6202);
    std::ofstream coefficients(reference_ / "coefficients.txt");
    for (const RawSet& s : kRawSets) {
      std::uniform_real_distribution<float> uniform(-5.0f, 5.0f);
      // Row by row, one row per variable, as the data file holds them; columnsOf turns this into
      // the engines' layout.
      std::vector<float> rows(static_cast<std::size_t>(s.variables) * s.objects);
      for (float& v : rows) v = s.levels == 0 ? uniform(gen) : static_cast<float>(gen() % s.levels);
      kvtest::writeDataFile(reference_ / (std::string(s.name) + ".dat"), s.name, s.variables, s.objects, rows);
      raw_[s.name] = rows;
      coefficients << s.name << '\n';
    }
    std::ofstream agglomerations(reference_ / "agglomerations.txt");
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    for (const std::int32_t n : kAgglomerationSizes) {
      const std::string name = "n" + std::to_string(n);
      std::vector<float> d(static_cast<std::size_t>(packedLength(n)), 0.0f);
      std::ofstream pairs(reference_ / (name + ".pairs"));
      // Nine significant digits bring a float back unchanged, so Python ranks the same values and
      // rounding creates no ties.
      pairs.precision(9);
      // The pairs run (1,2), (1,3) ... (1,n), (2,3) ..., the order of numpy's triu_indices(n, 1);
      // the script relies on this to match each rank with its pair.
      for (std::int32_t i = 1; i < n; ++i) {
        for (std::int32_t j = i + 1; j <= n; ++j) {
          const float v = uniform(gen);
          d[static_cast<std::size_t>(SemimatrixPosition(i, j) - 1)] = v;
          pairs << v << '\n';
        }
      }
      // Replaces the values by their ranks in place, which is what the agglomeration takes. Python
      // gets the unranked values and ranks them itself, so this step is checked too.
      RankDissimilarities(n, d);
      Agglomeration a{n, agglomerateOrdinal(d, n)};
      std::ofstream fusions(reference_ / (name + ".fusions"));
      // Cluster numbers count from 1 here; the script subtracts 1 on reading them.
      for (const OrdinalFusion& f : a.fusions) fusions << f.first << ' ' << f.second << '\n';
      agglomerations_[n] = std::move(a);
      agglomerations << name << '\n';
    }
  }

  kvtest::ReferenceBatch reference_;
  std::map<std::string, std::vector<float>> raw_;
  std::map<std::int32_t, Agglomeration> agglomerations_;
};

// The engines' matrix layout (column by column) of rows as a data file holds them.
std::vector<float> columnsOf(const std::vector<float>& rows, std::int32_t nrow, std::int32_t ncol) {
  // With 7 variables and 15 objects, the value in row 1, column 2 (from 0) moves from 1*15 + 2 =
  // 17 to 2*7 + 1 = 15.
  std::vector<float> a(rows.size());
  for (std::int32_t i = 0; i < nrow; ++i)
    for (std::int32_t j = 0; j < ncol; ++j)
      a[static_cast<std::size_t>(j) * nrow + i] = rows[static_cast<std::size_t>(i) * ncol + j];
  return a;
}

struct CoefficientCase {
  RawSet set;
  OrdinalKind kind;
  friend void PrintTo(const CoefficientCase& c, std::ostream* os) { *os << c.set.name << int(c.kind); }
};

class OrdinalCoefficient : public ::testing::TestWithParam<CoefficientCase> {};

// Goodman-Kruskal (kind 0) is 1 - gamma; Kendall (kind 1) is 1 - tau-b.
TEST_P(OrdinalCoefficient, MatchesTheReference) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  const CoefficientCase& c = GetParam();
  Batch& batch = Batch::get();
  ASSERT_EQ(batch.error(), "");
  const std::string stem = std::string(c.set.name) + (c.kind == OrdinalKind::KendallTau ? ".tau" : ".gamma");
  // Python lists only the pairs, 105 for 15 objects, while the packed triangle also holds the zero
  // diagonal, 120 values; the two must share one layout before they are compared.
  const std::vector<double> reference = kvtest::packedFromCondensed(c.set.objects, kvtest::readNumbers(batch.dir() / stem));
  std::vector<float> d(static_cast<std::size_t>(packedLength(c.set.objects)), 0.0f);
  ComputeOrdinalCoefficients(columnsOf(batch.raw(c.set.name), c.set.variables, c.set.objects), c.set.variables,
                             c.set.objects, c.kind, d);
  EXPECT_TRUE(kvtest::packedNear(d, reference, c.set.objects, {1e-6, 1e-6}));

  // The same as SULVI saves them, in fields of three decimals.
  kvtest::ScratchDir dir;
  fs::copy_file(batch.dir() / (std::string(c.set.name) + ".dat"), dir.path() / "data.dat");
  kvtest::SulviLaunch l;
  l.rows = c.set.variables;
  l.columns = c.set.objects;
  l.input = 0;
  // The enumerator's value is written as the coefficient code, so the numbering of OrdinalKind has
  // to agree with that of the parameter file.
  l.coefficient = static_cast<std::int32_t>(c.kind);
  l.data = "data.dat";
  l.saveDissimilarities = 1;
  l.matrixFile = "saved.dis";
  kvtest::writeFile(dir / "SULVI.KV$", kvtest::sulviParameterFile(l));
  const kvtest::RunResult r = kvtest::runProgram(kProgram, dir.path());
  ASSERT_EQ(r.status, 0) << r.output;
  // The numbers after the title: n, then the packed triangle.
  std::istringstream file(kvtest::readFile(dir / "saved.dis"));
  // The title is text and would stop the numeric reads, so its whole line is taken first.
  std::string title;
  std::getline(file, title);
  std::int32_t n = 0;
  file >> n;
  ASSERT_EQ(n, c.set.objects);
  std::vector<float> savedFloats;
  // Reading ends at the first thing that is not a number or at the end of the file; the size check
  // then catches a short or an overlong matrix.
  for (float v = 0.0f; file >> v;) savedFloats.push_back(v);
  ASSERT_EQ(savedFloats.size(), static_cast<std::size_t>(packedLength(c.set.objects)));
  // Rounding to three decimals moves a value by at most 0.0005; the slight excess leaves room for
  // float representation.
  EXPECT_TRUE(kvtest::packedNear(savedFloats, reference, c.set.objects, {0.0, 5.0001e-4}));
}

std::vector<CoefficientCase> coefficientCases() {
  std::vector<CoefficientCase> cases;
  for (const RawSet& s : kRawSets) {
    cases.push_back({s, OrdinalKind::GoodmanKruskal});
    cases.push_back({s, OrdinalKind::KendallTau});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Sets, OrdinalCoefficient, ::testing::ValuesIn(coefficientCases()),
                         [](const auto& info) {
                           return std::string(info.param.set.name) +
                                  (info.param.kind == OrdinalKind::KendallTau ? "Kendall" : "GoodmanKruskal");
                         });

class OrdinalOracle : public ::testing::TestWithParam<std::int32_t> {};

// Each cycle's criterion is the one Python finds for the pair fused, no candidate has a smaller
// one, as many have the same as we count, and the pair fused is the first of them in scan order.
TEST_P(OrdinalOracle, EveryFusionIsTheBestCandidate) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  Batch& batch = Batch::get();
  ASSERT_EQ(batch.error(), "");
  const Agglomeration& a = batch.agglomeration(GetParam());
  std::ifstream oracle(batch.dir() / ("n" + std::to_string(a.n) + ".oracle"));
  // Stops before the last fusion: with two clusters left, the trial partition has every pair
  // within it, NW equals the pair count and the criterion would divide by zero. For n = 6, four
  // cycles are checked here.
  for (std::int32_t t = 0; t < a.n - 2; ++t) {
    const OrdinalFusion& f = a.fusions[static_cast<std::size_t>(t)];
    float chosen = 0.0f, lowest = 0.0f;
    std::int32_t ties = 0, first = 0, second = 0;
    ASSERT_TRUE(oracle >> chosen >> lowest >> ties >> first >> second) << "cycle " << t + 1;
    // Exact equality is meant: the script rounds to float32 and prints nine digits, which read
    // back as the same float.
    EXPECT_EQ(f.criterion, chosen) << "cycle " << t + 1;
    EXPECT_EQ(f.criterion, lowest) << "cycle " << t + 1;
    EXPECT_EQ(f.ties, ties) << "cycle " << t + 1;
    EXPECT_EQ(f.first, first) << "cycle " << t + 1;
    EXPECT_EQ(f.second, second) << "cycle " << t + 1;
  }
  // The last fusion joins the two clusters left and repeats the cycle before.
  const OrdinalFusion& last = a.fusions.back();
  // The last two clusters must hold every object between them.
  EXPECT_EQ(last.firstSize + last.secondSize, a.n);
  EXPECT_EQ(last.criterion, a.fusions[a.fusions.size() - 2].criterion);
}

INSTANTIATE_TEST_SUITE_P(Sizes, OrdinalOracle, ::testing::ValuesIn(kAgglomerationSizes),
                         [](const auto& info) { return "n" + std::to_string(info.param); });

}  // namespace
}  // namespace kv

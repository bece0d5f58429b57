// Cross-check of the information criteria: Info2x2 against scipy's log-likelihood statistic
// (G / 2 of chi2_contingency) on random tables, and both choosers' scores against entropies
// computed in numpy on random clusters; one Python run for all of them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "dividing_variable.h"
#include "kvtest/compare.h"
#include "kvtest/reference.h"
#include "kvtest/scratch_dir.h"
#include "presence_sets.h"

namespace kv {
namespace {

using kvtest::Interpreter;

// One 2x2 table of counts, a b over c d, so the margins are a + b, c + d, a + c and b + d. Whole
// numbers held as doubles.
struct Table {
  double a, b, c, d;
};

// The name doubles as the stem of the input and output files, and the script splits the name list
// on whitespace, so it must hold none. Every row in members has length variables.
struct Cluster {
  std::string name;
  std::int32_t variables = 0;
  std::vector<std::vector<std::uint8_t>> members;  // one row per member: its presences
};

// tables.txt: "a b c d" per line -> tables.out: G / 2 per table.
// <cluster>.txt: one row per member, one 0/1 per variable -> <cluster>.mutual and .fall: each
// variable's score in bits (the natural-logarithm sums over the single-precision ln 2).
constexpr const char* kPythonScript = R"PY(
import numpy as np
from scipy.stats import chi2_contingency
ln2 = float(np.float32(np.log(2.0)))
out = []
for a, b, c, d in np.loadtxt("tables.txt", ndmin=2):
    g = chi2_contingency([[a, b], [c, d]], correction=False, lambda_="log-likelihood")[0]
    out.append(g / 2.0)
np.savetxt("tables.out", out, fmt="%.17g")

def n_entropy(x):
    # the size of a part times the entropy (nats) of a 0/1 variable within it
    n = len(x)
    if n == 0:
        return 0.0
    h = np.count_nonzero(x)
    return -sum(c * np.log(c / n) for c in (h, n - h) if c > 0)

for name in open("clusters.txt").read().split():
    x = np.loadtxt(name + ".txt", ndmin=2).astype(int)
    n, p = x.shape
    varying = [i for i in range(p) if 0 < x[:, i].sum() < n]
    mutual = np.zeros(p)
    for i in varying:
        for k in varying:
            if k == i:
                continue
            t = np.array([[np.sum((x[:, i] == u) & (x[:, k] == v)) for v in (1, 0)] for u in (1, 0)], float)
            e = np.outer(t.sum(1), t.sum(0)) / n
            mutual[i] += sum(o * np.log(o / f) for o, f in zip(t.ravel(), e.ravel()) if o > 0)
    fall = np.zeros(p)
    total = sum(n_entropy(x[:, i]) for i in range(p))
    for i in varying:
        has = x[:, i] == 1
        left = sum(n_entropy(x[has, k]) + n_entropy(x[~has, k]) for k in range(p))
        fall[i] = total - left
    np.savetxt(name + ".mutual", mutual / ln2, fmt="%.17g")
    np.savetxt(name + ".fall", fall / ln2, fmt="%.17g")
)PY";

// Builds the seeded inputs once and keeps them in memory beside the files the script reads;
// results are matched to them by position alone, so both must keep one order.
class InformationBatch {
 public:
  static InformationBatch& get() {
    static InformationBatch batch;
    return batch;
  }
  const std::vector<Table>& tables() const { return tables_; }
  const std::vector<Cluster>& clusters() const { return clusters_; }
  // Only forms the path: the results are there to read once error() has run the script.
  std::filesystem::path output(const std::string& name) const { return scratch_ / name; }
  // The one Python run, on the first case that asks; its outcome serves every later case.
  const std::string& error() { return scratch_.run(Interpreter::Python, kPythonScript); }

 private:
  InformationBatch() : scratch_("kv-information-reference") {
    // Tables and clusters draw from this one generator in turn, so an added or removed draw
    // changes all the data after it.
    std::mt19937 gen(3113);
    std::uniform_int_distribution<int> cell(0, 60);
    std::ofstream tables(scratch_ / "tables.txt");
    // Counts accepted tables, so rejected draws are replaced and 400 always remain.
    while (tables_.size() < 400) {
      // The third count is cut by a whole-number divisor of 1 to 6 (60 becomes 10 at 6), which
      // skews many tables.
      const Table t{double(cell(gen)), double(cell(gen)), double(cell(gen) / (1 + gen() % 6)), double(cell(gen))};
      // Margins of 0 have no expected frequencies for scipy; the statistic would be 0 anyway.
      if (t.a + t.b == 0 || t.c + t.d == 0 || t.a + t.c == 0 || t.b + t.d == 0) continue;
      tables_.push_back(t);
      tables << t.a << ' ' << t.b << ' ' << t.c << ' ' << t.d << '\n';
    }
    std::ofstream list(scratch_ / "clusters.txt");
    const auto make = [&](std::string name, std::int32_t n, std::int32_t p, double density) {
      Cluster c{std::move(name), p, {}};
      std::bernoulli_distribution present(density);
      for (std::int32_t j = 0; j < n; ++j) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(p));
        for (auto& v : row) v = present(gen) ? 1 : 0;
        c.members.push_back(std::move(row));
      }
      // A constant column: it adds nothing and keeps the score 0.
      for (auto& row : c.members) row.back() = 1;
      list << c.name << '\n';
      std::ofstream out(scratch_ / (c.name + ".txt"));
      for (const auto& row : c.members) {
        for (const auto v : row) out << int(v) << ' ';
        out << '\n';
      }
      clusters_.push_back(std::move(c));
    };
    // Members x variables, as in the names; the order of these calls gives the indexes the
    // parameterized test uses.
    make("small_7x5", 7, 5, 0.5);
    make("sparse_90x12", 90, 12, 0.15);
    make("dense_131x20", 131, 20, 0.7);
    make("wide_40x60", 40, 60, 0.4);
  }

  kvtest::ReferenceBatch scratch_;
  std::vector<Table> tables_;
  std::vector<Cluster> clusters_;
};

TEST(InformationReference, Info2x2IsHalfTheLogLikelihoodStatistic) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  InformationBatch& batch = InformationBatch::get();
  // Must precede the reading: this call is what makes the script write tables.out.
  ASSERT_EQ(batch.error(), "");
  const std::vector<double> g = kvtest::readNumbers(batch.output("tables.out"));
  ASSERT_EQ(g.size(), batch.tables().size());
  for (std::size_t t = 0; t < g.size(); ++t) {
    const Table& x = batch.tables()[t];
    // For 10 0 / 0 10 each expected count is 5, so G / 2 is 2 * 10 * ln 2, about 13.86; the empty
    // cells add nothing.
    const double ours = Info2x2(x.a, x.b, x.c, x.d, x.a + x.b + x.c + x.d);
    // The absolute term keeps a margin when the reference is 0 or close to it, where the relative
    // one vanishes.
    EXPECT_NEAR(ours, g[t], 1e-12 * std::fabs(g[t]) + 1e-12)
        << "table " << x.a << ' ' << x.b << ' ' << x.c << ' ' << x.d;
  }
}

class ScoresReference : public ::testing::TestWithParam<std::size_t> {};

// With four members and two variables both reading 1 1 0 0, the script gives each a mutual score
// of about 4 bits, its own pairing being skipped, but a fall of about 8, since the variable's own
// entropy counts too.
TEST_P(ScoresReference, BothCriteriaMatchNumpy) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  InformationBatch& batch = InformationBatch::get();
  ASSERT_EQ(batch.error(), "");
  const Cluster& c = batch.clusters()[GetParam()];
  const auto n = static_cast<std::int32_t>(c.members.size());
  // Variables come first here, while members holds one row per object, so the loop below swaps the
  // indexes.
  PresenceBits bits(c.variables, n);
  // Ends up holding every object, so the whole set is scored as one cluster.
  ObjectMask all = emptyMask(n);
  for (std::int32_t j = 0; j < n; ++j) {
    addObject(all, j);
    for (std::int32_t i = 0; i < c.variables; ++i) {
      if (c.members[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] != 0) bits.set(i, j);
    }
  }
  const BitCluster cluster(bits, all);
  for (const auto& [suffix, choice] :
       {std::pair{".mutual", ChooseDividingVariable(cluster)}, std::pair{".fall", ChooseByInformationFall(cluster)}}) {
    const std::vector<double> reference = kvtest::readNumbers(batch.output(c.name + suffix));
    ASSERT_EQ(reference.size(), choice.scores.size());
    for (std::size_t i = 0; i < reference.size(); ++i) {
      // The looser absolute term covers scores of 0, such as the constant last column's, and the
      // rounding left by subtracting large entropy sums.
      EXPECT_NEAR(choice.scores[i], reference[i], 1e-11 * std::fabs(reference[i]) + 1e-9)
          << c.name << suffix << ", variable " << i + 1;
    }
  }
}

// Indexes into clusters(): a further cluster is compared only if its index is added here, and an
// index without a cluster would read past the vector.
INSTANTIATE_TEST_SUITE_P(Clusters, ScoresReference, ::testing::Values(0, 1, 2, 3));

}  // namespace
}  // namespace kv

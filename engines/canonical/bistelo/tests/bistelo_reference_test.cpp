// BISTELO against R's MASS::lda, manova and anova, in one R run for the whole binary: the kernel
// on two data sets (N = 150, P = 4, G = 3; and P = 9, G = 12, K = 9), then the program's score
// files and F ratios on the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bistelo_group_pass.h"
#include "bistelo_runs.h"
#include "canonical_variates.h"
#include "kvtest/compare.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/scratch_dir.h"

namespace bistelotest {
namespace {

// Values with two decimals (exact in the text both programs read), group means apart in every
// direction so that no canonical variate is negligible.
GroupedData makeCase(std::int32_t p, const std::vector<std::int32_t>& sizes, std::uint32_t seed) {
  // `seed` is taken by value and advanced through the lambda's reference, so a case depends only
  // on its arguments. The order of the draws fixes the data: all of a group's centre first, then
  // for each object one shared draw and one draw a variable.
  GroupedData d;
  d.title = "reference case";
  d.variables = p;
  d.sizes = sizes;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    // The shift drops the nine lowest bits. The remainder 0 .. 2000 becomes steps of 0.001, so
    // 1500 gives 0.5.
    return static_cast<double>((seed >> 9) % 2001) / 1000.0 - 1.0;  // -1 .. 1
  };
  for (std::size_t g = 0; g < sizes.size(); ++g) {
    std::vector<double> centre;
    // Variable v centres within 2.5 of 100 + 10 v, so v = 3 lies between 127.5 and 132.5 in every
    // group.
    for (std::int32_t v = 0; v < p; ++v) centre.push_back(100.0 + 10.0 * v + 2.5 * next());
    for (std::int32_t o = 0; o < sizes[g]; ++o) {
      std::vector<double> row;
      // One draw for the whole object, added at half weight to each of its values, makes the
      // variables correlate within a group, so W has real off-diagonal terms.
      const double shared = next();
      for (std::int32_t v = 0; v < p; ++v) row.push_back(std::round((centre[v] + next() + 0.5 * shared) * 100) / 100);
      d.rows.push_back(row);
    }
  }
  return d;
}

// `name` is the stem of the data and reference files, the case name inside the R script and the
// test's suffix, so it has to be the same in all of them and fit for a gtest name.
struct Case {
  const char* name;
  GroupedData data;
};

const std::vector<Case>& cases() {
  // Built once, on first use. K is the smaller of P and G - 1: 2 for the first case and 9 for the
  // second, whose sizes add up to 107 objects.
  static const std::vector<Case> c = {
      {"n150p4g3", makeCase(4, {50, 50, 50}, 7u)},
      {"p9g12", makeCase(9, {9, 8, 10, 9, 8, 9, 10, 8, 9, 9, 8, 10}, 99u)},
  };
  return c;
}

constexpr const char* kScript = R"(
suppressMessages(library(MASS))
for (case in c("n150p4g3", "p9g12")) {
  lines <- readLines(paste0(case, ".dat"))
  counts <- scan(text = lines[2], quiet = TRUE)
  G <- counts[3]; sizes <- counts[4:(3 + G)]
  x <- as.matrix(read.table(text = lines[-(1:2)]))
  g <- factor(rep(seq_len(G), sizes))
  N <- nrow(x)
  fit <- lda(x, g)
  sc <- predict(fit)$x
  out <- function(v, what) write(format(as.vector(v), digits = 15), paste0(case, "_", what, ".txt"), ncolumns = 1)
  out(fit$svd^2 * (G - 1) / (N - G), "ev")
  out(fit$scaling, "scaling")
  out(sc, "scores")
  out(sweep(sc, 2, apply(sc, 2, sd), "/"), "nonspherized")
  out(apply(sc, 2, function(col) tapply(col, g, mean)), "centroids")
  out(summary(manova(x ~ g), test = "Wilks")$stats[1, 2], "wilks")
  out(sapply(seq_len(ncol(x)), function(i) { a <- anova(lm(x[, i] ~ g)); c(a[1, 3], a[2, 3], a[1, 4]) }), "anova")
}
)";

// One batch serves every test of the binary; its callback writes the data files that the script
// opens by relative name.
kvtest::ReferenceBatch& batch() {
  static kvtest::ReferenceBatch b("kv-bistelo-reference", [](const fs::path& dir) {
    for (const Case& c : cases()) kvtest::writeFile(dir / (std::string(c.name) + ".dat"), rawGroupedFile(c.data));
  });
  return b;
}

// Usable only after `SetUp` has run the script, which writes these files.
std::vector<double> reference(const Case& c, const char* what) {
  return kvtest::readNumbers(batch() / (std::string(c.name) + "_" + what + ".txt"));
}

// The bound scales with `want`, so a reference of zero demands an exact match. A NaN in `got`
// fails, as the comparison is then false.
void expectRelative(double got, double want, double tolerance, const std::string& what) {
  EXPECT_LE(std::abs(got - want), tolerance * std::abs(want)) << what << ": " << got << " vs " << want;
}

// Columns of `rows` values each, compared after flipping each column of `got` to the sign of
// `want` (a variate's sign is arbitrary).
void expectColumnsUpToSign(const std::vector<double>& got, const std::vector<double>& want, std::size_t rows,
                           std::size_t columns, double tolerance, const std::string& what) {
  // Longer input is accepted: with K = 9 the program's 7 score columns are compared with the first
  // 7 of R's 9, which come first in column order.
  ASSERT_GE(got.size(), rows * columns) << what;
  ASSERT_GE(want.size(), rows * columns) << what;
  for (std::size_t k = 0; k < columns; ++k) {
    // One sign serves the whole column: got (-1, 2) against want (1, -2) has the product -5 and is
    // flipped, while a single entry of the wrong sign still shows as a difference.
    double dot = 0;
    for (std::size_t i = 0; i < rows; ++i) dot += got[k * rows + i] * want[k * rows + i];
    const double sign = dot < 0 ? -1.0 : 1.0;
    for (std::size_t i = 0; i < rows; ++i) {
      EXPECT_NEAR(sign * got[k * rows + i], want[k * rows + i], tolerance) << what << " variate " << k + 1 << " row " << i + 1;
    }
  }
}

class BisteloReference : public ::testing::TestWithParam<std::size_t> {
 protected:
  // A fatal failure here keeps the test body from running, so no body looks for reference files
  // that R did not write.
  void SetUp() override {
    KV_REQUIRE_REFERENCE(kvtest::Interpreter::R);
    ASSERT_EQ(batch().run(kvtest::Interpreter::R, kScript), "");
  }
};

// Feeds the objects to GroupSums group by group. `row` runs on across the groups because `rows`
// holds them one after another. `sscp` is handed back as well, since the callers need its grand
// mean and diagonals.
kv::CanonicalVariates kernel(const GroupedData& d, kv::ScoreType type, kv::GroupSscp& sscp) {
  kv::GroupSums sums(d.variables);
  std::size_t row = 0;
  for (std::int32_t size : d.sizes) {
    sums.startGroup();
    for (std::int32_t o = 0; o < size; ++o, ++row) {
      // The values are narrowed to float here, while R works in double, so the comparisons need
      // tolerances well above double rounding.
      std::vector<float> x(d.rows[row].begin(), d.rows[row].end());
      sums.add(x);
    }
    sums.endGroup();
  }
  sscp = sums.result();
  const std::vector<double> sizes(d.sizes.begin(), d.sizes.end());
  return kv::computeCanonicalVariates(sscp, sizes, d.objects(), type);
}

std::vector<double> kernelScores(const kv::CanonicalVariates& cv, const kv::GroupSscp& sscp, const GroupedData& d) {
  const std::size_t n = d.rows.size();
  std::vector<double> scores(n * static_cast<std::size_t>(cv.variates));
  std::vector<float> y(static_cast<std::size_t>(cv.variates));
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<float> x(d.rows[i].begin(), d.rows[i].end());
    kv::objectScores(cv, sscp.grandMean, x, y);
    // Turns scores by object into columns by variate, as R writes them: with n = 150, variate 2 of
    // object 3 goes to index 152.
    for (std::size_t k = 0; k < y.size(); ++k) scores[k * n + i] = y[k];
  }
  return scores;
}

TEST_P(BisteloReference, KernelMatchesLdaManovaAndAnova) {
  const Case& c = cases()[GetParam()];
  const GroupedData& d = c.data;
  const auto p = static_cast<std::size_t>(d.variables);
  const auto g = static_cast<std::size_t>(d.groups());
  const auto n = static_cast<std::size_t>(d.objects());
  for (kv::ScoreType type : {kv::ScoreType::NonSpherized, kv::ScoreType::Spherized}) {
    kv::GroupSscp sscp;
    const kv::CanonicalVariates cv = kernel(d, type, sscp);
    ASSERT_EQ(cv.status, kv::GeneralizedEigenStatus::Solved);
    const auto k = static_cast<std::size_t>(cv.variates);
    const auto ev = reference(c, "ev");
    // Also checks the number of variates, as lda gives one singular value for each discriminant it
    // keeps.
    ASSERT_EQ(ev.size(), k);
    for (std::size_t i = 0; i < k; ++i) expectRelative(cv.eigenvalues[i], ev[i], 1e-4, "eigenvalue " + std::to_string(i + 1));
    expectRelative(cv.wilksLambda[0], reference(c, "wilks").at(0), 1e-4, "Wilks' lambda");

    const auto anova = reference(c, "anova");
    ASSERT_EQ(anova.size(), 3 * p);
    for (std::size_t i = 0; i < p; ++i) {
      // The diagonals hold sums of squares for one variable. With T = 14.75, W = 2.5, N = 4 and G
      // = 2 the mean squares are 12.25 and 1.25, and F is 9.8.
      const double total = sscp.total[i * p + i];
      const double within = sscp.within[i * p + i];
      const double among = (total - within) / static_cast<double>(g - 1);
      const double withinSquare = within / static_cast<double>(n - g);
      expectRelative(among, anova[3 * i], 1e-4, "among-group mean square " + std::to_string(i + 1));
      expectRelative(withinSquare, anova[3 * i + 1], 1e-4, "within-group mean square " + std::to_string(i + 1));
      expectRelative(among / withinSquare, anova[3 * i + 2], 1e-4, "F ratio " + std::to_string(i + 1));
    }

    const std::vector<double> weights(cv.weights.begin(), cv.weights.end());
    const std::vector<double> centroids(cv.centroids.begin(), cv.centroids.end());
    const auto scores = kernelScores(cv, sscp, d);
    // lda scales to unit within-group variance, so its coefficients and centroids fit only the
    // spherized type; for the other type the script writes scores alone.
    if (type == kv::ScoreType::Spherized) {
      expectColumnsUpToSign(weights, reference(c, "scaling"), p, k, 1e-3, "spherized coefficients");
      expectColumnsUpToSign(scores, reference(c, "scores"), n, k, 1e-3, "spherized scores");
      expectColumnsUpToSign(centroids, reference(c, "centroids"), g, k, 1e-3, "spherized centroids");
    } else {
      expectColumnsUpToSign(scores, reference(c, "nonspherized"), n, k, 1e-3, "non-spherized scores");
    }
  }
}

// The program on the same file: its object score file (the first min(K, 7) variates, four
// decimals) and the F ratios of its report.
TEST_P(BisteloReference, ProgramScoresAndFRatiosMatchR) {
  const Case& c = cases()[GetParam()];
  const GroupedData& d = c.data;
  const auto n = static_cast<std::size_t>(d.objects());
  kvtest::ScratchDir dir("kv-bistelo-program");
  kvtest::writeFile(dir.path() / "d.dat", rawGroupedFile(d));
  for (int type : {0, 1}) {
    // Each pass writes the parameters anew, because the report is read back under the same file
    // name, BISTELO.kv$.
    const auto r = runBistelo(dir.path(), parameterFile(d.variables, d.groups(), d.objects(), type, "d.dat"));
    ASSERT_EQ(r.status, 0) << r.output;
    const ScoreFile s = readScoreFile(dir.path() / "objscores");
    // The counts record comes before the n objects, hence the offset of 1 below; further records
    // may follow the objects.
    ASSERT_GE(s.records.size(), n + 1);
    const auto k7 = static_cast<std::size_t>(s.records[0].at(1));
    std::vector<double> scores(n * k7);
    for (std::size_t i = 0; i < n; ++i) {
      ASSERT_EQ(s.records[i + 1].size(), k7);
      for (std::size_t k = 0; k < k7; ++k) scores[k * n + i] = s.records[i + 1][k];
    }
    expectColumnsUpToSign(scores, reference(c, type == 1 ? "scores" : "nonspherized"), n, k7, 1e-3,
                          type == 1 ? "spherized file scores" : "non-spherized file scores");
    const auto report = kvtest::lines(kvtest::readFile(dir.path() / "BISTELO.kv$"));
    const auto anova = reference(c, "anova");
    const std::size_t heading =
        findLine(report, " VARIABLE      AMONG GROUP SSQ    WITHIN GROUP SSQ     F RATIO");
    // The last row read is at heading + 1 + P, for P = 4 heading + 5, as one line after the
    // heading is skipped. A heading that is not found gives `report.size()` and fails here too.
    ASSERT_LT(heading + 1 + static_cast<std::size_t>(d.variables), report.size());
    for (std::int32_t i = 0; i < d.variables; ++i) {
      const auto numbers = numbersIn(report[heading + 2 + static_cast<std::size_t>(i)]);
      ASSERT_EQ(numbers.size(), 4u);
      // Three decimals in the report, float arithmetic behind them.
      const double f = anova[3 * static_cast<std::size_t>(i) + 2];
      // The absolute bound, just above half a unit of the third decimal, holds up to F = 60;
      // beyond that the relative one takes over, 0.002 at F = 200.
      EXPECT_NEAR(numbers[3], f, std::max(6e-4, 1e-5 * f)) << "F ratio " << i + 1;
    }
  }
}

// The values are indices into `cases()`, so a new case needs its index here as well as its name in
// the script's loop.
INSTANTIATE_TEST_SUITE_P(Bistelo, BisteloReference, ::testing::Values(0u, 1u),
                         [](const auto& info) { return std::string(cases()[info.param].name); });

}  // namespace
}  // namespace bistelotest

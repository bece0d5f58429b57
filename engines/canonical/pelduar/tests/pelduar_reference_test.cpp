// PELDUAR against R cancor in one R run: canonical correlations, weights, structure correlations
// and object scores of the kernels and of whole program runs; variance extracted, redundancy,
// Wilks' lambda and Bartlett's chi-square against their formulas on R's values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "canonical_correlation.h"
#include "pelduar_runs.h"
#include "kvtest/reference.h"
#include "kvtest/test_data.h"

namespace {

using namespace pelduartest;
using kvtest::Interpreter;

struct Case {
  std::string name;
  int n, nl, nr;
};

const std::vector<Case> kCases = {{"six_by_four", 200, 6, 4}, {"right_larger", 120, 2, 5}};

// Observations row by row: a few shared latent factors drive both sets, plus noise, and a large
// mean on some variables (a year-like 1990 offset) that one-pass float sums would not survive.
std::vector<float> makeData(const Case& c, unsigned seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> g(0.0, 1.0);
  const int nv = c.nl + c.nr;
  std::vector<double> load(static_cast<std::size_t>(nv) * 3);
  for (double& v : load) v = g(gen);
  std::vector<float> rows;
  for (int p = 0; p < c.n; ++p) {
    const double f[3] = {g(gen), g(gen), g(gen)};
    for (int j = 0; j < nv; ++j) {
      double v = 1.5 * g(gen);
      for (int k = 0; k < 3; ++k) v += load[j * 3 + k] * f[k];
      if (j % 3 == 1) v += 1990.0;
      rows.push_back(static_cast<float>(v));
    }
  }
  return rows;
}

// R writes, per case, named blocks of numbers: cor, leftw, rightw, scores, intraleft, intraright,
// interleft, interright (matrices column by column; k = min(nl, nr) variates).
constexpr const char* kScript = R"R(
for (case in readLines("cases.txt")) {
  f <- strsplit(case, " ")[[1]]; dir <- f[1]; nl <- as.integer(f[2]); nr <- as.integer(f[3])
  d <- as.matrix(read.table(file.path(dir, "data.dat"), skip = 2))
  n <- nrow(d); x <- d[, 1:nl, drop = FALSE]; y <- d[, (nl + 1):(nl + nr), drop = FALSE]
  cc <- cancor(x, y); k <- length(cc$cor)
  xc <- scale(x, scale = FALSE); yc <- scale(y, scale = FALSE)
  u <- xc %*% cc$xcoef[, 1:k, drop = FALSE]; v <- yc %*% cc$ycoef[, 1:k, drop = FALSE]
  lw <- sqrt(colSums(xc^2)) * cc$xcoef[, 1:k, drop = FALSE]
  rw <- sqrt(colSums(yc^2)) * cc$ycoef[, 1:k, drop = FALSE]
  out <- file.path(dir, "ref.txt")
  w <- function(name, m) cat(name, format(as.vector(m), digits = 17), "\n", file = out, append = TRUE)
  cat("", file = out)
  w("cor", cc$cor); w("leftw", lw); w("rightw", rw)
  w("scores", cbind(sqrt(n) * u[, 1:min(2, k)], sqrt(n) * v[, 1:min(2, k)]))
  w("intraleft", cor(x, u)); w("intraright", cor(y, v)); w("interleft", cor(x, v)); w("interright", cor(y, u))
}
)R";

std::map<std::string, std::vector<double>> readBlocks(const fs::path& file) {
  std::map<std::string, std::vector<double>> blocks;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    std::istringstream s(line);
    std::string name;
    s >> name;
    for (double v; s >> v;) blocks[name].push_back(v);
  }
  return blocks;
}

struct CaseRun {
  Case c;
  fs::path dir;
  kvtest::RunResult result;
  kv::CanonicalSolution solution;
  kv::CanonicalWeights weights;
  std::vector<float> r;
  std::map<std::string, std::vector<double>> ref;
};

class PelduarReference : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!kvtest::referenceAvailable(Interpreter::R)) return;
    scratch_ = new kvtest::ScratchDir("pelduar-ref");
    std::string cases;
    unsigned seed = 7;
    for (const Case& c : kCases) {
      CaseRun run{c, scratch_->path() / c.name, {}, {}, {}, {}, {}};
      fs::create_directories(run.dir);
      const std::vector<float> data = makeData(c, seed++);
      kvtest::writeDataFile(run.dir / "data.dat", "Two sets", c.n, c.nl + c.nr, data);
      Launch l;
      l.n = c.n;
      l.nl = c.nl;
      l.nr = c.nr;
      kvtest::writeFile((run.dir / "PELDUAR.kv$").string(), parameterFile(l));
      run.result = kvtest::runProgram(kProgram, run.dir);
      // The kernels on the same values.
      kv::CorrelationSums sums(c.nl + c.nr);
      for (int p = 0; p < c.n; ++p)
        sums.add(std::span<const float>(data).subspan(static_cast<std::size_t>(p) * (c.nl + c.nr), c.nl + c.nr));
      run.r = kv::correlationMatrix(sums).r;
      run.solution = kv::solveCanonical(run.r, c.nl, c.nr);
      run.weights = kv::canonicalWeights(run.r, run.solution);
      cases += c.name + " " + std::to_string(c.nl) + " " + std::to_string(c.nr) + "\n";
      runs_.push_back(std::move(run));
    }
    kvtest::writeFile((scratch_->path() / "cases.txt").string(), cases);
    kvtest::runReference(Interpreter::R, kScript, scratch_->path());
    for (CaseRun& run : runs_) run.ref = readBlocks(run.dir / "ref.txt");
  }
  static void TearDownTestSuite() {
    runs_.clear();
    delete scratch_;
    scratch_ = nullptr;
  }
  void SetUp() override { KV_REQUIRE_REFERENCE(Interpreter::R); }

  static kvtest::ScratchDir* scratch_;
  static std::vector<CaseRun> runs_;
};

kvtest::ScratchDir* PelduarReference::scratch_ = nullptr;
std::vector<CaseRun> PelduarReference::runs_;

// The sign that turns variate j of ours into R's (axes agree up to a joint sign of both sets).
std::vector<double> signs(const CaseRun& run) {
  const int nl = run.c.nl, k = std::min(run.c.nl, run.c.nr);
  std::vector<double> s(static_cast<std::size_t>(k), 1.0);
  for (int j = 0; j < k; ++j) {
    double dot = 0;
    for (int i = 0; i < nl; ++i) dot += run.weights.left[j * nl + i] * run.ref.at("leftw")[j * nl + i];
    s[j] = dot < 0 ? -1.0 : 1.0;
  }
  return s;
}

// Compares a rows x k block of ours (column by column, leading dimension rows) with R's.
void expectBlock(const std::string& what, const std::vector<float>& ours, const std::vector<double>& ref, int rows,
                 const std::vector<double>& sign, double tolerance) {
  for (std::size_t j = 0; j < sign.size(); ++j)
    for (int i = 0; i < rows; ++i) {
      const double o = sign[j] * ours[j * rows + i], e = ref[j * rows + i];
      EXPECT_NEAR(o, e, tolerance * std::max(1.0, std::fabs(e))) << what << " row " << i + 1 << " variate " << j + 1;
    }
}

TEST_F(PelduarReference, KernelsMatchCancor) {
  for (const CaseRun& run : runs_) {
    SCOPED_TRACE(run.c.name);
    const int nl = run.c.nl, nr = run.c.nr, nv = nl + nr, k = std::min(nl, nr);
    ASSERT_EQ(run.solution.status, kv::CanonicalStatus::Solved);
    ASSERT_EQ(run.weights.status, kv::CanonicalStatus::Solved);
    for (int j = 0; j < k; ++j) EXPECT_NEAR(run.weights.correlations[j], run.ref.at("cor")[j], 1e-4) << j;
    // With the right set the larger, the surplus eigenvalues are zero up to rounding.
    for (int j = k; j < nr; ++j) EXPECT_LT(std::fabs(run.solution.eigenvalues[j]), 1e-5) << j;
    const std::vector<double> s = signs(run);
    expectBlock("left weights", run.weights.left, run.ref.at("leftw"), nl, s, 1e-3);
    expectBlock("right weights", run.weights.right, run.ref.at("rightw"), nr, s, 1e-3);
    expectBlock("left intraset", kv::blockTimes(run.r, nv, 0, nl, 0, nl, run.weights.left, nr),
                run.ref.at("intraleft"), nl, s, 1e-4);
    expectBlock("right intraset", kv::blockTimes(run.r, nv, nl, nr, nl, nr, run.weights.right, nr),
                run.ref.at("intraright"), nr, s, 1e-4);
    expectBlock("left interset", kv::blockTimes(run.r, nv, 0, nl, nl, nr, run.weights.right, nr),
                run.ref.at("interleft"), nl, s, 1e-4);
    expectBlock("right interset", kv::blockTimes(run.r, nv, nl, nr, 0, nl, run.weights.left, nr),
                run.ref.at("interright"), nr, s, 1e-4);
  }
}

TEST_F(PelduarReference, ProgramRunsMatchCancor) {
  for (const CaseRun& run : runs_) {
    SCOPED_TRACE(run.c.name);
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    ASSERT_TRUE(fs::exists(run.dir / "SUCCES.KV$"));
    const int n = run.c.n, nl = run.c.nl, nr = run.c.nr, nv = nl + nr, k = std::min(nl, nr);
    const std::vector<double> s = signs(run);
    const auto& ref = run.ref;

    // Object scores: L1, L2, R1, R2 = sqrt(N) x centred data x coefficients.
    const auto objects = fileRows(run.dir / "objscores");
    ASSERT_EQ(objects.size(), static_cast<std::size_t>(n + 1));
    EXPECT_EQ(objects[0], (std::vector<double>{double(n), 4}));
    for (int p = 0; p < n; ++p) {
      ASSERT_EQ(objects[p + 1].size(), 4u);
      for (int c = 0; c < 4; ++c) {
        const int variate = c % 2, block = c / 2;  // columns L1 L2 R1 R2; R's block holds u1 u2 v1 v2
        const double e = ref.at("scores")[(block * 2 + variate) * n + p];
        EXPECT_NEAR(s[variate] * objects[p + 1][c], e, 1e-3 * std::max(1.0, std::fabs(e))) << p << " " << c;
      }
    }
    // Variable scores: intraset correlations with the first two variates of each set.
    const auto variables = fileRows(run.dir / "varscores");
    ASSERT_EQ(variables.size(), static_cast<std::size_t>(nv + 1));
    EXPECT_EQ(variables[0], (std::vector<double>{double(nv), 2, double(nl), double(nr)}));
    for (int i = 0; i < nv; ++i)
      for (int c = 0; c < 2; ++c) {
        const double e = i < nl ? ref.at("intraleft")[c * nl + i] : ref.at("intraright")[c * nr + i - nl];
        EXPECT_NEAR(s[c] * variables[i + 1][c], e, 1e-3) << "variable " << i + 1;
      }

    const std::vector<std::string> lines = reportLines(run.dir);
    const auto cors = numbersAfter(lines, " CANONICAL CORRELATIONS ", nr);
    for (int j = 0; j < k; ++j) EXPECT_NEAR(cors[j], ref.at("cor")[j], 6e-4);
    const auto leftWeights = tableAfter(lines, " CANONICAL WEIGHTS FOR VARIABLES ON THE LEFT ", nl, nr);
    ASSERT_EQ(leftWeights.size(), static_cast<std::size_t>(nl));
    for (int i = 0; i < nl; ++i)
      for (int j = 0; j < k; ++j) EXPECT_NEAR(s[j] * leftWeights[i][j], ref.at("leftw")[j * nl + i], 2e-3);

    // Variance extracted and redundancy of each set, from R's structure correlations.
    const std::size_t rightAt = findLine(lines, " INTRASET CORRELATIONS FOR RIGHT SET OF VARIABLES");
    const std::string varianceHeading = "   VARIATE      VARIANCE EXTRACTED %   REDUNDANCY %";
    for (int set = 0; set < 2; ++set) {
      const int rows = set == 0 ? nl : nr;
      const auto& intra = ref.at(set == 0 ? "intraleft" : "intraright");
      const auto table = tableAfter(lines, varianceHeading, nr, 2, set == 0 ? 0 : rightAt);
      ASSERT_EQ(table.size(), static_cast<std::size_t>(nr));
      for (int j = 0; j < k; ++j) {
        double sum = 0;
        for (int i = 0; i < rows; ++i) sum += intra[j * rows + i] * intra[j * rows + i];
        const double extracted = 100.0 * sum / rows, cor = ref.at("cor")[j];
        EXPECT_NEAR(table[j][0], extracted, 2e-3 + 1e-4 * extracted) << "set " << set << " variate " << j + 1;
        EXPECT_NEAR(table[j][1], extracted * cor * cor, 2e-3 + 1e-4 * extracted) << "set " << set;
      }
    }

    // Wilks' lambda and Bartlett's chi-square with m eigenvalues removed.
    const auto tests = numbersAfter(lines, "       UP TO", static_cast<std::size_t>(4 * nr));
    ASSERT_EQ(tests.size(), static_cast<std::size_t>(4 * nr));
    for (int m = 0; m < k; ++m) {
      double lambda = 1;
      for (int j = m; j < k; ++j) lambda *= 1 - ref.at("cor")[j] * ref.at("cor")[j];
      const double chi = -((n - 1) - (nv + 1) / 2.0) * std::log(lambda);
      EXPECT_EQ(tests[4 * m], m);
      EXPECT_NEAR(tests[4 * m + 1], chi, 0.006 + 2e-4 * chi) << "removed " << m;
      EXPECT_EQ(tests[4 * m + 2], (nl - m) * (nr - m));
      EXPECT_NEAR(tests[4 * m + 3], lambda, 2e-4) << "removed " << m;
    }
    double lambda = 1;
    for (int j = 0; j < k; ++j) lambda *= 1 - ref.at("cor")[j] * ref.at("cor")[j];
    const std::size_t lambdaLine = [&] {
      for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(" BARTLETTS LAMBDA FOR ALL EIGENVALUES =", 0) == 0) return i;
      return lines.size();
    }();
    ASSERT_LT(lambdaLine, lines.size());
    EXPECT_NEAR(numbersIn(lines[lambdaLine].substr(39))[0], lambda, 2e-5);
  }
}

}  // namespace

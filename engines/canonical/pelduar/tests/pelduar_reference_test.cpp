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
#include "kvtest/compare.h"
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
    // One solution per variate whichever set is the larger: beyond min(nl, nr) the eigenvalues are
    // zeros spoilt by rounding.
    EXPECT_EQ(run.solution.variates, k);
    EXPECT_EQ(run.solution.eigenvalues.size(), static_cast<std::size_t>(k));
    EXPECT_EQ(run.weights.correlations.size(), static_cast<std::size_t>(k));
    EXPECT_EQ(run.weights.right.size(), static_cast<std::size_t>(nr) * k);
    const std::vector<double> s = signs(run);
    expectBlock("left weights", run.weights.left, run.ref.at("leftw"), nl, s, 1e-3);
    expectBlock("right weights", run.weights.right, run.ref.at("rightw"), nr, s, 1e-3);
    expectBlock("left intraset", kv::blockTimes(run.r, nv, 0, nl, 0, nl, run.weights.left, k),
                run.ref.at("intraleft"), nl, s, 1e-4);
    expectBlock("right intraset", kv::blockTimes(run.r, nv, nl, nr, nl, nr, run.weights.right, k),
                run.ref.at("intraright"), nr, s, 1e-4);
    expectBlock("left interset", kv::blockTimes(run.r, nv, 0, nl, nl, nr, run.weights.right, k),
                run.ref.at("interleft"), nl, s, 1e-4);
    expectBlock("right interset", kv::blockTimes(run.r, nv, nl, nr, 0, nl, run.weights.left, k),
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
    // Exactly k eigenvalues and k correlations: the next heading follows them.
    const std::size_t eigenAt = findLine(lines, " EIGENVALUES ");
    const std::size_t corAt = findLine(lines, " CANONICAL CORRELATIONS ", eigenAt);
    const std::size_t weightsAt = findLine(lines, " CANONICAL WEIGHTS FOR VARIABLES ON THE LEFT ", corAt);
    ASSERT_LT(weightsAt, lines.size());
    std::vector<double> eigenvalues, cors;
    for (std::size_t i = eigenAt + 1; i < corAt; ++i) {
      const auto v = numbersIn(lines[i]);
      eigenvalues.insert(eigenvalues.end(), v.begin(), v.end());
    }
    for (std::size_t i = corAt + 1; i < weightsAt; ++i) {
      const auto v = numbersIn(lines[i]);
      cors.insert(cors.end(), v.begin(), v.end());
    }
    ASSERT_EQ(eigenvalues.size(), static_cast<std::size_t>(k));
    ASSERT_EQ(cors.size(), static_cast<std::size_t>(k));
    for (int j = 0; j < k; ++j) EXPECT_NEAR(cors[j], ref.at("cor")[j], 6e-4);
    const auto leftWeights = tableAfter(lines, " CANONICAL WEIGHTS FOR VARIABLES ON THE LEFT ", nl, k);
    ASSERT_EQ(leftWeights.size(), static_cast<std::size_t>(nl));
    for (int i = 0; i < nl; ++i)
      for (int j = 0; j < k; ++j) EXPECT_NEAR(s[j] * leftWeights[i][j], ref.at("leftw")[j * nl + i], 2e-3);

    // Variance extracted and redundancy of each set, from R's structure correlations.
    const std::size_t rightAt = findLine(lines, " INTRASET CORRELATIONS FOR RIGHT SET OF VARIABLES");
    const std::string varianceHeading = "   VARIATE      VARIANCE EXTRACTED %   REDUNDANCY %";
    for (int set = 0; set < 2; ++set) {
      const int rows = set == 0 ? nl : nr;
      const auto& intra = ref.at(set == 0 ? "intraleft" : "intraright");
      const auto table = tableAfter(lines, varianceHeading, k, 2, set == 0 ? 0 : rightAt);
      ASSERT_EQ(table.size(), static_cast<std::size_t>(k));
      for (int j = 0; j < k; ++j) {
        double sum = 0;
        for (int i = 0; i < rows; ++i) sum += intra[j * rows + i] * intra[j * rows + i];
        const double extracted = 100.0 * sum / rows, cor = ref.at("cor")[j];
        EXPECT_NEAR(table[j][0], extracted, 2e-3 + 1e-4 * extracted) << "set " << set << " variate " << j + 1;
        EXPECT_NEAR(table[j][1], extracted * cor * cor, 2e-3 + 1e-4 * extracted) << "set " << set;
      }
    }

    // Wilks' lambda and Bartlett's chi-square with m eigenvalues removed.
    const auto tests = numbersAfter(lines, "       UP TO", static_cast<std::size_t>(4 * k));
    ASSERT_EQ(tests.size(), static_cast<std::size_t>(4 * k));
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

// R's LifeCycleSavings, pop15 and pop75 on the left against sr, dpi and ddpi on the right: two
// canonical correlations, not a third of 0 from rounding with weights of its own, in the report,
// the eigenvalue file and Bartlett's tests.
TEST(PelduarLifeCycleSavings, ReportsMinOfTheSetSizesRoots) {
  KV_REQUIRE_REFERENCE(Interpreter::R);
  kvtest::ScratchDir dir("pelduar-lifecycle");
  kvtest::runReference(Interpreter::R, R"R(
d <- LifeCycleSavings[, c("pop15", "pop75", "sr", "dpi", "ddpi")]
con <- file("data.dat", "wb")
writeLines(c("LifeCycleSavings", paste(nrow(d), ncol(d))), con, sep = "\r\n")
for (i in seq_len(nrow(d))) writeLines(paste(format(as.numeric(d[i, ]), digits = 9), collapse = " "), con, sep = "\r\n")
close(con)
cat(format(cancor(d[, 1:2], d[, 3:5])$cor, digits = 17), file = "cor.txt")
)R", dir.path());
  const std::vector<double> cor = kvtest::readNumbers(dir / "cor.txt");
  ASSERT_EQ(cor.size(), 2u);
  Launch l;
  l.n = 50;
  l.nl = 2;
  l.nr = 3;
  kvtest::writeFile(dir / "PELDUAR.kv$", parameterFile(l));
  const kvtest::RunResult result = kvtest::runProgram(kProgram, dir.path());
  ASSERT_EQ(result.status, 0) << result.output;
  ASSERT_TRUE(fs::exists(dir / "SUCCES.KV$"));

  const std::vector<std::string> lines = reportLines(dir.path());
  const std::size_t corAt = findLine(lines, " CANONICAL CORRELATIONS ");
  const std::size_t weightsAt = findLine(lines, " CANONICAL WEIGHTS FOR VARIABLES ON THE LEFT ", corAt);
  ASSERT_LT(weightsAt, lines.size());
  std::vector<double> ours;
  for (std::size_t i = corAt + 1; i < weightsAt; ++i) {
    const auto v = numbersIn(lines[i]);
    ours.insert(ours.end(), v.begin(), v.end());
  }
  ASSERT_EQ(ours.size(), 2u);
  for (std::size_t j = 0; j < 2; ++j) EXPECT_NEAR(ours[j], cor[j], 6e-4) << j;
  // Each weight row: the variable's number and one weight per variate.
  const auto right = tableAfter(lines, " CANONICAL WEIGHTS FOR VARIABLES ON THE RIGHT", 3, 2);
  ASSERT_EQ(right.size(), 3u);
  for (const auto& row : right) EXPECT_EQ(row.size(), 2u);
  const auto eigenFile = fileRows(dir / "EIGENV.KV$");
  ASSERT_FALSE(eigenFile.empty());
  std::size_t values = 0;
  for (const auto& row : eigenFile) values += row.size();
  EXPECT_EQ(values, 2u);
  const auto tests = numbersAfter(lines, "       UP TO", 12);
  EXPECT_EQ(tests.size(), 8u);
}

}  // namespace

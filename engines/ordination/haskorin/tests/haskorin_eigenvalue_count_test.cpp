// HASKORIN's count of positive eigenvalues, on data of lower rank than the matrix order, of graded
// variances and in large units, against R: the eigenvalues that are zero in exact arithmetic come
// out as rounding noise and must not count as axes, in the report or in EIGENV.KV$, and the small
// real ones must.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "haskorin_runs.h"
#include "kvtest/compare.h"
#include "kvtest/engine_run.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using kvtest::Interpreter;
using namespace haskorintest;

const std::string kProgram = KV_HASKORIN_PROGRAM;

struct Case {
  const char* name;
  std::int32_t type;   // 2 covariances, 3 correlations, 4 correspondence analysis
  const char* rData;   // an R expression for the objects-by-variables table
  const char* rEigen;  // an R expression for the non-zero eigenvalues, descending
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

// dune: 20 sites, 30 species; its correspondence analysis has 19 dimensions, and the 30 x 30
// matrix holds 11 more eigenvalues that are zero. The covariances of USArrests with a fifth column
// the sum of two others have rank 4. The count is that of the non-zero eigenvalues in any units.
const Case kCases[] = {
    {"DuneCorrespondence", 4, "dune", "unname(cca(dune)$CA$eig)"},
    {"CollinearCovariances", 2, "cbind(USArrests, USArrests$Murder + USArrests$Assault)",
     "{ e <- eigen(cov(x), symmetric = TRUE)$values; e[e > 1e-9 * e[1]] }"},
    {"CollinearCorrelations", 3, "cbind(USArrests, USArrests$Murder + USArrests$Assault)",
     "{ e <- eigen(cor(x), symmetric = TRUE)$values; e[e > 1e-9 * e[1]] }"},
    // Covariances in units of 1e9 and 1e15 (values near 1e22 and 1e34), whose squares overflow
    // the single-precision sums of the eigen-analysis.
    {"CovariancesTimes1e9", 2, "USArrests * 1e9", "eigen(cov(x), symmetric = TRUE)$values"},
    {"CovariancesTimes1e15", 2, "USArrests * 1e15", "eigen(cov(x), symmetric = TRUE)$values"},
    // varechem's 14 variables in their own units: a full-rank matrix of graded diagonal, whose two
    // smallest eigenvalues (0.0137 and 0.0061 beside 64057) are real and computed accurately.
    {"VarechemCovariances", 2, "varechem", "eigen(cov(x), symmetric = TRUE)$values"},
    {"USArrestsCorrelations", 3, "USArrests", "eigen(cor(x), symmetric = TRUE)$values"},
    // Six objects span five dimensions of deviations from their mean, whatever the variables.
    {"FewerObjectsThanVariables", 2, "{ y <- dune[1:6, ]; y[, apply(y, 2, var) > 0] }",
     "{ e <- eigen(cov(x), symmetric = TRUE)$values; e[e > 1e-9 * e[1]] }"},
};

class HaskorinEigenvalueCount : public ::testing::TestWithParam<Case> {
 protected:
  static kvtest::ReferenceBatch& batch() {
    static kvtest::ReferenceBatch b("kv-haskorin-count");
    return b;
  }
  static const std::string& referenceRun() {
    static const std::string error = [] {
      std::string script =
          "suppressMessages(library(vegan)); data(dune); data(varechem)\n"
          "out <- function(name, x, e) {\n"
          "  x <- as.matrix(x)\n"
          "  con <- file(paste0(name, '.dat'), 'wb')\n"
          "  writeLines(c(name, paste(nrow(x), ncol(x))), con, sep = '\\r\\n')\n"
          "  for (i in seq_len(nrow(x))) writeLines(paste(format(x[i, ], digits = 9), collapse = ' '), con, "
          "sep = '\\r\\n')\n"
          "  close(con)\n"
          "  write(format(e, digits = 17), paste0(name, '.eig'), ncolumns = 1) }\n";
      for (const Case& c : kCases) {
        script += "x <- " + std::string(c.rData) + "; out('" + c.name + "', x, " + c.rEigen + ")\n";
      }
      return batch().run(Interpreter::R, script);
    }();
    return error;
  }
};

TEST_P(HaskorinEigenvalueCount, OnlyTheNonZeroEigenvaluesCount) {
  KV_REQUIRE_REFERENCE(Interpreter::R);
  const Case& c = GetParam();
  ASSERT_EQ(referenceRun(), "");
  const std::vector<double> eig = kvtest::readNumbers(batch() / (std::string(c.name) + ".eig"));
  ASSERT_FALSE(eig.empty());
  const std::vector<double> counts = numbersIn(kvtest::lines(kvtest::readFile(batch() / (std::string(c.name) + ".dat")))[1]);
  ASSERT_EQ(counts.size(), 2u);

  kvtest::ScratchDir dir("haskorin-count");
  fs::copy_file(batch() / (std::string(c.name) + ".dat"), dir / "data.dat");
  Launch l;
  l.rows = static_cast<std::int32_t>(counts[0]);
  l.cols = static_cast<std::int32_t>(counts[1]);
  l.type = c.type;
  l.data = "data.dat";
  if (c.type == 4) {
    l.scaling = 0;
    l.objectScores = 1;
  }
  kvtest::EngineOutcome o;
  kvtest::runEngine(o, kProgram, dir.path(), "HASKORIN.KV$", parameterFile(l));
  ASSERT_EQ(o.status, 0);
  ASSERT_TRUE(o.marker.has_value());

  const std::size_t rank = eig.size();
  const std::string countLine = "   NUMBER OF POSITIVE EIGENVALUES =";
  const std::size_t at = kvtest::findLineContaining(o.report, countLine);
  ASSERT_LT(at, o.report.size());
  EXPECT_EQ(numbersIn(o.report[at].substr(countLine.size())), std::vector<double>{double(rank)});
  double sum = 0.0;
  for (double e : eig) sum += e;
  const std::vector<double> printed = blockNumbers(o.report, findLine(o.report, "   EIGENVALUES") + 1);
  ASSERT_EQ(printed.size(), rank);

  // EIGENV.KV$: the count, then the percentages of the sum of the non-zero eigenvalues.
  const std::vector<std::string> file = kvtest::lines(kvtest::readFile(dir / "EIGENV.KV$"));
  ASSERT_GE(file.size(), 2u);
  EXPECT_EQ(numbersIn(file[0]), std::vector<double>{double(rank)});
  std::vector<double> percentages;
  for (std::size_t i = 1; i < file.size(); ++i) {
    const auto v = numbersIn(file[i]);
    percentages.insert(percentages.end(), v.begin(), v.end());
  }
  ASSERT_EQ(percentages.size(), rank);
  for (std::size_t i = 0; i < rank; ++i) {
    EXPECT_NEAR(percentages[i], 100.0 * eig[i] / sum, 2e-3) << "eigenvalue " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HaskorinEigenvalueCount, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

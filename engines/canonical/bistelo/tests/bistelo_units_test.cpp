// BISTELO on R's iris by species with the variables in units 1000, 1, 0.001 and 1 apart: the run
// ends normally with the scores and eigenvalues of MASS::lda, like the same data in centimetres;
// an exact collinearity still stops it in any unit. One R run writes the files and the reference.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bistelo_runs.h"
#include "kvtest/compare.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/scratch_dir.h"

namespace bistelotest {
namespace {

constexpr std::size_t kObjects = 150;

// <case>.dat, the grouped data file; <case>_scores.txt and <case>_nonspherized.txt, lda's scores
// (spherized within groups, and scaled to unit total variance); <case>_percent.txt, the shares of
// the eigenvalues.
constexpr const char* kScript = R"(
suppressMessages(library(MASS))
g <- iris$Species
base <- as.matrix(iris[, 1:4])
cases <- list(centimetres = base, mixed = sweep(base, 2, c(1000, 1, 0.001, 1), "*"),
              collinear = cbind(base, (base[, 3] + base[, 4]) * 0.001))
for (case in names(cases)) {
  x <- cases[[case]]
  lines <- c("Iris by species", paste(nrow(x), ncol(x), 3, 50, 50, 50),
             apply(format(x, digits = 17), 1, paste, collapse = " "))
  writeLines(lines, paste0(case, ".dat"))
  if (case == "collinear") next
  fit <- lda(x, g)
  sc <- predict(fit)$x
  out <- function(v, what) write(format(as.vector(v), digits = 15), paste0(case, "_", what, ".txt"), ncolumns = 1)
  out(sc, "scores")
  out(sweep(sc, 2, apply(sc, 2, sd), "/"), "nonspherized")
  out(100 * fit$svd^2 / sum(fit$svd^2), "percent")
}
)";

kvtest::ReferenceBatch& batch() {
  static kvtest::ReferenceBatch b("kv-bistelo-units");
  return b;
}

struct UnitsCase {
  const char* name;
  std::int32_t variables;
  const char* message;  // "" when the run ends normally
};

void PrintTo(const UnitsCase& c, std::ostream* os) { *os << c.name; }

class BisteloUnits : public ::testing::TestWithParam<UnitsCase> {
 protected:
  void SetUp() override {
    KV_REQUIRE_REFERENCE(kvtest::Interpreter::R);
    ASSERT_EQ(batch().run(kvtest::Interpreter::R, kScript), "");
  }
};

// The first two columns of the object score file against R's, each up to its sign.
void expectScores(const fs::path& file, const std::vector<double>& want) {
  const ScoreFile s = readScoreFile(file);
  ASSERT_GE(s.records.size(), kObjects + 1);
  ASSERT_EQ(want.size(), 2 * kObjects);
  for (std::size_t k = 0; k < 2; ++k) {
    double dot = 0.0;
    for (std::size_t i = 0; i < kObjects; ++i) dot += s.records[i + 1].at(k) * want[k * kObjects + i];
    const double sign = dot < 0.0 ? -1.0 : 1.0;
    for (std::size_t i = 0; i < kObjects; ++i) {
      EXPECT_NEAR(sign * s.records[i + 1][k], want[k * kObjects + i], 2e-3)
          << "variate " << k + 1 << ", object " << i + 1;
    }
  }
}

TEST_P(BisteloUnits, RunsLikeCentimetres) {
  const UnitsCase& c = GetParam();
  kvtest::ScratchDir dir("kv-bistelo-units-run");
  const std::string data = std::string(c.name) + ".dat";
  kvtest::writeFile(dir / data, kvtest::readFile(batch() / data));
  const std::uint64_t before = kvtest::fileChecksum(dir / data);
  for (int type : {0, 1}) {
    const kvtest::RunResult r = runBistelo(dir.path(), parameterFile(c.variables, 3, kObjects, type, data));
    EXPECT_EQ(kvtest::fileChecksum(dir / data), before);
    if (*c.message != '\0') {
      EXPECT_NE(r.status, 0);
      EXPECT_FALSE(std::filesystem::exists(dir / "SUCCES.KV$"));
      EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
      EXPECT_FALSE(std::filesystem::exists(dir / "objscores"));
      continue;
    }
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "SUCCES.KV$"));
    const std::string base = batch().dir().string() + "/" + c.name;
    expectScores(dir / "objscores", kvtest::readNumbers(base + (type == 1 ? "_scores.txt" : "_nonspherized.txt")));
    const std::vector<double> percent = kvtest::readNumbers(base + "_percent.txt");
    const std::vector<std::string> eigen = kvtest::lines(kvtest::readFile(dir / "EIGENV.KV$"));
    ASSERT_EQ(eigen.size(), 2u);
    const std::vector<double> ours = numbersIn(eigen[1]);
    ASSERT_EQ(ours.size(), percent.size());
    for (std::size_t k = 0; k < percent.size(); ++k) EXPECT_NEAR(ours[k], percent[k], 1e-3) << "eigenvalue " << k + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Iris, BisteloUnits,
    ::testing::Values(UnitsCase{"centimetres", 4, ""}, UnitsCase{"mixed", 4, ""},
                      UnitsCase{"collinear", 5, "WITHIN-GROUP MATRIX OF SUMS OF SQUARES AND PRODUCTS IS SINGULAR"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bistelotest

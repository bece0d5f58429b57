// YUBE on vegan's varespec constrained by the soil variables N, P, K, Ca, Mg and pH of varechem,
// whose weighted cross-products span eigenvalues from about 86 to 1.5e8: the run ends normally with
// the eigenvalues and scores of vegan's cca, like the same variables in standard units; a constant
// or collinear variable still stops it. One R run writes the files and the reference.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kvtest/compare.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/scratch_dir.h"
#include "yube_runs.h"

namespace {

using namespace yubetest;
using kvtest::Interpreter;

const std::string kProgram = KV_YUBE_PROGRAM;
constexpr std::int32_t kSites = 24;
constexpr std::int32_t kSpecies = 44;

// <case>.dat: a site a line, the species then the soil variables; <case>_eig.txt and
// <case>_lc.txt: vegan's eigenvalues and unscaled LC scores of the sites.
constexpr const char* kScript = R"(
if (!requireNamespace('vegan', quietly = TRUE)) {
  writeLines('vegan', 'missing')
  quit(status = 0)
}
suppressPackageStartupMessages(library(vegan))
data(varespec); data(varechem)
Y <- as.matrix(varespec)
soil <- as.matrix(varechem[, c('N', 'P', 'K', 'Ca', 'Mg', 'pH')])
cases <- list(soil = soil, standard = sweep(soil, 2, apply(soil, 2, sd), '/'),
              collinear = cbind(soil, CaMg = soil[, 'Ca'] + soil[, 'Mg']),
              constant = cbind(soil, level = 0.3))
for (case in names(cases)) {
  Z <- cases[[case]]
  lines <- c('Varespec and soil', paste(nrow(Y), ncol(Y) + ncol(Z), ncol(Y), ncol(Z)),
             apply(format(cbind(Y, Z), digits = 17), 1, paste, collapse = ' '))
  writeLines(lines, paste0(case, '.dat'))
  if (case %in% c('collinear', 'constant')) next
  m <- cca(Y ~ ., data = as.data.frame(Z))
  write(format(m$CCA$eig, digits = 17), paste0(case, '_eig.txt'), ncolumns = 1)
  write(format(as.vector(scores(m, display = 'lc', scaling = 0, choices = 1:6)), digits = 17),
        paste0(case, '_lc.txt'), ncolumns = 1)
}
)";

kvtest::ReferenceBatch& batch() {
  static kvtest::ReferenceBatch b("kv-yube-units");
  return b;
}

struct UnitsCase {
  const char* name;
  std::int32_t right;
  const char* message;  // "" when the run ends normally
};

void PrintTo(const UnitsCase& c, std::ostream* os) { *os << c.name; }

class YubeUnits : public ::testing::TestWithParam<UnitsCase> {
 protected:
  void SetUp() override {
    KV_REQUIRE_REFERENCE(Interpreter::R);
    ASSERT_EQ(batch().run(Interpreter::R, kScript), "");
    if (std::filesystem::exists(batch() / "missing")) GTEST_SKIP() << "R package vegan not installed";
  }
};

TEST_P(YubeUnits, RunsLikeStandardUnits) {
  const UnitsCase& c = GetParam();
  kvtest::ScratchDir dir("kv-yube-units-run");
  Launch l;
  l.objects = kSites;
  l.left = kSpecies;
  l.right = c.right;
  l.option = 3;  // LC scores
  l.axes = c.right;
  l.data = std::string(c.name) + ".dat";
  kvtest::writeFile(dir / l.data, kvtest::readFile(batch() / l.data));
  const std::uint64_t before = kvtest::fileChecksum(dir / l.data);
  const Outcome o = runYube(kProgram, dir.path(), l);
  EXPECT_EQ(kvtest::fileChecksum(dir / l.data), before);
  if (*c.message != '\0') {
    EXPECT_NE(o.status, 0);
    EXPECT_FALSE(o.marker.has_value());
    EXPECT_FALSE(o.objectScores.has_value());
    bool said = false;
    for (const std::string& line : o.console) said = said || line.find(c.message) != std::string::npos;
    EXPECT_TRUE(said);
    return;
  }
  ASSERT_EQ(o.status, 0);
  EXPECT_TRUE(o.marker.has_value());
  const std::string base = batch().dir().string() + "/" + c.name;
  const std::vector<double> eig = kvtest::readNumbers(base + "_eig.txt");
  // The report's first line of eigenvalues (four decimals), and the shares in EIGENV.KV$.
  const std::vector<double> printed = blockAfter(o.report, kEigenHeading);
  ASSERT_EQ(printed.size(), 5u);
  for (std::size_t k = 0; k < printed.size(); ++k) EXPECT_NEAR(printed[k], eig[k], 6e-5) << "axis " << k + 1;
  ASSERT_TRUE(o.eigenvalues.has_value());
  const std::vector<double> shares = numbersIn(*o.eigenvalues);
  ASSERT_EQ(shares.size(), eig.size() + 1);
  double sum = 0.0;
  for (double e : eig) sum += e;
  for (std::size_t k = 0; k < eig.size(); ++k) {
    EXPECT_NEAR(shares[k + 1], 100.0 * eig[k] / sum, 1e-4 * 100.0 * eig[k] / sum) << "axis " << k + 1;
  }
  // LC scores proportional to vegan's on every axis whose eigenvalue the float sums resolve.
  const std::vector<double> lc = kvtest::readNumbers(base + "_lc.txt");
  ASSERT_TRUE(o.objectScores.has_value());
  ASSERT_EQ(o.objectScores->rows.size(), static_cast<std::size_t>(kSites));
  for (std::size_t k = 0; k < 4; ++k) {
    const std::vector<double> want(lc.begin() + static_cast<std::ptrdiff_t>(k * kSites),
                                   lc.begin() + static_cast<std::ptrdiff_t>((k + 1) * kSites));
    EXPECT_NEAR(std::fabs(correlation(column(o.objectScores->rows, k), want)), 1.0, 1e-4) << "axis " << k + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Varespec, YubeUnits,
                         ::testing::Values(UnitsCase{"soil", 6, ""}, UnitsCase{"standard", 6, ""},
                                           UnitsCase{"collinear", 7, "COLLINEAR OR CONSTANT"},
                                           UnitsCase{"constant", 7, "COLLINEAR OR CONSTANT"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// YUBE run as a program on parameter files laid out as the ordination front-end writes them,
// checked against R's vegan cca(Y ~ ., data = Z) in one R run for every case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kvtest/compare.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"
#include "yube_runs.h"

namespace {

namespace fs = std::filesystem;
using kvtest::Interpreter;
using namespace yubetest;

// Builds a synthetic table of plots once, has R analyse it and runs the program on it under
// several settings, then checks the stored results from different sides. SetUpTestSuite does all
// the work and leaves the reference numbers in ref_ and one Outcome per named run in runs_; the
// tests only read them, so their order does not matter. Scores are compared by the size of their
// correlation or after fixing a sign, since an axis may come out reversed. Without R or vegan
// nothing is run, and SetUp keeps the test bodies from touching the empty results.
const std::string kProgram = KV_YUBE_PROGRAM;
const std::string kTitle = "Counts of 30 species in 60 plots with 4 soil variables";
constexpr std::int32_t kObjects = 60;
constexpr std::int32_t kSpecies = 30;
constexpr std::int32_t kEnvironment = 4;
// Also the row of that species in the variable score file, because the program writes species in
// column order.
constexpr std::int32_t kZeroSpeciesAt = 12;  // the place (from 0) of the species added with total 0

// A linear congruential generator that relies on unsigned wrap-around at 2^32, so the table is the
// same on every platform. The shift drops the lowest bits, which repeat with short periods in such
// a generator.
std::uint32_t nextState(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

// Plots as rows: four soil variables, then species that peak along two combinations of them.
std::vector<float> table(bool zeroSpecies) {
  std::uint32_t state = 2718u;
  auto uniform = [&state] { return static_cast<double>(nextState(state) % 100000) / 100000.0; };
  std::vector<float> v;
  for (std::int32_t i = 0; i < kObjects; ++i) {
    double env[kEnvironment];
    // Rounds to two decimals from 0 to 10: a draw of 0.12345 becomes 123 and then 1.23.
    for (double& e : env) e = std::round(uniform() * 1000.0) / 100.0;
    const double g1 = 0.1 * (env[0] + 0.5 * env[1] - 0.3 * env[2]);
    const double g2 = 0.1 * (env[3] - 0.4 * env[0]);
    std::vector<float> species;
    for (std::int32_t j = 0; j < kSpecies; ++j) {
      // The optima along the first gradient are evenly spaced from -0.3 for species 0 to 1.15 for
      // species 29. Those along the second are scattered by the fractional part, so species 3 gets
      // 0.11 - 0.3 = -0.19.
      const double o1 = -0.3 + 1.5 * j / kSpecies;
      const double o2 = -0.3 + std::fmod(0.37 * j, 1.0);
      const double d = (g1 - o1) * (g1 - o1) / 0.08 + (g2 - o2) * (g2 - o2) / 0.15;
      // A bell-shaped response of height 30 plus noise below 3, cut to a whole count from 0 to 32.
      species.push_back(static_cast<float>(std::floor(30.0 * std::exp(-d) + 3.0 * uniform())));
    }
    species[0] += 1.0f;  // no plot is empty
    // The extra column is inserted without drawing a random number, so both tables agree in every
    // other value. Comparing their runs depends on this.
    if (zeroSpecies) species.insert(species.begin() + kZeroSpeciesAt, 0.0f);
    v.insert(v.end(), species.begin(), species.end());
    // The soil variables go last because the program takes the first columns as the left set and
    // the rest as the right set.
    for (double e : env) v.push_back(static_cast<float>(e));
  }
  return v;
}

// The column ranges 1:30 and 31:34 repeat kSpecies and kEnvironment and must change with them. The
// function w flattens each matrix column by column, one number a line, so all rows of axis 1 come
// first; refColumn and the biplot test index by that layout.
const char* const kScript = R"(
if (!requireNamespace('vegan', quietly = TRUE)) {
  writeLines('vegan', 'missing')
  quit(status = 0)
}
suppressPackageStartupMessages(library(vegan))
w <- function(v, f) write(format(as.vector(v), digits = 17), f, ncolumns = 1)
x <- as.matrix(read.table('cca.dat', skip = 2))
Y <- x[, 1:30]
Z <- as.data.frame(x[, 31:34])
m <- cca(Y ~ ., data = Z)
k <- length(m$CCA$eig)
w(m$CCA$eig, 'eig')
w(scores(m, display = 'lc', scaling = 0, choices = 1:k), 'lc')
w(scores(m, display = 'wa', scaling = 0, choices = 1:k), 'wa')
w(scores(m, display = 'species', scaling = 0, choices = 1:k), 'sp')
w(m$CCA$biplot[, 1:k], 'bp')
w(sapply(1:k, function(a) cor(m$CCA$wa[, a], m$CCA$u[, a])), 'cor')
)";

// Flat copies of R's output: eig and cor hold one value per axis, the others one block of rows per
// axis.
struct Reference4 {
  std::vector<double> eig, lc, wa, species, biplot, cor;
};

class YubeAgainstVegan : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    if (!kvtest::referenceAvailable(Interpreter::R)) return;
    // Stays null when R is not available, and is created before anything can be written.
    dir_ = new kvtest::ScratchDir("yube-vegan");
    const fs::path root = dir_->path();
    kvtest::writeDataFile(root / "cca.dat", kTitle, kObjects, kSpecies + kEnvironment, table(false));
    kvtest::writeDataFile(root / "zero.dat", kTitle, kObjects, kSpecies + 1 + kEnvironment, table(true));
    kvtest::runReference(Interpreter::R, kScript, root);
    missing_ = fs::exists(root / "missing");
    // Leaves ref_ and runs_ empty; SetUp then skips each test before it looks up a run.
    if (missing_) return;
    auto numbers = [&](const char* f) { return kvtest::readNumbers(root / f); };
    ref_ = {numbers("eig"), numbers("lc"), numbers("wa"), numbers("sp"), numbers("bp"), numbers("cor")};

    // Every score option with every axis written; the zero-total species; more axes than kept.
    for (std::int32_t option = 0; option <= 3; ++option) {
      Launch l;
      l.objects = kObjects;
      l.left = kSpecies;
      l.right = kEnvironment;
      l.option = option;
      l.axes = kEnvironment;
      runs_["option" + std::to_string(option)] = runIn(root, "option" + std::to_string(option), l);
    }
    // The option stays at its default of 1, which makes the "option1" run the one to compare with
    // for both this run and the wide one.
    Launch zero;
    zero.objects = kObjects;
    zero.left = kSpecies + 1;
    zero.right = kEnvironment;
    zero.axes = kEnvironment;
    zero.data = "zero.dat";
    runs_["zero"] = runIn(root, "zero", zero);
    Launch wide = zero;
    wide.data = "cca.dat";
    wide.left = kSpecies;
    // More than the 4 axes that 4 constraining variables can give.
    wide.axes = 7;
    runs_["wide"] = runIn(root, "wide", wide);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

 protected:
  // Each run gets a directory of its own, because all of them use the same parameter, report and
  // score file names and would overwrite each other. The data file is copied in so that its bare
  // name resolves there.
  static Outcome runIn(const fs::path& root, const std::string& name, const Launch& l) {
    const fs::path d = root / name;
    fs::create_directory(d);
    fs::copy_file(root / l.data, d / l.data);
    return runYube(kProgram, d, l);
  }
  void SetUp() override {
    KV_REQUIRE_REFERENCE(Interpreter::R);
    ASSERT_NE(dir_, nullptr);
    if (missing_) GTEST_SKIP() << "R package vegan not installed";
    // The tests index the reference by axis up to kEnvironment, so a different number of
    // eigenvalues must stop them here.
    ASSERT_EQ(ref_.eig.size(), static_cast<std::size_t>(kEnvironment));
  }
  static const Outcome& run(const std::string& name) { return runs_.at(name); }
  // Cuts one axis out of a flat reference matrix: with 60 rows, axis 1 (counted from 0) is
  // elements 60 to 119.
  static std::vector<double> refColumn(const std::vector<double>& v, std::size_t rows, std::size_t axis) {
    return {v.begin() + static_cast<std::ptrdiff_t>(axis * rows), v.begin() + static_cast<std::ptrdiff_t>((axis + 1) * rows)};
  }

  // Owned by the suite from SetUpTestSuite to TearDownTestSuite. The runs hold their file contents
  // in memory, so the tests do not read the directory again.
  static kvtest::ScratchDir* dir_;
  static bool missing_;
  static Reference4 ref_;
  static std::map<std::string, Outcome> runs_;
};

kvtest::ScratchDir* YubeAgainstVegan::dir_ = nullptr;
bool YubeAgainstVegan::missing_ = false;
Reference4 YubeAgainstVegan::ref_;
std::map<std::string, Outcome> YubeAgainstVegan::runs_;

TEST_F(YubeAgainstVegan, EveryRunEndsNormally) {
  for (const auto& [name, o] : runs_) {
    EXPECT_EQ(o.status, 0) << name;
    EXPECT_TRUE(o.marker.has_value()) << name;
    EXPECT_FALSE(o.scratchLeft) << name;
    // Guards the index below, since size() - 2 would wrap around on a shorter output.
    ASSERT_GE(o.console.size(), 2u) << name;
    EXPECT_EQ(o.console[o.console.size() - 2], " STOP ") << name;
    // Every report line after the head was shown in the window, in the same order.
    std::size_t at = 0;
    for (std::size_t r = findLine(o.report, " EIGENVALUES (VARIANCES EXPLAINED FOR LEFT SET"); r < o.report.size(); ++r) {
      while (at < o.console.size() && o.console[at] != o.report[r]) ++at;
      ASSERT_LT(at, o.console.size()) << name << ": report line not in the window: [" << o.report[r] << "]";
      // Moving past the match makes a repeated report line need its own line in the window. Window
      // lines that are not in the report are passed over.
      ++at;
    }
  }
}

// The eigenvalues: the report's to its four decimals, EIGENV.KV$'s percentages of their sum to 1e-4.
TEST_F(YubeAgainstVegan, EigenvaluesAreThoseOfVegan) {
  double sum = 0;
  for (double e : ref_.eig) sum += e;
  for (std::int32_t option = 0; option <= 3; ++option) {
    const Outcome& o = run("option" + std::to_string(option));
    const std::vector<double> printed = blockAfter(o.report, kEigenHeading);
    ASSERT_EQ(printed.size(), ref_.eig.size());
    // Rounding to four decimals alone can be off by 5e-5; the rest is a small allowance for the
    // computation.
    for (std::size_t l = 0; l < printed.size(); ++l) EXPECT_NEAR(printed[l], ref_.eig[l], 6e-5) << "axis " << l + 1;
    ASSERT_TRUE(o.eigenvalues.has_value());
    const std::vector<double> file = numbersIn(*o.eigenvalues);
    ASSERT_EQ(file.size(), ref_.eig.size() + 1);
    // The file starts with the number of axes, so the percentage of axis l is at l + 1.
    EXPECT_EQ(file[0], kEnvironment);
    for (std::size_t l = 0; l < ref_.eig.size(); ++l) {
      const double expected = 100.0 * ref_.eig[l] / sum;
      EXPECT_NEAR(file[l + 1], expected, 1e-4 * expected) << "axis " << l + 1;
    }
  }
}

// Species scores, WA scores (option 0) and LC scores (option 3) proportional to vegan's on every axis.
TEST_F(YubeAgainstVegan, ScoresAreProportionalToVegansUnscaledOnes) {
  const Outcome& wa = run("option0");
  const Outcome& lc = run("option3");
  ASSERT_TRUE(wa.variableScores && wa.objectScores && lc.objectScores);
  // The variable file counts rows, axes, left and right variables, here 34, 4, 30 and 4; the
  // object file counts only rows and axes.
  EXPECT_EQ(wa.variableScores->counts, (std::vector<double>{kSpecies + kEnvironment, kEnvironment, kSpecies, kEnvironment}));
  EXPECT_EQ(wa.objectScores->counts, (std::vector<double>{kObjects, kEnvironment}));
  ASSERT_EQ(wa.variableScores->rows.size(), static_cast<std::size_t>(kSpecies + kEnvironment));
  ASSERT_EQ(wa.objectScores->rows.size(), static_cast<std::size_t>(kObjects));
  for (std::size_t l = 0; l < kEnvironment; ++l) {
    // Only the first 30 rows are species; the 4 rows after them are the biplot scores of the soil
    // variables.
    const auto species = column(wa.variableScores->rows, l, 0, kSpecies);
    EXPECT_NEAR(std::fabs(correlation(species, refColumn(ref_.species, kSpecies, l))), 1.0, 1e-4) << "species, axis " << l + 1;
    EXPECT_NEAR(std::fabs(correlation(column(wa.objectScores->rows, l), refColumn(ref_.wa, kObjects, l))), 1.0, 1e-4)
        << "WA, axis " << l + 1;
    EXPECT_NEAR(std::fabs(correlation(column(lc.objectScores->rows, l), refColumn(ref_.lc, kObjects, l))), 1.0, 1e-4)
        << "LC, axis " << l + 1;
  }
}

// Biplot rows: vegan's rows normalized to unit length over the kept axes, up to each axis's sign.
TEST_F(YubeAgainstVegan, BiplotScoresAreVegansNormalized) {
  // Taking the variable scores from one option and the object scores from another works because
  // the variable scores are the same under every option.
  const ScoreFile& v = *run("option1").variableScores;
  const ScoreFile& wa = *run("option0").objectScores;
  for (std::size_t l = 0; l < kEnvironment; ++l) {
    // The sign of each axis from the WA scores against vegan's.
    const double sign = correlation(column(wa.rows, l), refColumn(ref_.wa, kObjects, l)) < 0 ? -1.0 : 1.0;
    for (std::size_t k = 0; k < kEnvironment; ++k) {
      double length = 0;
      // Sums over the axes for one variable. Variable k on axis a is at a * 4 + k, so the second
      // variable on the third axis is element 9.
      for (std::size_t a = 0; a < kEnvironment; ++a) length += std::pow(ref_.biplot[a * kEnvironment + k], 2);
      const double expected = sign * ref_.biplot[l * kEnvironment + k] / std::sqrt(length);
      EXPECT_NEAR(v.rows.at(kSpecies + k).at(l), expected, 1e-3) << "variable " << k + 1 << ", axis " << l + 1;
    }
  }
}

// The between-set correlation is the unweighted correlation of WA and LC scores, whatever the option.
TEST_F(YubeAgainstVegan, BetweenSetCorrelationsAreThoseOfWaAndLcScores) {
  for (std::int32_t option = 0; option <= 3; ++option) {
    const std::vector<double> printed = blockAfter(run("option" + std::to_string(option)).report, kCorrelationHeading);
    ASSERT_EQ(printed.size(), ref_.cor.size()) << option;
    // No absolute value is needed: reversing an axis turns both its WA and LC scores, which leaves
    // their correlation unchanged.
    for (std::size_t l = 0; l < printed.size(); ++l) EXPECT_NEAR(printed[l], ref_.cor[l], 6e-5) << "axis " << l + 1;
  }
}

// Options 0 to 2 divide the same WA scores by 1, sqrt(lambda) and lambda; species scores and
// eigenvalues do not depend on the option.
TEST_F(YubeAgainstVegan, ScoreOptionsScaleTheWaScoresOnly) {
  const ScoreFile& base = *run("option0").objectScores;
  const std::vector<double> lambda = blockAfter(run("option0").report, kEigenHeading);
  ASSERT_EQ(lambda.size(), static_cast<std::size_t>(kEnvironment));
  for (std::int32_t option = 1; option <= 3; ++option) {
    const Outcome& o = run("option" + std::to_string(option));
    EXPECT_EQ(o.variableScores->lines, run("option0").variableScores->lines) << option;
    EXPECT_EQ(blockAfter(o.report, kEigenHeading), lambda);
    if (option == 3) {
      EXPECT_TRUE(hasLine(o.report, " (LC SCORES) "));
      // LC scores are not a multiple of the WA scores, so the division below does not apply to
      // them.
      continue;
    }
    EXPECT_TRUE(hasLine(o.report, " (WA SCORES) "));
    for (std::size_t l = 0; l < kEnvironment; ++l) {
      // With an eigenvalue of 0.25, a base score of 0.1 becomes 0.2 under option 1 and 0.4 under
      // option 2.
      const double divisor = option == 1 ? std::sqrt(ref_.eig[l]) : ref_.eig[l];
      for (std::size_t i = 0; i < kObjects; ++i) {
        const double expected = base.rows[i][l] / divisor;
        // The absolute part keeps scores close to 0 from failing on the rounding of the written
        // digits.
        EXPECT_NEAR(o.objectScores->rows[i][l], expected, 1e-4 * std::fabs(expected) + 1e-6)
            << "option " << option << ", object " << i + 1 << ", axis " << l + 1;
      }
    }
  }
}

// A species with a total of 0 gets score 0 on every axis and changes nothing else.
TEST_F(YubeAgainstVegan, ZeroTotalSpeciesScoresZeroAndChangesNothing) {
  const Outcome& zero = run("zero");
  const Outcome& base = run("option1");
  ASSERT_TRUE(zero.variableScores && base.variableScores && zero.objectScores);
  std::vector<std::string> expected = base.variableScores->lines;
  const std::vector<std::string>& got = zero.variableScores->lines;
  ASSERT_EQ(got.size(), expected.size() + 1);
  for (double v : zero.variableScores->rows[kZeroSpeciesAt]) EXPECT_EQ(v, 0.0);
  // The zero row was checked by value above, so putting it into the expected list lets one
  // comparison cover the order and text of all the other rows.
  expected.insert(expected.begin() + kZeroSpeciesAt, got[kZeroSpeciesAt]);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(zero.objectScores->lines, base.objectScores->lines);
  EXPECT_EQ(zero.eigenvalues, base.eigenvalues);
}

// More axes asked for than kept: the kept ones are written, and the counts records say so.
TEST_F(YubeAgainstVegan, MoreAxesThanKeptWritesTheKeptOnes) {
  const Outcome& o = run("wide");
  ASSERT_TRUE(o.variableScores && o.objectScores);
  // The second count is the number of axes written, 4 here and not the 7 asked for.
  EXPECT_EQ(o.variableScores->counts[1], kEnvironment);
  EXPECT_EQ(o.objectScores->counts[1], kEnvironment);
  for (const auto& r : o.objectScores->rows) EXPECT_EQ(r.size(), static_cast<std::size_t>(kEnvironment));
  // Compared as text, so asking for too many axes may not alter even a digit of the kept ones.
  EXPECT_EQ(o.objectScores->lines, run("option1").objectScores->lines);
  EXPECT_EQ(blockAfter(o.report, kCorrelationHeading).size(), static_cast<std::size_t>(kEnvironment));
}

}  // namespace

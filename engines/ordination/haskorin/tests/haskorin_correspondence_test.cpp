// HASKORIN's correspondence analysis run as a program on parameter files laid out as the
// ordination front-end writes them, checked against R's ca::ca (one R run for every case).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "haskorin_runs.h"
#include "kvtest/compare.h"
#include "kvtest/engine_run.h"
#include "kvtest/errors.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"

namespace {

namespace fs = std::filesystem;
using kvtest::Interpreter;
using namespace haskorintest;

const std::string kProgram = KV_HASKORIN_PROGRAM;
const std::string kTitle = "Counts of 7 species in 14 plots along a gradient";
const std::string kAbundanceTitle = "Cover of 6 species in 11 plots";
constexpr std::int32_t kObjects = 14;
constexpr std::int32_t kVariables = 7;
constexpr std::int32_t kAbundanceObjects = 11;
constexpr std::int32_t kAbundanceVariables = 6;

// ---- the tables ----

// Plots as rows: each species peaks somewhere along the gradient, plus a little noise, so that the
// inertias are distinct; some counts are 0, no margin is.
std::vector<float> countTable() {
  std::vector<float> v;
  // A fixed seed gives the same table on each run, so R and the program see the same data and a
  // failure can be repeated.
  std::uint32_t state = 1905u;
  for (std::int32_t i = 0; i < kObjects; ++i) {
    const double position = static_cast<double>(i) / (kObjects - 1);
    for (std::int32_t j = 0; j < kVariables; ++j) {
      const double optimum = static_cast<double>(j) / (kVariables - 1);
      const double d = position - optimum;
      // Species with an even index have narrow peaks, the others wider ones. In plot 0, species 0
      // has d = 0 and a mean of 25, so its count is 25 to 28; species 6 has d = -1, a mean that
      // floors to 0 and a count of 0 to 3.
      const double mean = 25.0 * std::exp(-d * d / (j % 2 == 0 ? 0.06 : 0.15));
      v.push_back(static_cast<float>(std::floor(mean) + static_cast<double>(nextState(state) % 4)));
    }
  }
  return v;
}

// Cover values with decimals, as abundances rather than counts.
std::vector<float> abundanceTable() {
  std::vector<float> v;
  std::uint32_t state = 11u;
  for (std::int32_t i = 0; i < kAbundanceObjects; ++i)
    for (std::int32_t j = 0; j < kAbundanceVariables; ++j) {
      const float base = static_cast<float>(((i + 2) * (j + 3)) % 7);
      // The values run from 0.25 to 15 + 12.375 + 0.25 = 27.625, so no cell and no margin can be
      // 0. They are all multiples of 1/8, which a float holds exactly.
      v.push_back(base * 2.5f + static_cast<float>(nextState(state) % 100) / 8.0f + 0.25f);
    }
  return v;
}

// ---- HASKORIN.KV$ as the front-end writes it for its three correspondence analyses ----

// Type 4; the front-end sends 1 for both PCA score options, which do not apply.
Launch correspondence() {
  Launch l;
  l.rows = kObjects;
  l.cols = kVariables;
  l.type = 4;
  l.scaling = 0;
  l.variableScores = 1;
  l.objectScores = 1;
  l.data = "counts.dat";
  return l;
}

// One launch of the program and the R expression that yields the same table with objects as rows,
// whichever way round the data file holds it.
struct Case {
  const char* name;
  Launch launch;
  const char* rData;  // an R expression for the objects-by-variables table
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

// Starts from the common launch and applies the changes of one case, so that a case states only
// what differs. The parameter is a plain function pointer: the lambdas passed here cannot capture
// anything.
Launch with(void (*adjust)(Launch&)) {
  Launch l = correspondence();
  adjust(l);
  return l;
}

// Here table is the function that the R script defines over R's own; it skips the data file's
// first two lines and reads the rest as a matrix.
const char* const kCounts = "table('counts.dat')";

const Case kCases[] = {
    {"ObjectsAtCentroid", with([](Launch&) {}), kCounts},
    // The matrix option does not apply: no matrix file is named in the report or created.
    {"SymmetricDetailedWithLabels",
     with([](Launch& l) {
       // A matrix option and a file name are sent on purpose, so that the tests can check that
       // neither has an effect in this analysis.
       l.scaling = 1; l.axes = 3; l.printout = 1; l.matrix = 2; l.matrixFile = "unused.dis";
       l.objectLabels = 2; l.objectLabelFile = "plots.lab"; l.variableLabels = 1; l.variableLabelFile = "species.lab";
     }),
     kCounts},
    {"VariablesAtCentroid", with([](Launch& l) { l.scaling = 2; }), kCounts},
    // One axis: one value a line in both files, no scattergram.
    {"VariablesAtCentroidOneAxis", with([](Launch& l) { l.scaling = 2; l.axes = 1; }), kCounts},
    {"ObjectsAtCentroidThreeAxes", with([](Launch& l) { l.axes = 3; }), kCounts},
    // Flag 0: the columns of the file are the objects.
    {"ColumnsAreObjects",
     with([](Launch& l) { l.transpose = 0; l.rows = kVariables; l.cols = kObjects; l.data = "species.dat"; }),
     "t(table('species.dat'))"},
    {"AbundancesVariablesAtCentroid",
     with([](Launch& l) {
       l.scaling = 2; l.rows = kAbundanceObjects; l.cols = kAbundanceVariables; l.data = "cover.dat"; l.axes = 3;
     }),
     "table('cover.dat')"},
    {"AbundancesSymmetric",
     with([](Launch& l) { l.scaling = 1; l.rows = kAbundanceObjects; l.cols = kAbundanceVariables; l.data = "cover.dat"; }),
     "table('cover.dat')"},
};

// The reference for one case, read from the files the R script writes. The inertias cover every
// dimension of the table, but the coordinates cover only the kept axes, the smaller of the axes
// asked for and the dimensions there are.
struct Expected {
  std::vector<double> inertias;  // sv^2 of every dimension of the table
  double totalInertia = 0;       // chi-square / N
  Rows objects, variables;       // the coordinates under the case's scaling, on the kept axes
  std::int32_t objectCount = 0, variableCount = 0, kept = 0;
};

// ca::ca gives standard coordinates; principal ones are those times the singular values.
const char* const kScript = R"(
if (!requireNamespace('ca', quietly = TRUE)) {
  writeLines('ca', 'missing')
  quit(status = 0)
}
table <- function(f) as.matrix(read.table(f, skip = 2))
w <- function(v, f) write(format(as.vector(v), digits = 17), f, ncolumns = 1)
run <- function(name, x, scaling, k) {
  a <- ca::ca(x)
  k <- min(k, length(a$sv))
  sv <- a$sv[1:k]
  rs <- a$rowcoord[, 1:k, drop = FALSE]
  cs <- a$colcoord[, 1:k, drop = FALSE]
  f <- if (scaling == 0) sweep(rs, 2, sv, '*') else rs
  g <- if (scaling == 2) sweep(cs, 2, sv, '*') else cs
  e <- outer(rowSums(x), colSums(x)) / sum(x)
  w(a$sv^2, paste0(name, '.eig')); w(sum((x - e)^2 / e) / sum(x), paste0(name, '.chi'))
  w(t(f), paste0(name, '.f')); w(t(g), paste0(name, '.g'))
  w(dim(x), paste0(name, '.dim'))
}
)";

// The R script and the program run once for the whole suite; each test then compares one part of
// the stored outcome of its case with the stored reference.
class HaskorinAgainstCa : public kvtest::ReferenceRunsTest<Case, Outcome, Expected> {
 public:
  // Writes the data and label files, runs R on all cases, then runs the program case by case.
  // Without R, or without its package ca, it returns early and leaves the outcomes empty, which is
  // why SetUp has to skip before a test looks them up.
  static void SetUpTestSuite() {
    if (!kvtest::referenceAvailable(Interpreter::R)) return;
    dir_ = new kvtest::ScratchDir("haskorin-ca");
    const fs::path root = dir_->path();
    const std::vector<float> counts = countTable();
    kvtest::writeDataFile(root / "counts.dat", kTitle, kObjects, kVariables, counts);
    // The same counts with rows and columns exchanged: the case with transpose flag 0 reads this
    // file, and the R expression turns it back with t().
    kvtest::writeDataFile(root / "species.dat", kTitle, kVariables, kObjects,
                          kvtest::transposed(counts, kObjects, kVariables));
    kvtest::writeDataFile(root / "cover.dat", kAbundanceTitle, kAbundanceObjects, kAbundanceVariables,
                               abundanceTable());
    // A label file starts with the number of labels, then has one label a line. These are longer
    // than 8 characters, so that the cut in the report can be seen.
    std::string labels = std::to_string(kObjects) + "\r\n";
    for (int i = 0; i < kObjects; ++i) labels += std::string("Plot ") + static_cast<char>('A' + i) + " on the slope\r\n";
    kvtest::writeFile((root / "plots.lab").string(), labels);
    kvtest::writeFile((root / "species.lab").string(),
                      "7\r\nCarex\r\nJuncus\r\nFestuca\r\nAgrostis\r\nPoa\r\nHolcus\r\nLotus\r\n");

    std::string script = kScript;
    for (const Case& c : kCases) {
      // Adds one call per case, such as run('ObjectsAtCentroidThreeAxes', table('counts.dat'), 0,
      // 3). The case name becomes the stem of R's output files, so names must be unique and free
      // of quotes.
      script += "run('" + std::string(c.name) + "', " + c.rData + ", " + std::to_string(c.launch.scaling) + ", " +
                std::to_string(c.launch.axes) + ")\n";
    }
    kvtest::runReference(Interpreter::R, script, root);
    // When ca is not installed the script writes this file and quits with status 0, so that a
    // missing package leads to skipped tests and not to a failed reference run.
    caMissing_ = fs::exists(root / "missing");
    if (caMissing_) return;

    for (const Case& c : kCases) {
      // Each case gets its own directory because the program writes files with fixed names, such
      // as EIGENV.KV$ and SUCCES.KV$; in a shared one, a file left by one case could pass for the
      // output of the next.
      const fs::path runDir = root / c.name;
      fs::create_directory(runDir);
      for (const char* f : {"counts.dat", "species.dat", "cover.dat", "plots.lab", "species.lab"})
        fs::copy_file(root / f, runDir / f);
      const Launch& l = c.launch;
      outcomes_[c.name] =
          runHaskorin(kProgram, runDir, parameterFile(l), l.objectScoreFile, l.variableScoreFile, l.matrixFile);
      // Checked here, right after the run, for a case that names a matrix file; the name nothing
      // stands for no file.
      matrixFileLeft_[c.name] = l.matrixFile != "nothing" && fs::exists(runDir / l.matrixFile);

      Expected& e = references_[c.name];
      auto numbers = [&](const char* ext) { return kvtest::readNumbers(root / (std::string(c.name) + ext)); };
      e.inertias = numbers(".eig");
      e.totalInertia = numbers(".chi").at(0);
      const std::vector<double> dim = numbers(".dim");
      e.objectCount = static_cast<std::int32_t>(dim.at(0));
      e.variableCount = static_cast<std::int32_t>(dim.at(1));
      // Must follow the same rule as k in the R script, since it is the row length used to split
      // the coordinate files. R writes matrices column by column, so the script transposes them
      // first and each object's or variable's values come out together.
      e.kept = std::min(l.axes, static_cast<std::int32_t>(e.inertias.size()));
      e.objects = rowsOf(numbers(".f"), static_cast<std::size_t>(e.kept));
      e.variables = rowsOf(numbers(".g"), static_cast<std::size_t>(e.kept));
    }
  }

 protected:
  void SetUp() override {
    // The base class may already have skipped or failed the test; going on would then hide its
    // reason behind the message about the package.
    ReferenceRunsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (caMissing_) GTEST_SKIP() << "R package ca not installed (./kv test installs r-cran-ca)";
  }
  static const std::string& title() { return GetParam().launch.data == "cover.dat" ? kAbundanceTitle : kTitle; }
  // The expected order of the score blocks: variables first for scalings 0 and 1, objects first
  // for scaling 2.
  static bool variablesFirst() { return GetParam().launch.scaling != 2; }

  static bool caMissing_;
  static std::map<std::string, bool> matrixFileLeft_;
};

bool HaskorinAgainstCa::caMissing_ = false;
std::map<std::string, bool> HaskorinAgainstCa::matrixFileLeft_;

const char* const kObjectsHeading = " SCORES FOR OBJECTS";
const char* const kVariablesHeading = " SCORES FOR VARIABLES";
const char* const kPlotLine = "   HORIZONTAL AXIS IS DIMENSION";

// With a start position of 0, rfind tests only the beginning of the string and does not search the
// rest.
bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

TEST_P(HaskorinAgainstCa, EndsNormallyWithReportAndMarker) {
  const Outcome& o = outcome();
  const Launch& l = GetParam().launch;
  EXPECT_EQ(o.status, 0);
  ASSERT_TRUE(o.marker.has_value()) << "no SUCCES.KV$";
  EXPECT_TRUE(o.marker->empty());
  EXPECT_FALSE(o.scratchLeft) << "T.TMP left behind";
  // A transposed copy of the data is expected to remain exactly when the flag is not 1, that is,
  // when the columns of the file are the objects.
  EXPECT_EQ(o.transposedCopyLeft, l.transpose != 1);
  EXPECT_FALSE(matrixFileLeft_.at(GetParam().name)) << "a matrix file written for correspondence analysis";
  ASSERT_GE(o.console.size(), 4u);
  EXPECT_EQ(o.console[o.console.size() - 2], " STOP ");
  // The last words of the analysis before the stop.
  const auto done = std::find(o.console.begin(), o.console.end(), "  JOB TERMINATED");
  ASSERT_NE(done, o.console.end());
  EXPECT_EQ(*(done - 1), "");

  // Guards the fixed line positions used below; being fatal, it stops the test before a short
  // report is read past its end.
  ASSERT_GT(o.report.size(), 8u);
  EXPECT_EQ(o.report[3], " CORRESPONDENCE ANALYSIS PERFORMED BY PROGRAM HASKORIN");
  EXPECT_EQ(o.report[5], " " + padded(title(), 100));
  // Every report line after the title heading was shown in the window in the same order.
  ASSERT_NO_FATAL_FAILURE(kvtest::expectShownInOrder(o.report, o.console, 6));
  // The closing words belong to the window alone and must not reach the report.
  EXPECT_EQ(std::find(o.report.begin(), o.report.end(), "  JOB TERMINATED"), o.report.end());
}

TEST_P(HaskorinAgainstCa, ParameterBlockNamesTheScaling) {
  const Launch& l = GetParam().launch;
  // Indexed by the scaling option, 0 to 2. The blank before SYMMETRIC is part of the expected
  // text, because whole lines are compared.
  const char* scalings[] = {"OBJECTS AT CENTROID OF VARIABLES", " SYMMETRIC WEIGHTING",
                            "VARIABLES AT CENTROID OF OBJECTS"};
  const std::vector<std::string>& r = outcome().report;
  auto has = [&r](const std::string& line) { return std::find(r.begin(), r.end(), line) != r.end(); };
  EXPECT_TRUE(has(" TYPE OF ANALYSIS =              " + padded("CORRESPONDENCE ANALYSIS", 50)));
  EXPECT_TRUE(has(" CORRESP. ANALYSIS =             " + padded(scalings[l.scaling], 50)));
  EXPECT_TRUE(has(" VAR. SCORE OPTION =             " + padded("NOT APPLICABLE", 50)));
  EXPECT_TRUE(has(" OBJ. SCORE =                    " + padded("NOT APPLICABLE", 50)));
  EXPECT_FALSE(std::any_of(r.begin(), r.end(), [](const std::string& s) { return startsWith(s, "  MATRIX SAVED"); }));
  // No variable statistics and no resemblance matrix; the detailed printout shows the eigenvectors.
  EXPECT_FALSE(has("     VARIABLES STATISTICS"));
  EXPECT_FALSE(has("   RESEMBLANCE MATRIX"));
  // Compared as an equality, so the block must be present in a detailed printout and absent from a
  // short one.
  EXPECT_EQ(has("   EIGENVECTORS (DIRECTION COSINES)"), l.printout != 0);
}

// The inertias: EIGENV.KV$ holds them as percentages of their sum at a float's precision, the
// report their sum; both against ca's squared singular values. Their sum is the table's
// chi-square over its grand total.
TEST_P(HaskorinAgainstCa, InertiasAreSquaredSingularValues) {
  const Expected& e = reference();
  const std::vector<std::string>& r = outcome().report;
  const auto countLine = std::find_if(r.begin(), r.end(), [](const std::string& s) {
    return startsWith(s, "   NUMBER OF POSITIVE EIGENVALUES =");
  });
  ASSERT_NE(countLine, r.end());
  const std::vector<double> count = numbersIn(*countLine);
  ASSERT_EQ(count.size(), 1u);
  const auto dimensions = static_cast<double>(e.inertias.size());
  // The trivial dimension is excluded: its eigenvalue is 0 up to rounding and may count as positive.
  EXPECT_TRUE(count[0] == dimensions || count[0] == dimensions + 1) << *countLine;
  // The sum of the eigenvalues is printed two lines below their count.
  const std::vector<double> sumLine = numbersIn(*(countLine + 2));
  ASSERT_EQ(sumLine.size(), 1u);
  const double sum = sumLine[0];
  EXPECT_NEAR(sum, e.totalInertia, 1e-4 * e.totalInertia);

  ASSERT_TRUE(outcome().eigenvalues.has_value()) << "no EIGENV.KV$";
  const std::vector<std::string> file = kvtest::lines(*outcome().eigenvalues);
  ASSERT_GE(file.size(), 2u);
  EXPECT_EQ(numbersIn(file[0]), std::vector<double>{count[0]});
  std::vector<double> percentages;
  // The first line holds the count; the percentages follow, possibly several to a line, and are
  // joined into one list.
  for (std::size_t i = 1; i < file.size(); ++i) {
    const auto n = numbersIn(file[i]);
    percentages.insert(percentages.end(), n.begin(), n.end());
  }
  ASSERT_EQ(percentages.size(), static_cast<std::size_t>(count[0]));
  const double first = e.inertias[0];
  for (std::size_t i = 0; i < percentages.size(); ++i) {
    // Turns a percentage back into an inertia: 40 % of a sum of 0.5 gives 0.2. The sum has to come
    // from the same report, since the file holds only shares.
    const double ours = percentages[i] * sum / 100;
    if (i < e.inertias.size()) {
      // The second term, a fraction of the first inertia, keeps the test fair for small inertias,
      // where the rounding of the printed values outweighs a purely relative tolerance.
      EXPECT_NEAR(ours, e.inertias[i], 1e-4 * e.inertias[i] + 1e-6 * first) << "inertia " << i + 1;
    } else {
      EXPECT_LT(ours, 1e-6 * first) << "the trivial dimension";
    }
  }
}

TEST_P(HaskorinAgainstCa, ScoreFilesMatchCa) {
  const Expected& e = reference();
  const Outcome& o = outcome();
  ASSERT_TRUE(o.objectScores.has_value()) << "no object score file";
  ASSERT_TRUE(o.variableScores.has_value()) << "no variable score file";
  EXPECT_EQ(o.objectScores->header, " CoA obj. scores from " + padded(title(), 100));
  EXPECT_EQ(o.variableScores->header, " CoA var. scores from " + padded(title(), 100));
  EXPECT_EQ(o.objectScores->counts,
            (std::vector<double>{static_cast<double>(e.objectCount), static_cast<double>(e.kept)}));
  EXPECT_EQ(o.variableScores->counts,
            (std::vector<double>{static_cast<double>(e.variableCount), static_cast<double>(e.kept)}));
  // One sign per axis, taken from the variables, holds for the objects too.
  const std::vector<double> signs = axisSigns(o.variableScores->rows, e.variables, static_cast<std::size_t>(e.kept));
  expectRowsMatch(o.variableScores->rows, e.variables, signs, 5e-5, "variable score file");
  expectRowsMatch(o.objectScores->rows, e.objects, signs, 5e-5, "object score file");
}

// The blocks come in the scaling's order, each with its scattergram after it (window only), and
// show the score files' values.
TEST_P(HaskorinAgainstCa, BlocksInTheScalingsOrder) {
  const Expected& e = reference();
  const Outcome& o = outcome();
  const Launch& l = GetParam().launch;
  const std::size_t objects = findLine(o.report, kObjectsHeading);
  const std::size_t variables = findLine(o.report, kVariablesHeading);
  ASSERT_LT(objects, o.report.size());
  ASSERT_LT(variables, o.report.size());
  // An equality of two truth values, so it checks the order in both directions: variables first
  // where they should be, and objects first where they should be.
  EXPECT_EQ(variables < objects, variablesFirst());

  std::vector<std::size_t> plots;
  for (std::size_t i = 0; i < o.console.size(); ++i)
    if (startsWith(o.console[i], kPlotLine)) plots.push_back(i);
  EXPECT_EQ(std::count_if(o.report.begin(), o.report.end(), [](const std::string& s) { return startsWith(s, kPlotLine); }),
            0);
  const std::size_t objectsShown = findLine(o.console, kObjectsHeading);
  const std::size_t variablesShown = findLine(o.console, kVariablesHeading);
  // A scattergram needs two axes, so the one-axis case must show none.
  if (e.kept < 2) {
    EXPECT_TRUE(plots.empty());
  } else {
    ASSERT_EQ(plots.size(), 2u);
    // Sorting the two positions lets the same checks serve both block orders: first block, its
    // plot, second block, its plot.
    const std::size_t firstBlock = std::min(objectsShown, variablesShown);
    const std::size_t secondBlock = std::max(objectsShown, variablesShown);
    EXPECT_LT(firstBlock, plots[0]);
    EXPECT_LT(plots[0], secondBlock);
    EXPECT_LT(secondBlock, plots[1]);
  }

  const auto kept = static_cast<std::size_t>(e.kept);
  // Each entry holds its number and then one coordinate per kept axis, hence 1 + kept values; with
  // three axes, an object takes four.
  const Rows objectLines = entries(o.report, kObjectsHeading, static_cast<std::size_t>(e.objectCount), 1 + kept);
  const Rows variableLines = entries(o.report, kVariablesHeading, static_cast<std::size_t>(e.variableCount), 1 + kept);
  ASSERT_EQ(objectLines.size(), static_cast<std::size_t>(e.objectCount));
  ASSERT_EQ(variableLines.size(), static_cast<std::size_t>(e.variableCount));
  for (std::size_t i = 0; i < objectLines.size(); ++i) EXPECT_EQ(objectLines[i][0], static_cast<double>(i + 1));
  for (std::size_t j = 0; j < variableLines.size(); ++j) EXPECT_EQ(variableLines[j][0], static_cast<double>(j + 1));
  const Rows ourVariables = withoutNumbers(variableLines);
  // The signs are fitted afresh on the report's own variables. The tolerance for the report is
  // 5e-4, ten times that for the score files.
  const std::vector<double> signs = axisSigns(ourVariables, e.variables, kept);
  expectRowsMatch(ourVariables, e.variables, signs, 5e-4, "report variables");
  expectRowsMatch(withoutNumbers(objectLines), e.objects, signs, 5e-4, "report objects");
  // Both blocks use the object lines' layout; labelled lines carry the first 8 characters.
  const std::string object3 = l.objectLabels != 0 ? "   3 Plot C o " : "    3 ";
  // The third entry stands four lines below its heading. Plot C on the slope is cut to Plot C o,
  // while Festuca, with 7 letters, is filled up with a blank.
  const std::string variable3 = l.variableLabels != 0 ? "   3 Festuca  " : "    3 ";
  EXPECT_TRUE(startsWith(o.report.at(objects + 4), object3)) << o.report.at(objects + 4);
  EXPECT_TRUE(startsWith(o.report.at(variables + 4), variable3)) << o.report.at(variables + 4);
}

INSTANTIATE_TEST_SUITE_P(Launches, HaskorinAgainstCa, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A table whose rows are proportional to one another has no inertia: every eigenvalue is 0 up to
// rounding (no reference needed).
TEST(HaskorinCorrespondence, IndependentTableHasNoInertia) {
  kvtest::ScratchDir dir("haskorin-ca-independent");
  std::vector<float> table;
  const float rows[] = {1, 2, 5, 3, 4};
  const float columns[] = {2, 7, 1, 3};
  // Each cell is a product a * b, which equals its expected value row total * column total / grand
  // total: the first cell is 1 * 2, and 13 * 30 / 195 = 2. With no deviation left, chi-square is
  // 0.
  for (float a : rows)
    for (float b : columns) table.push_back(a * b);
  kvtest::writeDataFile(dir / "flat.dat", "Independent rows and columns", 5, 4, table);
  Launch l = correspondence();
  l.rows = 5;
  l.cols = 4;
  l.data = "flat.dat";
  const Outcome o = runHaskorin(kProgram, dir.path(), parameterFile(l), l.objectScoreFile, l.variableScoreFile,
                                l.matrixFile);
  EXPECT_EQ(o.status, 0);
  const auto sumLine = std::find_if(o.report.begin(), o.report.end(), [](const std::string& s) {
    return startsWith(s, "   SUM OF POSITIVE EIGENVALUES =");
  });
  // Rounding decides whether any eigenvalue comes out positive, so the line may be absent; if it
  // is there, its sum must be negligible.
  if (sumLine != o.report.end()) {
    const std::vector<double> sum = numbersIn(*sumLine);
    ASSERT_EQ(sum.size(), 1u);
    EXPECT_LT(sum[0], 1e-6);
  }
  const std::vector<double> printed = blockNumbers(o.report, findLine(o.report, "   EIGENVALUES") + 1);
  // Only an upper bound is tested, because rounding can also make these eigenvalues slightly
  // negative; an empty list passes too.
  for (double v : printed) EXPECT_LT(v, 1e-6);
}

}  // namespace

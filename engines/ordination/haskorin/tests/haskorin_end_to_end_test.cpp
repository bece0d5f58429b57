// HASKORIN run as a program on parameter files laid out as the ordination front-end writes them,
// checked against R's prcomp (one R run for every case).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "kvtest/compare.h"
#include "kvtest/engine_run.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"

#include "haskorin_runs.h"

namespace {

namespace fs = std::filesystem;
using kvtest::Interpreter;
using namespace haskorintest;

// The path comes from a macro that has to be defined before this line as something a string can be
// built from; each case launches this same program.
const std::string kProgram = KV_HASKORIN_PROGRAM;
const std::string kTitle = "Test stand: 15 sites on 5 variables";
const std::string kLargeTitle = "Altitudes near ten thousand";
constexpr std::int32_t kObjects = 15;
constexpr std::int32_t kVariables = 5;
constexpr std::int32_t kLargeObjects = 20;
constexpr std::int32_t kLargeVariables = 4;

// ---- the data ----

// Objects as rows: five correlated variables of different scales, every one with some variance.
std::vector<float> testTable() {
  std::vector<float> v;
  // The seed is fixed, so every build of the table gives the same numbers and a failure can be
  // repeated.
  std::uint32_t state = 20260503u;
  for (std::int32_t i = 0; i < kObjects; ++i) {
    // The remainders shuffle the objects without a random draw: i = 1 gives a = 3.5 and b = 5/3, i
    // = 2 gives a = 0.5 and b = 10/3. Over the table a stays within 0 to 6 and b within 0 to 10/3,
    // and sharing them is what correlates the first four variables.
    const float a = static_cast<float>((i * 7) % 13) / 2.0f;
    const float b = static_cast<float>((i * 5) % 11) / 3.0f;
    // Remainders 0 to 199 become -1.00 to 0.99. The state is captured by reference so that what
    // one draw does to it carries over to the next, and the one draw in each push_back below keeps
    // the order of draws fixed.
    auto noise = [&state] { return static_cast<float>(nextState(state) % 200) / 100.0f - 1.0f; };
    v.push_back(3.0f + a + noise());
    v.push_back(10.0f + 0.5f * a - b + noise());
    v.push_back(2.0f * b + 0.5f * noise());
    v.push_back(20.0f - a + b + noise());
    // Noise alone, between 3 and 6.98: this variable shares nothing with the others by
    // construction, which helps keep the table at full rank.
    v.push_back(5.0f + 2.0f * noise());
  }
  return v;
}

// Values near 10,000 that spread by about one unit.
std::vector<float> largeMeanTable() {
  std::vector<float> v;
  std::uint32_t state = 77u;
  for (std::int32_t i = 0; i < kLargeObjects; ++i) {
    const float a = static_cast<float>(nextState(state) % 1000) / 1000.0f;
    const float b = static_cast<float>(nextState(state) % 1000) / 1000.0f;
    // Single precision has steps of about 0.001 at this size, and steps of 8 at the squares, near
    // 1e8. A variance below one would vanish in a difference of sums of squares held in floats, so
    // these data need the means removed first.
    v.push_back(10000.0f + a);
    v.push_back(9999.0f + 0.5f * a + b);
    v.push_back(10002.0f - b + static_cast<float>(nextState(state) % 100) / 200.0f);
    v.push_back(10001.0f + static_cast<float>(nextState(state) % 1000) / 700.0f);
  }
  return v;
}

// ---- HASKORIN.KV$ as the front-end writes it ----

// A principal components analysis of the objects' table.
Launch principalComponents() {
  // The starting point of every case. Fields not set here keep the initial values that Launch
  // gives them, so a change to those defaults changes what the cases below run.
  Launch l;
  l.rows = kObjects;
  l.cols = kVariables;
  l.data = "objects.dat";
  return l;
}

struct Case {
  // Serves as test name, run directory, prefix of R's result files and key of both result maps. It
  // therefore has to be unique, and made of letters and digits only, since GoogleTest refuses most
  // other characters and the R script puts it between single quotes.
  const char* name;
  Launch launch;
  const char* rData;  // an R expression for the objects-by-variables table
  // GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
  // instead of the bytes of the struct.
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

// Starts from a fresh copy for each case, so no adjustment leaks into another. The plain function
// pointer accepts only lambdas that capture nothing.
Launch with(void (*adjust)(Launch&)) {
  Launch l = principalComponents();
  adjust(l);
  return l;
}

// Pasted into the R script as it stands. Here table is the function defined at the top of kScript,
// which hides R's own table and skips the two lines before the numbers.
const char* const kObjectsData = "table('objects.dat')";

// Each entry lists only what differs from principalComponents(). An entry added here is picked up
// by the R script, the runs and the tests without further changes, but a new data file must also
// be written and copied in SetUpTestSuite.
const Case kCases[] = {
    {"CovariancesCorrelationLoadings", with([](Launch& l) { l.variableScores = 0; l.axes = 3; }), kObjectsData},
    // The front-end's three biplots of centred components.
    {"CovariancesMixedBiplot", with([](Launch&) {}), kObjectsData},
    {"CovariancesEuclideanBiplot",
     with([](Launch& l) { l.variableScores = 2; l.matrix = 2; l.matrixFile = "covariances.dis"; }), kObjectsData},
    {"CovariancesMahalanobisBiplot", with([](Launch& l) { l.objectScores = 1; }), kObjectsData},
    // ... and of standardized ones.
    {"CorrelationsMixedBiplot", with([](Launch& l) { l.type = 3; l.variableScores = 0; }), kObjectsData},
    {"CorrelationsEuclideanBiplot", with([](Launch& l) { l.type = 3; l.variableScores = 2; l.axes = 3; }),
     kObjectsData},
    {"CorrelationsMahalanobisBiplot", with([](Launch& l) { l.type = 3; l.variableScores = 0; l.objectScores = 1; }),
     kObjectsData},
    {"CorrelationsCovarianceLoadings", with([](Launch& l) { l.type = 3; l.variableScores = 1; }), kObjectsData},
    // Non-centred components have one scaling of each kind, whatever the options say; matrix
    // option 1 opens the matrix file and leaves it unwritten.
    {"CrossProductsDetailed",
     with([](Launch& l) {
       l.type = 1; l.variableScores = 2; l.objectScores = 1; l.axes = 3; l.printout = 1; l.matrix = 1;
       l.matrixFile = "unwritten.dis";
     }),
     kObjectsData},
    // Flag 0: the columns of the file are the objects; the parameter block keeps the file's counts.
    {"ColumnsAreObjects",
     with([](Launch& l) { l.transpose = 0; l.rows = kVariables; l.cols = kObjects; l.data = "variables.dat"; }),
     "t(table('variables.dat'))"},
    {"MoreComponentsThanVariables", with([](Launch& l) { l.type = 3; l.variableScores = 0; l.axes = 9; }),
     kObjectsData},
    {"OneComponent", with([](Launch& l) { l.axes = 1; }), kObjectsData},
    {"DetailedWithLabels",
     with([](Launch& l) {
       l.type = 3; l.variableScores = 0; l.printout = 1; l.matrix = 2; l.matrixFile = "correlations.dis";
       l.objectLabels = 2; l.objectLabelFile = "objects.lab"; l.variableLabels = 1; l.variableLabelFile = "variables.lab";
     }),
     kObjectsData},
    {"DetailedEveryComponent",
     with([](Launch& l) {
       // Five axes on five variables keep every component, so the check that each object's
       // percentages add up to 100 runs for this case. Printout 2 is expected to give the same
       // detailed sections as printout 1.
       l.printout = 2; l.axes = 5; l.variableLabels = 1; l.variableLabelFile = "variables.lab";
     }),
     kObjectsData},
    {"LargeMeanCovariances",
     with([](Launch& l) { l.rows = kLargeObjects; l.cols = kLargeVariables; l.data = "large.dat"; }),
     "table('large.dat')"},
    {"LargeMeanCorrelations",
     with([](Launch& l) {
       l.rows = kLargeObjects; l.cols = kLargeVariables; l.data = "large.dat"; l.type = 3; l.variableScores = 0;
     }),
     "table('large.dat')"},
    // Every standard deviation near 1e-7: the variables' unit does not make their variance zero.
    {"SmallUnitsCorrelations",
     with([](Launch& l) { l.type = 3; l.variableScores = 0; l.data = "small.dat"; }), "table('small.dat')"},
};

// ---- a run ----

Outcome runIn(const fs::path& dir, const Launch& l) {
  return runHaskorin(kProgram, dir, parameterFile(l), l.objectScoreFile, l.variableScoreFile, l.matrixFile);
}

// R's answers for one case, read back from its text files. Scores and percentages have one row for
// each object or variable and one column for each kept component; eigenvalues, vectors and matrix
// cover all variables however few components are kept.
struct Expected {
  std::vector<double> eigenvalues;  // all of them, descending
  Rows objectScores, variableScores, objectPercentages, variablePercentages, vectors;  // vectors: one row a vector
  // Element (hi, lo), counted from 0 with hi >= lo, is at hi * (hi + 1) / 2 + lo.
  std::vector<double> matrix;       // packed column by column (the semimatrix file's order)
  std::vector<double> means, deviations, sumsOfSquares;
  // Derived from the lengths of R's results and not from the launch, whose row and column counts
  // are exchanged when the columns are the objects.
  std::int32_t objects = 0, variables = 0, kept = 0;
};

// R flattens matrices down the columns, hence the t() wherever a file should run row by row.
// prcomp divides by n - 1 even without centring, so type 1 multiplies that back to get eigenvalues
// of the cross products. Object option 1 brings each column of scores to a sum of squares of one.
// Dividing a matrix by s or by row sums recycles down the columns, so each row gets its own
// divisor. Seventeen digits carry a double through text unchanged.
const char* const kScript = R"(
table <- function(f) as.matrix(read.table(f, skip = 2))
w <- function(v, f) write(format(as.vector(v), digits = 17), f, ncolumns = 1)
run <- function(name, x, type, vopt, oopt, k) {
  n <- nrow(x)
  pc <- if (type == 1) prcomp(x, center = FALSE) else prcomp(x, scale. = (type == 3))
  ev <- pc$sdev^2
  if (type == 1) ev <- (n - 1) * ev
  y <- if (type == 1) x else scale(x, scale = (type == 3))
  k <- min(k, ncol(x))
  u <- pc$rotation[, 1:k, drop = FALSE]
  f <- pc$x[, 1:k, drop = FALSE]
  if (type != 1 && oopt == 1) f <- sweep(f, 2, pc$sdev[1:k] * sqrt(n - 1), '/')
  s <- apply(x, 2, sd)
  g <- if (type == 1) cor(x, pc$x[, 1:k, drop = FALSE]) else
       if (vopt == 0) { l <- sweep(u, 2, pc$sdev[1:k], '*'); if (type == 2) l / s else l } else
       if (vopt == 1) sweep(u, 2, if (type == 2) pc$sdev[1:k] else ev[1:k], '*') else u
  op <- 100 * pc$x[, 1:k, drop = FALSE]^2 / rowSums(y^2)
  total <- if (type == 2) rowSums(sweep(pc$rotation^2, 2, ev, '*')) else 1
  vp <- 100 * sweep(u^2, 2, ev[1:k], '*') / total
  m <- if (type == 1) crossprod(x) else if (type == 2) cov(x) else cor(x)
  w(ev, paste0(name, '.eig')); w(t(f), paste0(name, '.f')); w(t(g), paste0(name, '.g'))
  w(t(op), paste0(name, '.op')); w(t(vp), paste0(name, '.vp')); w(pc$rotation, paste0(name, '.u'))
  w(m[upper.tri(m, diag = TRUE)], paste0(name, '.m'))
  w(colMeans(x), paste0(name, '.mean')); w(s, paste0(name, '.sd')); w(colSums(x^2), paste0(name, '.ss'))
}
)";

// All the work happens once, in SetUpTestSuite; the tests only compare the stored Outcome of their
// case with its Expected, through outcome() and reference(). They can therefore run in any order
// or singly, though even a single test pays for the runs of every case.
class HaskorinAgainstPrcomp : public kvtest::ReferenceRunsTest<Case, Outcome, Expected> {
 public:
  static void SetUpTestSuite() {
    // Without R there is nothing to compare with, so no directory is made, no program is run and
    // both maps stay empty.
    if (!kvtest::referenceAvailable(Interpreter::R)) return;
    dir_ = new kvtest::ScratchDir("haskorin-e2e");
    const fs::path root = dir_->path();
    const std::vector<float> table = testTable();
    // R and the program both read these written files, so whatever rounding the text brings in is
    // the same on both sides and needs no allowance in the tests.
    kvtest::writeDataFile(root / "objects.dat", kTitle, kObjects, kVariables, table);
    // The same values with rows and columns exchanged. R turns them back with t(), so the
    // reference for ColumnsAreObjects rests on the same 15 objects as the other cases.
    kvtest::writeDataFile(root / "variables.dat", kTitle, kVariables, kObjects,
                          kvtest::transposed(table, kObjects, kVariables));
    kvtest::writeDataFile(root / "large.dat", kLargeTitle, kLargeObjects, kLargeVariables, largeMeanTable());
    std::vector<float> small = table;
    // Only the unit changes, so correlations stay the same but for rounding, while variances
    // shrink by a factor of 1e-14. A fixed threshold for zero variance would show up here.
    for (float& v : small) v *= 1e-7f;
    kvtest::writeDataFile(root / "small.dat", kTitle, kObjects, kVariables, small);
    std::string labels = std::to_string(kObjects) + "\r\n";
    // Fifteen objects use the letters A to O; beyond 26 the letters would run out. The labels are
    // longer than the 8 characters the report shows, so the cut is tested too.
    for (int i = 0; i < kObjects; ++i) labels += std::string("Site ") + static_cast<char>('A' + i) + " of the stand\r\n";
    kvtest::writeFile((root / "objects.lab").string(), labels);
    // The leading count and the five names are typed out and have to follow kVariables.
    // ReportScoresMatchPrcomp looks for the third name, Oxygen.
    kvtest::writeFile((root / "variables.lab").string(), "5\r\nDepth\r\nSalinity\r\nOxygen\r\nTemperature\r\nSilt\r\n");

    std::string script = kScript;
    for (const Case& c : kCases) {
      const Launch& l = c.launch;
      // Adds one call for each case, for example run('CrossProductsDetailed',
      // table('objects.dat'), 1, 2, 1, 3). The order of the numbers must match the arguments type,
      // vopt, oopt and k of the R function.
      script += "run('" + std::string(c.name) + "', " + c.rData + ", " + std::to_string(l.type) + ", " +
                std::to_string(l.variableScores) + ", " + std::to_string(l.objectScores) + ", " +
                std::to_string(l.axes) + ")\n";
    }
    // Has to precede the loop below, which reads the files R leaves in the root directory.
    kvtest::runReference(Interpreter::R, script, root);

    for (const Case& c : kCases) {
      // A directory for each run, because the program uses fixed names such as T.TMP and
      // EIGENV.KV$: leftovers of one case would otherwise be taken for results of the next. The
      // inputs are copied in since the parameter file names them without a path.
      const fs::path runDir = root / c.name;
      fs::create_directory(runDir);
      for (const char* f : {"objects.dat", "variables.dat", "large.dat", "small.dat", "objects.lab", "variables.lab"})
        fs::copy_file(root / f, runDir / f);
      outcomes_[c.name] = runIn(runDir, c.launch);

      Expected& e = references_[c.name];
      auto numbers = [&](const char* ext) { return kvtest::readNumbers(root / (std::string(c.name) + ext)); };
      // The means come first: their number gives the count of variables, which limits the kept
      // components, which in turn is the row length needed to cut the score files into rows.
      e.means = numbers(".mean");
      e.deviations = numbers(".sd");
      e.sumsOfSquares = numbers(".ss");
      e.eigenvalues = numbers(".eig");
      e.variables = static_cast<std::int32_t>(e.means.size());
      // The same limit as in the R script: a request for 9 components of 5 variables keeps 5.
      e.kept = std::min(c.launch.axes, e.variables);
      const auto kept = static_cast<std::size_t>(e.kept);
      e.objectScores = rowsOf(numbers(".f"), kept);
      e.objects = static_cast<std::int32_t>(e.objectScores.size());
      e.variableScores = rowsOf(numbers(".g"), kept);
      e.objectPercentages = rowsOf(numbers(".op"), kept);
      e.variablePercentages = rowsOf(numbers(".vp"), kept);
      // R writes the rotation without t(), so its columns, one vector each, come back as rows.
      // Every table has more objects than variables, so there are as many vectors as variables.
      e.vectors = rowsOf(numbers(".u"), static_cast<std::size_t>(e.variables));
      e.matrix = numbers(".m");
    }
  }

 protected:
  // Small and transposed data were written under the ordinary title, so only large.dat has
  // another.
  static const std::string& title() { return GetParam().launch.data == "large.dat" ? kLargeTitle : kTitle; }
};

TEST_P(HaskorinAgainstPrcomp, EndsNormallyWithReportAndMarker) {
  const Outcome& o = outcome();
  const Launch& l = GetParam().launch;
  EXPECT_EQ(o.status, 0);
  ASSERT_TRUE(o.marker.has_value()) << "no SUCCES.KV$";
  EXPECT_TRUE(o.marker->empty());
  // Guards the fixed indexes below, including the two counted from the end.
  ASSERT_GE(o.console.size(), 4u);
  EXPECT_EQ(o.console[0], "***  KAL-VOR PROGRAM HASKORIN - ver. Oct  00 ***");
  EXPECT_EQ(o.console[1], "***          PRINCIPAL COMPONENT             ***");
  EXPECT_EQ(o.console[2], "***      AND CORRESPONDENCE ANALYSIS         ***");
  EXPECT_EQ(o.console[o.console.size() - 2], " STOP ");
  EXPECT_EQ(o.console.back(), " ");
  EXPECT_FALSE(o.scratchLeft) << "T.TMP left behind";
  // A transposed run leaves its copy of the data in the program directory.
  EXPECT_EQ(o.transposedCopyLeft, l.transpose != 1);
  const bool warned = std::find(o.console.begin(), o.console.end(),
                                " WARNING: COLS OF DATA MATRIX WILL BE ORDINATED") != o.console.end();
  EXPECT_EQ(warned, l.transpose != 1);

  // The heading with the title is in the report only; every later report line was shown in the
  // window in the same order.
  ASSERT_GT(o.report.size(), 8u);
  EXPECT_EQ(o.report[3], " PRINCIPAL COMPONENTS ANALYSIS PERFORMED BY PROGRAM HASKORIN");
  EXPECT_EQ(o.report[5], " " + padded(title(), 100));
  EXPECT_EQ(std::find(o.console.begin(), o.console.end(), o.report[3]), o.console.end());
  // Starts behind the heading, which the window does not show. The wrapper is needed because a
  // fatal failure inside a helper function ends only the helper, not this test.
  ASSERT_NO_FATAL_FAILURE(kvtest::expectShownInOrder(o.report, o.console, 6));
  // Banner, progress lines and scattergrams (objects, then variables) go to the window only.
  auto count = [](const std::vector<std::string>& lines, const std::string& prefix) {
    // A match at position 0 means that the line starts with the prefix; rfind with that limit
    // looks nowhere else.
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
  };
  EXPECT_GT(count(o.console, "+CURRENT V.="), 0);
  EXPECT_EQ(count(o.report, "+CURRENT V.="), 0);
  // A scattergram takes two axes, so OneComponent must show none and every other case one for
  // objects and one for variables.
  EXPECT_EQ(count(o.console, "   HORIZONTAL AXIS IS DIMENSION"), reference().kept >= 2 ? 2 : 0);
  EXPECT_EQ(count(o.report, "   HORIZONTAL AXIS IS DIMENSION"), 0);
}

// The block shows the parameter file's counts and request, the names of the codes, and one line
// for each file.
TEST_P(HaskorinAgainstPrcomp, ParameterBlockShowsTheParametersAndFiles) {
  const Launch& l = GetParam().launch;
  // Indexed by the type code, which starts at 1; the empty first entry only fills position 0.
  const char* types[] = {"", "PCA FROM CROSS PRODUCTS", "PCA FROM COVARIANCES", "PCA FROM CORRELATIONS"};
  const char* loadings[] = {"CORRELATIONS OF VAR. WITH COMPONENTS", "COVARIANCES OF VAR. WITH COMPONENTS",
                            "EIGENVECTORS AS COORDINATES OF VAR."};
  const char* scaling[] = {"NORMALIZED TO LAMBDA", "NORMALIZED TO UNITY"};
  const bool crossProducts = l.type == 1;
  char line[64];
  std::vector<std::string> expected = {"", "", " INPUT AND RUN PARAMETERS", ""};
  // These are the file's own counts, not exchanged for a transposed run: ColumnsAreObjects shows 5
  // rows and 15 columns although it analyses 15 objects.
  std::snprintf(line, sizeof line, "%7d", l.rows);
  expected.push_back(" NUMBER OF ROWS =                " + std::string(line));
  std::snprintf(line, sizeof line, "%7d", l.cols);
  expected.push_back(" NUMBER OF COLS  =               " + std::string(line));
  expected.push_back(" TYPE OF ANALYSIS =              " + padded(types[l.type], 50));
  // The number asked for, before it is cut to the variables available: MoreComponentsThanVariables
  // shows 9 here and keeps 5.
  std::snprintf(line, sizeof line, "%5d", l.axes);
  expected.push_back(" NO. OF COMPONENTS RETAINED =    " + std::string(line));
  expected.push_back(" LABELS FOR OBJECTS =            " + padded(l.objectLabels != 0 ? "USED" : "NOT USED", 30));
  expected.push_back(" LABELS FOR VARIABLES =          " + padded(l.variableLabels != 0 ? "USED" : "NOT USED", 30));
  expected.push_back(" CORRESP. ANALYSIS =             " + padded(" NOT APPLICABLE", 50));
  expected.push_back(" MATRIX =                        " + padded(l.matrix != 0 ? "SAVED" : "NOT SAVED", 30));
  expected.push_back(" PRINTOUT =                      " + padded(l.printout != 0 ? "DETAILED" : "SHORT", 30));
  // For cross products the options are overruled, so the first name is expected on this line and
  // the next even though CrossProductsDetailed asks for options 2 and 1.
  expected.push_back(" VAR. SCORE OPTION =             " + padded(loadings[crossProducts ? 0 : l.variableScores], 50));
  expected.push_back(" OBJ. SCORE =                    " + padded(scaling[crossProducts ? 0 : l.objectScores], 50));
  expected.push_back("");
  expected.push_back("  INPUT DATA READ FROM FILE " + padded(l.data, 100));
  expected.push_back("  OBJECT SCORES ARE WRITTEN IN FILE " + padded(l.objectScoreFile, 100));
  expected.push_back("  VAR. SCORES ARE WRITTEN IN FILE " + padded(l.variableScoreFile, 100));
  if (l.matrix != 0) expected.push_back("  MATRIX SAVED IN FILE " + padded(l.matrixFile, 100));
  if (l.objectLabels != 0) expected.push_back("  LABELS FOR OBJECTS READ FROM FILE " + padded(l.objectLabelFile, 100));
  if (l.variableLabels != 0)
    expected.push_back("  LABELS FOR VARIABLES READ FROM FILE " + padded(l.variableLabelFile, 100));
  const std::vector<std::string>& report = outcome().report;
  // The heading takes the first six lines of the report and the block follows at once; the length
  // has to be checked before iterators are formed that far in.
  ASSERT_GE(report.size(), 6 + expected.size());
  EXPECT_EQ(std::vector<std::string>(report.begin() + 6, report.begin() + 6 + static_cast<std::ptrdiff_t>(expected.size())),
            expected);
  // The window shows the same block between two empty lines on each side.
  const std::vector<std::string>& console = outcome().console;
  // The window has banner and other lines before the block, so its position is searched for and
  // not assumed.
  const auto block = std::search(console.begin(), console.end(), expected.begin(), expected.end());
  ASSERT_NE(block, console.end());
  ASSERT_GE(block - console.begin(), 2);
  // The block itself begins with two empty lines; these are two more in front of it. The distance
  // check above keeps both steps back inside the console's lines.
  EXPECT_EQ(*(block - 1), "");
  EXPECT_EQ(*(block - 2), "");
}

TEST_P(HaskorinAgainstPrcomp, VariableStatisticsMatchTheData) {
  const Launch& l = GetParam().launch;
  const Expected& e = reference();
  const std::vector<std::string>& r = outcome().report;
  const std::size_t heading = findLine(r, "     VARIABLES STATISTICS");
  ASSERT_LT(heading, r.size());
  // The pooled figure is the sum of the variables' variances, and the percentages in the last
  // column are shares of it.
  double pooled = 0;
  for (double s : e.deviations) pooled += s * s;
  const std::vector<double> pooledLine = numbersIn(r.at(heading + 2));
  ASSERT_EQ(pooledLine.size(), 1u) << r.at(heading + 2);
  // The tolerances here have two parts: a relative one for single precision arithmetic and an
  // absolute one of half a unit in the last printed decimal, 5e-5 for four decimals.
  EXPECT_NEAR(pooledLine[0], pooled, 1e-5 * pooled + 5e-5);
  const std::size_t header = findLine(r, std::string(70, ' ') + "AS %", heading);
  const Rows stats = entries(r, r.at(header), static_cast<std::size_t>(e.variables), 5);
  ASSERT_EQ(stats.size(), static_cast<std::size_t>(e.variables));
  // Lines with variable labels are held to half a unit in the second decimal of the mean, lines
  // without them to half a unit in the fourth.
  const double meanPrinted = l.variableLabels != 0 ? 5e-3 : 5e-5;
  for (std::size_t j = 0; j < stats.size(); ++j) {
    EXPECT_EQ(stats[j][0], static_cast<double>(j + 1));
    EXPECT_NEAR(stats[j][1], e.means[j], 1e-6 * std::fabs(e.means[j]) + meanPrinted) << "mean " << j + 1;
    EXPECT_NEAR(stats[j][2], e.deviations[j], 1e-5 * e.deviations[j] + 5e-5) << "deviation " << j + 1;
    EXPECT_NEAR(stats[j][3], e.deviations[j] * e.deviations[j], 1e-5 * e.deviations[j] * e.deviations[j] + 5e-5);
    // A ratio, so it does not depend on the unit. For small.dat the deviations near 1e-7 lie far
    // below the absolute allowance above, and this column is the one that still tells the
    // variables apart.
    EXPECT_NEAR(stats[j][4], 100 * e.deviations[j] * e.deviations[j] / pooled, 5e-4 + 1e-5);
  }
  // Cross products: each variable's sum of squares about the origin and their total.
  const Rows squares = entries(r, " VARIABLE      SUM OF SQUARES", static_cast<std::size_t>(e.variables), 2);
  // The table must be there for type 1 and absent for the other types; the loop and the total
  // below then simply have nothing to do.
  EXPECT_EQ(squares.empty(), l.type != 1);
  double total = 0;
  for (std::size_t j = 0; j < squares.size(); ++j) {
    EXPECT_NEAR(squares[j][1], e.sumsOfSquares[j], 1e-6 * e.sumsOfSquares[j] + 5e-5);
    total += e.sumsOfSquares[j];
  }
  if (!squares.empty()) {
    const auto line = std::find_if(r.begin(), r.end(), [](const std::string& s) {
      return s.rfind(" TOTAL SUM OF SQUARES =", 0) == 0;
    });
    ASSERT_NE(line, r.end());
    EXPECT_NEAR(numbersIn(*line).at(0), total, 1e-6 * total + 5e-5);
  }
}

// The eigenvalues to 1e-4 of their value: EIGENV.KV$ holds them as percentages of their sum, at
// the full precision of a float; the report rounds them to four digits.
TEST_P(HaskorinAgainstPrcomp, EigenvaluesMatchPrcomp) {
  const Expected& e = reference();
  const std::vector<std::string>& r = outcome().report;
  // The count is part of the line searched for, so a wrong number of positive eigenvalues shows up
  // as a missing line. The sum of the eigenvalues stands two lines further down.
  const std::size_t countLine = findLine(r, "   NUMBER OF POSITIVE EIGENVALUES =     " + std::to_string(e.variables));
  ASSERT_LT(countLine, r.size()) << "every eigenvalue of these full-rank data is positive";
  double refSum = 0;
  for (double v : e.eigenvalues) refSum += v;
  const std::vector<double> sumLine = numbersIn(r.at(countLine + 2));
  ASSERT_EQ(sumLine.size(), 1u);
  const double sum = sumLine[0];
  EXPECT_NEAR(sum, refSum, 1e-4 * refSum);

  ASSERT_TRUE(outcome().eigenvalues.has_value()) << "no EIGENV.KV$";
  const std::vector<std::string> file = kvtest::lines(*outcome().eigenvalues);
  ASSERT_GE(file.size(), 2u);
  EXPECT_EQ(numbersIn(file[0]), std::vector<double>{static_cast<double>(e.variables)});
  std::vector<double> percentages;
  // The first line holds the count; the percentages may run over several lines and are joined in
  // order.
  for (std::size_t i = 1; i < file.size(); ++i) {
    const auto n = numbersIn(file[i]);
    percentages.insert(percentages.end(), n.begin(), n.end());
  }
  ASSERT_EQ(percentages.size(), e.eigenvalues.size());
  for (std::size_t i = 0; i < percentages.size(); ++i) {
    // Turns a percentage back into an eigenvalue with the report's sum: 40 percent of a sum of 5
    // is 2. The second part of the tolerance is tied to the largest eigenvalue, because rounding
    // errors in a small one scale with the size of the whole matrix.
    EXPECT_NEAR(percentages[i] * sum / 100, e.eigenvalues[i], 1e-4 * e.eigenvalues[i] + 1e-6 * e.eigenvalues[0])
        << "eigenvalue " << i + 1;
  }

  const std::vector<double> printed = blockNumbers(r, findLine(r, "   EIGENVALUES") + 1);
  const std::vector<double> percent = blockNumbers(r, findLine(r, "   EIGENVALUES AS PERCENT") + 1);
  const std::vector<double> cumulative = blockNumbers(r, findLine(r, "   CUMULATIVE PERCENTAGE OF EIGENVALUES") + 1);
  const std::vector<double> roots = blockNumbers(r, findLine(r, "   SQUARE ROOTS OF EIGENVALUES") + 1);
  ASSERT_EQ(printed.size(), e.eigenvalues.size());
  ASSERT_EQ(percent.size(), e.eigenvalues.size());
  ASSERT_EQ(cumulative.size(), e.eigenvalues.size());
  ASSERT_EQ(roots.size(), e.eigenvalues.size());
  double running = 0;
  for (std::size_t i = 0; i < printed.size(); ++i) {
    const double v = e.eigenvalues[i];
    // Rounding to four significant digits moves a value by at most 5e-4 of itself, the worst case
    // being a leading 1 as in 1.0005.
    EXPECT_NEAR(printed[i], v, 5e-4 * v) << "eigenvalue " << i + 1;
    EXPECT_NEAR(percent[i], 100 * v / refSum, 5e-3 + 1e-4 * 100 * v / refSum);
    // The reference total is built up from R's eigenvalues and not from the printed percentages,
    // so their rounding does not pile up.
    running += 100 * v / refSum;
    EXPECT_NEAR(cumulative[i], running, 1e-2);
    EXPECT_NEAR(roots[i], std::sqrt(v), 5e-6 + 1e-4 * std::sqrt(v));
  }
}

TEST_P(HaskorinAgainstPrcomp, ScoreFilesMatchPrcomp) {
  const Expected& e = reference();
  const Outcome& o = outcome();
  ASSERT_TRUE(o.objectScores.has_value()) << "no object score file";
  ASSERT_TRUE(o.variableScores.has_value()) << "no variable score file";
  EXPECT_EQ(o.objectScores->header, " Component scores from " + padded(title(), 100));
  EXPECT_EQ(o.variableScores->header, " PCA loadings from " + padded(title(), 100));
  // The components kept: the request, at most the number of positive eigenvalues.
  EXPECT_EQ(o.objectScores->counts, (std::vector<double>{static_cast<double>(e.objects), static_cast<double>(e.kept)}));
  EXPECT_EQ(o.variableScores->counts,
            (std::vector<double>{static_cast<double>(e.variables), static_cast<double>(e.kept)}));
  // An eigenvector is determined only up to its sign, so each axis may come out reversed. The
  // signs are settled on the object scores and then used for the variable scores as well: an axis
  // reversed in one file but not in the other must fail, since it would falsify the biplot.
  const std::vector<double> signs = axisSigns(o.objectScores->rows, e.objectScores, static_cast<std::size_t>(e.kept));
  expectRowsMatch(o.objectScores->rows, e.objectScores, signs, 5e-5, "object score file");
  expectRowsMatch(o.variableScores->rows, e.variableScores, signs, 5e-5, "variable score file");
}

TEST_P(HaskorinAgainstPrcomp, ReportScoresMatchPrcomp) {
  const Expected& e = reference();
  const Outcome& o = outcome();
  const auto kept = static_cast<std::size_t>(e.kept);
  // Each entry is the running number followed by one score for each kept component, hence 1 +
  // kept.
  const Rows objects = entries(o.report, "   COMPONENT SCORES", static_cast<std::size_t>(e.objects), 1 + kept);
  const Rows variables = entries(o.report, "   SCORES FOR VARIABLES", static_cast<std::size_t>(e.variables), 1 + kept);
  ASSERT_EQ(objects.size(), static_cast<std::size_t>(e.objects));
  ASSERT_EQ(variables.size(), static_cast<std::size_t>(e.variables));
  for (std::size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(objects[i][0], static_cast<double>(i + 1));
  for (std::size_t j = 0; j < variables.size(); ++j) EXPECT_EQ(variables[j][0], static_cast<double>(j + 1));
  const Rows ours = withoutNumbers(objects);
  // Worked out afresh from the report's own object scores, and again shared by objects and
  // variables. The tolerance is ten times that of the score files.
  const std::vector<double> signs = axisSigns(ours, e.objectScores, kept);
  expectRowsMatch(ours, e.objectScores, signs, 5e-4, "report objects");
  expectRowsMatch(withoutNumbers(variables), e.variableScores, signs, 5e-4, "report variables");
  // Labelled lines carry the first 8 characters of each label.
  const Launch& l = GetParam().launch;
  // "Site C of the stand" cut to 8 characters gives "Site C o". Object lines continue with scores,
  // so only their beginning is compared; the variable line below must match whole, with Oxygen
  // filled up to 8 characters.
  const std::string object3 = l.objectLabels != 0 ? "   3 Site C o " : "    3 ";
  EXPECT_TRUE(std::any_of(o.report.begin(), o.report.end(), [&](const std::string& s) { return s.rfind(object3, 0) == 0; }))
      << object3;
  const std::string variable3 = l.variableLabels != 0 ? "  VARIABLE   3 Oxygen  " : "  VARIABLE   3";
  EXPECT_NE(std::find(o.report.begin(), o.report.end(), variable3), o.report.end());
}

// The detailed printout adds the analysed matrix, the eigenvectors, and each object's and (types
// 2 and 3) each variable's percentages of variation accounted for by each component.
TEST_P(HaskorinAgainstPrcomp, DetailedPrintoutMatchesPrcomp) {
  const Launch& l = GetParam().launch;
  const Expected& e = reference();
  const std::vector<std::string>& r = outcome().report;
  const auto p = static_cast<std::size_t>(e.variables);
  const auto kept = static_cast<std::size_t>(e.kept);
  const bool detailed = l.printout != 0;
  const std::string objectHeading = l.type == 1 ? "   PERCENTAGE OF SSQ OF OBJECTS ACCOUNTED FOR BY EACH COMPONENT"
                                                : "   PERCENTAGE OF VARIANCE OF OBJECTS ACCOUNTED FOR BY EACH COMPONENT";
  const std::string variableHeading = "   PERCENTAGE OF VARIANCE OF VARIABLES ACCOUNTED FOR BY EACH COMPONENT";
  EXPECT_EQ(findLine(r, "   RESEMBLANCE MATRIX") < r.size(), detailed);
  EXPECT_EQ(findLine(r, "   EIGENVECTORS (DIRECTION COSINES)") < r.size(), detailed);
  // Objects scaled to unity get no percentages, except for type 1, where the object option has no
  // effect.
  EXPECT_EQ(findLine(r, objectHeading) < r.size(), detailed && (l.objectScores != 1 || l.type == 1));
  EXPECT_EQ(findLine(r, variableHeading) < r.size(), detailed && l.type != 1);
  // For a short printout the absence of the four sections is all there is to test.
  if (!detailed) return;

  const Rows matrix = entries(r, "   RESEMBLANCE MATRIX", p, 1 + p);
  ASSERT_EQ(matrix.size(), p);
  for (std::size_t j = 0; j < p; ++j) {
    for (std::size_t k = 0; k < p; ++k) {
      // The report prints the full square while R's matrix is a packed triangle, so both (1, 3)
      // and (3, 1) look up 3 * 4 / 2 + 1 = 7. This also tests that the printed matrix is
      // symmetric.
      const std::size_t hi = std::max(j, k), lo = std::min(j, k);
      const double v = e.matrix[hi * (hi + 1) / 2 + lo];
      EXPECT_NEAR(matrix[j][1 + k], v, 5e-4 * std::fabs(v) + 1e-6) << "row " << j + 1 << ", column " << k + 1;
    }
  }
  if (l.type == 3) {
    // Exact on purpose: the diagonal of a correlation matrix has to be printed as one, without a
    // rounding error.
    for (std::size_t j = 0; j < p; ++j) EXPECT_EQ(matrix[j][1 + j], 1.0);
  }

  const Rows vectors = withoutNumbers(entries(r, "   EIGENVECTORS (DIRECTION COSINES)", p, 1 + p));
  ASSERT_EQ(vectors.size(), p);
  // One vector a row on both sides: compare them as the rows of a p x p table.
  Rows oursByElement(p, std::vector<double>(p)), refByElement(p, std::vector<double>(p));
  for (std::size_t k = 0; k < p; ++k)
    for (std::size_t j = 0; j < p; ++j) {
      // axisSigns and expectRowsMatch take one sign for each column, so the vectors are turned
      // from rows into columns first.
      oursByElement[j][k] = vectors[k][j];
      refByElement[j][k] = e.vectors[k][j];
    }
  expectRowsMatch(oursByElement, refByElement, axisSigns(oursByElement, refByElement, p), 5e-6, "eigenvectors");

  if (l.type == 1 || l.objectScores != 1) {
    const Rows objects = withoutNumbers(entries(r, objectHeading, static_cast<std::size_t>(e.objects), 1 + kept));
    // Percentages come from squares and do not depend on the direction of an axis, so all signs
    // are set to one.
    expectRowsMatch(objects, e.objectPercentages, std::vector<double>(kept, 1.0), 5e-4, "object percentages");
    // Only the full set of components accounts for all of an object's variation; with fewer the
    // total may stay below 100.
    if (kept == p) {
      for (const auto& row : objects) {
        double total = 0;
        for (double v : row) total += v;
        EXPECT_NEAR(total, 100.0, 0.01);
      }
    }
  }
  if (l.type != 1) {
    const Rows variables = withoutNumbers(entries(r, variableHeading, p, 1 + kept));
    expectRowsMatch(variables, e.variablePercentages, std::vector<double>(kept, 1.0), 5e-4, "variable percentages");
  }
}

// Matrix option 2 writes the analysed matrix as a semimatrix; option 1 opens the file and leaves
// it unwritten.
TEST_P(HaskorinAgainstPrcomp, MatrixFileHoldsTheAnalysedMatrix) {
  const Launch& l = GetParam().launch;
  if (l.matrix == 0) {
    // With option 0 the file must not exist at all, as opposed to option 1, where it exists and is
    // empty.
    EXPECT_FALSE(outcome().matrixFile.has_value());
    return;
  }
  ASSERT_TRUE(outcome().matrixFile.has_value()) << "no matrix file " << l.matrixFile;
  if (l.matrix == 1) {
    EXPECT_TRUE(outcome().matrixFile->empty());
    return;
  }
  const std::vector<std::string> s = kvtest::lines(*outcome().matrixFile);
  ASSERT_GE(s.size(), 2u);
  EXPECT_EQ(s[0], " Matrix from " + padded(title(), 100));
  const Expected& e = reference();
  EXPECT_EQ(numbersIn(s[1]), std::vector<double>{static_cast<double>(e.variables)});
  ASSERT_EQ(s.size(), 2u + static_cast<std::size_t>(e.variables)) << "one record a row";
  std::vector<double> packed;
  for (std::size_t i = 2; i < s.size(); ++i) {
    const auto n = numbersIn(s[i]);
    EXPECT_EQ(n.size(), i - 1) << "row " << i - 1;
    packed.insert(packed.end(), n.begin(), n.end());
  }
  ASSERT_EQ(packed.size(), e.matrix.size());
  for (std::size_t i = 0; i < packed.size(); ++i) EXPECT_NEAR(packed[i], e.matrix[i], 5e-4 + 1e-6 * std::fabs(e.matrix[i]));
}

// Uses the case names as test names, so that a failure or a filter names the launch and not its
// position in kCases.
INSTANTIATE_TEST_SUITE_P(Launches, HaskorinAgainstPrcomp, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

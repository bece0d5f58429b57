// WENDULOT run as a program on parameter files laid out as the ordination front-end writes them,
// checked against R's cmdscale; and the runs that must fail without a success marker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kvtest/compare.h"
#include "kvtest/engine_run.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/report_lines.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"

namespace {

namespace fs = std::filesystem;
using kvtest::Interpreter;

const std::string kProgram = KV_WENDULOT_PROGRAM;
// The program prints this title padded with blanks to 100 characters, and the tests build the
// padding from 100 - kTitle.size(). That subtraction is unsigned, so a title longer than 100
// characters would wrap round to a huge count.
const std::string kTitle = "Test stand: 7 variables on 14 objects";
// There are fewer variables than objects, so a plain Euclidean case has at most 7 non-zero
// eigenvalues among its 14. The rest are zero in exact arithmetic and can come out on either side
// of it, which is why the report test brackets the count of positive ones.
constexpr std::int32_t kVariables = 7;
constexpr std::int32_t kObjects = 14;

// ---- parameter file as the front-end writes it ----

// The front-end's E(10): sign or blank, one digit, point, one digit, E, exponent sign, four digits.
std::string frontEndReal(double v) {
  // Printing the absolute value with %.1E rounds to two significant digits and leaves the sign to
  // be added later. The C library writes at least two exponent digits, so the exponent is read
  // back and written again with four: 2.0 gives "2.0E+00" and then " 2.0E+0000", and -0.05 gives
  // "-5.0E-0002".
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1E", std::fabs(v));  // "2.0E+00"
  std::string s(buf);
  const auto e = s.find('E');
  const int exponent = std::stoi(s.substr(e + 1));
  char out[32];
  std::snprintf(out, sizeof out, "%c%sE%c%04d", v < 0 ? '-' : ' ', s.substr(0, e).c_str(), exponent < 0 ? '-' : '+',
                std::abs(exponent));
  return out;
}

// One set of parameters for a run. The defaults describe a Euclidean run on data.dat that keeps
// three axes, and a case changes only what it is about. The rows and columns are those of the data
// file as it stands, also when the transposition flag is set.
struct Launch {
  std::int32_t code = 35;
  std::int32_t rows = kVariables;
  std::int32_t cols = kObjects;
  std::int32_t transpose = 0;
  std::int32_t standardization = 0;
  std::int32_t matrixFlag = 0;  // the front-end writes 0 or 2
  std::int32_t labelFlag = 0;   // 0 or 2
  std::int32_t axes = 3;
  double constant = 2.0;
  std::int32_t scoreFlag = 2;   // 0 or 2
  std::int32_t printout = 0;
  std::string data = "data.dat";
  std::string scores = "scores.ord";
  // A file that is not used still needs a name, because the parameter file has a line for each of
  // the four. runIn also takes "nothing" as the sign that there is no saved matrix to read.
  std::string labels = "nothing";
  std::string matrix = "nothing";
};

// Writes the records in a fixed order: the code, the line of counts and flags, an extra line of
// zeros for codes 41 and 42 only, the four file names, and a closing 0. The names go in the order
// data, scores, labels, matrix, so changing the order in the loop would give files the wrong
// roles.
std::string parameterFile(const Launch& l) {
  char line[256];
  std::string s;
  std::snprintf(line, sizeof line, "%4d\r\n", l.code);
  s += line;
  std::snprintf(line, sizeof line, "%10d%10d%3d%5d%3d%3d %5d %s%5d%3d\r\n", l.rows, l.cols, l.transpose,
                l.standardization, l.matrixFlag, l.labelFlag, l.axes, frontEndReal(l.constant).c_str(), l.scoreFlag,
                l.printout);
  s += line;
  if (l.code == 41 || l.code == 42) s += "    0    0    0    0  0\r\n";
  for (const std::string& name : {l.data, l.scores, l.labels, l.matrix}) s += name + "\r\n";
  s += "0\r\n";
  return s;
}

// ---- test data ----

// A fixed table of non-negative values with zeros (for the presence-absence codes); every object
// has presences and no two objects coincide. Rows are variables, one after another.
std::vector<float> testTable() {
  // The table comes from a congruential generator whose 32-bit state wraps round, so it is the
  // same on each run and platform. The low eight bits of the state are dropped. A remainder below
  // 3 out of 10 gives a zero, and other cells lie between 0.25 and 17.24.
  std::vector<float> v(static_cast<std::size_t>(kVariables * kObjects));
  std::uint32_t state = 20260417u;
  for (float& x : v) {
    state = state * 1664525u + 1013904223u;
    const std::uint32_t r = state >> 8;
    x = (r % 10 < 3) ? 0.0f : static_cast<float>(r % 1700) / 100.0f + 0.25f;
  }
  // Overwrites one cell per object so that no column is left all zero, which would break the chord
  // and Jaccard cases. Object j gets 5.5 + j in row j % 7: for j = 9 that is row 2, index 2 * 14 +
  // 9 = 37, value 14.5. Objects 0 and 7 share row 0 but get 5.5 and 12.5.
  for (std::int32_t j = 0; j < kObjects; ++j) v[static_cast<std::size_t>(j % kVariables) * kObjects + j] = 5.5f + j;
  return v;
}

// ---- the cases ----

struct Case {
  // The name does four jobs: test name, stem of R's result files, run directory, and key of the
  // results kept for the suite. It therefore has to be unique and usable as a file name.
  const char* name;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
  Launch launch;
  const char* rDissimilarity;  // an R expression for the dissimilarities (a dist object)
  // cmdscale squares what it is given before double centring. True thus means that the analysis
  // works on the squared dissimilarities, and false that it works on the dissimilarities
  // themselves, which taking the root first achieves. A dissimilarity of 0.25 enters as 0.0625 in
  // the first case and as 0.25 in the second.
  bool squares;                // true: cmdscale(D); false: cmdscale(sqrt(D))
};

// The code is set before the adjustment runs, so the adjustment sees it and has the last word.
// Only lambdas without captures convert to this plain function pointer.
Launch with(std::int32_t code, void (*adjust)(Launch&) = nullptr) {
  Launch l;
  l.code = code;
  if (adjust) adjust(l);
  return l;
}

// The R expressions are evaluated where x holds variables as rows, hence the t(x) for functions
// that compare rows, while cor compares columns and takes x itself. In xt the objects are already
// rows. A case must not ask for more axes than it has positive eigenvalues, as the report test
// insists on finding all of them.
const Case kCases[] = {
    {"Euclidean35SavedMatrixDetailed",
     with(35, [](Launch& l) { l.matrixFlag = 2; l.matrix = "saved.dis"; l.printout = 1; }), "dist(t(x))", true},
    // Matrix option 1 saves the matrix without naming it in the report.
    {"CityBlock31SavedUnnamed", with(31, [](Launch& l) { l.matrixFlag = 1; l.matrix = "unnamed.dis"; }),
     "dist(t(x), 'manhattan')", true},
    // A printout flag other than 1 lists the eigenvectors without the starting matrix.
    {"PercentageDifference22Vectors", with(22, [](Launch& l) { l.printout = 2; }), "vegdist(t(x), 'bray')", true},
    {"EuclideanBinary19", with(19), "dist(t(1 * (x > 0)))", true},
    {"Jaccard4", with(4), "dist(t(x > 0), 'binary')", false},
    {"Correlation21", with(21), "{ r <- 1 - cor(x); r[r < 0] <- 0; as.dist(r) }", false},
    {"Chord36", with(36), "dist(t(apply(x, 2, function(v) v / sqrt(sum(v^2)))))", true},
    {"StandardizedEuclidean35", with(35, [](Launch& l) { l.standardization = 1; }), "dist(scale(t(x)))", true},
    {"Gower41", with(41), "daisy(t(x), metric = 'gower')", true},
    {"MixedDistance42", with(42), "dist(t(x / apply(x, 1, function(r) diff(range(r)))))", true},
    {"RowsAsObjectsWithLabels35",
     with(35, [](Launch& l) {
       // The table is stored turned round, with 14 rows and 7 columns, and the flag makes the
       // program ordinate the rows. The analysis is then of the same 14 objects as in the other
       // cases, so the expected sizes stay the same.
       l.transpose = 1; l.rows = kObjects; l.cols = kVariables;  // the data file's own counts
       l.data = "data_t.dat"; l.labelFlag = 2; l.labels = "objects.lab"; l.scoreFlag = 0; l.scores = "objscores";
     }),
     "dist(xt)", true},
    // A semimatrix: the front-end may leave a row count and a transposition flag from earlier data.
    {"SemimatrixRead0",
     with(0, [](Launch& l) { l.transpose = 1; l.rows = 9; l.data = "cityblock.dis"; l.axes = 4; }),
     "semimatrix('cityblock.dis')", false},
};

// ---- what a run leaves ----

struct Outcome : kvtest::EngineOutcome {
  std::optional<std::string> scores;
  std::optional<std::string> eigenvalues;
  std::optional<std::string> savedMatrix;
  bool transposedCopyLeft = false;
};

Outcome runIn(const fs::path& dir, const Launch& l) {
  Outcome o;
  kvtest::runEngine(o, kProgram, dir, "WENDULOT.KV$", parameterFile(l));
  o.scores = kvtest::readIfExists(dir / l.scores);
  o.eigenvalues = kvtest::readIfExists(dir / "EIGENV.KV$");
  if (l.matrix != "nothing") o.savedMatrix = kvtest::readIfExists(dir / l.matrix);
  o.transposedCopyLeft = fs::exists(dir / "NEWDATA.kv$");
  return o;
}

using kvtest::numbersIn;

// Overload for a range of lines, with `to` exclusive and cut to the number of lines. A heading
// that was not found, and so gives a position at the end, does no harm as a limit. The call inside
// picks the version for a single line.
std::vector<double> numbersIn(const std::vector<std::string>& lines, std::size_t from, std::size_t to) {
  std::vector<double> v;
  for (std::size_t i = from; i < to && i < lines.size(); ++i) {
    const auto n = numbersIn(lines[i]);
    v.insert(v.end(), n.begin(), n.end());
  }
  return v;
}

using kvtest::findLine;

// The report's numeric blocks.
struct ReportNumbers {
  std::vector<double> eigenvalues, percent, cumulative;
  double positiveSum = 0;
  int positiveCount = -1;
  std::vector<std::vector<double>> coordinates;  // per object
  std::vector<std::string> objectHeads;
};

// Each heading is searched for from the position of the one before, so the blocks must come in
// this order. If the coordinates are not found, the result keeps its defaults: empty vectors and a
// count of -1. The size checks in the tests then fail instead of reading past the end.
ReportNumbers parseReport(const std::vector<std::string>& r, int objects) {
  ReportNumbers p;
  const std::size_t ev = findLine(r, "  EIGENVALUES");
  const std::size_t sum = findLine(r, "  SUM OF POSITIVE EIGENVALUES", ev);
  const std::size_t pct = findLine(r, "  EIGENVALUES AS PERCENT", sum);
  const std::size_t cum = findLine(r, "  CUMULATIVE PERCENTAGE OF EIGENVALUES", pct);
  const std::size_t co = findLine(r, "  COORDINATES", cum);
  if (co >= r.size()) return p;
  p.eigenvalues = numbersIn(r, ev + 1, sum);
  // The sum stands on the line after its heading and the count three lines after it. A line
  // without a number makes at(0) throw, which fails the test.
  p.positiveSum = numbersIn(r[sum + 1]).at(0);
  p.positiveCount = static_cast<int>(numbersIn(r[sum + 3]).at(0));
  p.percent = numbersIn(r, pct + 1, cum);
  // This block ends at the first empty line and not at the coordinates heading, so numbers from
  // anything printed between the two are not taken for cumulative percentages.
  std::size_t i = cum + 1;
  while (i < r.size() && !r[i].empty()) ++i;
  p.cumulative = numbersIn(r, cum + 1, i);
  i = co + 1;
  while (i < r.size() && r[i].empty()) ++i;
  for (int obj = 0; obj < objects && i < r.size(); ++obj) {
    // The head is taken as it comes and checked later against the expected label. Objects must
    // follow one another directly, since an empty line here would be taken for a head and shift
    // all that follow.
    p.objectHeads.push_back(r[i++]);
    std::vector<double> values;
    // The values of one object may run over several lines. A line belongs to them if it has only
    // digits, blanks, points and minus signs and at least one point. The next head, such as "
    // OBJECT  2" or "    2 Site num", contains letters and so ends the group.
    while (i < r.size() && !r[i].empty() && r[i].find_first_not_of(" 0123456789.-") == std::string::npos &&
           r[i].find('.') != std::string::npos) {
      const auto n = numbersIn(r[i++]);
      values.insert(values.end(), n.begin(), n.end());
    }
    p.coordinates.push_back(values);
  }
  return p;
}

// ---- the suite: one R run and all program runs, once ----

struct Expected {
  std::vector<double> eig;
  std::vector<std::vector<double>> points;  // per object, k values
  // These are written before any square root is taken, so they can be compared with the saved and
  // printed matrices even in cases where cmdscale gets sqrt(D).
  std::vector<double> dissimilarities;      // R's dist order: (2,1), (3,1), ..., (n,1), (3,2), ...
};

// The suite setup writes the shared data, runs R once for all cases, then runs the program for
// each case and stores both results under the case's name. The tests only read them through
// outcome() and reference(), so they may run in any order or alone.
class WendulotAgainstCmdscale : public kvtest::ReferenceRunsTest<Case, Outcome, Expected> {
 public:
  static void SetUpTestSuite() {
    if (!kvtest::referenceAvailable(Interpreter::R)) return;
    dir_ = new kvtest::ScratchDir("wendulot-e2e");
    // R and the program read the same text files, so both start from the same rounded numbers. R
    // skips the first two lines, which hold the title and the counts.
    const fs::path root = dir_->path();
    const std::vector<float> table = testTable();
    kvtest::writeDataFile(root / "data.dat", kTitle, kVariables, kObjects, table);
    kvtest::writeDataFile(root / "data_t.dat", kTitle, kObjects, kVariables,
                          kvtest::transposed(table, kVariables, kObjects));
    kvtest::writeSemimatrixDataFile(root / "cityblock.dis", kTitle, kObjects,
                                    kvtest::cityBlockSemimatrix(table, kVariables, kObjects));
    std::string labels = std::to_string(kObjects) + "\r\n";
    for (int j = 1; j <= kObjects; ++j) labels += "Site number " + std::to_string(j) + "\r\n";  // cut to 8
    kvtest::writeFile((root / "objects.lab").string(), labels);

    // The semimatrix function finds n from the count of packed values: 105 values give (sqrt(841)
    // - 1) / 2 = 14. R fills the upper triangle column by column, matching the order (1,1), (1,2),
    // (2,2), (1,3). Adding the transpose doubles the diagonal, so it is set back to zero. The
    // points are transposed before writing because R stores matrices by column, which puts one
    // object on each line.
    std::string script =
        "suppressMessages({library(vegan); library(cluster)})\n"
        "x <- as.matrix(read.table('data.dat', skip = 2))\n"
        "xt <- as.matrix(read.table('data_t.dat', skip = 2))\n"
        "semimatrix <- function(f) { v <- scan(f, skip = 2, quiet = TRUE)\n"
        "  n <- as.integer(round((sqrt(8 * length(v) + 1) - 1) / 2)); m <- matrix(0, n, n)\n"
        "  m[upper.tri(m, diag = TRUE)] <- v; m <- m + t(m); diag(m) <- 0; as.dist(m) }\n"
        "run <- function(name, D, squares, k) {\n"
        "  write(format(as.vector(D), digits = 17), paste0(name, '.dis'), ncolumns = 1)\n"
        "  r <- cmdscale(if (squares) D else sqrt(D), k = k, eig = TRUE)\n"
        "  write(format(r$eig, digits = 17), paste0(name, '.eig'), ncolumns = 1)\n"
        "  write(format(t(r$points), digits = 17), paste0(name, '.pts'), ncolumns = k) }\n";
    for (const Case& c : kCases) {
      script += "run('" + std::string(c.name) + "', " + c.rDissimilarity + ", " + (c.squares ? "TRUE" : "FALSE") +
                ", " + std::to_string(c.launch.axes) + ")\n";
    }
    // R has to finish before the loop below, which reads its .eig, .dis and .pts files from the
    // same directory.
    kvtest::runReference(Interpreter::R, script, root);

    for (const Case& c : kCases) {
      const fs::path runDir = root / c.name;
      // The program uses fixed names such as WENDULOT.KV$ and EIGENV.KV$, so each case gets its
      // own directory with copies of the inputs. In a shared one, a file left by an earlier case
      // could pass for the result of a later one.
      fs::create_directory(runDir);
      for (const char* f : {"data.dat", "data_t.dat", "cityblock.dis", "objects.lab"})
        fs::copy_file(root / f, runDir / f);
      outcomes_[c.name] = runIn(runDir, c.launch);
      Expected& ref = references_[c.name];
      ref.eig = kvtest::readNumbers(root / (std::string(c.name) + ".eig"));
      ref.dissimilarities = kvtest::readNumbers(root / (std::string(c.name) + ".dis"));
      const std::vector<double> pts = kvtest::readNumbers(root / (std::string(c.name) + ".pts"));
      // Cuts the flat list into one row of coordinates per object: 42 numbers with 3 axes give 14
      // rows. If cmdscale returned fewer axes than asked, the rows would be too few, 28 numbers
      // giving only 9, and the check on the number of objects would catch it.
      for (std::size_t i = 0; i + c.launch.axes <= pts.size(); i += static_cast<std::size_t>(c.launch.axes))
        ref.points.emplace_back(pts.begin() + static_cast<std::ptrdiff_t>(i),
                                pts.begin() + static_cast<std::ptrdiff_t>(i + c.launch.axes));
    }
  }
};

// Eigenvalues agree to a relative 1e-4; values near zero (which single precision cannot resolve
// relative to the largest) to an absolute 2e-5 of the largest; `printed` is the rounding of the text.
double eigenTolerance(double ref, double largest, double printed) {
  // With a largest eigenvalue of 1000, a reference of 10 and five printed decimals, the tolerance
  // is 0.001 + 0.02 + 0.000005. The share of the largest dominates for small eigenvalues, and the
  // relative part for those near the largest.
  return 1e-4 * std::fabs(ref) + 2e-5 * largest + printed;
}

// Coordinates agree up to the sign of each axis, to 2e-4 of the axis's largest coordinate.
void expectAxesMatch(const std::vector<std::vector<double>>& ours, const std::vector<std::vector<double>>& ref,
                     int axes, double printed, const char* where) {
  // The checks on sizes come before the elements are used. A fatal failure here leaves only this
  // function, and the calling test goes on.
  ASSERT_EQ(ours.size(), ref.size()) << where;
  for (int k = 0; k < axes; ++k) {
    double dot = 0, scale = 0;
    for (std::size_t i = 0; i < ref.size(); ++i) {
      ASSERT_EQ(ours[i].size(), static_cast<std::size_t>(axes)) << where << ", object " << i + 1;
      dot += ours[i][k] * ref[i][k];
      scale = std::max(scale, std::fabs(ref[i][k]));
    }
    // An eigenvector is fixed only up to its sign, so the sign of the dot product decides whether
    // the whole axis is flipped. One object on the wrong side still fails. Axes with equal
    // eigenvalues could also be rotated among themselves, which this comparison does not allow
    // for.
    const double sign = dot < 0 ? -1.0 : 1.0;
    for (std::size_t i = 0; i < ref.size(); ++i)
      EXPECT_NEAR(ours[i][k], sign * ref[i][k], 2e-4 * scale + printed)
          << where << ": object " << i + 1 << ", axis " << k + 1;
  }
}

TEST_P(WendulotAgainstCmdscale, EndsNormallyWithReportAndMarker) {
  const Outcome& o = outcome();
  EXPECT_EQ(o.status, 0);
  ASSERT_TRUE(o.marker.has_value()) << "no SUCCES.KV$";
  EXPECT_TRUE(o.marker->empty());
  ASSERT_GE(o.console.size(), 2u);
  EXPECT_EQ(o.console[o.console.size() - 2], " STOP ");
  EXPECT_EQ(o.console.back(), " ");
  EXPECT_EQ(o.console[0], "***  KAL-VOR PROGRAM WENDULOT - ver. July 00  ***");
  // The parameter records are gone: the report starts with its head, and every report line was
  // shown in the window in the same order.
  // Rows are objects only for a data matrix: a semimatrix is never transposed.
  const Launch& l = GetParam().launch;
  // The warning must appear when rows are ordinated and must be absent otherwise. The semimatrix
  // case sets the transposition flag on purpose to show that code 0 ignores it.
  const bool warned = std::find(o.console.begin(), o.console.end(),
                                " WARNING: ROWS OF DATA MATRIX WILL BE ORDINATED") != o.console.end();
  EXPECT_EQ(warned, l.transpose == 1 && l.code != 0);
  EXPECT_FALSE(o.transposedCopyLeft) << "NEWDATA.kv$ left behind";
  ASSERT_GT(o.report.size(), 5u);
  EXPECT_EQ(o.report[4], " PRINCIPAL CO-ORDINATES ANALYSIS PERFORMED BY PROGRAM WENDULOT");
  EXPECT_EQ(o.report[6], " " + kTitle + std::string(100 - kTitle.size(), ' '));
  // Banner, progress lines of the eigen-analysis and the scattergram go to the window only.
  for (const char* windowOnly : {"***  KAL-VOR PROGRAM WENDULOT - ver. July 00  ***", " EIGENANALYSIS UNDERWAY",
                                 "   HORIZONTAL AXIS IS DIMENSION  1"}) {
    EXPECT_NE(std::find(o.console.begin(), o.console.end(), windowOnly), o.console.end()) << windowOnly;
    EXPECT_EQ(std::find(o.report.begin(), o.report.end(), windowOnly), o.report.end()) << windowOnly;
  }
  // These lines are matched by their beginning, whatever values follow, so the exact comparison
  // used for the window-only lines above would not find them.
  EXPECT_FALSE(std::any_of(o.report.begin(), o.report.end(),
                           [](const std::string& line) { return line.rfind("+CURRENT V.=", 0) == 0; }));
  ASSERT_NO_FATAL_FAILURE(kvtest::expectShownInOrder(o.report, o.console));
}

std::string padded(const std::string& s, std::size_t width) {
  return s.size() < width ? s + std::string(width - s.size(), ' ') : s;
}

// The names the report gives the codes of these cases.
std::string coefficientText(std::int32_t code) {
  // A code that is not listed makes at() throw, so a new case with another coefficient needs its
  // name here too.
  const std::map<std::int32_t, std::string> names = {
      {0, "DISTANCE MATRIX READ"}, {4, "JACCARD"}, {19, "EUCLIDEAN D. (BINARY CASE)"}, {21, "CORRELATION"},
      {22, "PERCENTAGE DIFFERENCE"}, {31, "CITY BLOCK METRIC"}, {35, "EUCLIDEAN DISTANCE"}, {36, "CHORD DISTANCE"},
      {41, "GOWER"}, {42, "DISTANCE FOR MIXED DATA"}};
  return padded(names.at(code), 30);
}

// The head shows the counts of the parameter file (never those a transposition swapped), the
// axes requested, the names of the codes, and one line for each file used.
TEST_P(WendulotAgainstCmdscale, HeadShowsTheParametersAndNamesTheFilesUsed) {
  const Launch& l = GetParam().launch;
  char line[64];
  std::vector<std::string> expected;
  std::snprintf(line, sizeof line, "%7d", l.rows);
  expected.push_back(" NUMBER OF VARIABLES - ROWS =      " + std::string(line));
  std::snprintf(line, sizeof line, "%7d", l.cols);
  expected.push_back(" NUMBER OF OBJECTS - COLS =        " + std::string(line));
  // Any non-zero flag counts as saved here, but only flag 2 adds the line with the file name
  // further down. Flag 1 is the case where the two differ.
  expected.push_back(" MATRIX =                          " + padded(l.matrixFlag != 0 ? "SAVED" : "NOT SAVED", 30));
  std::snprintf(line, sizeof line, "%5d", l.axes);
  expected.push_back(" NO OF COMPONENTS RETAINED =       " + std::string(line));
  expected.push_back(" COEFFICIENT =                     " + coefficientText(l.code));
  // The text is fixed because all cases keep the default constant of 2.0. A case with another
  // constant would need it to be formatted from the launch.
  expected.push_back(" CONSTANT FOR TRANSFORMATION =        2.00");
  expected.push_back(" DATA TRANSFORMATION =             " +
                     padded(l.standardization == 1 ? "BY STANDARD DEVIATION" : "NOT USED", 30));
  expected.push_back(" LABELS FOR OBJECTS =              " + padded(l.labelFlag != 0 ? "USED" : "NOT USED", 30));
  expected.push_back("");
  expected.push_back("");
  expected.push_back("  INPUT DATA READ FROM FILE " + padded(l.data, 100));
  if (l.matrixFlag == 2) expected.push_back("  OUTPUT MATRIX IS WRITTEN TO FILE " + padded(l.matrix, 100));
  if (l.scoreFlag == 2) expected.push_back("  COORDINATES ARE WRITTEN TO FILE " + padded(l.scores, 100));
  if (l.labelFlag != 0) expected.push_back("  LABELS FOR OBJECTS READ FROM FILE " + padded(l.labels, 100));
  // The closing empty line is part of the comparison, so a file line too many in the report fails
  // as surely as a missing one.
  expected.push_back("");
  const std::vector<std::string>& report = outcome().report;
  ASSERT_GE(report.size(), 10 + expected.size());
  EXPECT_EQ(report[8], " INPUT PARAMETERS");
  EXPECT_EQ(std::vector<std::string>(report.begin() + 10, report.begin() + 10 + static_cast<std::ptrdiff_t>(expected.size())),
            expected);
}

// The numbers of the lines after `from` up to the first empty line or the first line starting
// with `stop`.
std::vector<double> blockNumbers(const std::vector<std::string>& lines, std::size_t from, const std::string& stop) {
  std::vector<double> v;
  for (std::size_t i = from; i < lines.size() && !lines[i].empty() && lines[i].rfind(stop, 0) != 0; ++i) {
    const auto n = numbersIn(lines[i]);
    v.insert(v.end(), n.begin(), n.end());
  }
  return v;
}

// Printout 1: the dissimilarities as full symmetric rows before they are transformed, and the
// eigenvectors of the kept axes before scaling (cmdscale's points divided by the square roots of
// their eigenvalues); any other non-zero flag: the eigenvectors only.
TEST_P(WendulotAgainstCmdscale, PrintoutShowsStartingMatrixAndUnscaledEigenvectors) {
  const Launch& l = GetParam().launch;
  const std::vector<std::string>& r = outcome().report;
  const std::size_t start = findLine(r, "  STARTING MATRIX");
  const std::size_t vectors = findLine(r, "  EIGENVECTORS");
  EXPECT_EQ(start < r.size(), l.printout == 1);
  EXPECT_EQ(vectors < r.size(), l.printout != 0);
  const Expected& ref = reference();
  const std::int32_t n = kObjects;
  if (start < r.size()) {
    // The packed form holds the lower triangle by rows with its diagonal, so the pair (hi, lo)
    // lies at hi * (hi - 1) / 2 + lo - 1. Row 5, column 2 gives 10 + 1 = 11, and (14, 14) gives
    // 104, the last of 105. Ordering the pair first lets both halves of the printed square be
    // checked.
    const std::vector<double> packed = kvtest::packedFromCondensed(n, ref.dissimilarities);
    char head[32];
    for (std::int32_t i = 1; i <= n; ++i) {
      std::snprintf(head, sizeof head, "  ROW%3d", i);
      const std::size_t at = findLine(r, head, start);
      ASSERT_LT(at, r.size()) << head;
      const std::vector<double> row = blockNumbers(r, at + 1, "  ROW");
      ASSERT_EQ(row.size(), static_cast<std::size_t>(n)) << head;
      for (std::int32_t j = 1; j <= n; ++j) {
        const std::int32_t lo = std::min(i, j), hi = std::max(i, j);
        const double d = packed[static_cast<std::size_t>(hi * (hi - 1) / 2 + lo - 1)];
        EXPECT_NEAR(row[static_cast<std::size_t>(j - 1)], d, 5e-6 + 1e-6 * d) << "row " << i << ", column " << j;
      }
    }
  }
  if (vectors < r.size()) {
    // The report lists the values vector by vector, while expectAxesMatch wants them by object, so
    // both tables are built up one column at a time.
    std::vector<std::vector<double>> ours(static_cast<std::size_t>(n)), unit(static_cast<std::size_t>(n));
    char head[32];
    for (int k = 1; k <= l.axes; ++k) {
      std::snprintf(head, sizeof head, "  VECTOR%4d", k);
      const std::size_t at = findLine(r, head, vectors);
      ASSERT_LT(at, r.size()) << head;
      const std::vector<double> v = blockNumbers(r, at + 1, "  VECTOR");
      ASSERT_EQ(v.size(), static_cast<std::size_t>(n)) << head;
      for (std::int32_t i = 0; i < n; ++i) {
        ours[static_cast<std::size_t>(i)].push_back(v[static_cast<std::size_t>(i)]);
        // cmdscale scales each unit eigenvector by the root of its eigenvalue, and dividing undoes
        // that: a coordinate of 1 with eigenvalue 4 becomes 0.5. The kept eigenvalues must be
        // positive for this.
        unit[static_cast<std::size_t>(i)].push_back(ref.points[static_cast<std::size_t>(i)][static_cast<std::size_t>(k - 1)] /
                                                    std::sqrt(ref.eig[static_cast<std::size_t>(k - 1)]));
      }
    }
    expectAxesMatch(ours, unit, l.axes, 5e-6, "eigenvectors");
  }
}

TEST_P(WendulotAgainstCmdscale, ReportBlocksMatchCmdscale) {
  const Launch& l = GetParam().launch;
  const Expected& ref = reference();
  const int n = static_cast<int>(ref.points.size());
  ASSERT_EQ(n, kObjects);
  const ReportNumbers p = parseReport(outcome().report, n);
  ASSERT_EQ(p.eigenvalues.size(), ref.eig.size());
  const double largest = ref.eig[0];
  double refSum = 0;
  // The two counts bracket what the program may report. With a largest eigenvalue of 1000 the
  // doubtful band is 0.02 either side of zero: 0.5 raises both counts, 0.001 only the second, and
  // -3 neither.
  int clearlyPositive = 0, notClearlyNegative = 0;
  for (double e : ref.eig) {
    if (e > 0) refSum += e;
    if (e > 2e-5 * largest) ++clearlyPositive;
    if (e > -2e-5 * largest) ++notClearlyNegative;
  }
  for (std::size_t i = 0; i < ref.eig.size(); ++i)
    EXPECT_NEAR(p.eigenvalues[i], ref.eig[i], eigenTolerance(ref.eig[i], largest, 5e-6)) << "eigenvalue " << i + 1;
  EXPECT_NEAR(p.positiveSum, refSum, 1e-4 * refSum + 5e-6);
  // Eigenvalues that are zero in exact arithmetic may come out either side of zero.
  EXPECT_GE(p.positiveCount, clearlyPositive);
  EXPECT_LE(p.positiveCount, notClearlyNegative);
  ASSERT_EQ(p.percent.size(), static_cast<std::size_t>(p.positiveCount));
  ASSERT_EQ(p.cumulative.size(), p.percent.size());
  // Only the clearly positive eigenvalues are compared, since the reference may have a negative
  // value where the program counted a tiny positive one. The tolerance is turned into a percentage
  // of the sum, plus half a unit of the second decimal.
  for (int i = 0; i < clearlyPositive; ++i)
    EXPECT_NEAR(p.percent[i], 100 * ref.eig[i] / refSum, 100 * eigenTolerance(ref.eig[i], largest, 0) / refSum + 5e-3);
  EXPECT_NEAR(p.cumulative.back(), 100.0, 0.02);

  const int m = std::min(p.positiveCount, l.axes);
  ASSERT_EQ(m, l.axes);
  expectAxesMatch(p.coordinates, ref.points, m, 5e-6, "report");
  for (int i = 0; i < n; ++i) {
    // The object number is right-aligned in three places, and a label is cut to its first eight
    // characters, so "Site number 1" is shown as "Site num".
    const std::string expected = l.labelFlag != 0 ? "  " + std::string(i + 1 < 10 ? "  " : " ") + std::to_string(i + 1) +
                                                         " Site num"
                                                   : "  OBJECT" + std::string(i + 1 < 10 ? "  " : " ") + std::to_string(i + 1);
    EXPECT_EQ(p.objectHeads[static_cast<std::size_t>(i)], expected);
  }
}

TEST_P(WendulotAgainstCmdscale, ScoreFileMatchesCmdscale) {
  const Launch& l = GetParam().launch;
  const Expected& ref = reference();
  // The file must exist in all cases, also with score flag 0, where the report does not name it.
  ASSERT_TRUE(outcome().scores.has_value()) << "no score file " << l.scores;
  const std::vector<std::string> s = kvtest::lines(*outcome().scores);
  ASSERT_GE(s.size(), 2u);
  EXPECT_EQ(s[0], " Scores from " + kTitle + std::string(100 - kTitle.size(), ' '));
  const std::vector<double> counts = numbersIn(s[1]);
  ASSERT_EQ(counts, (std::vector<double>{kObjects, static_cast<double>(l.axes)}));
  // Each object starts a new line; its values are read in free format.
  ASSERT_EQ(s.size(), 2u + kObjects);
  std::vector<std::vector<double>> ours;
  for (int i = 0; i < kObjects; ++i) ours.push_back(numbersIn(s[2 + static_cast<std::size_t>(i)]));
  expectAxesMatch(ours, ref.points, l.axes, 5e-4, "score file");
}

TEST_P(WendulotAgainstCmdscale, EigenvalueFileHoldsPercentagesOfPositiveSum) {
  const Expected& ref = reference();
  ASSERT_TRUE(outcome().eigenvalues.has_value()) << "no EIGENV.KV$";
  const std::vector<std::string> e = kvtest::lines(*outcome().eigenvalues);
  ASSERT_GE(e.size(), 2u);
  const int count = static_cast<int>(numbersIn(e[0]).at(0));
  const std::vector<double> pct = numbersIn(e, 1, e.size());
  ASSERT_EQ(pct.size(), static_cast<std::size_t>(count));
  const ReportNumbers p = parseReport(outcome().report, kObjects);
  EXPECT_EQ(count, p.positiveCount);
  double refSum = 0;
  for (double v : ref.eig)
    if (v > 0) refSum += v;
  for (int i = 0; i < count; ++i) {
    // Turning the percentage back into an eigenvalue lets the usual tolerance apply: 25 percent of
    // a sum of 400 is 100. All counted values are compared here, and the absolute part of the
    // tolerance covers those near zero.
    const double asEigenvalue = pct[static_cast<std::size_t>(i)] / 100 * refSum;
    EXPECT_NEAR(asEigenvalue, ref.eig[static_cast<std::size_t>(i)],
                eigenTolerance(ref.eig[static_cast<std::size_t>(i)], ref.eig[0], 0))
        << "percentage " << i + 1;
  }
}

TEST_P(WendulotAgainstCmdscale, SavedMatrixHoldsTheDissimilarities) {
  const Launch& l = GetParam().launch;
  const std::vector<std::string>& report = outcome().report;
  const std::string line = "  OUTPUT MATRIX IS WRITTEN TO FILE " + l.matrix;
  const bool named = std::any_of(report.begin(), report.end(),
                                 [&](const std::string& r) { return r.rfind(line, 0) == 0; });
  EXPECT_EQ(named, l.matrixFlag == 2);
  // Flag 0 ends the test here, while flag 1 goes on, because its matrix must be written although
  // the report does not name it.
  if (l.matrixFlag == 0) return;
  ASSERT_TRUE(outcome().savedMatrix.has_value());
  const std::vector<std::string> s = kvtest::lines(*outcome().savedMatrix);
  ASSERT_GE(s.size(), 2u);
  EXPECT_EQ(s[0], " Matrix from " + kTitle + std::string(100 - kTitle.size(), ' '));
  EXPECT_EQ(numbersIn(s[1]), std::vector<double>{kObjects});
  const std::vector<double> packed = numbersIn(s, 2, s.size());
  // The diagonal is stored too, so 14 objects give 14 * 15 / 2 = 105 values and not the 91 of R's
  // dist object.
  ASSERT_EQ(packed.size(), static_cast<std::size_t>(kObjects * (kObjects + 1) / 2));
  // R's dist order (2,1), (3,1), ..., (n,1), (3,2), ... is the order of the pairs (1,2), (1,3), ...
  const std::vector<double> expected = kvtest::packedFromCondensed(kObjects, reference().dissimilarities);
  for (std::size_t i = 0; i < packed.size(); ++i) EXPECT_NEAR(packed[i], expected[i], 5e-4 + 1e-6 * expected[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Codes, WendulotAgainstCmdscale, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

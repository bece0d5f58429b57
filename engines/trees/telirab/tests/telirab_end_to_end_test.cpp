// TELIRAB as a program on parameter files as the hierarchical front-end writes them: the report,
// the spanning-tree file read back as the front-ends read it, the saved matrix, and the runs that
// stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "telirab_launch.h"
#include "kvtest/compare.h"
#include "kvtest/engine_run.h"
#include "kvtest/errors.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"

namespace {

using kvtest::lines;
using kvtest::readFile;
using kvtest::writeFile;
using telirabtest::Launch;
namespace fs = std::filesystem;

// Four points in the plane: (0,0), (3,0), (0,4), (10,10). d(1,2) = 3, d(1,3) = 4, d(2,3) = 5,
// d(1,4) = sqrt(200), d(2,4) = sqrt(149), d(3,4) = sqrt(136): the tree 2 - 1 - 3 - 4, a chain.
const std::string kPoints = "Four points\r\n2 4\r\n0 3 0 10\r\n0 0 4 10\r\n";
// The same points given as distances: the lower triangle row by row with its zero diagonal. The
// values are rounded to three decimals, so the cases that read it expect 11.662 for the last step
// where the run on coordinates gives 11.661904.
const std::string kPointsMatrix =
    "Four distances\r\n4\r\n0\r\n3 0\r\n4 5 0\r\n14.142 12.207 11.662 0\r\n";
// Three rows (the objects when transposed) at 0, 1 and 3 on a line.
const std::string kRows = "Rows\r\n3 2\r\n0 0\r\n1 0\r\n3 0\r\n";
// A tree of five objects: 1 - 2 - 4 - 5 with 3 hanging from 2.
const std::string kGivenTree = "A tree\r\n5\r\n1 2\r\n2 3\r\n2 4\r\n4 5\r\n";

// Fills a text with blanks to the 100 columns that titles and file names take in the report. The
// text must not be longer than 100: the subtraction is unsigned and would wrap.
std::string padded(const std::string& s) { return s + std::string(100 - s.size(), ' '); }

std::string stepLine(int step, int i, int j, double d) {
  char b[80];
  std::snprintf(b, sizeof b, "%5d     %5d AND%5d      %20.6f", step, i, j, d);
  return b;
}
// A step with labels shows five decimals, so 11.661904 comes out as 11.66190. The format pads a
// label to 8 characters but does not cut it, so a caller passes the label already cut, as
// "gammadel" for "gammadelta".
std::string labelledStepLine(int step, int i, const char* li, int j, const char* lj, double d) {
  char b[80];
  std::snprintf(b, sizeof b, "%5d%5d %-8s -%4d %-8s%22.5f", step, i, li, j, lj, d);
  return b;
}

// The one parameter file serves both ways: it holds the launch text before the run and the report
// after it. A run that stops before its report leaves the launch text there.
class TelirabRun : public kvtest::EngineRunTest {
 protected:
  TelirabRun() : EngineRunTest(KV_TELIRAB_PROGRAM, telirabtest::kParameterFile) {}

  void run(const Launch& l) { runOn(l.text()); }
  // Each line of `expected` in order (others may lie between).
  static ::testing::AssertionResult inOrder(const std::vector<std::string>& text, const std::vector<std::string>& expected) {
    // The search only moves forward, which makes order count: a line that occurs only above the
    // previous match is reported as missing. An empty `expected` succeeds, so a case may leave its
    // list blank.
    auto from = text.begin();
    for (const std::string& line : expected) {
      from = std::find(from, text.end(), line);
      if (from == text.end()) return ::testing::AssertionFailure() << "missing in order: '" << line << "'";
      // Stepping past the match makes equal lines count separately: two "" in a row need two blank
      // lines in the text.
      ++from;
    }
    return ::testing::AssertionSuccess();
  }
};

// The whole report of the four points, and the spanning-tree file line by line.
TEST_F(TelirabRun, ReportAndTreeFileAsTheFrontEndsReadThem) {
  writeFile(dir / "data.dat", kPoints);
  run(Launch{});
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_TRUE(exists("SUCCES.KV$"));
  const double r2 = std::sqrt(2.0);
  const double d34 = static_cast<float>(std::sqrt(136.0));  // the report prints the float
  std::vector<std::string> expected = {
      "***  KAL-VOR PROGRAM TELIRAB - ver. March 00  ***",
      "***            CONSTRUCTION OF                ***",
      "***         MINIMUM SPANNING TREES            ***",
      "",
      "",
      "",
      " CONSTRUCTION OF MINIMUM SPANNING TREE BY PROGRAM TELIRAB",
      "",
      " " + padded("Four points"),
      "",
      " INPUT AND RUN PARAMETERS",
      "",
      " NUMBER OF VARIABLES (ROWS) =         2",
      " NUMBER OF OBJECTS (COLS) =           4",
      " CONSTANT FOR TRANSFORMATION =    2.000",
      " DISSIMILARITY COEFFICIENT =    EUCLIDEAN DISTANCE            ",
      " DATA STANDARDIZATION =         NOT USED                      ",
      " DISSIMILARITY MATRIX =         NOT SAVED                     ",
      " LABELS FOR OBJECTS =           NOT USED                      ",
      "",
      "  INPUT DATA READ FROM FILE " + padded("data.dat"),
      "  TREE DATA SAVED IN FILE " + padded("TelirabTree.mst"),
      "",
      "",
      "",
      "",
      "  STEP     OBJECTS CONNECTED            DISTANCE",
      "",
      stepLine(1, 1, 2, 3.0),
      stepLine(2, 1, 3, 4.0),
      stepLine(3, 3, 4, d34),
      "",
      " LONGEST SEQUENCE OF OBJECTS IN TREE",
      "",
      "   2   1   3   4",
      "",
      " COORDINATES OF OBJECTS ON THE PLANE",
      "",
      "                TOPOLOGY     WITH TRUE BRANCH LENGTHS",
      "   OBJECT       X      Y       X            Y",
      "",
  };
  // A chain lies on the diagonal from object 2 at (0, 0), each edge at its length.
  const double x[] = {3.0 / r2, 0.0, 7.0 / r2, (7.0 + d34) / r2};
  // Place of each object on the longest path 2 1 3 4: object 1 is second, object 2 first. The x
  // values follow the same path: object 3 lies 3 + 4 = 7 from object 2, hence 7 / sqrt(2) = 4.950
  // both ways.
  const int grid[] = {2, 1, 3, 4};
  for (int i = 0; i < 4; ++i) {
    char b[80];
    std::snprintf(b, sizeof b, "%7d%10d%7d%10.3f%11.3f", i + 1, grid[i], grid[i], x[i], x[i]);
    expected.push_back(b);
  }
  // Comparing the whole vectors also fixes the blank lines and rules out extra ones, which the
  // in-order check of the other cases lets through.
  EXPECT_EQ(report(), expected);
  // The window shows the report (its banner once, at the start) and the notice of the layout.
  EXPECT_TRUE(inOrder(console, {stepLine(3, 3, 4, d34), "", " DETERMINATION OF POSITIONS IN TREE BEGINS", "",
                                " PLEASE WAIT ", "", "", " LONGEST SEQUENCE OF OBJECTS IN TREE"}));
  EXPECT_EQ(std::count(console.begin(), console.end(), expected[0]), 1);
  EXPECT_EQ(console[console.size() - 2], " STOP ");

  std::vector<std::string> tree = {"  Tree from " + padded("Four points"), " 4", "      1      2", "      1      3",
                                   "      3      4"};
  for (int i = 0; i < 4; ++i) {
    char b[80];
    std::snprintf(b, sizeof b, "%7d%7d%13.4f%13.4f", grid[i], grid[i], x[i], x[i]);
    tree.push_back(b);
  }
  EXPECT_EQ(file("TelirabTree.mst"), tree);
}

// One successful run: the files to write, the launch and what to find afterwards. An empty list of
// expectations drops its check, so a case states just what it is about.
struct RunCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;
  Launch launch;
  std::vector<std::string> report;   // report lines, in order
  std::vector<std::string> absent;   // texts the report does not hold
  std::vector<std::string> window;   // window lines, in order
  // Compared in file order and with the order of the two ends kept; when empty, the number of
  // edges is still checked.
  std::vector<std::pair<int, int>> edges;  // of the spanning-tree file
  std::vector<int> gridX, gridY;     // empty: not checked
  // The check loops over x and reads y at the same index, so both need the same length.
  std::vector<double> x, y;
  std::vector<std::pair<std::string, std::vector<std::string>>> results;  // further files, whole
};

// Code above 0 reads raw data, 0 a semimatrix and below 0 a list of edges; the last two have no
// variables, so their cases pass 0 rows. The fields not set here keep the defaults of Launch.
Launch launch(int rows, int columns, int code, const std::string& data) {
  Launch l;
  l.rows = rows;
  l.columns = columns;
  l.code = code;
  l.data = data;
  return l;
}
Launch withSave(Launch l, const std::string& matrix) {
  l.save = 2;
  l.matrix = matrix;
  return l;
}
// `rows` and `columns` stay as in the file: launch(3, 2, ...) transposed gives 3 objects, while
// the report header still says 2.
Launch transposed(Launch l) {
  l.transpose = 1;
  return l;
}
Launch labelled(Launch l, int flag, const std::string& labels) {
  l.labels = flag;
  l.labelFile = labels;
  return l;
}

// Shift in x and in y for a length of 1 along the diagonal; a length of 4 gives 2.8284. It must
// stay above kRunCases, which uses its value: constants initialized at run time get their values
// in order of definition.
const double kHalfRoot = 1.0 / std::sqrt(2.0);

// The initializers are positional, so a field put in the middle of RunCase shifts every entry. The
// layouts take two shapes. A chain goes up the diagonal: rows at 0, 1 and 3 give 0, 0.7071 and
// 2.1213 in both x and y. The given tree has a side branch, and its longest path 1 2 4 5 runs
// level at y = 5, with object 3 one unit from object 2 at (2, 4).
const RunCase kRunCases[] = {
    {"SemimatrixReadIsSavedAgain",
     {{"in.dis", kPointsMatrix}},
     withSave(launch(0, 4, 0, "in.dis"), "out.dis"),
     {" DISSIMILARITY COEFFICIENT =    DISTANCE MATRIX READ          ",
      " DISSIMILARITY MATRIX =         SAVED                         ", "  INPUT DATA READ FROM FILE " + padded("in.dis"),
      "  OUTPUT MATRIX IS WRITTEN TO FILE " + padded("out.dis"), "  TREE DATA SAVED IN FILE " + padded("TelirabTree.mst"),
      stepLine(1, 1, 2, 3.0), stepLine(2, 1, 3, 4.0), stepLine(3, 3, 4, 11.662)},
     {"INPUT DISS. SEMIMATRIX", "INPUT RAW DATA"},
     {},
     {{1, 2}, {1, 3}, {3, 4}},
     {2, 1, 3, 4}, {2, 1, 3, 4}, {},  {},
     {{"out.dis",
       {" Matrix from " + padded("Four distances"), " 4", "     0.000", "     3.000     0.000",
        "     4.000     5.000     0.000", "    14.142    12.207    11.662     0.000"}},
      {"in.dis", lines(kPointsMatrix)}}},
    {"GeneralizedDistanceFromTheFrontEndsCode",
     {{"data.dat", "Five objects\r\n2 5\r\n1 2 4 7 3\r\n2 1 5 3 8\r\n"}},
     launch(2, 5, 50, "data.dat"),
     {" DISSIMILARITY COEFFICIENT =    GENERALIZED DISTANCE          "},
     {},
     {},
     {},
     {}, {}, {}, {},
     {}},
    {"TranspositionKeepsTheParameterCountsInTheHeader",
     {{"data.dat", kRows}},
     transposed(launch(3, 2, 35, "data.dat")),
     {" NUMBER OF VARIABLES (ROWS) =         3", " NUMBER OF OBJECTS (COLS) =           2", stepLine(1, 1, 2, 1.0),
      stepLine(2, 2, 3, 2.0), "   1   2   3"},
     {"WARNING"},
     {"***  KAL-VOR PROGRAM TELIRAB - ver. March 00  ***", "", " WARNING: ROWS OF DATA MATRIX ARE OBJECTS", "",
      " CONSTRUCTION OF MINIMUM SPANNING TREE BY PROGRAM TELIRAB"},
     {{1, 2}, {2, 3}},
     {1, 2, 3}, {1, 2, 3}, {0.0, kHalfRoot, 3 * kHalfRoot}, {0.0, kHalfRoot, 3 * kHalfRoot},
     {}},
    {"SemimatrixIsNeverTransposed",
     {{"in.dis", kPointsMatrix}},
     transposed(launch(0, 4, 0, "in.dis")),
     {stepLine(3, 3, 4, 11.662)},
     {},
     {},
     {{1, 2}, {1, 3}, {3, 4}},
     {}, {}, {}, {},
     {{"in.dis", lines(kPointsMatrix)}}},
    // The front-end writes labels flag 2: the steps and the coordinates carry the labels (cut to 8).
    {"LabelsFlagTwoLabelsStepsAndCoordinates",
     {{"data.dat", kPoints}, {"sites.lab", "4\r\nalpha\r\nbeta\r\ngammadelta\r\nomega\r\n"}},
     labelled(launch(2, 4, 35, "data.dat"), 2, "sites.lab"),
     {" LABELS FOR OBJECTS =           USED                          ",
      labelledStepLine(1, 1, "alpha", 2, "beta", 3.0), labelledStepLine(2, 1, "alpha", 3, "gammadel", 4.0),
      labelledStepLine(3, 3, "gammadel", 4, "omega", 11.661904), "   1 alpha      2      2     2.121      2.121",
      "   3 gammadel   3      3     4.950      4.950"},
     {"LABELS READ FROM FILE"},
     {},
     {{1, 2}, {1, 3}, {3, 4}},
     {}, {}, {}, {},
     {}},
    {"LabelsFlagOne",
     {{"data.dat", kPoints}, {"sites.lab", "4\r\na\r\nb\r\nc\r\nd\r\n"}},
     labelled(launch(2, 4, 35, "data.dat"), 1, "sites.lab"),
     {labelledStepLine(1, 1, "a", 2, "b", 3.0)},
     {},
     {},
     {},
     {}, {}, {}, {},
     {}},
    // A tree given by its edges: no steps, no matrix; each edge laid out at length 1.
    {"NegativeCodeLaysOutTheGivenTree",
     {{"given.tre", kGivenTree}},
     withSave(launch(0, 5, -1, "given.tre"), "never.dis"),
     {" DISSIMILARITY COEFFICIENT =                                  ", "  INPUT DATA READ FROM FILE " + padded("given.tre"),
      "  TREE DATA SAVED IN FILE " + padded("TelirabTree.mst"), " LONGEST SEQUENCE OF OBJECTS IN TREE", "",
      "   1   2   4   5"},
     {"STEP", "OUTPUT MATRIX"},
     {},
     {{1, 2}, {2, 3}, {2, 4}, {4, 5}},
     {1, 2, 2, 3, 4}, {2, 2, 1, 2, 2}, {1.0, 2.0, 2.0, 3.0, 4.0}, {5.0, 5.0, 4.0, 5.0, 5.0},
     {}},
    // Two objects: the longest path 1 2 on the diagonal, the second at d / sqrt(2) both ways.
    {"TwoObjects",
     {{"two.dis", "Two\r\n2\r\n0\r\n4 0\r\n"}},
     launch(0, 2, 0, "two.dis"),
     {stepLine(1, 1, 2, 4.0), "   1   2"},
     {},
     {},
     {{1, 2}},
     {1, 2}, {1, 2}, {0.0, 4 * kHalfRoot}, {0.0, 4 * kHalfRoot},
     {{"TelirabTree.mst",
       {"  Tree from " + padded("Two"), " 2", "      1      2", "      1      1       0.0000       0.0000",
        "      2      2       2.8284       2.8284"}}}},
    // Values from 1.0E30 up are pairs like any other.
    {"HugeValuesAreJoined",
     {{"far.dis", "Far\r\n3\r\n0\r\n1E30 0\r\n3E30 2E30 0\r\n"}},
     launch(0, 3, 0, "far.dis"),
     {},
     {},
     {},
     {{1, 2}, {2, 3}},
     {}, {}, {}, {},
     {}},
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }
// The word `struct` in the parameter also declares StopCase in this namespace, so the type can be
// named here before its definition below.
void PrintTo(const struct StopCase& c, std::ostream* os);

class TelirabRuns : public TelirabRun, public ::testing::WithParamInterface<RunCase> {};

TEST_P(TelirabRuns, ReportAndFiles) {
  const RunCase& c = GetParam();
  for (const auto& [name, text] : c.files) writeFile(dir / name, text);
  run(c.launch);
  // Ends the test on a failed run, since the checks below would read files that such a run may not
  // have written.
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_TRUE(exists("SUCCES.KV$"));
  const auto r = report();
  EXPECT_TRUE(inOrder(r, c.report)) << readFile(dir / telirabtest::kParameterFile);
  for (const std::string& text : c.absent) EXPECT_FALSE(contains(r, text)) << text;
  EXPECT_TRUE(inOrder(console, c.window)) << result.output;
  // Work files must be gone after a normal end. never.dis is the matrix name of the given-tree
  // case, which asks for saving but has no matrix to save.
  for (const char* scratch : {"NEWDATA.kv$", "gendis.tmp", "TMP.KV$", "never.dis"}) EXPECT_FALSE(exists(scratch)) << scratch;

  const telirabtest::TreeFile tree = telirabtest::readTreeFile(readFile(dir / "TelirabTree.mst"));
  // `ok` is set only when all n - 1 edges and n node rows were read and nothing follows them. The
  // test must end here otherwise, because tree.x and tree.y are indexed below.
  ASSERT_TRUE(tree.ok);
  // Transposition counts just for raw data, code above 0: launch(3, 2, 35) transposed has 3
  // objects, but launch(0, 4, 0) transposed still has 4.
  EXPECT_EQ(tree.n, c.launch.transpose == 1 && c.launch.code > 0 ? c.launch.rows : c.launch.columns);
  EXPECT_EQ(static_cast<int>(tree.edges.size()), tree.n - 1);
  if (!c.edges.empty()) {
    EXPECT_EQ(tree.edges, c.edges);
  }
  if (!c.gridX.empty()) {
    EXPECT_EQ(tree.gridX, c.gridX);
    EXPECT_EQ(tree.gridY, c.gridY);
  }
  for (std::size_t i = 0; i < c.x.size(); ++i) {
    EXPECT_NEAR(tree.x[i], c.x[i], 1e-4) << "object " << i + 1;
    EXPECT_NEAR(tree.y[i], c.y[i], 1e-4) << "object " << i + 1;
  }
  for (const auto& [name, expected] : c.results) EXPECT_EQ(file(name), expected) << name;
}

INSTANTIATE_TEST_SUITE_P(Cases, TelirabRuns, ::testing::ValuesIn(kRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct StopCase {
  const char* name;
  std::string input;  // the input file in.dat
  Launch launch;
  std::string window;   // a line of the window
  // True for a refused object count: the parameter file must still hold the launch text and no
  // tree file may exist. False for faults found once the report has begun.
  bool parametersKept;  // the run stopped before its report
};

// Records are counted from the title: it is record 1 and the object count record 2, so edge k
// stands in record k + 2 and edge 3 of the cycle in record 5. In UndefinedPair object 1 has the
// value 1 in all three rows, which leaves its pairs with objects 2 and 3 without a finite value.
// The transposed case has 3 columns but one data row, hence one object.
const StopCase kStopCases[] = {
    {"OneObject", "One\r\n1\r\n0\r\n", launch(0, 1, 0, "in.dat"),
     "number of objects 1: a classification needs at least two objects", true},
    {"OneObjectAfterTransposition", "One row\r\n1 3\r\n1 2 3\r\n", transposed(launch(1, 3, 35, "in.dat")),
     "number of objects 1: a classification needs at least two objects", true},
    {"CyclicEdgeFile", "Cycle\r\n4\r\n1 2\r\n2 3\r\n3 1\r\n", launch(0, 4, -1, "in.dat"),
     "in.dat, record 5: edge 3 (3 - 1) closes a cycle: the edges above it already join objects 3 and 1", false},
    {"EdgeToAnObjectOutside", "Outside\r\n3\r\n1 2\r\n2 4\r\n", launch(0, 3, -1, "in.dat"),
     "in.dat, record 4: edge 2 names object 4, not one of the 3 objects (1 to 3)", false},
    {"EdgeToItself", "Loop\r\n3\r\n1 2\r\n3 3\r\n", launch(0, 3, -1, "in.dat"),
     "in.dat, record 4: edge 2 joins object 3 to itself", false},
    {"ShortSemimatrix", "Short\r\n4\r\n0\r\n1 0\r\n2 3 0\r\n", launch(0, 4, 0, "in.dat"), "", false},
    {"UndefinedPair", "Constant\r\n3 3\r\n1 5 2\r\n1 6 4\r\n1 7 9\r\n", launch(3, 3, 21, "in.dat"),
     "the dissimilarity of objects 1 and 2 is NaN (2 pairs without a finite value): the objects cannot be classified",
     false},
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class TelirabStop : public TelirabRun, public ::testing::WithParamInterface<StopCase> {};

TEST_P(TelirabStop, EndsWithAMessageAndNoMarker) {
  const StopCase& c = GetParam();
  writeFile(dir / "in.dat", c.input);
  writeFile(dir / "SUCCES.KV$", "");  // from an earlier run
  run(c.launch);
  EXPECT_EQ(result.status, 1);
  // The marker written above must be gone, or the failed run would pass for a finished one.
  EXPECT_FALSE(exists("SUCCES.KV$"));
  if (c.window.empty()) {
    EXPECT_TRUE(contains(console, "in.dat, record")) << result.output;
  } else {
    EXPECT_TRUE(has(console, c.window)) << result.output;
  }
  EXPECT_EQ(console[console.size() - 2], " STOP ");
  EXPECT_EQ(readFile(dir / "in.dat"), c.input);
  if (c.parametersKept) {
    EXPECT_EQ(readFile(dir / telirabtest::kParameterFile), c.launch.text());
    EXPECT_FALSE(exists("TelirabTree.mst"));
  } else {
    EXPECT_TRUE(has(report(), " INPUT AND RUN PARAMETERS"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TelirabStop, ::testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// FOSKAM run as a program: task 0 on parameter files laid out as the non-hierarchical front-end
// writes them (semimatrix or raw data, every initial partition, searches, labels, transposition,
// the saved matrix), the consensus tasks on hand-written ones; the report, the partition file,
// the marker. Partitions and ratios worked by hand; a numpy check of the written partitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "partition_files.h"
#include "ratio_check_script.h"
#include "kvtest/compare.h"
#include "kvtest/engine_run.h"
#include "kvtest/errors.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/report_lines.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"

namespace {

namespace fs = std::filesystem;
using Clusters = std::vector<std::int32_t>;
using kvtest::Interpreter;

const std::string kProgram = KV_FOSKAM_PROGRAM;

// Objects 1 and 2 are twins: 4 apart, 1 from objects 3 and 4, 10 from 5 and 6.
const char* const kTwins =
    "Twins\r\n 6\r\n 0\r\n 4 0\r\n 1 1 0\r\n 1 1 2 0\r\n 10 10 10 10 0\r\n 10 10 10 10 2 0\r\n";
const char* const kZeros = "Identical\r\n 5\r\n0\r\n0 0\r\n0 0 0\r\n0 0 0 0\r\n0 0 0 0 0\r\n";
// Six points on a line, one variable: 0 1 10 11 20 21; and the same as rows.
const char* const kLine = "Six points\r\n         1         6\r\n 0 1 10 11 20 21\r\n";
const char* const kLineRows = "Six points\r\n 6 1\r\n0\r\n1\r\n10\r\n11\r\n20\r\n21\r\n";
const char* const kLabels = "6 labels\r\nAlpha\r\nBravo\r\nCharlie\r\nDelta\r\nEchoEchoEcho\r\nFoxtrot\r\n";
// Three partitions of 7 objects, identical, with the labels 7 and 12 in one of them.
const char* const kVectors = "1 1 2 2 3 3 1\r\n1 1 2 2 3 3 1\r\n1 1 2 2 3 3 1\r\n";
const char* const kLabelVectors = " 7 12  7 12  7 12\r\n 7  7 12 12  7 12\r\n";
// Object sequences: {6,5,4} {3,2,1}, and {1,2} {3,4,5,6} with a zero size ending it.
const char* const kSequences = "6 5 4 3 2 1\r\n3 3 0\r\n1 2 3 4 5 6\r\n2 4 0\r\n";

struct Launch {
  int detail = 0;
  int rows = 1;
  int cols = 6;
  int code = 0;
  int clusters = 2;
  int start = 4;
  int searches = 1;
  int standardization = 0;
  int matrix = 0;
  int labels = 0;
  int transpose = 0;
  const char* random = " 4.71100000000E-0001";
  std::string data = "twins.dis";
  std::string labelFile = "nothing";
  std::string startFile = "nothing";
  std::string matrixFile = "nothing";
  std::string partition = "best.par";
  // The consensus tasks (hand-written): task, partitions; record 2 of six integers.
  int task = 0;
  int partitions = 0;
};

// Sateluk's FOSKAM.kv$: " 0 " and I(4); I(10) I(10) I(5) I(10) I(5) I(10) I(5) I(3) I(3), a
// blank, E(23), a blank, I(3), E(20); five paths and no closing "0". The consensus tasks: task
// and flag, six integers, four paths.
std::string parameterFile(const Launch& l) {
  char line[200];
  if (l.task != 0) {
    std::snprintf(line, sizeof line, " %d %d\r\n %d %d %d %d %d %d\r\n", l.task, l.detail, l.cols, l.clusters,
                  l.partitions, l.start, l.searches, l.labels);
    return std::string(line) + l.data + "\r\n" + l.labelFile + "\r\n" + l.startFile + "\r\n" + l.partition + "\r\n";
  }
  std::snprintf(line, sizeof line, " 0 %4d\r\n%10d%10d%5d%10d%5d%10d%5d%3d%3d  2.00000000000000E+0000 %3d%s\r\n",
                l.detail, l.rows, l.cols, l.code, l.clusters, l.start, l.searches, l.standardization, l.matrix,
                l.labels, l.transpose, l.random);
  return std::string(line) + l.data + "\r\n" + l.labelFile + "\r\n" + l.startFile + "\r\n" + l.matrixFile + "\r\n" +
         l.partition + "\r\n";
}

struct Case {
  const char* name;
  Launch launch;
  Clusters partition;              // expected; empty for random starts (the best search's instead)
  std::vector<std::string> shown;  // report lines that must appear, in this order (their start)
  int searchHeadings;
  bool best;                       // " BEST RESULT "
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

Launch with(void (*adjust)(Launch&)) {
  Launch l;
  adjust(l);
  return l;
}

const Case kCases[] = {
    // The later twin moves first: (26/6)/(66/9), then (12/7)/(80/8). A start from a file runs
    // once whatever the number of searches.
    {"InputPartitionDetailed",
     with([](Launch& l) { l.start = 0; l.startFile = "start.par"; l.detail = 1; l.searches = 5; }),
     {2, 2, 2, 2, 1, 1},
     {" OPTION FOR INIT. PARTITION =      FROM AN INPUT PARTITION       ",
      " NUMBER OF SEARCHES (if used) =        5", "  INITIAL PARTITION READ FROM FILE start.par",
      " GROUP MEMBERSHIP VECTOR FOR INITIAL PARTITION", "    1  1  2  2  1    1",
      "  STEP   OBJECT FROM CLUSTER TO CLUSTER       RATIO", "    0                                    0.12468E+01",
      "    1      2            1          2     0.59091E+00", "    2      1            1          2     0.17143E+00",
      " GROUP MEMBERSHIP VECTOR FOR FINAL PARTITION", "    2  2  2  2  1    1", "     CLUSTER  1",
      "                  5   6", "     CLUSTER  2", "                  1   2   3   4"},
     0, false},
    // Euclidean distances computed from the raw data and saved; seeds 1, 6 and 2 (the first of the
    // objects whose sums tie), object 4 equally near seeds 6 and 2 joins the later; one move.
    {"RawDataFarthestPointsLabelsSavedMatrix",
     with([](Launch& l) {
       l.data = "line.dat"; l.code = 35; l.clusters = 3; l.matrix = 2; l.matrixFile = "line.dis"; l.labels = 2;
       l.labelFile = "points.lab"; l.detail = 1;
     }),
     {1, 1, 3, 3, 2, 2},
     {" NUMBER OF VARIABLES (IF USED) =       1", " COEFFICIENT (IF USED) =           EUCLIDEAN DISTANCE            ",
      " DIST. MATRIX (IF USED) =          SAVED                         ", "  LABELS READ FROM FILE points.lab",
      "  DIS. MATRIX SAVED IN FILE line.dis", "     SEED OBJECTS:", "        1   6   2", "    1  3  3  3  2    2",
      "    1   2 Bravo         3          1     0.75000E-01", "               Alpha     Bravo   ",
      "               Charlie   Delta   "},
     0, false},
    {"InputSeeds", with([](Launch& l) { l.start = 2; l.startFile = "seeds.psd"; l.searches = 3; }), {1, 1, 1, 1, 2, 2},
     {"  INITIAL PARTITION READ FROM FILE seeds.psd", "    1  1  1  1  2    2"}, 0, false},
    {"RandomThreeSearches", with([](Launch& l) { l.start = 1; l.searches = 3; l.clusters = 3; }), {},
     {"     SEARCH   1", "     INITIAL PARTITION GENERATED AT RANDOM", "     SEARCH   3", " BEST RESULT "}, 3, true},
    {"RandomSeedsRowsAreObjects",
     with([](Launch& l) {
       l.data = "rows.dat"; l.rows = 6; l.cols = 1; l.code = 35; l.transpose = 1; l.start = 3; l.searches = 2;
       l.clusters = 3; l.detail = 1;
     }),
     {}, {" NUMBER OF OBJECTS =                   6", "     SEED OBJECTS:", "     SEARCH   2", " BEST RESULT "}, 2, true},
    // Every ratio is 0/0: the first search is the best result and its partition is written.
    {"IdenticalObjectsFirstSearchKept",
     with([](Launch& l) { l.data = "zeros.dis"; l.cols = 5; l.start = 1; l.searches = 3; }), {},
     {" BEST RESULT ", " CRITERION VALUE =               NaN   IN SEARCH       1"}, 3, true},
    {"OneCluster", with([](Launch& l) { l.clusters = 1; l.start = 1; l.detail = 1; }), {1, 1, 1, 1, 1, 1},
     {"    0                                    0.00000E+00", "    1  1  1  1  1    1"}, 0, false},
    // p identical partitions, the same as start: ratio 0, no move.
    {"ConsensusIdenticalVectors",
     with([](Launch& l) {
       l.task = 1; l.cols = 7; l.clusters = 3; l.partitions = 3; l.start = 0; l.data = "vectors.txt";
       l.startFile = "vstart.par"; l.detail = 1;
     }),
     {1, 1, 2, 2, 3, 3, 1},
     {" 1 1 2 2 3 3 1", " NUMBER OF VARIABLES (IF USED) =       0",
      " COEFFICIENT (IF USED) =           DISTANCE MATRIX READ          ",
      " METHOD =                          CONSENSUS FROM G.MEMB.ARRAYS  ", " NUMBER OF PARTITIONS (if used) =      3",
      " STANDARDIZATION (if used) =       NOT USED                      ", " CONSTANT =                         0.000",
      " DIST. MATRIX (IF USED) =          NOT SAVED                     ",
      "    0                                    0.00000E+00", " GROUP MEMBERSHIP VECTOR FOR FINAL PARTITION"},
     0, false},
    // Labels 7 and 12 act as two groups; random starts from seed 1.
    {"ConsensusLabelsSevenAndTwelve",
     with([](Launch& l) { l.task = 1; l.partitions = 2; l.start = 1; l.searches = 2; l.data = "labels.txt"; }), {},
     {" METHOD =                          CONSENSUS FROM G.MEMB.ARRAYS  ", " BEST RESULT "}, 2, true},
    // A zero size ends a sequence's groups; the initial partition is a sequence and its sizes.
  // From {1,2} {3,4,5,6} at (3/7)/(14/8), object 3 joins cluster 1: (2/6)/(15/9).
    {"ConsensusSequences",
     with([](Launch& l) {
       l.task = 2; l.partitions = 2; l.start = 0; l.data = "sequences.txt"; l.startFile = "sstart.seq"; l.labels = 1;
       l.labelFile = "points.lab";
     }),
     {1, 1, 1, 2, 2, 2},
     {" METHOD =                          CONSENSUS FROM OBJ. SEQUENCES ", "  LABELS READ FROM FILE points.lab",
      "               Alpha     Bravo   "},
     0, false},
};

struct Outcome : kvtest::EngineOutcome {
  std::string partition;
  std::string matrix;
  bool scratchLeft = false;
};

void writeInputs(const kvtest::ScratchDir& dir) {
  kvtest::writeFile(dir / "twins.dis", kTwins);
  kvtest::writeFile(dir / "zeros.dis", kZeros);
  kvtest::writeFile(dir / "line.dat", kLine);
  kvtest::writeFile(dir / "rows.dat", kLineRows);
  kvtest::writeFile(dir / "points.lab", kLabels);
  kvtest::writeFile(dir / "start.par", " 6\r\n 1 1 2 2 1 1\r\n");
  kvtest::writeFile(dir / "seeds.psd", "2 seeds\r\n 1 5\r\n");
  kvtest::writeFile(dir / "vectors.txt", kVectors);
  kvtest::writeFile(dir / "vstart.par", "7\r\n1 1 2 2 3 3 1\r\n");
  kvtest::writeFile(dir / "labels.txt", kLabelVectors);
  kvtest::writeFile(dir / "sequences.txt", kSequences);
  kvtest::writeFile(dir / "sstart.seq", "1 2 3 4 5 6\r\n2 4\r\n");
}

Outcome runCase(const Launch& l) {
  kvtest::ScratchDir dir;
  writeInputs(dir);
  // The front-end writes "FOSKAM.kv$"; the engine opens "FOSKAM.KV$" whatever the letter case.
  Outcome o;
  kvtest::runEngine(o, kProgram, dir.path(), "FOSKAM.kv$", parameterFile(l));
  o.partition = kvtest::readFile(dir / l.partition);
  if (l.matrix == 2) o.matrix = kvtest::readFile(dir / l.matrixFile);
  o.scratchLeft = fs::exists(dir.path() / "NEWDATA.kv$") || fs::exists(dir.path() / "TMP.KV$");
  return o;
}

using kvtest::countOf;

using kvtest::membershipVectors;

class FoskamRun : public ::testing::TestWithParam<Case> {};

TEST_P(FoskamRun, ReportPartitionFileAndMarker) {
  const Case& c = GetParam();
  const Outcome o = runCase(c.launch);
  ASSERT_EQ(o.status, 0) << ::testing::PrintToString(o.console);
  EXPECT_TRUE(o.marker);
  EXPECT_FALSE(o.scratchLeft) << "a scratch file left behind";
  ASSERT_GE(o.console.size(), 4u);
  EXPECT_EQ(o.console[0], "***   KAL-VOR PROGRAM FOSKAM - ver. Jan. 00  ***");
  EXPECT_EQ(o.console[o.console.size() - 2], " STOP ");
  EXPECT_EQ(countOf(o.console, " WARNING: ROWS OF DATA MATRIX WILL BE CLASSIFIED"), c.launch.transpose);

  ASSERT_GT(o.report.size(), 20u);
  EXPECT_EQ(o.report[1], " ITERATIVE RELOCATION BY PROGRAM FOSKAM");
  EXPECT_EQ(countOf(o.report, "     SEARCH"), c.searchHeadings);
  EXPECT_EQ(countOf(o.report, " BEST RESULT "), c.best ? 1 : 0);
  EXPECT_EQ(countOf(o.report, "  STEP   OBJECT"), c.launch.detail == 1 ? std::max(c.searchHeadings, 1) : 0);
  auto at = o.report.begin();
  for (const std::string& s : c.shown) {
    at = std::find_if(at, o.report.end(), [&](const std::string& l) { return l.rfind(s, 0) == 0; });
    ASSERT_NE(at, o.report.end()) << "not in the report, or out of order: [" << s << "]";
  }

  // The partition file: n, two blanks and the title; then "(5I7)"; the best search's partition.
  const std::vector<std::string> file = kvtest::lines(o.partition);
  ASSERT_GE(file.size(), 2u);
  const std::int32_t n = c.launch.transpose == 1 ? c.launch.rows : c.launch.cols;
  const std::string count = " " + std::to_string(n) + "   ";
  EXPECT_EQ(file[0].substr(0, count.size()), count);
  EXPECT_EQ(file[0].size(), count.size() + 100);
  const Clusters written = kv::readMembershipArray(o.partition, n, c.launch.clusters).clusters;
  const std::vector<Clusters> searches = membershipVectors(o.report);
  ASSERT_EQ(searches.size(), static_cast<std::size_t>(std::max(c.searchHeadings, 1)));
  if (!c.partition.empty()) {
    EXPECT_EQ(written, c.partition);
  }
  if (c.best) {
    const auto result = std::find(o.report.begin(), o.report.end(), " BEST RESULT ");
    int search = 0;
    char value[32];
    ASSERT_EQ(std::sscanf(result[1].c_str(), " CRITERION VALUE =%31s IN SEARCH %d", value, &search), 2) << result[1];
    ASSERT_GE(search, 1);
    EXPECT_EQ(written, searches[static_cast<std::size_t>(search - 1)]);
  } else {
    EXPECT_EQ(written, searches[0]);
  }
  if (c.launch.matrix == 2) {
    const std::vector<std::string> m = kvtest::lines(o.matrix);
    ASSERT_GE(m.size(), 8u);
    EXPECT_EQ(m[0].size(), 113u);
    EXPECT_EQ(m[0].substr(0, 23), " Matrix from Six points");
    EXPECT_EQ(m[7], "    21.000    20.000    11.000    10.000     1.000     0.000");
  }

  // The window shows every report line in the same order.
  ASSERT_NO_FATAL_FAILURE(kvtest::expectShownInOrder(o.report, o.console, 0, true));
}

INSTANTIATE_TEST_SUITE_P(Launches, FoskamRun, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same random real gives the same searches.
TEST(FoskamRandom, SameRealSameRun) {
  Launch l;
  l.start = 3;
  l.searches = 4;
  l.clusters = 3;
  const Outcome a = runCase(l);
  const Outcome b = runCase(l);
  EXPECT_EQ(a.report, b.report);
  EXPECT_EQ(a.partition, b.partition);
}

// ---- the written partitions under numpy ----

// Thirty objects at real Euclidean distances: random, seeded and farthest-point starts; numpy
// recomputes the written partition's ratio and every single move from it, in one run.
TEST(FoskamAgainstNumpy, WrittenPartitionHasTheReportedRatioAndNoBetterSingleMove) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  kvtest::ScratchDir work("foskam-numpy");
  std::mt19937 random(3);
  std::normal_distribution<double> normal;
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i < 30; ++i) points.push_back({(i % 3) * 3.0 + normal(random), (i % 2) * 2.0 + normal(random)});
  std::string semimatrix = "Thirty points\r\n 30\r\n";
  char value[32];
  for (std::size_t i = 0; i < points.size(); ++i) {
    for (std::size_t j = 0; j <= i; ++j) {
      const double d = std::hypot(points[i].first - points[j].first, points[i].second - points[j].second);
      std::snprintf(value, sizeof value, " %.6f", d);
      semimatrix += value;
    }
    semimatrix += "\r\n";
  }
  struct Run {
    const char* name;
    int start, clusters, searches;
  };
  const Run runs[] = {{"random", 1, 4, 5}, {"seeds", 2, 3, 1}, {"randomseeds", 3, 5, 3}, {"farthest", 4, 4, 1}};
  std::vector<foskamtest::RatioCase> checks;
  std::vector<std::string> reported;
  for (const Run& run : runs) {
    kvtest::ScratchDir dir;
    kvtest::writeFile(dir / "thirty.dis", semimatrix);
    kvtest::writeFile(dir / "seeds.psd", "3\r\n 4 17 29\r\n");
    Launch l;
    l.cols = 30;
    l.data = "thirty.dis";
    l.start = run.start;
    l.clusters = run.clusters;
    l.searches = run.searches;
    l.detail = 1;
    if (run.start == 2) l.startFile = "seeds.psd";
    kvtest::writeFile(dir / "FOSKAM.kv$", parameterFile(l));
    ASSERT_EQ(kvtest::runProgram(kProgram, dir.path()).status, 0) << run.name;
    const std::vector<std::string> report = kvtest::lines(kvtest::readFile(dir / "FOSKAM.kv$"));
    // The ratio of the written partition: the best result, or the last line of the step table.
    std::string ratio;
    for (std::size_t i = 0; i < report.size(); ++i) {
      if (report[i] == " BEST RESULT ") ratio = report[i + 1].substr(18, 18);
      if (run.searches == 1 && report[i].rfind("  STEP   OBJECT", 0) == 0)
        for (std::size_t s = i + 2; s < report.size() && !report[s].empty(); ++s) ratio = report[s].substr(report[s].size() - 16);
    }
    ASSERT_FALSE(ratio.empty()) << run.name;
    reported.push_back(ratio);
    fs::copy_file(dir.path() / "thirty.dis", work.path() / (std::string(run.name) + ".dis"));
    fs::copy_file(dir.path() / "best.par", work.path() / (std::string(run.name) + ".m"));
    checks.push_back({run.name, run.clusters});
  }
  // The partition file's first line holds n and the title (two words): skip three items.
  for (auto& c : checks) {
    std::string text = kvtest::readFile((work.path() / (c.name + ".m")).string());
    text = text.substr(text.find('\n') + 1);
    kvtest::writeFile((work.path() / (c.name + ".m")).string(), text);
  }
  kvtest::runReference(Interpreter::Python, foskamtest::ratioCheckScript(checks, 0), work.path());
  for (std::size_t i = 0; i < checks.size(); ++i) {
    SCOPED_TRACE(checks[i].name);
    const std::vector<double> r = kvtest::readNumbers(work.path() / (checks[i].name + ".r"));
    ASSERT_EQ(r.size(), 2u);
    // The report prints 5 decimals (E16.5 of a step, F18.5 of the best result).
    const double printed = std::stod(reported[i]);
    const double unit = reported[i].find('E') != std::string::npos
                            ? 0.5e-5 * std::pow(10.0, std::stoi(reported[i].substr(reported[i].find('E') + 1)))
                            : 0.5e-5;
    EXPECT_NEAR(printed, r[0], unit * 1.001) << reported[i];
    EXPECT_GE(r[1], r[0] * (1 - 1e-6)) << "a single move lowers the ratio to " << r[1];
  }
}

}  // namespace

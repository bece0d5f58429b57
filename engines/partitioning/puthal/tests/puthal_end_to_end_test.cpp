// PUTHAL run as a program on parameter files laid out as the non-hierarchical front-end writes
// them: every start, searches, labels, transposition; the report, the partition file, the marker.
// Partitions and sums of squares worked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "kvtest/engine_run.h"
#include "kvtest/files.h"
#include "kvtest/report_lines.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "partition_files.h"

namespace {

namespace fs = std::filesystem;
using Clusters = std::vector<std::int32_t>;

const std::string kProgram = KV_PUTHAL_PROGRAM;

// Seven points in two variables (rows), objects as columns: {(0,0), (0,1), (1,0)}, {(10,10),
// (10,11), (11,10)} and (30,0).
const double kPoints[7][2] = {{0, 0}, {0, 1}, {1, 0}, {10, 10}, {10, 11}, {11, 10}, {30, 0}};
const char* const kData =
    "Seven points\r\n"
    "         2         7\r\n"
    "  0  0  1 10 10 11 30\r\n"
    "  0  1  0 10 11 10  0\r\n";
// The title line blank: skipped as one line, it shifts nothing.
const char* const kDataBlankTitle =
    "\r\n"
    "         2         7\r\n"
    "  0  0  1 10 10 11 30\r\n"
    "  0  1  0 10 11 10  0\r\n";
const char* const kRows = "Seven points\r\n 7 2\r\n0 0\r\n0 1\r\n1 0\r\n10 10\r\n10 11\r\n11 10\r\n30 0\r\n";
const char* const kLabels = "7 labels\r\nAlpha\r\nBravo\r\nCharlie\r\nDelta\r\nEchoEchoEcho\r\nFoxtrot\r\nGolf\r\n";
// A blank count line: skipped as one line, the labels stay with their objects.
const char* const kLabelsBlankCount = "\r\nAlpha\r\nBravo\r\nCharlie\r\nDelta\r\nEchoEchoEcho\r\nFoxtrot\r\nGolf\r\n";
const char* const kMembership = " 7\r\n      1      1      1      1      2\r\n      2      2\r\n";
const char* const kSequence = "1 2 3 4 5 6 7\r\n4 3\r\n";
const char* const kSeeds = "2 seeds\r\n 1 7\r\n";

struct Launch {
  std::int32_t rows = 2;
  std::int32_t cols = 7;
  std::int32_t clusters = 2;
  std::int32_t start = 4;
  std::int32_t kind = 1;
  std::int32_t searches = 1;
  std::int32_t labels = 0;
  std::int32_t transpose = 0;
  std::int32_t detail = 0;
  const char* random = " 4.71100000000E-0001";
  std::string data = "points.dat";
  std::string labelFile = "nothing";
  std::string startFile = "nothing";
  std::string partition = "best.par";
};

// Sateluk's record: I(10), I(10), I(5), I(5), the kind between blanks, I(10), I(3) x 3, E(20).
std::string parameterFile(const Launch& l) {
  char line[160];
  std::snprintf(line, sizeof line, "%10d%10d%5d%5d %d %10d%3d%3d%3d%s\r\n", l.rows, l.cols, l.clusters, l.start, l.kind,
                l.searches, l.labels, l.transpose, l.detail, l.random);
  return std::string(line) + l.data + "\r\n" + l.labelFile + "\r\n" + l.startFile + "\r\n" + l.partition + "\r\n0\r\n";
}

struct Case {
  const char* name;
  Launch launch;
  Clusters partition;            // expected; empty for random starts (the best run's instead)
  std::vector<std::string> shown;  // report lines that must appear, in this order
  int runs;                      // "RUN" headings
  int seedLists;
  bool best;                     // the "Best result" line
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

Launch with(void (*adjust)(Launch&)) {
  Launch l;
  adjust(l);
  return l;
}

// Farthest points: the pair (2, 7) at 901, then object 5 (sum of d2^0.15 4.770 against 4.726 and
// 4.721); the nearest seeds give the optimum at once, SSQ 4/3 + 4/3. From {1,2,3,4 | 5,6,7}
// (SSQ 141.5 + 328): (10, 10) changes sides, 43.5 - 4/3 * 105.125, leaving the local optimum
// {1,2,3 | 4,5,6,7} at 372.83. Seeds 1 and 7: {1..6 | 7} at once, SSQ 302.67.
const Clusters kFarthest{1, 1, 1, 3, 3, 3, 2};
const Clusters kOneMove{1, 1, 1, 2, 2, 2, 2};
const Clusters kSeeded{1, 1, 1, 1, 1, 1, 2};

const Case kCases[] = {
    {"FarthestPointsDetailed", with([](Launch& l) { l.clusters = 3; l.detail = 1; }), kFarthest,
     {"     SEED OBJECTS:", "        2   7   5", "     INITIAL PARTITION", "     CLUSTER  3",
      "                  4   5   6", "  STEP   OBJECT FROM CLUSTER TO CLUSTER       SSQ",
      "    0                                    0.26667E+01", " GROUP MEMBERSHIP VECTOR FOR FINAL PARTITION",
      "    1  1  1  3  3    3  2", "     FINAL CLUSTERS:", "     CLUSTER  2", "                  7"},
     0, 1, false},
    {"MembershipFileDetailedWithLabels",
     with([](Launch& l) {
       l.start = 0; l.startFile = "start.par"; l.detail = 1; l.labels = 2; l.labelFile = "blank.lab";
     }),
     kOneMove,
     {"    0                                    0.46950E+03",
      "    1   4 Delta         1          2     0.37283E+03", "    1  1  1  2  2    2  2",
      "               Alpha     Bravo     Charlie ", "               Delta     EchoEcho  Foxtrot   Golf    "},
     0, 0, false},
    // A start from a file runs once whatever the number of searches, and shows no best result.
    {"ObjectSequencesRunOnce", with([](Launch& l) { l.start = 0; l.kind = 2; l.startFile = "seq.par"; l.searches = 5; }),
     kOneMove, {" GROUP MEMBERSHIP VECTOR FOR FINAL PARTITION", "    1  1  1  2  2    2  2"}, 0, 0, false},
    {"InputSeedsBlankTitle",
     with([](Launch& l) { l.start = 2; l.startFile = "seeds.psd"; l.data = "blank.dat"; l.searches = 3; }), kSeeded,
     {"     SEED OBJECTS:", "        1   7", "    1  1  1  1  1    1  2"}, 0, 1, false},
    {"RowsAreObjectsWithLabels",
     with([](Launch& l) {
       l.rows = 7; l.cols = 2; l.transpose = 1; l.data = "rows.dat"; l.clusters = 3; l.labels = 1;
       l.labelFile = "points.lab"; l.detail = 1;
     }),
     kFarthest, {"        2   7   5", "               Golf    "}, 0, 1, false},
    // Random starts: one search shows its heading and no best result.
    {"RandomOneSearch", with([](Launch& l) { l.start = 1; }), {}, {"      RUN    1",
     "     INITIAL PARTITION GENERATED AT RANDOM"}, 1, 0, false},
    {"RandomFiveSearches", with([](Launch& l) { l.start = 1; l.searches = 5; l.clusters = 3; }), {},
     {"      RUN    5"}, 5, 0, true},
    {"RandomSeedsThreeSearches", with([](Launch& l) { l.start = 3; l.searches = 3; l.clusters = 3; l.detail = 1; }),
     {}, {"      RUN    3"}, 3, 3, true},
    // 0.0005 gives the seed 0, a fixed point of the generator: the run starts from 1 instead.
    {"RandomRealBelowOneThousandth",
     with([](Launch& l) { l.start = 1; l.searches = 2; l.random = " 5.00000000000E-0004"; }), {}, {}, 2, 0, true},
};

struct Outcome : kvtest::EngineOutcome {
  std::string partition;
  bool scratchLeft = false;
};

Outcome runCase(const Launch& l) {
  kvtest::ScratchDir dir;
  kvtest::writeFile(dir / "points.dat", kData);
  kvtest::writeFile(dir / "blank.dat", kDataBlankTitle);
  kvtest::writeFile(dir / "rows.dat", kRows);
  kvtest::writeFile(dir / "points.lab", kLabels);
  kvtest::writeFile(dir / "blank.lab", kLabelsBlankCount);
  kvtest::writeFile(dir / "start.par", kMembership);
  kvtest::writeFile(dir / "seq.par", kSequence);
  kvtest::writeFile(dir / "seeds.psd", kSeeds);
  // The front-end writes "PUTHAL.kv$"; the engine opens "puthal.KV$" whatever the letter case.
  Outcome o;
  kvtest::runEngine(o, kProgram, dir.path(), "PUTHAL.kv$", parameterFile(l));
  o.partition = kvtest::readFile(dir / l.partition);
  o.scratchLeft = fs::exists(dir.path() / "NEWDATA.kv$");
  return o;
}

using kvtest::countOf;

// The sum of squares of a partition of the seven points, in double.
double sumOfSquares(const Clusters& m) {
  double total = 0.0;
  for (std::int32_t c = 1; c <= *std::max_element(m.begin(), m.end()); ++c) {
    double s[2] = {0, 0};
    int size = 0;
    for (std::size_t j = 0; j < m.size(); ++j)
      if (m[j] == c) s[0] += kPoints[j][0], s[1] += kPoints[j][1], ++size;
    for (std::size_t j = 0; j < m.size(); ++j)
      if (m[j] == c)
        total += std::pow(kPoints[j][0] - s[0] / size, 2) + std::pow(kPoints[j][1] - s[1] / size, 2);
  }
  return total;
}

using kvtest::membershipVectors;

class PuthalRun : public ::testing::TestWithParam<Case> {};

TEST_P(PuthalRun, ReportPartitionFileAndMarker) {
  const Case& c = GetParam();
  const Outcome o = runCase(c.launch);
  ASSERT_EQ(o.status, 0) << ::testing::PrintToString(o.console);
  EXPECT_TRUE(o.marker);
  EXPECT_FALSE(o.scratchLeft) << "NEWDATA.kv$ left behind";
  ASSERT_GE(o.console.size(), 4u);
  EXPECT_EQ(o.console[0], "   *   KAL-VOR PROGRAM PUTHAL - ver.Jan. 2001  *");
  EXPECT_EQ(o.console[1], "   *            K-MEANS CLUSTERING             *");
  EXPECT_EQ(o.console[o.console.size() - 2], " STOP ");
  EXPECT_EQ(countOf(o.console, " WARNING: ROWS OF DATA MATRIX WILL BE CLASSIFIED"), c.launch.transpose);

  // The head.
  ASSERT_GT(o.report.size(), 20u);
  EXPECT_EQ(o.report[1], " ITERATIVE RELOCATION BY PROGRAM PUTHAL");
  EXPECT_EQ(o.report[6], " INPUT AND RUN PARAMETERS");
  char line[128];
  std::snprintf(line, sizeof line, " NUMBER OF CLUSTERS =       %6d", c.launch.clusters);
  EXPECT_EQ(o.report[9], line);
  std::snprintf(line, sizeof line, " NUMBER OF SEARCHES =       %6d", c.launch.searches);
  EXPECT_EQ(o.report[12], line);
  EXPECT_EQ(countOf(o.report, "  INPUT PART. OR SEEDS READ FROM FILE "), c.launch.start == 0 || c.launch.start == 2);
  EXPECT_EQ(countOf(o.report, "  LABELS READ FROM FILE "), c.launch.labels != 0);

  EXPECT_EQ(countOf(o.report, "      RUN "), c.runs);
  EXPECT_EQ(countOf(o.report, "     SEED OBJECTS:"), c.seedLists);
  EXPECT_EQ(countOf(o.report, "  STEP   OBJECT FROM CLUSTER TO CLUSTER"), c.launch.detail == 1 ? std::max(c.runs, 1) : 0);
  EXPECT_EQ(countOf(o.report, "  Best result ="), c.best ? 1 : 0);
  auto at = o.report.begin();
  for (const std::string& s : c.shown) {
    at = std::find(at, o.report.end(), s);
    ASSERT_NE(at, o.report.end()) << "not in the report, or out of order: [" << s << "]";
  }

  // The partition file: n alone, then "(5I7)"; the partition of the best run.
  const std::vector<std::string> file = kvtest::lines(o.partition);
  ASSERT_GE(file.size(), 3u);
  EXPECT_EQ(file[0], " 7");
  EXPECT_EQ(file[1].size(), 35u);
  const Clusters written = kv::readMembershipArray(o.partition, 7, c.launch.clusters).clusters;
  const std::vector<Clusters> runs = membershipVectors(o.report);
  ASSERT_EQ(runs.size(), static_cast<std::size_t>(std::max(c.runs, 1)));
  if (!c.partition.empty()) {
    EXPECT_EQ(written, c.partition);
    EXPECT_EQ(runs[0], c.partition);
  }
  // The best run is the first with the lowest sum of squares, and the file holds its partition.
  std::size_t best = 0;
  for (std::size_t r = 1; r < runs.size(); ++r)
    if (sumOfSquares(runs[r]) < sumOfSquares(runs[best]) - 1e-9) best = r;
  EXPECT_EQ(written, runs[best]);
  if (c.best) {
    const auto result = std::find_if(o.report.begin(), o.report.end(),
                                     [](const std::string& l) { return l.rfind("  Best result =", 0) == 0; });
    ASSERT_NE(result, o.report.end());
    double value = 0.0;
    int run = 0;
    ASSERT_EQ(std::sscanf(result->c_str(), "  Best result =%lf in iteration %d", &value, &run), 2) << *result;
    EXPECT_EQ(run, static_cast<int>(best + 1));
    EXPECT_NEAR(value, sumOfSquares(runs[best]), 1e-6 * value);
    EXPECT_EQ(result[-2], "-----");
  }

  // The window shows every report line in the same order (the seed list's empty lines are the
  // report's alone).
  ASSERT_NO_FATAL_FAILURE(kvtest::expectShownInOrder(o.report, o.console, 0, true));
}

INSTANTIATE_TEST_SUITE_P(Launches, PuthalRun, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same random real gives the same searches; another gives others.
TEST(PuthalRandom, SameRealSameRun) {
  Launch l;
  l.start = 3;
  l.searches = 4;
  l.clusters = 3;
  const Outcome a = runCase(l);
  const Outcome b = runCase(l);
  EXPECT_EQ(a.report, b.report);
  EXPECT_EQ(a.partition, b.partition);
}

}  // namespace

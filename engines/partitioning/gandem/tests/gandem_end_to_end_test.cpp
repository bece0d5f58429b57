// GANDEM run as a program on parameter files laid out as the non-hierarchical front-end writes
// them: the report, the multi-block partition file, the marker; partitions worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "kvtest/engine_run.h"
#include "kvtest/files.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "partition_files.h"

namespace {

namespace fs = std::filesystem;
using Clusters = std::vector<std::int32_t>;

const std::string kProgram = KV_GANDEM_PROGRAM;

// Seven points in two variables (rows), objects as columns: a group near the origin, a group near
// (10, 10) and one far point. Worked by hand: the centroid of all is (62/7, 32/7); the point
// (30, 0), object 7, is farthest (467.92) and seeds cluster 2, leaving objects 1-6 in cluster 1
// with centroid (16/3, 16/3); from it object 1 at the origin is farthest (56.889) and seeds
// cluster 3, which takes objects 2 and 3 along.
const char* const kPoints =
    "Seven points\r\n"
    "         2         7\r\n"
    "  0  0  1 10 10 11 30\r\n"
    "  0  1  0 10 11 10  0\r\n";
// The same data with the points as rows.
const char* const kPointsAsRows =
    "Seven points\r\n"
    " 7 2\r\n"
    "0 0\r\n0 1\r\n1 0\r\n10 10\r\n10 11\r\n11 10\r\n30 0\r\n";
const char* const kLabels = "7 labels\r\nAlpha\r\nBravo\r\nCharlie\r\nDelta\r\nEchoEchoEcho\r\nFoxtrot\r\nGolf\r\n";
// Two distinct points, each twice: after two clusters no object lies apart from its centroid.
const char* const kTwoPoints = "Two points twice\r\n 1 4\r\n 1 5 1 5\r\n";

const Clusters kTwo{1, 1, 1, 1, 1, 1, 2};
const Clusters kThree{3, 3, 3, 1, 1, 1, 2};

struct Launch {
  std::int32_t rows = 2;
  std::int32_t cols = 7;
  std::int32_t maximum = 3;
  std::int32_t labels = 0;
  std::int32_t transpose = 0;
  std::int32_t detail = 0;
  std::string data = "points.dat";
  std::string labelFile = "nothing";
  std::string partition = "series.par";
};

// Sateluk's record: widths 10, 10, 6, 3, 3, 3; then the three names and a closing 0.
std::string parameterFile(const Launch& l) {
  char line[128];
  std::snprintf(line, sizeof line, "%10d%10d%6d%3d%3d%3d\r\n", l.rows, l.cols, l.maximum, l.labels, l.transpose,
                l.detail);
  return std::string(line) + l.data + "\r\n" + l.labelFile + "\r\n" + l.partition + "\r\n0\r\n";
}

struct Case {
  const char* name;
  Launch launch;
  std::vector<Clusters> blocks;     // the partition file, block by block
  bool firstStepShown;              // the step block of the first seed
  bool firstStepLabelled;
  bool seriesEndsEarly;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

Launch with(void (*adjust)(Launch&)) {
  Launch l;
  adjust(l);
  return l;
}

const Case kCases[] = {
    {"NoDetail", Launch{}, {kTwo, kThree}, false, false, false},
    {"DetailShowsTheFirstSeed", with([](Launch& l) { l.detail = 1; }), {kTwo, kThree}, true, false, false},
    {"DetailWithLabels", with([](Launch& l) { l.detail = 1; l.labels = 2; l.labelFile = "points.lab"; }),
     {kTwo, kThree}, true, true, false},
    {"RowsAreObjectsWithLabels",
     with([](Launch& l) {
       l.rows = 7; l.cols = 2; l.transpose = 1; l.data = "rows.dat"; l.labels = 1; l.labelFile = "points.lab";
     }),
     {kTwo, kThree}, false, false, false},
    // Two clusters are always made, whatever the maximum.
    {"MaximumOne", with([](Launch& l) { l.maximum = 1; }), {kTwo}, false, false, false},
    {"MaximumTwo", with([](Launch& l) { l.maximum = 2; l.detail = 1; }), {kTwo}, true, false, false},
    // More clusters asked for than there are distinct objects: the series ends normally.
    {"SeriesEndsWhenNoObjectLiesApart",
     with([](Launch& l) { l.rows = 1; l.cols = 4; l.maximum = 5; l.data = "two.dat"; }),
     {Clusters{2, 1, 2, 1}}, false, false, true},
};

struct Outcome : kvtest::EngineOutcome {
  std::string partitions;
  bool scratchLeft = false;
};

Outcome runCase(const Launch& l) {
  kvtest::ScratchDir dir;
  kvtest::writeFile(dir / "points.dat", kPoints);
  kvtest::writeFile(dir / "rows.dat", kPointsAsRows);
  kvtest::writeFile(dir / "points.lab", kLabels);
  kvtest::writeFile(dir / "two.dat", kTwoPoints);
  // The front-end writes "GANDEM.kv$"; the engine opens "gandem.KV$" whatever the letter case.
  Outcome o;
  kvtest::runEngine(o, kProgram, dir.path(), "GANDEM.kv$", parameterFile(l));
  o.partitions = kvtest::readFile(dir / l.partition);
  o.scratchLeft = fs::exists(dir.path() / "NEWDATA.kv$");
  return o;
}

bool has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class GandemRun : public ::testing::TestWithParam<Case> {};

TEST_P(GandemRun, WritesEveryBlockAndMarksSuccess) {
  const Case& c = GetParam();
  const Outcome o = runCase(c.launch);
  EXPECT_EQ(o.status, 0);
  EXPECT_TRUE(o.marker);
  EXPECT_FALSE(o.scratchLeft) << "NEWDATA.kv$ left behind";
  ASSERT_GE(o.console.size(), 4u);
  EXPECT_EQ(o.console[0], "   *    KAL-VOR PROGRAM GANDEM - ver. JAN 00   *");
  EXPECT_EQ(o.console[1], "   *          MULTIPLE PARTITIONING            *");
  EXPECT_EQ(o.console[o.console.size() - 2], " STOP ");
  EXPECT_EQ(has(o.console, " WARNING: ROWS OF DATA MATRIX WILL BE CLASSIFIED"), c.launch.transpose == 1);

  // One block per number of clusters, each beginning with the number of objects in ten columns,
  // the cluster numbers five a line in ten columns.
  const std::vector<std::string> file = kvtest::lines(o.partitions);
  std::size_t at = 0;
  for (const Clusters& block : c.blocks) {
    ASSERT_LT(at, file.size());
    char count[16];
    std::snprintf(count, sizeof count, "%10zu", block.size());
    EXPECT_EQ(file[at++], count);
    std::string numbers;
    for (std::size_t j = 0; j < block.size(); ++j) {
      char field[16];
      std::snprintf(field, sizeof field, "%10d", block[j]);
      numbers += field;
      if (j % 5 == 4 || j + 1 == block.size()) {
        ASSERT_LT(at, file.size());
        EXPECT_EQ(file[at++], numbers);
        numbers.clear();
      }
    }
  }
  EXPECT_EQ(at, file.size());
  // Every reader takes the first block: the partition into two clusters.
  const std::int32_t n = static_cast<std::int32_t>(c.blocks[0].size());
  EXPECT_EQ(kv::readMembershipArray(o.partitions, n, 2).clusters, c.blocks[0]);

  // The report: head, step blocks, one final partition block per K.
  ASSERT_GT(o.report.size(), 10u);
  EXPECT_EQ(o.report[1], " MULTIPLE PARTITIONING BY PRG. GANDEM");
  EXPECT_EQ(o.report[6], " INPUT AND RUN PARAMETERS");
  char line[64];
  std::snprintf(line, sizeof line, " NO. OF OBJECTS =        %6d", n);
  EXPECT_EQ(o.report[8], line);
  std::snprintf(line, sizeof line, " MAX # OF CLUSTERS =     %6d", c.launch.maximum);
  EXPECT_EQ(o.report[9], line);
  EXPECT_EQ(o.report[10], std::string(" LABELS FOR OBJECTS =    ") + std::string(20, ' ') +
                              (c.launch.labels != 0 ? "USED                          " : "NOT USED                      "));
  EXPECT_EQ(has(o.report, " STEP    1"), c.firstStepShown);
  if (c.firstStepShown && n == 7) {
    EXPECT_TRUE(has(o.report, c.firstStepLabelled ? " SEED OBJECT IS    7 Golf    " : " SEED OBJECT IS    7"));
    EXPECT_TRUE(has(o.report, " DISTANCE FROM CENTROID=    0.46792E+03"));
  }
  // Later seeds are always shown, without a label.
  const bool secondStep = c.blocks.size() >= 2;
  EXPECT_EQ(has(o.report, " STEP    2"), secondStep);
  if (secondStep) {
    EXPECT_TRUE(has(o.report, " SEED OBJECT IS    1"));
    EXPECT_TRUE(has(o.report, " DISTANCE FROM CENTROID=    0.56889E+02"));
  }
  for (std::size_t k = 2; k < c.blocks.size() + 2; ++k) {
    std::snprintf(line, sizeof line, " FINAL PARTITION FOR%3zu CLUSTERS", k);
    EXPECT_TRUE(has(o.report, line)) << line;
  }
  std::snprintf(line, sizeof line, " FINAL PARTITION FOR%3zu CLUSTERS", c.blocks.size() + 2);
  EXPECT_FALSE(has(o.report, line));
  EXPECT_EQ(has(o.report, " NO OBJECT LIES APART FROM THE CENTROID OF ITS CLUSTER:"), c.seriesEndsEarly);
  // The window shows every report line in the same order.
  ASSERT_NO_FATAL_FAILURE(kvtest::expectShownInOrder(o.report, o.console));
}

INSTANTIATE_TEST_SUITE_P(Launches, GandemRun, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The members of each cluster in object order: numbers twenty a line, or labels five a line.
TEST(GandemReport, ClustersListTheirMembers) {
  Launch numbers;
  numbers.maximum = 2;
  const Outcome plain = runCase(numbers);
  const auto two = std::find(plain.report.begin(), plain.report.end(), " FINAL PARTITION FOR  2 CLUSTERS");
  ASSERT_NE(two, plain.report.end());
  EXPECT_EQ(std::vector<std::string>(two, two + 9 <= plain.report.end() ? two + 9 : plain.report.end()),
            (std::vector<std::string>{" FINAL PARTITION FOR  2 CLUSTERS", "", " CLUSTER   1", "",
                                      "   1   2   3   4   5   6", "", " CLUSTER   2", "", "   7"}));

  Launch labelled = numbers;
  labelled.labels = 2;
  labelled.labelFile = "points.lab";
  const Outcome named = runCase(labelled);
  const auto at = std::find(named.report.begin(), named.report.end(), " FINAL PARTITION FOR  2 CLUSTERS");
  ASSERT_NE(at, named.report.end());
  ASSERT_LT(at + 5, named.report.end());
  EXPECT_EQ(at[4], "   Alpha      Bravo      Charlie    Delta      EchoEcho");
  EXPECT_EQ(at[5], "   Foxtrot ");
}

}  // namespace

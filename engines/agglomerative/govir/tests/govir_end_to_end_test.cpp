// GOVIR as a program on parameter files as the hierarchical front-end writes them: the report,
// the result files, hand-worked levels and correlations, tie treatments, and the runs that stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "govir_launch.h"
#include "kvtest/engine_run.h"
#include "kvtest/files.h"
#include "kvtest/front_end_fields.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"

namespace {

using govirtest::Launch;
using kvtest::lines;
using kvtest::readFile;
using kvtest::writeFile;
namespace fs = std::filesystem;

// Three objects on a line at 0, 1 and 3 (one variable): d(1,2) = 1, d(1,3) = 3, d(2,3) = 2.
const std::string kLine = "Three on a line\r\n1 3\r\n0 1 3\r\n";
const std::string kLineMatrix = "Three on a line\r\n3\r\n0\r\n1 0\r\n3 2 0\r\n";
// A chain: d(1,2) = d(2,3) = 1 below d(1,3) = 3.
const std::string kChain = "Chain\r\n3\r\n0\r\n1 0\r\n3 1 0\r\n";
// Four points in the plane: (0,0), (3,0), (0,4), (10,10).
const std::string kPoints = "Four points\r\n2 4\r\n0 3 0 10\r\n0 0 4 10\r\n";

class GovirRun : public kvtest::EngineRunTest {
 protected:
  GovirRun() : EngineRunTest(KV_GOVIR_PROGRAM, govirtest::kParameterFile) {}

  void run(const Launch& l) { runOn(l.text()); }
  // The levels of the dendrogram file.
  std::vector<double> levels(const std::string& name) const { return kvtest::dendrogramLevels(file(name)); }
};

TEST_F(GovirRun, ReportAsTheFrontEndReadsIt) {
  writeFile(dir / "data.dat", kPoints);
  Launch l;
  l.beta = -0.25;
  run(l);
  expectSuccess();
  const auto r = report();
  const std::vector<std::string> head = {
      "*** KAL-VOR PROGRAM GOVIR - ver. JAN. 00 ***",
      "***        HIERARCHICAL CLUSTERING       ***",
      "***       BY DISTANCE  OPTIMIZATION      ***",
      "",
      "",
      "",
      "",
      " Four points" + std::string(49, ' '),
      "",
      "",
      " INPUT OPTIONS",
      "",
      " NUMBER OF VARIABLES (ROWS)=          2",
      " NUMBER OF OBJECTS (COLS)=            4",
      " OPTION FOR TREATING TIES =     ARBITRARY                     ",
      " SORTING STRATEGY =             AVERAGE LINK (upgma)          ",
      " DISSIMILARITY COEFFICIENT =    EUCLIDEAN DISTANCE            ",
      " SEQUENCE OF OBJECTS IN DENDROGRAM = NOT SAVED                     ",
      " DATA STANDARDIZATION =         NOT USED                      ",
      " DISTANCES OR DISSIMILARITIES = NOT SAVED                     ",
      " CONSTANT FOR TRANSFORMATION =    2.000",
      " BETA IN FLEXIBLE SORTING =      -0.250",
      " LABELS FOR OBJECTS =           NOT USED                      ",
      "",
      "  DENDROGRAM MERGE MATRIX IN FILE " + padded("Dendrogram.den"),
      "",
      "  INPUT RAW DATA READ FROM FILE " + padded("data.dat"),
  };
  ASSERT_NO_FATAL_FAILURE(kvtest::expectBeginsWith(r, head));
  EXPECT_TRUE(has(r, "                          CLUSTERING RESULTS "));
  EXPECT_TRUE(contains(r, "(CYCLE   1)"));
  EXPECT_TRUE(contains(r, " COPHENETIC CORRELATION ="));
  EXPECT_FALSE(contains(r, "DENDROGRAM OF OBJECTS"));  // the text dendrogram is in the window only
  EXPECT_TRUE(has(console, "   DENDROGRAM OF OBJECTS"));
  EXPECT_EQ(console[console.size() - 2], " STOP ");
  // UPGMA of the four points: (1,2) at 3, 3 at (4+5)/2 = 4.5, then 4 at the mean of its three.
  const std::vector<double> v = levels("Dendrogram.den");
  ASSERT_EQ(v.size(), 3u);
  EXPECT_NEAR(v[0], 3.0, 1e-6);
  EXPECT_NEAR(v[1], 4.5, 1e-6);
  EXPECT_NEAR(v[2], (14.142136 + 12.206556 + 11.661904) / 3.0, 1e-5);
}

// Single and complete link on d(1,2) = 1, d(1,3) = 3, d(2,3) = 2: the levels (1, 2) and (1, 3)
// correlate with the inputs (1, 3, 2) at sqrt(3)/2 both.
TEST_F(GovirRun, CopheneticCorrelationOfBothThreeObjectExamples) {
  writeFile(dir / "line.dis", kLineMatrix);
  for (const int strategy : {1, 2}) {
    Launch l;
    l.code = 0;
    l.rows = 0;
    l.columns = 3;
    l.data = "line.dis";
    l.strategy = strategy;
    run(l);
    expectSuccess();
    EXPECT_TRUE(has(report(), " COPHENETIC CORRELATION =    0.8660")) << strategy;
  }
}

// Centroid on distances 1, 3, 2 (points 0, 1, 3): (1,2) at 1, then 3 at the distance 2.5 of the
// centroid 0.5; the agglomeration squares the values, the report and files keep distance units.
TEST_F(GovirRun, CentroidOnEuclideanDistancesReportsDistancesAndSavesThemUnsquared) {
  writeFile(dir / "data.dat", kLine);
  Launch l;
  l.rows = 1;
  l.columns = 3;
  l.strategy = 4;
  l.save = 2;
  l.matrix = "line.dis";
  run(l);
  expectSuccess();
  const std::vector<double> v = levels("Dendrogram.den");
  ASSERT_EQ(v.size(), 2u);
  EXPECT_NEAR(v[0], 1.0, 1e-6);
  EXPECT_NEAR(v[1], 2.5, 1e-6);
  EXPECT_EQ(file("line.dis"), (std::vector<std::string>{" Matrix from " + padded("Three on a line"), " 3", "     0.000",
                                                         "     1.000     0.000", "     3.000     2.000     0.000"}));
  EXPECT_TRUE(has(report(), "  DISS. SEMIMATRIX SAVED IN FILE " + padded("line.dis")));
  // The same distances read from a semimatrix file are squared alike.
  writeFile(dir / "read.dis", kLineMatrix);
  l.code = 0;
  l.data = "read.dis";
  l.save = 0;
  run(l);
  expectSuccess();
  EXPECT_EQ(levels("Dendrogram.den"), v);
}

// Jaccard is not squared: centroid works on d(1,2) = 1/3, d(1,3) = 1, d(2,3) = 3/4 and reports
// roots: sqrt(1/3), then sqrt(1/2 + 3/8 - 1/12).
TEST_F(GovirRun, CentroidOnJaccardReportsRootsOfTheValuesUsed) {
  writeFile(dir / "data.dat", "Presences\r\n4 3\r\n1 1 0\r\n1 1 0\r\n0 1 1\r\n0 0 1\r\n");
  Launch l;
  l.rows = 4;
  l.columns = 3;
  l.strategy = 4;
  l.code = 4;
  run(l);
  expectSuccess();
  const std::vector<double> v = levels("Dendrogram.den");
  ASSERT_EQ(v.size(), 2u);
  EXPECT_NEAR(v[0], std::sqrt(1.0 / 3.0), 1e-6);
  EXPECT_NEAR(v[1], std::sqrt(0.5 + 0.375 - 1.0 / 12.0), 1e-6);
  EXPECT_TRUE(has(report(), " DISSIMILARITY COEFFICIENT =    JACCARD                       "));
}

TEST_F(GovirRun, FrontEndCodeFiftyComputesTheGeneralizedDistance) {
  writeFile(dir / "data.dat", "Five objects\r\n2 5\r\n1 2 4 7 3\r\n2 1 5 3 8\r\n");
  Launch l;
  l.columns = 5;
  l.code = 50;
  run(l);
  expectSuccess();
  EXPECT_TRUE(has(report(), " DISSIMILARITY COEFFICIENT =    GENERALIZED DISTANCE          "));
  EXPECT_FALSE(exists("gendis.tmp"));
  EXPECT_EQ(levels("Dendrogram.den").size(), 4u);
}

// The chain under complete link: arbitrary ties fuse (1,2) alone; single-link resolution fuses the
// group under a type D heading at the level the last update gave (3); suboptimal fusion lists the
// chain and fuses the next larger value, (1,3) at 3, first, then 2 at max(1, 1).
struct TieCase {
  const char* name;
  int ties;
  std::vector<std::string> lines;  // report lines, in order
  std::vector<double> levels;
};

const TieCase kTieCases[] = {
    {"Arbitrary", 0, {"                            (CYCLE   1)"}, {1.0, 3.0}},
    {"SingleLinkResolution", 1,
     {"              TYPE D TIES ENCOUNTERED-SINGLE LINKAGE RESOLUTION FOLLOWS",
      "      1          1 AND    2           1 AND   1",
      "      2          2 AND    3           2 AND   1",
      "              HIERARCHIC LEVEL =                            0.30000000E+01"},
     {3.0, 3.0}},
    {"SuboptimalFusion", 2,
     {"              TYPE C OR D TIES ENCOUNTERED - FUSION OF THE FOLLOWING PAIRS IGNORED",
      "              SUBOPTIMAL FUSION FOLLOWS"},
     {3.0, 1.0}},
};

class GovirTies : public GovirRun, public ::testing::WithParamInterface<TieCase> {};

TEST_P(GovirTies, ChainOfEqualValues) {
  const TieCase& c = GetParam();
  writeFile(dir / "chain.dis", kChain);
  Launch l;
  l.code = 0;
  l.rows = 0;
  l.columns = 3;
  l.data = "chain.dis";
  l.strategy = 2;
  l.ties = c.ties;
  run(l);
  expectSuccess();
  const auto r = report();
  auto from = r.begin();
  for (const std::string& line : c.lines) {
    from = std::find(from, r.end(), line);
    ASSERT_NE(from, r.end()) << line << "\n" << readFile(dir / govirtest::kParameterFile);
  }
  EXPECT_EQ(contains(r, "TYPE D TIES"), c.ties == 1);
  EXPECT_EQ(levels("Dendrogram.den"), c.levels);
}

INSTANTIATE_TEST_SUITE_P(Treatments, GovirTies, ::testing::ValuesIn(kTieCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two objects: one pair, no variance; the line shows what the writer makes of 0/0 and the run
// ends normally.
TEST_F(GovirRun, TwoObjectsEndNormallyWithAnUndefinedCorrelation) {
  writeFile(dir / "two.dis", "Two\r\n2\r\n0\r\n4 0\r\n");
  Launch l;
  l.code = 0;
  l.rows = 0;
  l.columns = 2;
  l.data = "two.dis";
  run(l);
  expectSuccess();
  EXPECT_TRUE(has(report(), " COPHENETIC CORRELATION =       NaN"));
}

struct StopCase {
  const char* name;
  std::string data;  // the input file in.dat
  int code, columns, strategy, ties;
  double beta;
  std::string window;   // a line of the window
  bool parametersKept;  // the run stopped before its report
};

const StopCase kStopCases[] = {
    {"TooManyTiedObjects", kvtest::equidistantSemimatrix(27), 0, 27, 3, 1, 0.0, "TOO MANY TIED OBJECTS", false},
    {"UndefinedPair", "Constant\r\n3 3\r\n1 5 2\r\n1 6 4\r\n1 7 9\r\n", 21, 3, 3, 0, 0.0,
     "the dissimilarity of objects 1 and 2 is NaN (2 pairs without a finite value): the objects cannot be classified",
     false},
    // Regression: a NaN in the data was reported as undefined distances and no hierarchy; the
    // value is named where it stands.
    {"NotANumberInTheData", "Three\r\n3 3\r\n1 5 2\r\n1 nan 4\r\n1 7 9\r\n", 35, 3, 3, 0, 0.0,
     "in.dat, record 4: the value in row 2, column 2 is NaN, not a finite number", false},
    {"FlexibleUpgmaBetaOne", kLineMatrix, 0, 3, 8, 0, 1.0,
     "govir.KV$, record 3: beta 1 must be below 1 for strategy 8 (FLEXIBLE UPGMA), which divides by 1 - beta", true},
    {"FlexibleUpgmaBetaAboveOne", kLineMatrix, 0, 3, 8, 0, 1.5,
     "govir.KV$, record 3: beta 1.5 must be below 1 for strategy 8 (FLEXIBLE UPGMA), which divides by 1 - beta", true},
    {"StrategyNine", kLineMatrix, 0, 3, 9, 0, 0.0,
     "govir.KV$, record 2: sorting strategy 9 is not defined (defined: 1 to 8)", true},
    {"StrategyZero", kLineMatrix, 0, 3, 0, 0, 0.0,
     "govir.KV$, record 2: sorting strategy 0 is not defined (defined: 1 to 8)", true},
    {"TieTreatmentThree", kLineMatrix, 0, 3, 3, 3, 0.0,
     "govir.KV$, record 3: tie treatment code 3 is not defined (defined: 0 to 2)", true},
};

class GovirStop : public GovirRun, public ::testing::WithParamInterface<StopCase> {};

TEST_P(GovirStop, EndsWithAMessageAndNoMarker) {
  const StopCase& c = GetParam();
  writeFile(dir / "in.dat", c.data);
  writeFile(dir / "SUCCES.KV$", "");  // from an earlier run
  Launch l;
  l.data = "in.dat";
  l.code = c.code;
  l.rows = 3;
  l.columns = c.columns;
  l.strategy = c.strategy;
  l.ties = c.ties;
  l.beta = c.beta;
  run(l);
  EXPECT_NE(result.status, 0);
  EXPECT_FALSE(exists("SUCCES.KV$"));
  EXPECT_TRUE(has(console, c.window)) << result.output;
  EXPECT_EQ(console[console.size() - 2], " STOP ");
  EXPECT_EQ(readFile(dir / "in.dat"), c.data);
  if (c.parametersKept) {
    EXPECT_EQ(readFile(dir / govirtest::kParameterFile), l.text());
  } else {
    EXPECT_TRUE(has(report(), " INPUT OPTIONS"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GovirStop, ::testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

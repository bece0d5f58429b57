// ZURK as a program on parameter files as the hierarchical front-end writes them: the report,
// hand-worked heterogeneities, the saved matrix, tie treatments, and the runs that stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "kvtest/compare.h"
#include "kvtest/engine_run.h"
#include "kvtest/errors.h"
#include "kvtest/files.h"
#include "kvtest/front_end_fields.h"
#include "kvtest/reference.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"
#include "zurk_launch.h"

namespace {

using kvtest::lines;
using kvtest::readFile;
using kvtest::writeFile;
using zurktest::Launch;
namespace fs = std::filesystem;

// Three objects on a line at 0, 1 and 3 (one variable): d(1,2) = 1, d(1,3) = 3, d(2,3) = 2.
const std::string kLine = "Three on a line\r\n1 3\r\n0 1 3\r\n";
const std::string kLineMatrix = "Three on a line\r\n3\r\n0\r\n1 0\r\n3 2 0\r\n";
// Four points in the plane: (0,0), (3,0), (0,4), (10,10).
const std::string kPoints = "Four points\r\n2 4\r\n0 3 0 10\r\n0 0 4 10\r\n";

std::string equidistant(int n, int value = 1) {
  std::string s = "Equidistant\r\n" + std::to_string(n) + "\r\n";
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j < i; ++j) s += std::to_string(value) + " ";
    s += "0\r\n";
  }
  return s;
}

Launch matrixLaunch(const std::string& name, int n) {
  Launch l;
  l.code = 0;
  l.rows = 0;
  l.columns = n;
  l.data = name;
  return l;
}

class ZurkRun : public kvtest::EngineRunTest {
 protected:
  ZurkRun() : EngineRunTest(KV_ZURK_PROGRAM, zurktest::kParameterFile) {}

  void run(const Launch& l) { runOn(l.text()); }
  // The levels of the dendrogram file.
  std::vector<double> levels(const std::string& name = "Dendrogram.den") const { return kvtest::dendrogramLevels(file(name)); }
};

TEST_F(ZurkRun, ReportAsTheFrontEndReadsIt) {
  writeFile(dir / "data.dat", kPoints);
  Launch l;
  l.lambda = -0.25;
  run(l);
  expectSuccess();
  const auto r = report();
  const std::vector<std::string> head = {
      "*** KAL-VOR PROGRAM ZURK  - ver. Feb.00  ***",
      "***       HIERARCHICAL CLUSTERING        ***",
      "***     BY HOMOGENEITY OPTIMIZATION      ***",
      "",
      "",
      "   Four points" + std::string(49, ' '),
      "",
      "",
      " INPUT OPTIONS",
      "",
      " NUMBER OF VARIABLES (ROWS) =      2",
      " NUMBER OF OBJECTS (COLS) =        4",
      " CONSTANT FOR TRANSFORMATION =   2.00",
      " SORTING STRATEGY =            MIN. INC. SSQ (WARD)          ",
      " DISSIMILARITY COEFFICIENT =   EUCLIDEAN DISTANCE            ",
      " SEQUENCE OF OBJECTS IN DENDROGRAM = NOT SAVED                     ",
      " TREATMENT OF TIES =           ARBITRARY                     ",
      " FUSION ALGORITHM =            RECIPROCAL NEAREST NEIGHBORS  ",
      " DISTANCES =                   NOT SAVED                     ",
      " DATA STANDARDIZATION =        NOT USED                      ",
      " LABELS FOR OBJECTS =          NOT USED                      ",
      " LAMBDA IN FLEX. SORTING =      -0.25",
      "",
      "",
      "  DENDROGRAM MERGE MATRICES IN FILE " + padded("Dendrogram.den"),
      "",
      "  INPUT DATA READ FROM FILE " + padded("data.dat"),
  };
  ASSERT_NO_FATAL_FAILURE(kvtest::expectBeginsWith(r, head));
  EXPECT_TRUE(has(r, "                          CLUSTERING RESULTS "));
  EXPECT_TRUE(has(r, " FUSION  GROUPS AMALGAMATED   SIZE OF GROUPS    HETEROGENEITY       CHANGE"));
  EXPECT_TRUE(contains(r, "(CYCLE   1)"));
  EXPECT_FALSE(contains(r, "DENDROGRAM OF OBJECTS"));  // the text dendrogram is in the window only
  EXPECT_TRUE(has(console, "   DENDROGRAM OF OBJECTS"));
  EXPECT_EQ(console[console.size() - 2], " STOP ");
  // Ward on (0,0), (3,0), (0,4), (10,10): (1,2) at 9/2, then 3 joins at 2/3 |(0,4) - (1.5,0)|^2 =
  // 2/3 * 18.25; the level is the new cluster's sum of squares; the last fusion's level is the
  // total sum of squares about the centroid (3.25, 3.5): 66.75 + 67.
  const auto fusions = zurktest::fusionLines(r);
  ASSERT_EQ(fusions.size(), 3u);
  EXPECT_EQ(fusions[0].values, (std::vector<double>{4.5, 4.5}));
  EXPECT_NEAR(fusions[1].values[1], 2.0 / 3.0 * 18.25, 1e-5);
  EXPECT_NEAR(fusions[1].values[0], 4.5 + 2.0 / 3.0 * 18.25, 1e-5);
  const std::vector<double> v = levels();
  ASSERT_EQ(v.size(), 3u);
  EXPECT_NEAR(v[2], 133.75, 1e-4);
  EXPECT_NEAR(v[0], 4.5, 1e-6);
}

// Ward on Euclidean distances: a pair of objects at d fuses at d^2/2, reported as both the
// heterogeneity and the change; the saved matrix holds the distances unsquared.
TEST_F(ZurkRun, WardReportsHalfTheSquaredDistanceAndSavesTheDistances) {
  writeFile(dir / "data.dat", kLine);
  Launch l;
  l.rows = 1;
  l.columns = 3;
  l.save = 2;
  l.matrix = "line.dis";
  run(l);
  expectSuccess();
  const auto fusions = zurktest::fusionLines(report());
  ASSERT_EQ(fusions.size(), 2u);
  EXPECT_EQ(fusions[0].values, (std::vector<double>{0.5, 0.5}));
  // 3 joins the pair's centroid 0.5 at 2.5: change 2/3 * 6.25, total about the mean 4/3: 14/3.
  EXPECT_NEAR(fusions[1].values[1], 2.0 / 3.0 * 6.25, 1e-6);
  EXPECT_NEAR(fusions[1].values[0], 14.0 / 3.0, 1e-6);
  EXPECT_EQ(levels(), (std::vector<double>{0.5, fusions[1].values[0]}));
  EXPECT_EQ(file("line.dis"), (std::vector<std::string>{" Matrix from " + padded("Three on a line"), " 3", "     0.000",
                                                         "     1.000     0.000", "     3.000     2.000     0.000"}));
  EXPECT_TRUE(has(report(), "  MATRIX SAVED IN FILE " + padded("line.dis")));
}

// Strategy 2 with suboptimal fusion runs by closest pairs: no pass headings, one value column.
// Mean dissimilarities on 1, 3, 2: (1,2) at 1, then 3 at the mean of the three values, 2.
TEST_F(ZurkRun, SuboptimalFusionRunsByClosestPairs) {
  writeFile(dir / "line.dis", kLineMatrix);
  Launch l = matrixLaunch("line.dis", 3);
  l.strategy = 2;
  l.ties = 2;
  run(l);
  expectSuccess();
  const auto r = report();
  EXPECT_TRUE(has(r, " FUSION ALGORITHM =            CLOSEST PAIRS                 "));
  EXPECT_FALSE(contains(r, "(CYCLE"));
  EXPECT_TRUE(has(r, " FUSION  GROUPS AMALGAMATED   SIZE OF GROUPS    HETEROGENEITY"));
  const auto fusions = zurktest::fusionLines(r);
  ASSERT_EQ(fusions.size(), 2u);
  EXPECT_EQ(fusions[0].values, std::vector<double>{1.0});
  EXPECT_EQ(fusions[1].values, std::vector<double>{2.0});
  EXPECT_EQ(levels(), (std::vector<double>{1.0, 2.0}));
}

// Three objects at one value under strategy 5 with single-link resolution: one type A group, two
// lines without a value, one level for both fusions: the mean dissimilarity within the group.
TEST_F(ZurkRun, TieGroupOfThreeAtTheMeanDissimilarity) {
  writeFile(dir / "eq.dis", equidistant(3, 4));
  Launch l = matrixLaunch("eq.dis", 3);
  l.strategy = 5;
  l.ties = 1;
  run(l);
  expectSuccess();
  const auto r = report();
  const std::vector<std::string> block = {
      "           TYPE A TIES ENCOUNTERED-MULTIPLE FUSION FOLLOWS",
      "    1         1 AND    2         1 AND   1",
      "    2         1 AND    3         2 AND   1",
      "           HIERARCHIC LEVEL =                  0.40000000E+01",
  };
  const auto at = std::search(r.begin(), r.end(), block.begin(), block.end());
  EXPECT_NE(at, r.end()) << readFile(dir / zurktest::kParameterFile);
  EXPECT_EQ(levels(), (std::vector<double>{4.0, 4.0}));
}

// A chain 1-2-3 at 1 with (1,3) at 3, under arbitrary ties, single-link resolution and suboptimal
// fusion (strategy 2): the pair with the lower labels alone; the group under a type D heading at
// the mean of the three values; the chain listed and the next larger value fused.
TEST_F(ZurkRun, ChainUnderTheThreeTieTreatments) {
  writeFile(dir / "chain.dis", "Chain\r\n3\r\n0\r\n1 0\r\n3 1 0\r\n");
  Launch l = matrixLaunch("chain.dis", 3);
  l.strategy = 2;
  l.ties = 0;
  run(l);
  expectSuccess();
  auto fusions = zurktest::fusionLines(report());
  ASSERT_EQ(fusions.size(), 2u);
  EXPECT_EQ(fusions[0].p * 10 + fusions[0].q, 12);
  EXPECT_NEAR(levels()[1], 5.0 / 3.0, 1e-6);

  l.ties = 1;
  run(l);
  expectSuccess();
  EXPECT_TRUE(has(report(), "           TYPE D TIES ENCOUNTERED-SINGLE LINKAGE RESOLUTION FOLLOWS"));
  EXPECT_EQ(levels(), (std::vector<double>{levels()[1], levels()[1]}));
  EXPECT_NEAR(levels()[1], 5.0 / 3.0, 1e-6);

  l.ties = 2;
  run(l);
  expectSuccess();
  const auto r = report();
  const std::vector<std::string> block = {
      "           TYPE C OR D TIES ENCOUNTERED - FUSION OF THE FOLLOWING PAIRS IGNORED",
      "              1 AND    2",
      "              1 AND    3",
      "           CRITERION VALUE=                    0.10000000E+01",
  };
  EXPECT_NE(std::search(r.begin(), r.end(), block.begin(), block.end()), r.end())
      << readFile(dir / zurktest::kParameterFile);
  EXPECT_TRUE(has(r, "           SUBOPTIMAL FUSION FOLLOWS"));
  fusions = zurktest::fusionLines(r);
  ASSERT_EQ(fusions.size(), 2u);
  EXPECT_EQ(fusions[0].p * 10 + fusions[0].q, 13);
  EXPECT_EQ(fusions[0].values, std::vector<double>{3.0});
}

// Lambda flexible with lambda 0.5 on 1, 2, 3: after (1,2) at 1 the third object stands at
// -(1/6)(2 + 3 + 1) = -1 from the pair, and is fused there rather than ending the run.
TEST_F(ZurkRun, NegativeCriterionValueIsFused) {
  writeFile(dir / "m.dis", "Negative\r\n3\r\n0\r\n1 0\r\n2 3 0\r\n");
  Launch l = matrixLaunch("m.dis", 3);
  l.strategy = 1;
  l.lambda = 0.5;
  l.algorithm = 1;
  run(l);
  expectSuccess();
  EXPECT_EQ(levels(), (std::vector<double>{1.0, -1.0}));
}

// Jaccard is not squared: strategy 6 halves the values as they are (2/3 for objects 1 and 2).
TEST_F(ZurkRun, SumOfSquaresOnJaccardHalvesTheValuesUnsquared) {
  writeFile(dir / "data.dat", "Presences\r\n3 3\r\n1 1 0\r\n1 0 0\r\n0 1 1\r\n");
  Launch l;
  l.rows = 3;
  l.columns = 3;
  l.code = 4;
  run(l);
  expectSuccess();
  // d(1,2) = 2/3, d(1,3) = 1, d(2,3) = 1/2: (2,3) first at 1/4.
  const auto fusions = zurktest::fusionLines(report());
  ASSERT_EQ(fusions.size(), 2u);
  EXPECT_EQ(fusions[0].p * 10 + fusions[0].q, 23);
  EXPECT_NEAR(fusions[0].values[1], 0.25, 1e-7);
  EXPECT_TRUE(has(report(), " DISSIMILARITY COEFFICIENT =   JACCARD                       "));
}

TEST_F(ZurkRun, FrontEndCodeFiftyComputesTheGeneralizedDistance) {
  writeFile(dir / "data.dat", "Five objects\r\n2 5\r\n1 2 4 7 3\r\n2 1 5 3 8\r\n");
  Launch l;
  l.columns = 5;
  l.code = 50;
  run(l);
  expectSuccess();
  EXPECT_TRUE(has(report(), " DISSIMILARITY COEFFICIENT =   GENERALIZED DISTANCE          "));
  EXPECT_FALSE(contains(console, "Treatment of mixed data"));
  EXPECT_FALSE(exists("gendis.tmp"));
  EXPECT_EQ(levels().size(), 4u);
}

struct StopCase {
  const char* name;
  std::string data;  // the input file in.dis
  int columns, strategy, ties, algorithm;
  double lambda;
  std::vector<std::string> window;  // lines of the window, in order
  bool parametersKept;              // the run stopped before its report
};

const StopCase kStopCases[] = {
    {"TooManyTiedObjects", equidistant(102), 102, 2, 1, 0, 0.0,
     {"     ABNORMAL TERMINATION", "     RUN THE PROGRAM WITHOUT TIE-BREAKS", "TOO MANY TIED OBJECTS"}, false},
    {"TooManyTiedObjectsClosestPairs", equidistant(102), 102, 6, 2, 1, 0.0,
     {"     ABNORMAL TERMINATION", "TOO MANY TIED OBJECTS"}, false},
    {"StrategyNine", kLineMatrix, 3, 9, 0, 0, 0.0,
     {"ZURK.KV$, record 2: sorting strategy 9 is not defined (defined: 1 to 8)"}, true},
    {"StrategyZero", kLineMatrix, 3, 0, 0, 0, 0.0,
     {"ZURK.KV$, record 2: sorting strategy 0 is not defined (defined: 1 to 8)"}, true},
    {"TieTreatmentThree", kLineMatrix, 3, 6, 3, 0, 0.0,
     {"ZURK.KV$, record 3: tie treatment code 3 is not defined (defined: 0 to 2)"}, true},
    {"FusionAlgorithmTwo", kLineMatrix, 3, 6, 0, 2, 0.0,
     {"ZURK.KV$, record 3: fusion algorithm 2 is not defined (defined: 0 and 1)"}, true},
};

class ZurkStop : public ZurkRun, public ::testing::WithParamInterface<StopCase> {};

TEST_P(ZurkStop, EndsWithAMessageAndNoMarker) {
  const StopCase& c = GetParam();
  writeFile(dir / "in.dis", c.data);
  writeFile(dir / "SUCCES.KV$", "");  // from an earlier run
  Launch l = matrixLaunch("in.dis", c.columns);
  l.strategy = c.strategy;
  l.ties = c.ties;
  l.algorithm = c.algorithm;
  l.lambda = c.lambda;
  run(l);
  EXPECT_NE(result.status, 0);
  EXPECT_FALSE(exists("SUCCES.KV$"));
  auto from = console.begin();
  for (const std::string& line : c.window) {
    from = std::find(from, console.end(), line);
    ASSERT_NE(from, console.end()) << line << "\n" << result.output;
  }
  EXPECT_EQ(console[console.size() - 2], " STOP ");
  EXPECT_EQ(readFile(dir / "in.dis"), c.data);
  if (c.parametersKept) {
    EXPECT_EQ(readFile(dir / zurktest::kParameterFile), l.text());
  } else {
    // The abnormal-termination lines are in the report too, which ends with the window's reason.
    EXPECT_TRUE(has(report(), " INPUT OPTIONS"));
    EXPECT_TRUE(has(report(), "     ABNORMAL TERMINATION"));
    EXPECT_EQ(report().back(), console[console.size() - 3]);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ZurkStop, ::testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Lambda that is no number, for lambda flexible: refused before the report.
TEST_F(ZurkRun, LambdaThatIsNoNumberIsRefused) {
  writeFile(dir / "line.dis", kLineMatrix);
  Launch l = matrixLaunch("line.dis", 3);
  l.strategy = 1;
  // Lambda is the last field of the third record.
  std::string text = l.text();
  const std::size_t end = text.find("\r\n", text.find("\r\n", text.find("\r\n") + 2) + 2);
  text.replace(end - 10, 10, "       NaN");
  writeFile(dir / zurktest::kParameterFile, text);
  result = kvtest::runProgram(KV_ZURK_PROGRAM, dir.path());
  EXPECT_NE(result.status, 0);
  EXPECT_TRUE(contains(lines(result.output), "lambda NaN is not a finite number")) << result.output;
  EXPECT_EQ(readFile(dir / zurktest::kParameterFile), text);
}

}  // namespace

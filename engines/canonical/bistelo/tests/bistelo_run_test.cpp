// BISTELO runs end to end: the worked two-group example for both score types, both data file
// forms, the K = 9 file shapes, and the inputs that must stop the run without a marker.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bistelo_runs.h"
#include "kvtest/files.h"
#include "kvtest/scratch_dir.h"

namespace bistelotest {
namespace {

GroupedData twoGroups() {
  GroupedData d;
  d.title = "two groups";
  d.variables = 1;
  d.sizes = {2, 2};
  d.rows = {{1}, {2}, {4}, {6}};
  return d;
}

void expectNear(const std::vector<double>& got, const std::vector<double>& want, double tolerance) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "value " << i;
}

// Hand computation: T = 14.75, W = 2.5, B = 12.25, lambda = 4.9, rho = 0.911, Wilks 0.1695,
// chi-square 2.66; a = 1 / sqrt(T / 3) non-spherized, 1 / sqrt(W / 2) spherized.
struct WorkedCase {
  const char* name;
  int type;
  double weight;
  std::vector<double> centroids;
  std::vector<double> scores;
};

class WorkedExample : public ::testing::TestWithParam<WorkedCase> {};

TEST_P(WorkedExample, ReportAndFilesMatchTheHandComputation) {
  const WorkedCase& c = GetParam();
  kvtest::ScratchDir dir("kv-bistelo-worked");
  kvtest::writeFile(dir.path() / "g.dat", rawGroupedFile(twoGroups()));
  const auto r = runBistelo(dir.path(), parameterFile(1, 2, 4, c.type, "g.dat", "obj.ord", "var.ord"));
  ASSERT_EQ(r.status, 0) << r.output;
  ASSERT_TRUE(fs::exists(dir.path() / "SUCCES.KV$"));
  const auto report = kvtest::lines(kvtest::readFile(dir.path() / "BISTELO.kv$"));
  EXPECT_EQ(report.at(0), "***  KAL-VOR PROGRAM BISTELO - ver. Dec  00  ***");
  EXPECT_NE(findLine(report, "     1               12.25                 1.25          9.800"), report.size());
  EXPECT_NE(findLine(report, "     1           4.90      100.00        0.911"), report.size());
  EXPECT_NE(findLine(report, " UP TO     0          2.66        1          0.1695"), report.size());
  const auto weights = blockAfter(report, " DISCRIMINANT WEIGHTS (CANONICAL VARIATES)");
  ASSERT_EQ(weights.size(), 2u);
  EXPECT_NEAR(weights[1], c.weight, 1e-6);
  expectNear(blockAfter(report, " CORRELATIONS OF VARIABLES WITH CANONICAL VARIATES"), {1, 1.0}, 1e-9);
  expectNear(blockAfter(report, " CENTROID FOR GROUP    1 IN    1 DIMENSIONAL CANONICAL SPACE"), {1, c.centroids[0]},
             1e-9);
  expectNear(blockAfter(report, " CENTROID FOR GROUP    2 IN    1 DIMENSIONAL CANONICAL SPACE"), {1, c.centroids[1]},
             1e-9);
  EXPECT_NE(r.output.find("ONE DIMENSION, NO PLOT MADE"), std::string::npos);

  const ScoreFile objects = readScoreFile(dir.path() / "obj.ord");
  EXPECT_EQ(objects.header.rfind(" BISTELO OBJECT SCORES FROM two groups", 0), 0u);
  ASSERT_EQ(objects.records.size(), c.type == 1 ? 6u : 5u);
  EXPECT_EQ(objects.records[0], (std::vector<double>{4, 1, 2, 2, 2}));
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(objects.records[i + 1].at(0), c.scores[i], 6e-5);
  const bool spherized = c.type == 1;
  EXPECT_EQ(fs::exists(dir.path() / "var.ord"), spherized);
  EXPECT_EQ(findLine(report, " HAS A RADIUS OF 2.45 ") != report.size(), spherized);
  if (spherized) {
    expectNear(objects.records[5], {1.7306, 1.7306}, 1e-9);  // sqrt(5.99 / 2)
    const ScoreFile variables = readScoreFile(dir.path() / "var.ord");
    ASSERT_EQ(variables.records.size(), 2u);
    EXPECT_EQ(variables.records[0], (std::vector<double>{1, 1, 2}));
    EXPECT_EQ(variables.records[1], (std::vector<double>{1.0}));
  }
  const ScoreFile eigen = readScoreFile(dir.path() / "EIGENV.KV$");  // first record read as "header"
  EXPECT_EQ(eigen.records, (std::vector<std::vector<double>>{{100}}));
  EXPECT_FALSE(fs::exists(dir.path() / "SSCP.TM$"));
  EXPECT_FALSE(fs::exists(dir.path() / "MEANS.TM$"));
}

// Non-spherized: a = 1 / sqrt(14.75 / 3); spherized: a = 1 / sqrt(2.5 / 2).
INSTANTIATE_TEST_SUITE_P(Bistelo, WorkedExample,
                         ::testing::Values(WorkedCase{"NonSpherized", 0, 0.4509876, {-0.789, 0.789},
                                                      {-1.0147, -0.5637, 0.3382, 1.2402}},
                                           WorkedCase{"Spherized", 1, 0.8944272, {-1.565, 1.565},
                                                      {-2.0125, -1.1180, 0.6708, 2.4597}}),
                         [](const auto& info) { return std::string(info.param.name); });

GroupedData threeGroups() {
  GroupedData d;
  d.title = "three groups of four";
  d.variables = 3;
  d.sizes = {4, 4, 4};
  // Group means apart on two directions, with within-group scatter in all three.
  const double base[3][3] = {{10, 20, 5}, {12, 19, 5.5}, {11, 23, 4}};
  const double spread[4][3] = {{0.5, -0.3, 0.2}, {-0.4, 0.6, -0.1}, {0.2, 0.1, -0.5}, {-0.3, -0.4, 0.4}};
  for (int g = 0; g < 3; ++g)
    for (int o = 0; o < 4; ++o)
      d.rows.push_back({base[g][0] + spread[o][0] * (g + 1), base[g][1] + spread[(o + g) % 4][1],
                        base[g][2] + spread[(o + 2 * g) % 4][2]});
  return d;
}

// The two forms of the data file give the same run: the sizes on the counts line, or one a line
// with every value a line as the front-end writes the grouped data file (and with a size written
// "4.0", which the second pass must read as the first did).
TEST(BisteloFileForms, RawAndGroupedFilesGiveTheSameScores) {
  kvtest::ScratchDir dir("kv-bistelo-forms");
  const GroupedData d = threeGroups();
  kvtest::writeFile(dir.path() / "raw.dat", rawGroupedFile(d));
  std::string grouped = frontEndGroupedFile(d);
  grouped.replace(grouped.find("\r\n4\r\n"), 5, "\r\n4.0\r\n");
  kvtest::writeFile(dir.path() / "BISTELO.TM$", grouped);
  std::vector<ScoreFile> results;
  for (const char* data : {"raw.dat", "BISTELO.TM$"}) {
    const auto r = runBistelo(dir.path(), parameterFile(3, 3, 12, 1, data, "obj.ord", "var.ord"));
    ASSERT_EQ(r.status, 0) << data << "\n" << r.output;
    ASSERT_TRUE(fs::exists(dir.path() / "SUCCES.KV$"));
    results.push_back(readScoreFile(dir.path() / "obj.ord"));
  }
  ASSERT_EQ(results[0].records.size(), 14u);  // counts, 12 objects, radii
  EXPECT_EQ(results[0].records[0], (std::vector<double>{12, 2, 3, 4, 4, 4}));
  EXPECT_EQ(results[0].records, results[1].records);
}

// K = 9 (P = 9, G = 12): the object score file holds 7 columns, the variable score file 9 values
// a variable on two lines, and the report all 9 scores of an object on two lines.
TEST(BisteloFileForms, NineVariatesKeepSevenScoreColumns) {
  kvtest::ScratchDir dir("kv-bistelo-nine");
  GroupedData d;
  d.variables = 9;
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) % 10000) / 1000.0;
  };
  for (int g = 0; g < 12; ++g) {
    d.sizes.push_back(4);
    for (int o = 0; o < 4; ++o) {
      std::vector<double> row;
      for (int v = 0; v < 9; ++v) row.push_back(next() + ((g * 7 + v * 3) % 11));
      d.rows.push_back(row);
    }
  }
  kvtest::writeFile(dir.path() / "nine.dat", rawGroupedFile(d));
  const auto r = runBistelo(dir.path(), parameterFile(9, 12, 48, 1, "nine.dat", "obj.ord", "var.ord"));
  ASSERT_EQ(r.status, 0) << r.output;
  const auto objectLines = kvtest::lines(kvtest::readFile(dir.path() / "obj.ord"));
  EXPECT_EQ(numbersIn(objectLines.at(1)).size(), 3u + 12u);
  EXPECT_EQ(numbersIn(objectLines.at(1)).at(1), 7.0);
  EXPECT_EQ(numbersIn(objectLines.at(2)).size(), 7u);
  const auto variableLines = kvtest::lines(kvtest::readFile(dir.path() / "var.ord"));
  EXPECT_EQ(numbersIn(variableLines.at(1)), (std::vector<double>{9, 9, 12}));
  EXPECT_EQ(numbersIn(variableLines.at(2)).size(), 8u);
  EXPECT_EQ(numbersIn(variableLines.at(3)).size(), 1u);
  const auto report = kvtest::lines(kvtest::readFile(dir.path() / "BISTELO.kv$"));
  const std::size_t group = findLine(report, " GROUP     1");
  ASSERT_LT(group + 2, report.size());
  EXPECT_EQ(numbersIn(report[group + 1]).size(), 6u);  // object number and five scores
  EXPECT_EQ(numbersIn(report[group + 2]).size(), 4u);
}

// Inputs that cannot give canonical variates: a message, no marker, a non-zero status, and the
// scratch files of the pass not taken for results. Those found before the report (parameters,
// group sizes) leave the parameter file as it was.
struct FailureCase {
  const char* name;
  std::string data;
  std::string parameters;
  const char* message;
  bool parametersKept;
};

class BisteloFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(BisteloFailure, StopsWithAMessageAndNoMarker) {
  const FailureCase& c = GetParam();
  kvtest::ScratchDir dir("kv-bistelo-failure");
  kvtest::writeFile(dir.path() / "d.dat", c.data);
  const auto r = runBistelo(dir.path(), c.parameters);
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(r.signal, 0);
  EXPECT_FALSE(fs::exists(dir.path() / "SUCCES.KV$"));
  EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(dir.path() / "objscores"));
  if (c.parametersKept) {
    EXPECT_EQ(kvtest::readFile(dir.path() / "BISTELO.kv$"), c.parameters);
  }
}

const std::string kTwoGroupData = "t\r\n 4 1 2 2 2\r\n1\r\n2\r\n4\r\n6\r\n";
const std::string kTwoVariables = "t\r\n 6 2 2 3 3\r\n1 5\r\n2 5\r\n4 5\r\n6 7\r\n7 7\r\n9 7\r\n";

INSTANTIATE_TEST_SUITE_P(
    Bistelo, BisteloFailure,
    ::testing::Values(
        FailureCase{"EmptyGroup", "t\r\n 4 1 3 2 0 2\r\n1\r\n2\r\n4\r\n6\r\n", parameterFile(1, 3, 4, 0, "d.dat"),
                    "d.dat: group 2 has no objects", true},
        FailureCase{"SizesNotSummingToN", "t\r\n 5 1 2 2 3\r\n1\r\n2\r\n4\r\n6\r\n7\r\n",
                    parameterFile(1, 2, 4, 0, "d.dat"), "the group sizes add up to 5, not to the 4 objects", true},
        FailureCase{"OneGroup", "t\r\n 4 1 1 4\r\n1\r\n2\r\n4\r\n6\r\n", parameterFile(1, 1, 4, 0, "d.dat"),
                    "number of groups 1 must be at least 2", true},
        FailureCase{"NoMoreObjectsThanGroups", "t\r\n 2 1 2 1 1\r\n1\r\n2\r\n", parameterFile(1, 2, 2, 0, "d.dat"),
                    "must be at least 3", true},
        FailureCase{"ConstantVariable", kTwoVariables, parameterFile(2, 2, 6, 1, "d.dat"),
                    "WITHIN-GROUP MATRIX OF SUMS OF SQUARES AND PRODUCTS IS SINGULAR", false},
        // A value that is not finite is named where it stands, not taken for a singular matrix.
        FailureCase{"NaNValue", "t\r\n 6 2 2 3 3\r\n1 5\r\n2 5\r\n4 nan\r\n6 7\r\n7 7\r\n9 8\r\n",
                    parameterFile(2, 2, 6, 1, "d.dat"), "d.dat, record 5: the value in row 3, column 2 is NaN, not a finite number", false},
        FailureCase{"MinusInfinity", "t\r\n 6 2 2 3 3\r\n1 5\r\n2 5\r\n4 6\r\n6 7\r\n7 7\r\n-inf 8\r\n",
                    parameterFile(2, 2, 6, 1, "d.dat"), "d.dat, record 8: the value in row 6, column 1 is -Infinity, not a finite number",
                    false},
        FailureCase{"EmptyCountsLine", "t\r\n\r\n 4 1 2 2 2\r\n1\r\n2\r\n4\r\n6\r\n",
                    parameterFile(1, 2, 4, 0, "d.dat"), "d.dat, record 2: the counts line is empty", true},
        FailureCase{"ScoreTypeTwo", kTwoGroupData, parameterFile(1, 2, 4, 2, "d.dat"),
                    "score type 2 is not defined", true},
        FailureCase{"LabelFlagThree", kTwoGroupData, parameterFile(1, 2, 4, 0, "d.dat", "objscores", "varscores", 3),
                    "variable labels flag 3 is not defined", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bistelotest

// Whole PELDUAR runs on parameter files as the front-end writes them: one variable a side, a right
// set of one, labels and the saved matrix, data with a large mean; and the runs that must stop.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "pelduar_runs.h"

namespace {

using namespace pelduartest;

kvtest::RunResult runIn(const kvtest::ScratchDir& dir, const Launch& l, const std::string& data) {
  kvtest::writeFile(dir / "data.dat", data);
  kvtest::writeFile(dir / "PELDUAR.kv$", parameterFile(l));
  return kvtest::runProgram(kProgram, dir.path());
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Six pairs with sxx = syy = 17.5 and sxy = 11.5 about their means of 3.5.
const char* const kPairs = "Pairs\r\n 6 2\r\n 1 2\r\n 2 1\r\n 3 5\r\n 4 3\r\n 5 6\r\n 6 4\r\n";

TEST(PelduarRuns, OneVariableEachSide) {
  kvtest::ScratchDir dir;
  const auto r = runIn(dir, Launch{6, 1, 1}, kPairs);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::exists(dir.path() / "SUCCES.KV$"));
  const auto lines = reportLines(dir.path());
  // The head goes to the report only.
  EXPECT_NE(findLine(lines, "  CANONICAL CORRELATION ANALYSIS"), lines.size());
  EXPECT_EQ(r.output.find("NUMBER OF OBSERVATIONS"), std::string::npos);
  // Pearson r of the pair (sxy over sqrt(sxx syy)) is the canonical correlation.
  const double rho = 11.5 / 17.5;
  EXPECT_NEAR(numbersAfter(lines, " CANONICAL CORRELATIONS ", 1)[0], rho, 6e-4);
  // Wilks' lambda 1 - r^2 and its chi-square with N - 1 - (NV + 1) / 2 = 3.5.
  const auto tests = numbersAfter(lines, "       UP TO", 4);
  ASSERT_EQ(tests.size(), 4u);
  EXPECT_NEAR(tests[1], -3.5 * std::log(1 - rho * rho), 0.006);
  EXPECT_EQ(tests[2], 1);
  EXPECT_NEAR(tests[3], 1 - rho * rho, 1e-4);
  // Four columns of objects, two of variables, the second of each variate pair 0.
  const auto objects = fileRows(dir.path() / "objscores");
  ASSERT_EQ(objects.size(), 7u);
  EXPECT_EQ(objects[0], (std::vector<double>{6, 4}));
  double ss = 0, product = 0;
  for (int p = 1; p <= 6; ++p) {
    ASSERT_EQ(objects[p].size(), 4u);
    EXPECT_EQ(objects[p][1], 0.0);
    EXPECT_EQ(objects[p][3], 0.0);
    ss += objects[p][0] * objects[p][0];
    product += objects[p][0] * objects[p][2];
  }
  EXPECT_NEAR(ss / 6, 1.0, 1e-3);            // mean square 1 with divisor N
  EXPECT_NEAR(product / 6, rho, 1e-3);       // the scores correlate as the variates do
  const auto variables = fileRows(dir.path() / "varscores");
  ASSERT_EQ(variables.size(), 3u);
  EXPECT_EQ(variables[0], (std::vector<double>{2, 2, 1, 1}));
  EXPECT_NEAR(std::fabs(variables[1][0]), 1.0, 1e-4);
  EXPECT_EQ(variables[1][1], 0.0);
  EXPECT_EQ(variables[2][1], 0.0);
  // The eigenvalue file, and the standardized data left behind with round-trip digits.
  EXPECT_EQ(fileRows(dir.path() / "EIGENV.KV$").front(), std::vector<double>{100});
  const auto standardized = kvtest::lines(kvtest::readFile(dir / "PELDUAR.TM$"));
  ASSERT_EQ(standardized.size(), 6u);
  EXPECT_NEAR(numbersIn(standardized[0])[0], (1 - 3.5) / std::sqrt(17.5 / 6), 1e-6);
  // No variable scattergrams with one right variable, and the two observation plots whose
  // vertical axis is the (zero) second variate draw nothing: the first plot alone.
  EXPECT_EQ(count(r.output, "HORIZONTAL AXIS IS DIMENSION"), 1u);
}

TEST(PelduarRuns, RightSetOfOneWithLabelsAndSavedMatrix) {
  kvtest::ScratchDir dir;
  Launch l{8, 3, 1, 2, 1, 2};
  l.variableLabelFile = "vars.lab";
  l.objectLabelFile = "objs.lab";
  l.matrixFile = "corr.mat";
  kvtest::writeFile(dir / "vars.lab", "4\r\nheight\r\nweight\r\nage\r\nyield\r\n");
  kvtest::writeFile(dir / "objs.lab", "8\r\na\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\n");
  const auto r = runIn(dir, l,
                       "Labelled\r\n 8 4 3 1\r\n 1 5 3 2\r\n 2 3 4 4\r\n 3 6 1 3\r\n 4 2 2 7\r\n 5 8 5 6\r\n"
                       " 6 1 3 5\r\n 7 4 6 9\r\n 8 7 2 8\r\n");
  ASSERT_EQ(r.status, 0) << r.output;
  const auto lines = reportLines(dir.path());
  // The right-set row shows NL + 1 and its label in every table.
  const std::size_t right = findLine(lines, " CANONICAL WEIGHTS FOR VARIABLES ON THE RIGHT");
  ASSERT_LT(right + 2, lines.size());
  EXPECT_EQ(lines[right + 2].substr(0, 15), "    4 yield    ");
  EXPECT_NE(findLine(lines, "   LABELS FOR VARIABLES =            USED                          "), lines.size());
  // The matrix file: caption and title, NV, then the lower triangle ten to a line, four decimals.
  const auto matrix = kvtest::lines(kvtest::readFile(dir / "corr.mat"));
  ASSERT_GE(matrix.size(), 6u);
  EXPECT_EQ(matrix[0].substr(0, 21), " Matrix from Labelled");
  EXPECT_EQ(matrix[0].size(), 113u);
  EXPECT_EQ(numbersIn(matrix[1]), std::vector<double>{4});
  EXPECT_EQ(matrix[2], "  1.0000");
  EXPECT_EQ(numbersIn(matrix[5]).size(), 4u);
  EXPECT_EQ(fileRows(dir.path() / "objscores").size(), 9u);
  const auto variables = fileRows(dir.path() / "varscores");
  ASSERT_EQ(variables.size(), 5u);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(variables[i][1], 0.0);
}

// Sums in double about the first observation: a mean of a million changes no correlation.
TEST(PelduarRuns, LargeMeanGivesTheSameCorrelations) {
  const std::string rows[] = {"1 2 0.5", "2 1 1.5", "3 5 0.25", "4 3 2", "5 6 1", "6 4 3", "7 9 2.5"};
  auto data = [&](const std::string& offset) {
    std::string s = "Offsets\r\n 7 3\r\n";
    for (const std::string& row : rows) {
      std::istringstream in(row);
      for (double v; in >> v;) s += " " + offset + std::to_string(v).substr(0, 4);
      s += "\r\n";
    }
    return s;
  };
  std::vector<std::string> matrices;
  for (const std::string offset : {"", "100000"}) {
    kvtest::ScratchDir dir;
    Launch l{7, 2, 1, 2};
    l.matrixFile = "corr.mat";
    const auto r = runIn(dir, l, data(offset));
    ASSERT_EQ(r.status, 0) << r.output;
    const auto m = kvtest::lines(kvtest::readFile(dir / "corr.mat"));
    matrices.emplace_back();
    for (std::size_t i = 1; i < m.size(); ++i) matrices.back() += m[i] + "\n";
  }
  EXPECT_EQ(matrices[0], matrices[1]);
}

// A perfect canonical correlation: Wilks' lambda 0 and an infinite chi-square, not NaN.
TEST(PelduarRuns, PerfectCorrelationGivesInfiniteChiSquare) {
  kvtest::ScratchDir dir;
  const auto r = runIn(dir, Launch{5, 1, 1}, "Exact\r\n 5 2\r\n 1 3\r\n 2 5\r\n 3 7\r\n 4 9\r\n 6 13\r\n");
  ASSERT_EQ(r.status, 0) << r.output;
  const auto lines = reportLines(dir.path());
  const std::size_t at = findLine(lines, " CHI SQUARE FOR ALL EIGENVALUES =      Infinity");
  EXPECT_LT(at, lines.size()) << kvtest::readFile(dir / "PELDUAR.kv$");
  EXPECT_EQ(kvtest::readFile(dir / "PELDUAR.kv$").find("NaN"), std::string::npos);
}

struct Failure {
  const char* name;
  Launch launch;
  const char* data;
  const char* message;
  bool parametersKept;  // stopped before the report started
};

class PelduarFailures : public ::testing::TestWithParam<Failure> {};

TEST_P(PelduarFailures, StopWithMessageAndNoMarker) {
  const Failure& c = GetParam();
  kvtest::ScratchDir dir;
  const auto r = runIn(dir, c.launch, c.data);
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(dir.path() / "SUCCES.KV$"));
  // Stops come before the eigenvalue file and the score files are written.
  EXPECT_FALSE(fs::exists(dir.path() / "EIGENV.KV$"));
  EXPECT_FALSE(fs::exists(dir.path() / "objscores"));
  EXPECT_FALSE(fs::exists(dir.path() / "varscores"));
  const std::string after = kvtest::readFile(dir / "PELDUAR.kv$");
  if (c.parametersKept) {
    EXPECT_EQ(after, parameterFile(c.launch));
  } else {
    EXPECT_NE(after.find(c.message), std::string::npos) << "the report ends with the message";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PelduarFailures,
    ::testing::Values(
        Failure{"ConstantVariable", {5, 2, 1}, "C\r\n 5 3\r\n 1 3 4\r\n 2 3 1\r\n 4 3 2\r\n 3 3 6\r\n 5 3 5\r\n",
                "VARIABLE     2 HAS ZERO VARIANCE", false},
        Failure{"CollinearLeftSet", {6, 3, 1},
                "L\r\n 6 4\r\n 1 2 3 4\r\n 2 1 3 2\r\n 3 5 8 1\r\n 4 3 7 6\r\n 5 6 11 3\r\n 6 4 10 5\r\n",
                "CORRELATION MATRIX OF THE LEFT SET IS SINGULAR", false},
        Failure{"MoreLeftVariablesThanObservations", {4, 4, 1},
                "M\r\n 4 5\r\n 1 2 3 4 5\r\n 2 1 5 3 1\r\n 3 5 1 2 4\r\n 7 3 2 6 2\r\n",
                "CORRELATION MATRIX OF THE LEFT SET IS SINGULAR", false},
        Failure{"CollinearRightSet", {6, 1, 3},
                "R\r\n 6 4\r\n 4 1 2 3\r\n 2 2 1 3\r\n 1 3 5 8\r\n 6 4 3 7\r\n 3 5 6 11\r\n 5 6 4 10\r\n",
                "CORRELATION MATRIX OF THE RIGHT SET IS SINGULAR", false},
        Failure{"OneObservation", {1, 1, 1}, "O\r\n 1 2\r\n 1 2\r\n", "number of observations 1 must be at least 2",
                true},
        Failure{"NoRightVariables", {5, 2, 0}, "O\r\n 5 2\r\n 1 2\r\n", "number of variables on the right 0", true},
        Failure{"CountsBeyondTheFile", {500000, 3, 2}, kPairs, "data values", true}),
    [](const ::testing::TestParamInfo<Failure>& i) { return std::string(i.param.name); });

}  // namespace

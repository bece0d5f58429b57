// WENDULOT runs that cannot complete: each ends with a message, no success marker and a failure status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "kvtest/engine_run.h"
#include "kvtest/files.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kProgram = KV_WENDULOT_PROGRAM;

// 3 variables on 5 objects.
const char* const kData =
    "Five objects\r\n"
    "         3         5\r\n"
    "  1.0  2.0  4.0  7.0  3.0\r\n"
    "  0.0  1.5  1.0  5.0  2.0\r\n"
    "  2.0  2.0  0.5  1.0  6.0\r\n";

using Failure = kvtest::FailureCase;

const Failure kFailures[] = {
    {"MissingDataFile",
     "  35\r\n         3         5  0    0  0  0     2  2.0E+0000    0  0\r\nabsent.dat\r\nobjscores\r\nnothing\r\nnothing\r\n0\r\n",
     "", "", "absent.dat", false},
    {"MalformedValue",
     "  35\r\n         3         5  0    0  0  0     2  2.0E+0000    0  0\r\nbad.dat\r\nobjscores\r\nnothing\r\nnothing\r\n0\r\n",
     "bad.dat",
     "Five objects\r\n 3 5\r\n 1.0 2.0 4.0 7.0 3.0\r\n 0.0 1.5 1,O 5.0 2.0\r\n 2.0 2.0 0.5 1.0 6.0\r\n", "bad.dat, record 4",
     false},
    {"SemimatrixTooShort",
     "   0\r\n         0         5  0    0  0  0     2  2.0E+0000    0  0\r\nshort.dis\r\nobjscores\r\nnothing\r\nnothing\r\n0\r\n",
     "short.dis", "Distances\r\n 5\r\n 0\r\n 1 0\r\n 2 1 0\r\n 3 2 1 0\r\n", "short.dis", false},
    {"DataRowsShorterThanCounts",
     "  35\r\n         4         5  0    0  0  0     2  2.0E+0000    0  0\r\ndata.dat\r\nobjscores\r\nnothing\r\nnothing\r\n0\r\n",
     "", "", "data.dat", false},
    // Counts that no file of this size can fill are refused before they size the matrices.
    {"ObjectCountBeyondTheFile",
     "  35\r\n         3 2000000000  0    0  0  0     2  2.0E+0000    0  0\r\ndata.dat\r\nobjscores\r\nnothing\r\nnothing\r\n0\r\n",
     "", "", "data.dat, record 3", false},
    {"SemimatrixOrderBeyondTheFile",
     "   0\r\n         0    100000  0    0  0  0     2  2.0E+0000    0  0\r\nshort.dis\r\nobjscores\r\nnothing\r\nnothing\r\n0\r\n",
     "short.dis", "Distances\r\n 3\r\n 0\r\n 1 0\r\n 2 1 0\r\n", "short.dis", false},
    {"LabelFileTooShort",
     "  35\r\n         3         5  0    0  0  2     2  2.0E+0000    0  0\r\ndata.dat\r\nobjscores\r\nshort.lab\r\nnothing\r\n0\r\n",
     "short.lab", "5\r\nA\r\nB\r\nC\r\n", "short.lab", false},
    // The generalized distance (the front-ends' 50) has no place in principal coordinates analysis.
    {"GeneralizedDistance50",
     "  50\r\n         3         5  0    0  0  0     2  2.0E+0000    0  0\r\ndata.dat\r\nobjscores\r\nnothing\r\nnothing\r\n0\r\n",
     "", "", "coefficient code 43 (GENERALIZED DISTANCE) is not offered", true},
    {"CodeWithoutCoefficient17",
     "  17\r\n         3         5  0    0  0  0     2  2.0E+0000    0  0\r\ndata.dat\r\nobjscores\r\nnothing\r\nnothing\r\n0\r\n",
     "", "", "coefficient code 17 is not offered", true},
    // Regression: a NaN in the data, or a value that standardization 6 cannot take, was reported as
    // "EUCLIDEAN DISTANCE UNDEFINED (DIVISION BY ZERO) FOR 4 PAIRS" and then "EIGENANALYSIS
    // IMPOSSIBLE". The value is named where it stands, and why.
    {"NotANumberInTheData",
     "  35\r\n         3         5  0    0  0  0     2  2.0E+0000    0  0\r\nnan.dat\r\nobjscores\r\nnothing\r\nnothing\r\n0\r\n",
     "nan.dat", "Five objects\r\n 3 5\r\n 1.0 2.0 4.0 7.0 3.0\r\n 0.0 1.5 nan 5.0 2.0\r\n 2.0 2.0 0.5 1.0 6.0\r\n",
     "nan.dat, record 4: the value in row 2, column 3 is NaN, not a finite number", false},
    {"ArcsinOfAValueAboveOne",
     "  35\r\n         3         5  0    6  0  0     2  2.0E+0000    0  0\r\ndata.dat\r\nobjscores\r\nnothing\r\nnothing\r\n0\r\n",
     "", "",
     "data.dat, record 3: the value in row 1, column 2 is 2; standardization 6, the arcsin of the square root, is "
     "defined for values from 0 to 1 only",
     false},
    {"ParameterFileCut",
     "  35\r\n         3         5  0    0  0  0     2  2.0E+0000    0  0\r\ndata.dat\r\n", "", "", "WENDULOT.KV$", true},
};

class WendulotFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(WendulotFailure, EndsWithMessageAndNoMarker) {
  const Failure& f = GetParam();
  kvtest::ScratchDir dir;
  kvtest::writeFile(dir / "data.dat", kData);
  if (*f.file) kvtest::writeFile(dir / f.file, f.contents);
  kvtest::writeFile(dir / "WENDULOT.KV$", f.parameters);

  const kvtest::RunResult r = kvtest::runProgram(kProgram, dir.path());
  ASSERT_NO_FATAL_FAILURE(kvtest::expectStopped(r, dir.path(), f.message));
  EXPECT_EQ(kvtest::lines(r.output).back(), " ");
  if (f.parametersKept) {
    EXPECT_EQ(kvtest::readFile(dir / "WENDULOT.KV$"), f.parameters);
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, WendulotFailure, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

// The axes kept are the smaller of the number requested and the number of positive eigenvalues:
// the report repeats the request, the score file's second count is the number kept. Fewer than
// two: the report, EIGENV.KV$ and the score file are complete, but without a scattergram the run
// is not marked as complete.
struct AxesCase {
  const char* name;
  int requested;
  bool marked;
  friend void PrintTo(const AxesCase& c, std::ostream* os) { *os << c.name; }
};

class WendulotAxesKept : public ::testing::TestWithParam<AxesCase> {};

TEST_P(WendulotAxesKept, ScoreFileHoldsTheAxesKept) {
  const AxesCase& c = GetParam();
  kvtest::ScratchDir dir;
  kvtest::writeFile(dir / "data.dat", kData);
  char record[128];
  std::snprintf(record, sizeof record, "  35\r\n         3         5  0    0  0  0 %5d  2.0E+0000    2  0\r\n",
                c.requested);
  kvtest::writeFile(dir / "WENDULOT.KV$", std::string(record) + "data.dat\r\nscores.ord\r\nnothing\r\nnothing\r\n0\r\n");
  const kvtest::RunResult r = kvtest::runProgram(kProgram, dir.path());
  EXPECT_EQ(r.status == 0, c.marked);
  EXPECT_EQ(fs::exists(dir.path() / "SUCCES.KV$"), c.marked);
  EXPECT_EQ(r.output.find("HORIZONTAL AXIS IS DIMENSION") != std::string::npos, c.marked);

  const std::vector<std::string> report = kvtest::lines(kvtest::readFile(dir / "WENDULOT.KV$"));
  std::snprintf(record, sizeof record, " NO OF COMPONENTS RETAINED =       %5d", c.requested);
  EXPECT_NE(std::find(report.begin(), report.end(), record), report.end());
  EXPECT_NE(std::find(report.begin(), report.end(), "  COORDINATES"), report.end());
  const auto count = std::find(report.begin(), report.end(), "  NUMBER OF POSITIVE EIGENVALUES");
  ASSERT_NE(count, report.end());
  ASSERT_NE(count + 1, report.end());
  const int positive = std::stoi(*(count + 1));
  // Three variables place five objects in three dimensions; the other two eigenvalues are zero up
  // to rounding.
  EXPECT_GE(positive, 3);
  EXPECT_LE(positive, 5);
  const int kept = std::min(positive, c.requested);

  const std::vector<std::string> scores = kvtest::lines(kvtest::readFile(dir / "scores.ord"));
  ASSERT_EQ(scores.size(), 7u);
  EXPECT_EQ(scores[1], " 5 " + std::to_string(kept));
  for (std::size_t i = 2; i < scores.size(); ++i) {
    std::istringstream in(scores[i]);
    int values = 0;
    for (double v; in >> v;) ++values;
    EXPECT_EQ(values, kept) << scores[i];
  }
  const std::vector<std::string> eig = kvtest::lines(kvtest::readFile(dir / "EIGENV.KV$"));
  ASSERT_GE(eig.size(), 2u);
  EXPECT_EQ(eig[0], " " + std::to_string(positive));
}

const AxesCase kAxesCases[] = {
    {"OneRequested", 1, false},
    {"MoreRequestedThanObjects", 9, true},
};

INSTANTIATE_TEST_SUITE_P(Runs, WendulotAxesKept, ::testing::ValuesIn(kAxesCases),
                         [](const ::testing::TestParamInfo<AxesCase>& info) { return std::string(info.param.name); });

}  // namespace

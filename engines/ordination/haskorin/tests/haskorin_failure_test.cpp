// HASKORIN runs that cannot complete: each ends with a message, no success marker and a failure status.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "kvtest/engine_run.h"
#include "kvtest/files.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"

#include "haskorin_runs.h"

namespace {

namespace fs = std::filesystem;
using haskorintest::Launch;
using haskorintest::parameterFile;

const std::string kProgram = KV_HASKORIN_PROGRAM;

// 6 objects (rows) on 3 variables.
const char* const kData =
    "Six objects\r\n"
    "         6         3\r\n"
    "  1.0  2.0  4.0\r\n"
    "  0.0  1.5  1.0\r\n"
    "  2.0  2.0  0.5\r\n"
    "  7.0  5.0  1.0\r\n"
    "  3.0  2.0  6.0\r\n"
    "  4.5  0.5  2.0\r\n";

// The second variable is constant: 3.0, or a value near 10,000 whose one-pass square sums would
// not cancel exactly.
const char* const kConstant =
    "Constant second variable\r\n 5 3\r\n 1 3 4\r\n 0 3 1\r\n 2 3 0.5\r\n 7 3 1\r\n 3 3 6\r\n";
const char* const kLargeConstant =
    "Constant near ten thousand\r\n 5 3\r\n 1 10000.123 4\r\n 0 10000.123 1\r\n 2 10000.123 0.5\r\n"
    " 7 10000.123 1\r\n 3 10000.123 6\r\n";

// HASKORIN.KV$ as the front-end writes it, for six objects of three variables in data.dat unless a
// case says otherwise.
Launch launch() {
  Launch l;
  l.rows = 6;
  l.cols = 3;
  l.data = "data.dat";
  return l;
}

// One object on a million variables from a 2 MB file: terabytes of eigenvectors.
std::string millionVariables() {
  std::string big = "One object, a million variables\r\n 1 1000000\r\n";
  for (int i = 0; i < 1000000; ++i) big += i % 2 == 0 ? " 1" : " 2";
  return big + "\r\n";
}

Launch with(void (*adjust)(Launch&)) {
  Launch i = launch();
  adjust(i);
  return i;
}

struct Failure {
  const char* name;
  std::string parameters;
  const char* file;      // an input file written for the case ("" for none)
  std::string contents;
  const char* message;   // a text the console must show
  bool parametersKept;   // the stop comes before the parameter file becomes the report
  bool analysisStop;     // the analysis itself stopped: the report ends with the message
  const char* nextLine = nullptr;  // the console line right after the one with the message
  friend void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }
};

const char* const kZeroVarianceMessage =
    "   ABNORMAL TERMINATION. REMOVE THE VARIABLE(S) WITH ZERO VARIANCE AND RESTART";

const char* const kOneObjectMessage =
    "   ABNORMAL TERMINATION. ONE OBJECT HAS NO VARIANCE AND NO COMPONENTS: AT LEAST TWO OBJECTS ARE NEEDED";

// Tables that correspondence analysis cannot take (objects as rows).
const char* const kNegative = "Negative\r\n 4 3\r\n 1 2 3\r\n 4 -0.5 6\r\n 1 1 1\r\n 2 0 7\r\n";
const char* const kNotANumber = "Not a number\r\n 3 3\r\n 1 2 3\r\n 4 5 6\r\n 1 NaN 1\r\n";
const char* const kInfinite = "Infinite\r\n 3 3\r\n 1 2 3\r\n 4 5 Infinity\r\n 1 1 1\r\n";
// Object 2's total is 0 only because a negative value cancels its positive ones.
const char* const kCancelled = "Cancelled\r\n 3 3\r\n 1 2 3\r\n 1 -2 1\r\n 1 1 1\r\n";
const char* const kZeroObject = "Zero object\r\n 4 3\r\n 1 2 3\r\n 0 0 0\r\n 1 1 1\r\n 2 0 7\r\n";
const char* const kZeroVariable = "Zero variable\r\n 4 3\r\n 1 0 3\r\n 4 0 6\r\n 1 0 1\r\n 2 0 7\r\n";
const char* const kZeroBoth = "Zero both\r\n 4 3\r\n 1 0 3\r\n 0 0 0\r\n 1 0 1\r\n 0 0 0\r\n";
// 60 objects on 2 variables, every object's total 0 but the last: the list stops at 50 numbers.
std::string manyZeroObjects() {
  std::string s = "Mostly empty\r\n 60 2\r\n";
  for (int i = 1; i < 60; ++i) s += " 0 0\r\n";
  return s + " 1 2\r\n";
}

const char* const kBadValueHeading =
    "   ABNORMAL TERMINATION. CORRESPONDENCE ANALYSIS NEEDS FINITE VALUES OF 0 OR MORE";
const char* const kZeroTotalsHeading =
    "   ABNORMAL TERMINATION. REMOVE THE OBJECT(S) AND VARIABLE(S) WITH A ZERO TOTAL AND RESTART";

Launch correspondence(int nrow, const char* data) {
  Launch i = launch();
  i.type = 4;
  i.scaling = 0;
  i.rows = nrow;
  i.data = data;
  return i;
}

const Failure kFailures[] = {
    {"ZeroVariance", parameterFile(with([](Launch& i) { i.rows = 5; i.data = "constant.dat"; })), "constant.dat",
     kConstant, kZeroVarianceMessage, false, true},
    {"ZeroVarianceNearTenThousandCrossProducts",
     parameterFile(with([](Launch& i) { i.rows = 5; i.type = 1; i.data = "large.dat"; })), "large.dat",
     kLargeConstant, kZeroVarianceMessage, false, true},
    {"ZeroVarianceNearTenThousandCorrelations",
     parameterFile(with([](Launch& i) { i.rows = 5; i.type = 3; i.data = "large.dat"; })), "large.dat",
     kLargeConstant, kZeroVarianceMessage, false, true},
    // One object has no variance, and a value that is not a finite number no defined variance:
    // each is named for what it is, not as a variable of zero variance.
    {"OneObject", parameterFile(with([](Launch& i) { i.rows = 1; })), "", "", kOneObjectMessage, false, true},
    {"OneObjectTransposed",
     parameterFile(with([](Launch& i) { i.transpose = 0; i.rows = 3; i.cols = 1; i.data = "one.dat"; })),
     "one.dat", "One column\r\n 3 1\r\n 1\r\n 2\r\n 4\r\n", kOneObjectMessage, false, true},
    // Every engine's data check names the value and its place when it reads the row.
    {"CovariancesNotANumber", parameterFile(with([](Launch& i) { i.rows = 3; i.data = "nan.dat"; })), "nan.dat",
     kNotANumber, "nan.dat, record 5: the value in row 3, column 2 is NaN, not a finite number", false, false},
    {"CorrelationsInfiniteValue", parameterFile(with([](Launch& i) { i.rows = 3; i.type = 3; i.data = "inf.dat"; })),
     "inf.dat", kInfinite, "inf.dat, record 4: the value in row 2, column 3 is Infinity, not a finite number", false, false},
    {"CrossProductsNotANumber", parameterFile(with([](Launch& i) { i.rows = 3; i.type = 1; i.data = "nan.dat"; })),
     "nan.dat", kNotANumber, "nan.dat, record 5: the value in row 3, column 2 is NaN, not a finite number", false, false},
    {"DataFileShorterThanCounts", parameterFile(with([](Launch& i) { i.rows = 7; })), "", "", "data.dat", false,
     false},
    {"MalformedValue", parameterFile(with([](Launch& i) { i.data = "bad.dat"; })), "bad.dat",
     "Bad\r\n 3 3\r\n 1 2 3\r\n 4 x5 6\r\n 7 8 9\r\n", "bad.dat, record 4", false, false},
    // Counts that no file of this size can fill are refused before they size anything.
    {"CountsBeyondTheFile", parameterFile(with([](Launch& i) { i.cols = 999999999; })), "", "",
     "data.dat, record 3", false, false},
    {"TransposedCountsBeyondTheFile", parameterFile(with([](Launch& i) { i.transpose = 0; i.data = "huge.dat"; })),
     "huge.dat", "Huge\r\n 100000 100000\r\n 1 2 3\r\n", "huge.dat", false, false},
    {"MissingDataFile", parameterFile(with([](Launch& i) { i.data = "absent.dat"; })), "", "", "absent.dat", false,
     false},
    {"ObjectLabelFileTooShort",
     parameterFile(with([](Launch& i) { i.objectLabels = 2; i.objectLabelFile = "short.lab"; })), "short.lab",
     "6\r\nA\r\nB\r\n", "short.lab", false, false},
    // Every code indexes a name table and every count sizes storage: checked with the file intact.
    {"RowsZero", parameterFile(with([](Launch& i) { i.rows = 0; })), "", "",
     "HASKORIN.KV$, record 1: number of rows (objects) 0 must be at least 1", true, false},
    {"ColumnsNegative", parameterFile(with([](Launch& i) { i.cols = -3; })), "", "",
     "HASKORIN.KV$, record 1: number of columns (variables) -3 must be at least 1", true, false},
    // With a transposition the run takes its counts from the data file, but the report shows these.
    {"TransposedRowsNegative", parameterFile(with([](Launch& i) { i.transpose = 0; i.rows = -1; })), "", "",
     "HASKORIN.KV$, record 1: number of rows (objects) -1 must be at least 1", true, false},
    {"TransposedColumnsZero", parameterFile(with([](Launch& i) { i.transpose = 0; i.cols = 0; })), "", "",
     "HASKORIN.KV$, record 1: number of columns (variables) 0 must be at least 1", true, false},
    {"TransposedCountsLargest",
     parameterFile(with([](Launch& i) { i.transpose = 0; i.rows = 2147483647; })), "", "",
     "data values by the counts of HASKORIN.KV$", true, false},
    {"ComponentsZero", parameterFile(with([](Launch& i) { i.axes = 0; })), "", "",
     "HASKORIN.KV$, record 1: number of components retained 0 must be at least 1", true, false},
    {"TypeFive", parameterFile(with([](Launch& i) { i.type = 5; })), "", "",
     "HASKORIN.KV$, record 1: type of analysis 5 is not defined (defined: 1 to 4)", true, false},
    {"CorrespondenceScalingThree", parameterFile(with([](Launch& i) { i.type = 4; i.scaling = 3; })), "", "",
     "HASKORIN.KV$, record 2: correspondence analysis scaling 3 is not defined (defined: 0 to 2)", true, false},
    // A table that correspondence analysis cannot take stops the run after the data pass, before
    // any result is written, naming the fault.
    {"CorrespondenceNegativeValue", parameterFile(correspondence(4, "negative.dat")), "negative.dat", kNegative,
     kBadValueHeading, false, true, "   OBJECT       2, VARIABLE       2 HOLDS -0.500000E+00"},
    {"CorrespondenceNotANumber", parameterFile(correspondence(3, "nan.dat")), "nan.dat", kNotANumber, "nan.dat, record 5: the value in row 3, column 2 is NaN, not a finite number",
     false, false},
    {"CorrespondenceInfiniteValue", parameterFile(correspondence(3, "inf.dat")), "inf.dat", kInfinite, "inf.dat, record 4: the value in row 2, column 3 is Infinity, not a finite number",
     false, false},
    {"CorrespondenceTotalCancelledByNegative", parameterFile(correspondence(3, "cancel.dat")), "cancel.dat",
     kCancelled, kBadValueHeading, false, true, "   OBJECT       2, VARIABLE       2 HOLDS -0.200000E+01"},
    {"CorrespondenceZeroObjectTotal", parameterFile(correspondence(4, "zobj.dat")), "zobj.dat", kZeroObject,
     "   OBJECTS WITH A ZERO TOTAL:", false, true, "          2"},
    {"CorrespondenceZeroVariableTotal", parameterFile(correspondence(4, "zvar.dat")), "zvar.dat", kZeroVariable,
     "   VARIABLES WITH A ZERO TOTAL:", false, true, "          2"},
    {"CorrespondenceZeroTotalsBoth", parameterFile(correspondence(4, "zboth.dat")), "zboth.dat", kZeroBoth,
     "   OBJECTS WITH A ZERO TOTAL:", false, true, "          2       4"},
    {"CorrespondenceManyZeroObjects", parameterFile(with([](Launch& i) {
       i = correspondence(60, "many.dat");
       i.cols = 2;
     })),
     "many.dat", manyZeroObjects(),
     "   AND       9 MORE", false, true, ""},
    // The file's columns are the objects: the empty column is object 2.
    {"CorrespondenceZeroTotalTransposed",
     parameterFile(with([](Launch& i) {
       i = correspondence(4, "zvar.dat");
       i.cols = 3;
       i.transpose = 0;
     })),
     "zvar.dat", kZeroVariable, "   OBJECTS WITH A ZERO TOTAL:", false, true, "          2"},
    {"MatrixOptionThree", parameterFile(with([](Launch& i) { i.matrix = 3; })), "", "",
     "matrix option 3 is not defined", true, false},
    {"PrintoutThree", parameterFile(with([](Launch& i) { i.printout = 3; })), "", "", "printout 3 is not defined",
     true, false},
    {"ObjectLabelsFlagThree", parameterFile(with([](Launch& i) { i.objectLabels = 3; })), "", "",
     "object labels flag 3 is not defined", true, false},
    {"VariableLabelsFlagNegative", parameterFile(with([](Launch& i) { i.variableLabels = -1; })), "", "",
     "variable labels flag -1 is not defined", true, false},
    {"VariableScoreOptionThree", parameterFile(with([](Launch& i) { i.variableScores = 3; })), "", "",
     "HASKORIN.KV$, record 2: variable-score option 3 is not defined (defined: 0 to 2)", true, false},
    {"ObjectScoreOptionTwo", parameterFile(with([](Launch& i) { i.type = 3; i.objectScores = 2; })), "", "",
     "HASKORIN.KV$, record 2: object-score option 2 is not defined (defined: 0 and 1)", true, false},
    // The files are declared before the report starts: an input must exist, an output must meet
    // no input, other output or work file of the suite.
    {"ObjectScoresOverTheData",
     parameterFile(with([](Launch& i) { i.data = "data.dat"; i.objectScoreFile = "DATA.DAT"; })), "", "",
     "is the same file as the data file", true, false},
    {"VariableScoresOverTheScratchFile", parameterFile(with([](Launch& i) { i.variableScoreFile = "t.tmp"; })), "",
     "", "scratch file of HASKORIN", true, false},
    {"MissingVariableLabelFile",
     parameterFile(with([](Launch& i) { i.variableLabels = 1; i.variableLabelFile = "absent.lab"; })), "", "",
     "absent.lab", true, false},
    {"MoreMemoryThanTheMachineHas",
     parameterFile(with([](Launch& i) { i.rows = 1; i.cols = 1000000; i.data = "big.dat"; })), "big.dat",
     millionVariables(), "not enough memory for the principal components of 1000000 variables on 1 objects", true,
     false},
    {"ParameterFileCut", "         6         3  2  0    2 \r\n   1  0  0  0  1  0  1\r\ndata.dat\r\nobjscores\r\n",
     "", "", "HASKORIN.KV$", true, false},
};

class HaskorinFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(HaskorinFailure, EndsWithMessageAndNoMarker) {
  const Failure& f = GetParam();
  kvtest::ScratchDir dir;
  kvtest::writeFile(dir / "data.dat", kData);
  if (*f.file) kvtest::writeFile(dir / f.file, f.contents);
  kvtest::writeFile(dir / "HASKORIN.KV$", f.parameters);

  const kvtest::RunResult r = kvtest::runProgram(kProgram, dir.path());
  EXPECT_EQ(kvtest::fileChecksum(dir / "data.dat"), kvtest::checksum(kData));
  if (*f.file) {
    EXPECT_EQ(kvtest::fileChecksum(dir / f.file), kvtest::checksum(f.contents));
  }
  EXPECT_FALSE(fs::exists(dir.path() / "EIGENV.KV$"));
  // Regression: a stop after the data pass left the scratch copy of the objects behind.
  EXPECT_FALSE(fs::exists(dir.path() / "T.TMP"));
  ASSERT_NO_FATAL_FAILURE(kvtest::expectStopped(r, dir.path(), f.message));
  const std::vector<std::string> console = kvtest::lines(r.output);
  EXPECT_EQ(console.back(), " ");
  if (f.parametersKept) {
    EXPECT_EQ(kvtest::readFile(dir / "HASKORIN.KV$"), f.parameters);
  }
  if (f.nextLine != nullptr) {
    const auto at = std::find_if(console.begin(), console.end(),
                                 [&](const std::string& l) { return l.find(f.message) != std::string::npos; });
    ASSERT_NE(at, console.end());
    ASSERT_NE(at + 1, console.end());
    EXPECT_EQ(*(at + 1), f.nextLine);
  }
  if (f.analysisStop) {
    // The message is in the report, and no score file is written.
    const std::vector<std::string> report = kvtest::lines(kvtest::readFile(dir / "HASKORIN.KV$"));
    const bool zeroVariance = std::string(f.message) == kZeroVarianceMessage;
    EXPECT_EQ(std::find(report.begin(), report.end(), "     VARIABLES STATISTICS") != report.end(), zeroVariance);
    EXPECT_NE(std::find(report.begin(), report.end(), std::string(f.message)), report.end());
    EXPECT_FALSE(fs::exists(dir.path() / "objscores"));
    EXPECT_FALSE(fs::exists(dir.path() / "varscores"));
    // The stop text is blank: the last words before " STOP " are the report's message.
    std::size_t last = console.size() - 3;
    while (last > 0 && console[last].empty()) --last;
    std::size_t reportLast = report.size() - 1;
    while (reportLast > 0 && report[reportLast].empty()) --reportLast;
    EXPECT_EQ(console[last], report[reportLast]);
    const bool components =
        std::find(report.begin(), report.end(), " CORRESPONDENCE ANALYSIS PERFORMED BY PROGRAM HASKORIN") == report.end();
    if (zeroVariance) {
      EXPECT_EQ(console[last], kZeroVarianceMessage);
    } else if (!components) {
      // Correspondence analysis names one kind of fault: a bad value, or else the zero totals.
      const bool badValue = std::find(report.begin(), report.end(), kBadValueHeading) != report.end();
      const bool zeroTotals = std::find(report.begin(), report.end(), kZeroTotalsHeading) != report.end();
      EXPECT_NE(badValue, zeroTotals);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, HaskorinFailure, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

}  // namespace

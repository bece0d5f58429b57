// QORVEL runs that cannot complete: each ends with a message, no success marker and a failure status.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "kvtest/engine_run.h"
#include "kvtest/files.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "qorvel_launch.h"

namespace {

namespace fs = std::filesystem;

const std::string kProgram = KV_QORVEL_PROGRAM;

// 3 variables on 5 objects, and its 5 x 3 transpose cut to two objects.
const char* const kData =
    "Five objects\r\n"
    "         3         5\r\n"
    "  1.0  2.0  4.0  7.0  3.0\r\n"
    "  0.0  1.5  1.0  5.0  2.0\r\n"
    "  2.0  2.0  0.5  1.0  6.0\r\n";

// 8 objects as rows of 3 variables, for the transposed runs.
const char* const kRowsData =
    "Eight objects as rows\r\n"
    "         8         3\r\n"
    " 1 0 2\r\n 2 1.5 2\r\n 4 1 0.5\r\n 7 5 1\r\n 3 2 6\r\n 0 4 4\r\n 5 5 0\r\n 2 7 3\r\n";

struct Failure {
  const char* name;
  kvtest::QorvelLaunch launch;
  const char* file;      // an input file written for the case ("" for none)
  const char* contents;
  const char* message;   // a text the console must show
  bool parametersKept;   // the stop comes before the parameter file becomes the report
  friend void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }
};

kvtest::QorvelLaunch launch(void (*adjust)(kvtest::QorvelLaunch&)) {
  kvtest::QorvelLaunch l;
  l.columns = 5;
  l.rows = 3;
  adjust(l);
  return l;
}

const Failure kFailures[] = {
    {"SixDimensions", launch([](kvtest::QorvelLaunch& l) { l.dimensions = 6; }), "", "",
     "TOO MANY (more than 5) DIMENSIONS REQUESTED", true},
    {"OneDimension", launch([](kvtest::QorvelLaunch& l) { l.dimensions = 1; }), "", "",
     "TOO FEW DIMENSIONS REQUESTED", true},
    {"TwoObjects", launch([](kvtest::QorvelLaunch& l) { l.columns = 2; }), "", "",
     "NUMBER OF OBJECTS = 2: NON-METRIC SCALING NEEDS AT LEAST 3 OBJECTS", true},
    // A transposed file gives its own count: two rows are two objects, known only once it is read.
    // Its counts record is looked at before the report starts.
    {"TwoObjectsTransposed",
     launch([](kvtest::QorvelLaunch& l) { l.transpose = 1; l.data = "two.dat"; }), "two.dat",
     "Two rows\r\n 2 4\r\n 1 2 3 4\r\n 4 3 2 1\r\n", "NUMBER OF OBJECTS = 2", true},
    // The pair lists count in 32 bits: more objects than they can pair are refused before any
    // work, with the parameter file intact.
    {"MoreObjectsThanThePairListsHold", launch([](kvtest::QorvelLaunch& l) { l.columns = 70000; }), "", "",
     "NON-METRIC SCALING TAKES AT MOST 65536 OBJECTS", true},
    {"EqualInitialRows",
     launch([](kvtest::QorvelLaunch& l) { l.initialFlag = 1; l.initial = "equal.ord"; }), "equal.ord",
     " QORVEL scores from earlier\r\n 5 2\r\n    0.2500    0.5000\r\n    0.2500    0.5000\r\n"
     "    0.2500    0.5000\r\n    0.2500    0.5000\r\n    0.2500    0.5000\r\n",
     "THE INITIAL CONFIGURATION CANNOT BE NORMALIZED: ALL 5 OBJECTS ARE AT ONE POINT (equal.ord)", false},
    // A coordinate that is no number is named where it stands, not taken for a collapsed start.
    {"NotANumberInTheInitialFile",
     launch([](kvtest::QorvelLaunch& l) { l.initialFlag = 1; l.initial = "nan.ord"; }), "nan.ord",
     " Scores\r\n 5 2\r\n 0.1 0.2\r\n 0.3 nan\r\n 0.5 0.9\r\n 0.2 0.4\r\n 0.7 0.1\r\n",
     "nan.ord, record 4: initial coordinate 2 of object 2 is NaN, not a finite number", false},
    {"InfinityInAWideInitialRow",
     launch([](kvtest::QorvelLaunch& l) { l.initialFlag = 1; l.initial = "inf.ord"; }), "inf.ord",
     " Scores\r\n 5 9\r\n 1 2 3 4 5 6 7 8\r\n 9\r\n -inf 2 3 4 5 6 7 8\r\n 9\r\n",
     "inf.ord, records 5 to 6: initial coordinate 1 of object 2 is -Infinity, not a finite number", false},
    {"InitialFileShort",
     launch([](kvtest::QorvelLaunch& l) { l.initialFlag = 1; l.initial = "short.ord"; }), "short.ord",
     " Scores\r\n 5 2\r\n 0.1 0.2\r\n 0.3 0.1\r\n 0.5 0.9\r\n", "short.ord", false},
    {"ShortDataFile", launch([](kvtest::QorvelLaunch& l) { l.data = "short.dat"; }), "short.dat",
     "Five objects\r\n 3 5\r\n 1.0 2.0 4.0 7.0 3.0\r\n 0.0 1.5 1.0 5.0 2.0\r\n", "short.dat", false},
    {"MissingDataFile", launch([](kvtest::QorvelLaunch& l) { l.data = "absent.dat"; }), "", "",
     "data file 'absent.dat' does not exist", true},
    {"MissingSemimatrixFile", launch([](kvtest::QorvelLaunch& l) { l.code = 0; l.rows = 0; l.data = "absent.dis"; }),
     "", "", "semimatrix file 'absent.dis' does not exist", true},
    {"MissingInitialFile",
     launch([](kvtest::QorvelLaunch& l) { l.initialFlag = 1; l.initial = "absent.ord"; }), "", "",
     "initial coordinates file 'absent.ord' does not exist", true},
    // A result named like an input or a work file of the suite: nothing is written.
    {"ScoreFileIsTheDataFile", launch([](kvtest::QorvelLaunch& l) { l.scores = "DATA.DAT"; }), "", "",
     "score file 'DATA.DAT' is the same file as the data file 'data.dat': give the score file another name", true},
    {"ScoreFileIsTheShepardFile", launch([](kvtest::QorvelLaunch& l) { l.scores = "qorvel.bp$"; }), "", "",
     "score file 'qorvel.bp$' is the same file as the Shepard diagram file 'QORVEL.BP$', a work file of the suite",
     true},
    {"MatrixFileIsTheScoreFile",
     launch([](kvtest::QorvelLaunch& l) { l.matrixFlag = 2; l.matrix = "objscores"; }), "", "",
     "matrix file 'objscores' is the same file as the score file 'objscores'", true},
    // Counts that no file of this size can fill are refused before they size any array.
    {"ObjectCountBeyondTheFile", launch([](kvtest::QorvelLaunch& l) { l.columns = 60000; }), "", "",
     "data.dat", true},
    {"TranspositionFlag2", launch([](kvtest::QorvelLaunch& l) { l.transpose = 2; }), "", "",
     "QORVEL.KV$, record 1: transposition flag 2 is not defined (defined: 0 and 1)", true},
    {"NoVariables", launch([](kvtest::QorvelLaunch& l) { l.rows = 0; }), "", "",
     "QORVEL.KV$, record 1: number of variables (rows) 0 must be at least 1", true},
    // Labels are read for the objects analysed: a transposed file of 8 rows needs 8 labels, not the
    // 3 columns the parameter file counts.
    {"TransposedLabelsTooFew",
     launch([](kvtest::QorvelLaunch& l) {
       l.transpose = 1; l.columns = 3; l.rows = 8; l.data = "rows.dat"; l.labelFlag = 2; l.labels = "few.lab";
     }),
     "few.lab", "3\r\nFirst\r\nSecond\r\nThird\r\n", "few.lab", false},
    {"CodeWithoutCoefficient17", launch([](kvtest::QorvelLaunch& l) { l.code = 17; }), "", "",
     "coefficient code 17 is not defined", true},
    {"StandardizationCode9", launch([](kvtest::QorvelLaunch& l) { l.standardization = 9; }), "", "",
     "standardization code 9 is not defined", true},
    {"InitialConfigurationFlag2", launch([](kvtest::QorvelLaunch& l) { l.initialFlag = 2; }), "", "",
     "initial configuration flag 2 is not defined", true},
    // Dissimilarities that are no number have no rank: the run stops naming the first pair, before
    // any stress, score or Shepard file. Percentage difference is 0/0 for two empty objects; a NaN
    // cell is named where it stands, before it spoils the four Euclidean distances of its object.
    {"AllZeroDataUnderPercentageDifference",
     launch([](kvtest::QorvelLaunch& l) { l.code = 22; l.data = "zeros.dat"; }), "zeros.dat",
     "Zeros\r\n 3 5\r\n 0 0 0 0 0\r\n 0 0 0 0 0\r\n 0 0 0 0 0\r\n",
     "the dissimilarity of objects 1 and 2 is NaN (10 pairs without a finite value): the objects cannot be ordinated",
     false},
    {"OneNotANumberCell", launch([](kvtest::QorvelLaunch& l) { l.data = "nan.dat"; }), "nan.dat",
     "One NaN\r\n 3 5\r\n 1.0 2.0 4.0 7.0 3.0\r\n 0.0 1.5 nan 5.0 2.0\r\n 2.0 2.0 0.5 1.0 6.0\r\n",
     "nan.dat, record 4: the value in row 2, column 3 is NaN, not a finite number",
     false},
};

// Whether the case's folder holds `name` before the run.
bool existed(const std::string& name, const Failure& f) {
  return name == "data.dat" || name == "rows.dat" || name == f.file;
}

class QorvelFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(QorvelFailure, EndsWithMessageAndNoMarker) {
  const Failure& f = GetParam();
  kvtest::ScratchDir dir;
  kvtest::writeFile(dir / "data.dat", kData);
  kvtest::writeFile(dir / "rows.dat", kRowsData);
  if (*f.file) kvtest::writeFile(dir / f.file, f.contents);
  const std::string parameters = kvtest::qorvelParameterFile(f.launch);
  kvtest::writeFile(dir / "QORVEL.KV$", parameters);

  const kvtest::RunResult r = kvtest::runProgram(kProgram, dir.path());
  EXPECT_FALSE(fs::exists(dir.path() / "QORVEL.BP$"));
  EXPECT_FALSE(fs::exists(dir.path() / "objscores"));
  ASSERT_NO_FATAL_FAILURE(kvtest::expectStopped(r, dir.path(), f.message));
  EXPECT_EQ(kvtest::lines(r.output).back(), " ");
  if (f.parametersKept) {
    EXPECT_EQ(kvtest::readFile(dir / "QORVEL.KV$"), parameters);
  }
  // An input that was missing is not created by the run.
  for (const std::string& input : {f.launch.data, f.launch.initial, f.launch.labels}) {
    if (input != "nothing" && !existed(input, f)) {
      EXPECT_FALSE(fs::exists(dir.path() / input)) << input;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, QorvelFailure, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

}  // namespace

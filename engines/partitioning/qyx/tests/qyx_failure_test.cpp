// QYX runs that cannot complete: each ends with a message, no success marker, no membership file
// and a failure status; refused parameters and inputs leave the parameter file as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "kvtest/compare.h"
#include "kvtest/engine_run.h"
#include "kvtest/errors.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"

namespace {

namespace fs = std::filesystem;

// Runs the engine once per entry of a table of bad inputs and checks how it stops. Each entry
// carries the parameter text, one optional extra input file, a text for the message check and
// whether the parameter file must survive. The test body lays these out in a scratch directory of
// its own, starts the program there and then looks at what is on disk and at the run result. The
// cases share no state, so a new kind of refusal needs just a new table entry.
const std::string kProgram = KV_QYX_PROGRAM;

// The counts line gives 2 variables and 5 objects, and each following line holds one variable, so
// object 1 is (1.0, 0.0) and object 4 is (7.0, 5.0). The values are valid, so a case that uses
// this file unchanged fails through its parameters alone.
const char* const kData = "Five objects\r\n         2         5\r\n 1.0 2.0 4.0 7.0 3.0\r\n 0.0 1.5 1.0 5.0 2.0\r\n";

// Sateluk's record for the 5 objects of 2 variables, with the given clusters, fuzziness,
// standardization, labels and transposition; then data, labels and the membership file.
std::string launch(const char* record, const char* labels = "nothing", const char* data = "data.dat") {
  // The order of the lines is the order of the record's file names: data, labels, membership. The
  // membership name is fixed to out.ord because the test looks for that very name afterwards; a
  // case that wants another one has to spell out its whole parameter text.
  return std::string(record) + "\r\n" + data + "\r\n" + labels + "\r\nout.ord\r\n 0 \r\n";
}

using Failure = kvtest::FailureCase;

// The fields are the test name, the parameter text, the extra file's name and contents, the text
// for the message check and whether the parameter file is compared afterwards. An empty file name
// means that data.dat is the one input file. The overflow case has coordinates 3e30 and -3e30:
// they differ by 6e30, whose square of 3.6e61 is far above the largest float, about 3.4e38,
// although each value alone fits.
const Failure kFailures[] = {
    {"FuzzinessOne", launch("         5         2         2  1.00000000000000E+0000     0  0.0E+0000   0  0"), "", "",
     " incorrect input parameter(s)", true},
    {"FuzzinessBelowOne", launch("         5         2         2  0.50000000000000E+0000     0  0.0E+0000   0  0"), "",
     "", " incorrect input parameter(s)", true},
    {"OneCluster", launch("         5         2         1  2.00000000000000E+0000     0  0.0E+0000   0  0"), "", "",
     " incorrect input parameter(s)", true},
    {"OneObject", launch("         1         2         2  2.00000000000000E+0000     0  0.0E+0000   0  0"), "", "",
     " incorrect input parameter(s)", true},
    {"NoVariables", launch("         5         0         2  2.00000000000000E+0000     0  0.0E+0000   0  0"), "", "",
     " incorrect input parameter(s)", true},
    // No object would be left to start the sixth centroid on.
    {"MoreClustersThanObjects", launch("         5         2         6  2.00000000000000E+0000     0  0.0E+0000   0  0"),
     "", "", "number of clusters 6 is more than the 5 objects", true},
    // With a transposition the data file's counts decide: 2 objects of 5 variables.
    {"MoreClustersThanTransposedObjects",
     launch("         5         2         3  2.00000000000000E+0000     0  0.0E+0000   0  1"), "", "",
     " incorrect input parameter(s)", true},
    {"StandardizationOutOfRange",
     launch("         5         2         2  2.00000000000000E+0000     7  0.0E+0000   0  0"), "", "",
     "standardization code 7", true},
    {"TranspositionOutOfRange", launch("         5         2         2  2.00000000000000E+0000     0  0.0E+0000   0  2"),
     "", "", "transposition flag 2", true},
    {"MissingDataFile",
     launch("         5         2         2  2.00000000000000E+0000     0  0.0E+0000   0  0", "nothing", "absent.dat"), "",
     "", "absent.dat", true},
    {"DataShorterThanCounts", launch("         5         3         2  2.00000000000000E+0000     0  0.0E+0000   0  0"),
     "", "", "data.dat", true},
    {"NotFiniteValue",
     launch("         5         2         2  2.00000000000000E+0000     0  0.0E+0000   0  0", "nothing", "nan.dat"),
     "nan.dat", "Five\r\n 2 5\r\n 1.0 2.0 4.0 7.0 3.0\r\n 0.0 1.5 NaN 5.0 2.0\r\n",
     "nan.dat, record 4: the value in row 2, column 3 is NaN, not a finite number", true},
    // The logarithm of -2 + 1 with base 2: a NaN made by the standardization.
    {"NotFiniteAfterStandardization",
     launch("         5         2         2  2.00000000000000E+0000     3  2.0E+0000   0  0", "nothing", "neg.dat"),
     "neg.dat", "Five\r\n 2 5\r\n 1.0 2.0 -2.0 7.0 3.0\r\n 0.0 1.5 1.0 5.0 2.0\r\n",
     "variable 1 for object 3 is not a finite number after the standardization", true},
    // Squared distances beyond the largest float would make every weight NaN.
    {"DistancesOverflow",
     launch("         5         2         2  2.00000000000000E+0000     0  0.0E+0000   0  0", "nothing", "huge.dat"),
     "huge.dat", "Five\r\n 2 5\r\n 1.0 2.0 3e30 7.0 -3e30\r\n 0.0 1.5 1.0 5.0 2.0\r\n",
     "too far apart for distances in single precision", true},
    {"LabelFileTooShort",
     launch("         5         2         2  2.00000000000000E+0000     0  0.0E+0000   2  0", "short.lab"), "short.lab",
     "5\r\nA\r\nB\r\n", "short.lab", true},
    {"MembershipFileIsTheData",
     "         5         2         2  2.00000000000000E+0000     0  0.0E+0000   0  0\r\ndata.dat\r\nnothing\r\ndata.dat\r\n",
     "", "", "data.dat", true},
    {"ParameterFileCut", "         5         2         2  2.0\r\n", "", "", "QYX.KV$", true},
    {"NoParameterFile", "", "", "", "QYX.KV$", false},
};

class QyxFailure : public ::testing::TestWithParam<Failure> {};

// Files are written first, then the program runs, and its leftovers are examined before anything
// else can touch the directory.
TEST_P(QyxFailure, EndsWithMessageAndNoMarker) {
  const Failure& f = GetParam();
  kvtest::ScratchDir dir;
  kvtest::writeFile(dir / "data.dat", kData);
  // The name is a C string, so its first character tells an empty name from a real one; without
  // the test an empty name would address the directory itself.
  if (*f.file) kvtest::writeFile(dir / f.file, f.contents);
  // Empty parameters stand for a missing file, not for a file of length zero, which would be a
  // different failure.
  if (!f.parameters.empty()) kvtest::writeFile(dir / "QYX.kv$", f.parameters);

  const kvtest::RunResult r = kvtest::runProgram(kProgram, dir.path());
  // These two checks are non-fatal, so a leftover file is reported together with a wrong message
  // or status.
  EXPECT_FALSE(fs::exists(dir.path() / "out.ord"));
  EXPECT_FALSE(fs::exists(dir.path() / "NEWDATA.kv$"));
  // A fatal failure inside the helper returns from the helper only; the macro makes it end this
  // test as well.
  ASSERT_NO_FATAL_FAILURE(kvtest::expectStopped(r, dir.path(), f.message));
  if (f.parametersKept) {
    // The comparison covers the whole text, so a report written over or appended to the parameters
    // would show. The case without a parameter file opts out, having nothing to compare.
    EXPECT_EQ(kvtest::readFile(dir / "QYX.kv$"), f.parameters);
  }
}

// The table's first field becomes part of the test name, so it must be unique and made of letters
// and digits, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Runs, QyxFailure, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

}  // namespace

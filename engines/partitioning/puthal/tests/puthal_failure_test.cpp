// PUTHAL runs that cannot complete: each ends with a message, no success marker, no partition
// file and a failure status; refused parameters and inputs leave the parameter file as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "kvtest/engine_run.h"
#include "kvtest/files.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"


namespace {

namespace fs = std::filesystem;

const std::string kProgram = KV_PUTHAL_PROGRAM;

// Two variables (rows) by five distinct objects (columns), under a title record and a counts
// record. This file is written for each case, so a case about bad or absent data has to name
// another file in its parameters.
const char* const kData = "Five objects\r\n         2         5\r\n 1.0 2.0 4.0 7.0 3.0\r\n 0.0 1.5 1.0 5.0 2.0\r\n";

// Sateluk's first record for 2 x 5 data: clusters, start, kind, searches, labels, transposition,
// detail, random real; then data, labels, starting file, partition file.
std::string launch(const char* record, const char* labels = "nothing", const char* start = "nothing",
                   const char* data = "data.dat") {
  // The random real 0.471 is appended here, so record must hold just the eight integers before it.
  // Cases that need another random real or a cut file spell out their whole text instead. The
  // partition file name out.par is fixed because the test looks for exactly that name.
  return std::string(record) + " 4.71100000000E-0001\r\n" + data + "\r\n" + labels + "\r\n" + start + "\r\nout.par\r\n0\r\n";
}

using Failure = kvtest::FailureCase;

// The fields are the test name, parameter text, extra file name, its contents, the text expected
// in the message, and whether the parameter file must stay unchanged. An unused file is "" and not
// null, since the test reads its first character. Some entries leave something out on purpose:
// DataShorterThanCounts announces 3 rows over the 2 of data.dat, and LabelsFlagOutOfRange names
// short.lab without creating it, so the flag and not the absent file must be reported.
const Failure kFailures[] = {
    {"MoreClustersThanObjects", launch("         2         5    6    4 1          1  0  0  0"), "", "",
     "puthal.KV$, record 1:", true},
    {"StartingPartitionOutOfRange", launch("         2         5    2    5 1          1  0  0  0"), "", "",
     "starting partition 5", true},
    {"FarthestPointsWithOneCluster", launch("         2         5    1    4 1          1  0  0  0"), "", "",
     "farthest points as seeds need at least 2 clusters", true},
    {"InputPartitionOfKindZero", launch("         2         5    2    0 0          1  0  0  0", "nothing", "start.par"),
     "start.par", " 5\r\n 1 1 2 2 2\r\n", "needs the kind of input partition 1", true},
    {"ClusterNumberAboveK", launch("         2         5    2    0 1          1  0  0  0", "nothing", "start.par"),
     "start.par", " 5\r\n 1 1 3 2 2\r\n", "start.par, record 2", true},
    {"ClusterNumberZero", launch("         2         5    2    0 1          1  0  0  0", "nothing", "start.par"),
     "start.par", " 5\r\n 1 0 1 2 2\r\n", "start.par, record 2", true},
    {"SequenceSizesWrong", launch("         2         5    2    0 2          1  0  0  0", "nothing", "seq.par"),
     "seq.par", "1 2 3 4 5\r\n 3 3\r\n", "seq.par", true},
    {"SeedTwice", launch("         2         5    2    2 1          1  0  0  0", "nothing", "seeds.psd"), "seeds.psd",
     "2\r\n 3 3\r\n", "seeds.psd, record 2", true},
    {"SeedAboveN", launch("         2         5    2    2 1          1  0  0  0", "nothing", "seeds.psd"), "seeds.psd",
     "2\r\n 1 9\r\n", "seeds.psd, record 2", true},
    {"MissingStartingFile", launch("         2         5    2    2 1          1  0  0  0", "nothing", "absent.psd"), "",
     "", "absent.psd", true},
    {"MissingDataFile", launch("         2         5    2    4 1          1  0  0  0", "nothing", "nothing", "absent.dat"),
     "", "", "absent.dat", true},
    {"NotFiniteValue", launch("         2         5    2    4 1          1  0  0  0", "nothing", "nothing", "nan.dat"),
     "nan.dat", "Five\r\n 2 5\r\n 1.0 2.0 4.0 7.0 3.0\r\n 0.0 1.5 NaN 5.0 2.0\r\n",
     "nan.dat, record 4: the value in row 2, column 3 is NaN, not a finite number", true},
    // The random real 1073741.824 starts the generator at its fixed point 2^30: every draw is object
    // 3, and the searches stop once the report has started.
    {"RandomSeedsNeverDistinct",
     "         2         5    2    3 1          1  0  0  0 1.07374182400E+0006\r\ndata.dat\r\nnothing\r\nnothing\r\n"
     "out.par\r\n0\r\n",
     "", "",
     "puthal.KV$, record 1: the random numbers of the random real 1073741.875000 do not reach 2 distinct seed "
     "objects; a random real between 0 and 1 does",
     false},
    {"DataShorterThanCounts", launch("         3         5    2    4 1          1  0  0  0"), "", "", "data.dat", true},
    {"LabelFileTooShort", launch("         2         5    2    4 1          1  2  0  0", "short.lab"), "short.lab",
     "5\r\nA\r\nB\r\n", "short.lab", true},
    {"LabelsFlagOutOfRange", launch("         2         5    2    4 1          1  3  0  0", "short.lab"), "", "",
     "labels flag 3", true},
    {"CountsNotPositive", launch("         0         5    2    4 1          1  0  0  0"), "", "",
     "number of variables 0", true},
    {"ParameterFileCut", "         2         5    2    4 1          1  0  0  0 0.5\r\ndata.dat\r\n", "", "",
     "puthal.KV$", true},
    {"NoParameterFile", "", "", "", "puthal.KV$", false},
};

// The fixture holds no state; the test body makes a scratch directory of its own for each case, so
// files left by one case can't satisfy or upset another.
class PuthalFailure : public ::testing::TestWithParam<Failure> {};

// Lays out the case's files, runs the program in that directory, then checks the result from what
// is on disk and from what expectStopped finds in the run.
TEST_P(PuthalFailure, EndsWithMessageAndNoMarker) {
  const Failure& f = GetParam();
  kvtest::ScratchDir dir;
  kvtest::writeFile(dir / "data.dat", kData);
  // An empty name means no extra file, which is how the cases with absent.psd and absent.dat get a
  // file that can't be found.
  if (*f.file) kvtest::writeFile(dir / f.file, f.contents);
  // Empty parameters write no file at all, not an empty one; NoParameterFile depends on this.
  if (!f.parameters.empty()) kvtest::writeFile(dir / "PUTHAL.kv$", f.parameters);

  const kvtest::RunResult r = kvtest::runProgram(kProgram, dir.path());
  // Checked before the assertion below, so that a stray partition file is still reported when that
  // assertion ends the test.
  EXPECT_FALSE(fs::exists(dir.path() / "out.par"));
  // A fatal failure inside a helper returns from the helper alone; the macro makes it end this
  // test too.
  ASSERT_NO_FATAL_FAILURE(kvtest::expectStopped(r, dir.path(), f.message));
  // Unset for two cases: RandomSeedsNeverDistinct, which stops after the report has started, and
  // NoParameterFile, which has nothing to compare.
  if (f.parametersKept) {
    EXPECT_EQ(kvtest::readFile(dir / "PUTHAL.kv$"), f.parameters);
  }
}

// The case name becomes part of the test name, so it must be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Runs, PuthalFailure, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

}  // namespace

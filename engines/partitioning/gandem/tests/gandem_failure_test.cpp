// GANDEM runs that cannot complete: each ends with a message, no success marker and a failure status.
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

// KV_GANDEM_PROGRAM is a macro supplied by the build and names the program under test. The tests
// run that program in a scratch directory and judge it by its status, its messages and the files
// it leaves.
const std::string kProgram = KV_GANDEM_PROGRAM;

// Record 1 is the title, record 2 the counts (2 variables, 5 objects), records 3 and 4 one
// variable each. The messages expected below count records this way, so a bad value in the second
// variable is reported at record 4.
const char* const kData = "Five objects\r\n         2         5\r\n 1.0 2.0 4.0 7.0 3.0\r\n 0.0 1.5 1.0 5.0 2.0\r\n";

using Failure = kvtest::FailureCase;

// Each row gives the case name, the parameter file, an extra input file and its contents, the
// expected message, and whether the parameter file must survive unchanged. In the parameter
// record, "2 5 3 2 0 0" stands for 2 rows, 5 columns, at most 3 clusters, labels flag 2,
// transposition 0 and detail 0; the data, label and partition names follow. The last field is true
// for runs refused before the report takes the parameter file's place.
const Failure kFailures[] = {
    // Every object at the centroid of all: no seed for a second cluster, nothing to mark complete.
    {"IdenticalObjectsGiveNoSecondCluster", "         2         3     4  0  0  1\r\nsame.dat\r\nnothing\r\nout.par\r\n0\r\n",
     "same.dat", "Same\r\n 2 3\r\n 1.5 1.5 1.5\r\n -2 -2 -2\r\n",
     " ALL OBJECTS LIE AT THEIR CENTROID: NO SEED FOR A SECOND CLUSTER", false},
    {"OneObject", "         2         1     4  0  0  1\r\none.dat\r\nnothing\r\nout.par\r\n0\r\n", "one.dat",
     "One\r\n 2 1\r\n 1.5\r\n -2\r\n", " ALL OBJECTS LIE AT THEIR CENTROID: NO SEED FOR A SECOND CLUSTER", false},
    {"MissingDataFile", "         2         5     3  0  0  0\r\nabsent.dat\r\nnothing\r\nout.par\r\n0\r\n", "", "",
     "data file 'absent.dat' does not exist", true},
    {"MissingLabelFile", "         2         5     3  2  0  0\r\ndata.dat\r\nabsent.lab\r\nout.par\r\n0\r\n", "", "",
     "label file 'absent.lab' does not exist", true},
    // A result named like an input or a work file of the suite: nothing is written.
    {"PartitionFileIsTheDataFile", "         2         5     3  0  0  0\r\ndata.dat\r\nnothing\r\nData.Dat\r\n0\r\n", "",
     "", "partition file 'Data.Dat' is the same file as the data file 'data.dat': give the partition file another name",
     true},
    {"PartitionFileIsTheLabelFile", "         2         5     3  2  0  0\r\ndata.dat\r\nsites.lab\r\nsites.lab\r\n0\r\n",
     "sites.lab", "5\r\nA\r\nB\r\nC\r\nD\r\nE\r\n",
     "partition file 'sites.lab' is the same file as the label file 'sites.lab'", true},
    {"PartitionFileIsTheParameterFile", "         2         5     3  0  0  0\r\ndata.dat\r\nnothing\r\nGANDEM.kv$\r\n0\r\n",
     "", "", "partition file 'GANDEM.kv$' is the same file as the parameter file", true},
    // Counts that no file of this size can fill are refused before they size any array.
    {"ObjectCountBeyondTheFile", "         2 2000000000     3  0  0  0\r\ndata.dat\r\nnothing\r\nout.par\r\n0\r\n", "",
     "", "data.dat, record 3", true},
    {"TranspositionFlag2", "         2         5     3  0  2  0\r\ndata.dat\r\nnothing\r\nout.par\r\n0\r\n", "", "",
     "gandem.KV$, record 1: transposition flag 2 is not defined (defined: 0 and 1)", true},
    {"LabelsFlag3", "         2         5     3  3  0  0\r\ndata.dat\r\nnothing\r\nout.par\r\n0\r\n", "", "",
     "gandem.KV$, record 1: labels flag 3 is not defined (defined: 0 to 2)", true},
    {"DetailFlagNegative", "         2         5     3  0  0 -1\r\ndata.dat\r\nnothing\r\nout.par\r\n0\r\n", "", "",
     "gandem.KV$, record 1: detailed listing flag -1 is not defined (defined: 0 and 1)", true},
    {"MalformedValue", "         2         5     3  0  0  0\r\nbad.dat\r\nnothing\r\nout.par\r\n0\r\n", "bad.dat",
     "Five\r\n 2 5\r\n 1.0 2.0 4.0 7.0 3.0\r\n 0.0 1.5 1,O 5.0 2.0\r\n", "bad.dat, record 4", false},
    {"NotFiniteValue", "         2         5     3  0  0  0\r\nnan.dat\r\nnothing\r\nout.par\r\n0\r\n", "nan.dat",
     "Five\r\n 2 5\r\n 1.0 2.0 4.0 7.0 3.0\r\n 0.0 1.5 NaN 5.0 2.0\r\n",
     "nan.dat, record 4: the value in row 2, column 3 is NaN, not a finite number", false},
    {"DataShorterThanCounts", "         3         5     3  0  0  0\r\ndata.dat\r\nnothing\r\nout.par\r\n0\r\n", "", "",
     "data.dat", false},
    {"LabelFileTooShort", "         2         5     3  2  0  0\r\ndata.dat\r\nshort.lab\r\nout.par\r\n0\r\n", "short.lab",
     "5\r\nA\r\nB\r\n", "short.lab", false},
    {"TransposedCountsNotPositive", "         5         2     3  0  1  0\r\nzero.dat\r\nnothing\r\nout.par\r\n0\r\n",
     "zero.dat", "Zero\r\n 0 2\r\n", "the counts of rows and columns must be positive", false},
    {"CountsNotPositive", "         0         5     3  0  0  0\r\ndata.dat\r\nnothing\r\nout.par\r\n0\r\n", "", "",
     "gandem.KV$, record 1: the numbers of variables and objects must be positive", true},
    {"ParameterFileCut", "         2         5     3  0  0  0\r\ndata.dat\r\n", "", "", "gandem.KV$", true},
    {"NoParameterFile", "", "", "", "gandem.KV$", false},
};

class GandemFailure : public ::testing::TestWithParam<Failure> {};

// Each case gets its own scratch directory, so files left by one run cannot affect the next.
TEST_P(GandemFailure, EndsWithMessageAndNoMarker) {
  const Failure& f = GetParam();
  kvtest::ScratchDir dir;
  // Written for each case, so that a row naming data.dat fails for the reason it tests and not for
  // want of data.
  kvtest::writeFile(dir / "data.dat", kData);
  // An empty name means that the case needs no file beyond data.dat.
  if (*f.file) kvtest::writeFile(dir / f.file, f.contents);
  // Empty parameters leave the file absent rather than empty, which is what NoParameterFile needs.
  if (!f.parameters.empty()) kvtest::writeFile(dir / "gandem.KV$", f.parameters);

  const kvtest::RunResult r = kvtest::runProgram(kProgram, dir.path());
  // A fatal failure inside a helper returns only from the helper; this macro ends the test as
  // well, so the checks below do not run on a run that went wrong.
  ASSERT_NO_FATAL_FAILURE(kvtest::expectStopped(r, dir.path(), f.message));
  // An early refusal must leave the user's parameters intact for another attempt and must not have
  // started a partition file.
  if (f.parametersKept) {
    EXPECT_EQ(kvtest::readFile(dir / "gandem.KV$"), f.parameters);
    EXPECT_FALSE(fs::exists(dir.path() / "out.par"));
  }
  // Inputs that were missing are not created by the run.
  EXPECT_FALSE(fs::exists(dir.path() / "absent.dat"));
  // No case writes absent.dat or absent.lab, so finding either would mean that the run opened a
  // missing input in a way that creates it.
  EXPECT_FALSE(fs::exists(dir.path() / "absent.lab"));
}

// The case name becomes the end of the test's name, as in
// Runs/GandemFailure.EndsWithMessageAndNoMarker/OneObject, so names must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Runs, GandemFailure, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

// The message of a series without a second cluster is part of the report too, where the
// front-end's summary shows it.
TEST(GandemFailureReport, NoSecondClusterIsReported) {
  kvtest::ScratchDir dir;
  // One variable, three objects, all 4: the mean is 12 / 3 = 4 and each distance is 0, so no
  // object qualifies as a seed.
  kvtest::writeFile(dir / "same.dat", "Same\r\n 1 3\r\n 4 4 4\r\n");
  kvtest::writeFile(dir / "gandem.KV$", "         1         3     4  0  0  1\r\nsame.dat\r\nnothing\r\nout.par\r\n0\r\n");
  const kvtest::RunResult r = kvtest::runProgram(kProgram, dir.path());
  EXPECT_NE(r.status, 0);
  // The report is read back under the name the parameters were written to, since the program puts
  // its report there.
  const std::vector<std::string> report = kvtest::lines(kvtest::readFile(dir / "gandem.KV$"));
  EXPECT_NE(std::find(report.begin(), report.end(), " ALL OBJECTS LIE AT THEIR CENTROID: NO SEED FOR A SECOND CLUSTER"),
            report.end());
  // No partition block may have been written, as the run fails before there is a partition into
  // two clusters.
  EXPECT_EQ(kvtest::readFile(dir / "out.par"), "");
}

}  // namespace

// DORPE runs that cannot complete: each ends with a message, no success marker and a failure
// status; a refusal before the report leaves the parameter file as it was and writes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "dorpe_launch.h"
#include "kvtest/engine_run.h"
#include "kvtest/files.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kProgram = KV_DORPE_PROGRAM;

const char* const kData = "Five objects\r\n 3 5\r\n 1 0 1 1 0\r\n 0 0 1 1 1\r\n 1 1 0 0 1\r\n";

struct Failure {
  const char* name;
  kvtest::DorpeLaunch launch;
  const char* file;      // an input file written for the case ("" for none)
  const char* contents;
  const char* message;   // a text the console must show
  bool parametersKept;   // the stop comes before the parameter file becomes the report
  friend void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }
};

kvtest::DorpeLaunch launch(void (*adjust)(kvtest::DorpeLaunch&)) {
  kvtest::DorpeLaunch l;
  l.rows = 3;
  l.columns = 5;
  adjust(l);
  return l;
}

const Failure kFailures[] = {
    // Values that would index past the name tables.
    {"DivisionAlgorithm3", launch([](kvtest::DorpeLaunch& l) { l.algorithm = 3; }), "", "",
     "dorpe.KV$, record 2: division algorithm 3 is not defined (defined: 1 and 2)", true},
    {"DivisionAlgorithm0", launch([](kvtest::DorpeLaunch& l) { l.algorithm = 0; }), "", "",
     "dorpe.KV$, record 2: division algorithm 0 is not defined (defined: 1 and 2)", true},
    {"SequenceOption3", launch([](kvtest::DorpeLaunch& l) { l.sequence = 3; }), "", "",
     "dorpe.KV$, record 2: sequence option 3 is not defined (defined: 0 to 2)", true},
    {"VariableLabelsFlagNegative", launch([](kvtest::DorpeLaunch& l) { l.variableLabels = -1; }), "", "",
     "dorpe.KV$, record 2: variable labels flag -1 must be at least 0", true},
    {"ObjectLabelsFlagNegative", launch([](kvtest::DorpeLaunch& l) { l.objectLabels = -2; }), "", "",
     "dorpe.KV$, record 2: object labels flag -2 must be at least 0", true},
    {"TranspositionFlag2", launch([](kvtest::DorpeLaunch& l) { l.transpose = 2; }), "", "",
     "dorpe.KV$, record 1: transposition flag 2 is not defined (defined: 0 and 1)", true},
    {"NoObjects", launch([](kvtest::DorpeLaunch& l) { l.columns = 0; }), "", "",
     "dorpe.KV$, record 1: number of objects (columns) 0 must be at least 1", true},
    // Missing inputs are refused, not created.
    {"MissingDataFile", launch([](kvtest::DorpeLaunch& l) { l.data = "absent.dat"; }), "", "",
     "data file 'absent.dat' does not exist", true},
    {"MissingVariableLabelFile",
     launch([](kvtest::DorpeLaunch& l) { l.variableLabels = 1; l.variableLabelFile = "absent.lab"; }), "", "",
     "variable label file 'absent.lab' does not exist", true},
    {"MissingObjectLabelFile",
     launch([](kvtest::DorpeLaunch& l) { l.objectLabels = 2; l.objectLabelFile = "absent.lab"; }), "", "",
     "object label file 'absent.lab' does not exist", true},
    // A result named like an input, another result or a work file of the suite.
    {"TreeFileIsTheDataFile", launch([](kvtest::DorpeLaunch& l) { l.tree = "DATA.dat"; }), "", "",
     "tree file 'DATA.dat' is the same file as the data file 'data.dat': give the tree file another name", true},
    {"SequenceFileIsTheTreeFile",
     launch([](kvtest::DorpeLaunch& l) { l.sequence = 2; l.sequenceFile = "tree.den"; }), "", "",
     "sequence file 'tree.den' is the same file as the tree file 'tree.den'", true},
    {"TreeFileIsTheObjectLabelFile",
     launch([](kvtest::DorpeLaunch& l) { l.objectLabels = 2; l.objectLabelFile = "o.lab"; l.tree = "o.lab"; }),
     "o.lab", "5\r\nA\r\nB\r\nC\r\nD\r\nE\r\n", "tree file 'o.lab' is the same file as the object label file 'o.lab'",
     true},
    {"TreeFileIsTheMarker", launch([](kvtest::DorpeLaunch& l) { l.tree = "succes.kv$"; }), "", "",
     "tree file 'succes.kv$' is the same file as the success marker 'SUCCES.KV$', a work file of the suite", true},
    {"SequenceFileIsTheParameterFile",
     launch([](kvtest::DorpeLaunch& l) { l.sequence = 2; l.sequenceFile = "DORPE.kv$"; }), "", "",
     "sequence file 'DORPE.kv$' is the same file as the parameter file", true},
    // Counts that no file of this size can fill are refused before they size any array.
    {"ObjectCountBeyondTheFile", launch([](kvtest::DorpeLaunch& l) { l.columns = 200000000; }), "", "",
     "data.dat, record 3", true},
    // Faults found while reading, after the report has started.
    {"ShortDataFile", launch([](kvtest::DorpeLaunch& l) { l.data = "short.dat"; }), "short.dat",
     "Five objects\r\n 3 5\r\n 1 0 1 1 0\r\n 0 0 1 1 1\r\n", "short.dat", false},
    {"VariableLabelFileTooShort",
     launch([](kvtest::DorpeLaunch& l) { l.variableLabels = 1; l.variableLabelFile = "v.lab"; }), "v.lab",
     "3\r\nvarA\r\nvarB\r\n", "v.lab", false},
    {"ObjectLabelFileTooShort",
     launch([](kvtest::DorpeLaunch& l) { l.objectLabels = 2; l.objectLabelFile = "o.lab"; }), "o.lab",
     "5\r\nA\r\nB\r\nC\r\n", "o.lab", false},
    // A NaN is neither present nor absent: named, not taken for an absence.
    {"NaNValue", launch([](kvtest::DorpeLaunch& l) { l.data = "nan.dat"; }), "nan.dat",
     "Five objects\r\n 3 5\r\n 1 0 1 1 0\r\n 0 0 1 NaN 1\r\n 1 1 0 0 1\r\n",
     "nan.dat, record 4: the value in row 2, column 4 is NaN, not a finite number", false},
    {"ParameterFileCut", launch([](kvtest::DorpeLaunch&) {}), "", "", "dorpe.KV$", true},
};

class DorpeFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(DorpeFailure, EndsWithMessageAndNoMarker) {
  const Failure& f = GetParam();
  kvtest::ScratchDir dir;
  kvtest::writeFile(dir / "data.dat", kData);
  if (*f.file) kvtest::writeFile(dir / f.file, f.contents);
  std::string parameters = kvtest::dorpeParameterFile(f.launch);
  if (std::string(f.name) == "ParameterFileCut") parameters = parameters.substr(0, parameters.find("tree.den"));
  kvtest::writeFile(dir / "dorpe.KV$", parameters);

  const kvtest::RunResult r = kvtest::runProgram(kProgram, dir.path());
  ASSERT_NO_FATAL_FAILURE(kvtest::expectStopped(r, dir.path(), f.message));
  if (f.parametersKept) {
    EXPECT_EQ(kvtest::readFile(dir / "dorpe.KV$"), parameters);
    EXPECT_FALSE(fs::exists(dir.path() / "tree.den"));
  }
  EXPECT_FALSE(fs::exists(dir.path() / "absent.dat"));
  EXPECT_FALSE(fs::exists(dir.path() / "absent.lab"));
}

INSTANTIATE_TEST_SUITE_P(Runs, DorpeFailure, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

// 300 mostly distinct objects need more than 100 divisions: the pass that would be the 101st
// stops the run with the limit's lines in the report and the window; no tree file, sequence file
// or marker is written.
TEST(DorpeDivisionLimit, TheHundredAndFirstDivisionStopsTheRun) {
  kvtest::ScratchDir dir;
  std::mt19937 gen(101);
  std::bernoulli_distribution present(0.5);
  std::string data = "Three hundred objects\r\n 40 300\r\n";
  for (int i = 0; i < 40; ++i) {
    for (int j = 0; j < 300; ++j) data += present(gen) ? " 1" : " 0";
    data += "\r\n";
  }
  kvtest::writeFile(dir / "data.dat", data);
  kvtest::DorpeLaunch l;
  l.rows = 40;
  l.columns = 300;
  l.sequence = 2;
  l.sequenceFile = "many.seq";
  kvtest::writeFile(dir / "dorpe.KV$", kvtest::dorpeParameterFile(l));
  const kvtest::RunResult r = kvtest::runProgram(kProgram, dir.path());
  EXPECT_NE(r.status, 0);
  EXPECT_FALSE(fs::exists(dir.path() / "SUCCES.KV$"));
  EXPECT_FALSE(fs::exists(dir.path() / "tree.den"));
  EXPECT_FALSE(fs::exists(dir.path() / "many.seq"));
  // The engine's block, then the window's reason.
  const std::vector<std::string> limit = {
      "", "", "", "     THE NUMBER OF DIVISIONS EXCEEDED 100",
      "     CHANGE THE DIMENSIONS OF ARRAY MABS OR ASSIGN GREATER ", "     VALUE TO PARAMETER K AND RESTART", "",
      "", "TOO MANY DIVISIONS ATTEMPTED"};
  const std::vector<std::string> report = kvtest::lines(kvtest::readFile(dir / "dorpe.KV$"));
  ASSERT_GE(report.size(), limit.size());
  EXPECT_EQ(std::vector<std::string>(report.end() - static_cast<std::ptrdiff_t>(limit.size()), report.end()), limit);
  // The hundredth division line is the last one.
  EXPECT_NE(std::find_if(report.begin(), report.end(), [](const std::string& s) { return s.rfind("   100   ", 0) == 0; }),
            report.end());
  const std::vector<std::string> console = kvtest::lines(r.output);
  ASSERT_GE(console.size(), 4u);
  EXPECT_EQ(console[console.size() - 3], "TOO MANY DIVISIONS ATTEMPTED");
  EXPECT_EQ(console[console.size() - 4], "");
}

}  // namespace

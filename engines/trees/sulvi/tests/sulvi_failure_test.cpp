// SULVI runs that cannot complete: each ends with a message, no success marker and a failure
// status; a refusal before the report leaves the parameter file as it was and writes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "sulvi_launch.h"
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

const std::string kProgram = KV_SULVI_PROGRAM;

const char* const kMatrix = "Four\r\n 4\r\n 0\r\n 1 0\r\n 5 4 0\r\n 6 3 2 0\r\n";
const char* const kRaw = "Five objects\r\n 3 5\r\n 1 2 3 4 5\r\n 2 1 4 3 5\r\n 3 3 1 1 2\r\n";

struct Failure {
  const char* name;
  kvtest::SulviLaunch launch;
  const char* file;  // an input file written for the case ("" for none)
  const char* contents;
  const char* message;    // a text the console must show
  bool parametersKept;    // the stop comes before the parameter file becomes the report
  friend void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }
};

// A run on the four-object matrix (data.dis) or, for input option 0, on the raw data (data.dat).
kvtest::SulviLaunch launch(void (*adjust)(kvtest::SulviLaunch&)) {
  kvtest::SulviLaunch l;
  l.rows = 4;
  l.columns = 4;
  adjust(l);
  if (l.input == 0 && l.coefficient == -60) l.coefficient = 1;
  if (l.input == 0 && l.data == "data.dis") {
    l.data = "data.dat";
    if (l.rows == 4 && l.columns == 4) {
      l.rows = 3;
      l.columns = 5;
    }
  }
  return l;
}

const Failure kFailures[] = {
    // Values that would index past the name tables or choose no defined path.
    {"InputOption3", launch([](kvtest::SulviLaunch& l) { l.input = 3; }), "", "",
     "SULVI.KV$, record 2: input option 3 is not defined (defined: 0 to 2)", true},
    {"OrdinalCoefficient3", launch([](kvtest::SulviLaunch& l) { l.input = 0; l.coefficient = 3; }), "", "",
     "SULVI.KV$, record 2: ordinal coefficient 3 is not defined (defined: 0 to 2)", true},
    {"SaveDissimilaritiesFlag2", launch([](kvtest::SulviLaunch& l) { l.saveDissimilarities = 2; }), "", "",
     "SULVI.KV$, record 2: save-dissimilarities flag 2 is not defined (defined: 0 and 1)", true},
    {"SaveRanksFlag2", launch([](kvtest::SulviLaunch& l) { l.saveRanks = 2; }), "", "",
     "SULVI.KV$, record 2: save-ranks flag 2 is not defined (defined: -1 to 1)", true},
    {"SequenceOption3", launch([](kvtest::SulviLaunch& l) { l.sequence = 3; }), "", "",
     "SULVI.KV$, record 2: sequence option 3 is not defined (defined: 0 to 2)", true},
    {"LabelsFlag3", launch([](kvtest::SulviLaunch& l) { l.labels = 3; }), "", "",
     "SULVI.KV$, record 2: labels flag 3 is not defined (defined: 0 to 2)", true},
    {"TranspositionFlag2", launch([](kvtest::SulviLaunch& l) { l.input = 0; l.transpose = 2; }), "", "",
     "SULVI.KV$, record 1: transposition flag 2 is not defined (defined: 0 and 1)", true},
    // Too few objects or variables to classify.
    {"OneObject", launch([](kvtest::SulviLaunch& l) { l.columns = 1; }), "", "",
     "SULVI.KV$, record 1: number of objects (columns) 1 must be at least 2", true},
    {"OneVariable", launch([](kvtest::SulviLaunch& l) { l.input = 0; l.rows = 1; l.columns = 5; }), "", "",
     "SULVI.KV$, record 1: number of variables (rows) 1 must be at least 2", true},
    {"OneObjectAfterTransposition",
     launch([](kvtest::SulviLaunch& l) { l.input = 0; l.transpose = 1; l.rows = 2; l.columns = 5; l.data = "one.dat"; }),
     "one.dat", "One row\r\n 1 3\r\n 1 2 3\r\n", "number of objects 1: a classification needs at least two objects",
     true},
    {"OneVariableAfterTransposition",
     launch([](kvtest::SulviLaunch& l) { l.input = 0; l.transpose = 1; l.rows = 3; l.columns = 5; l.data = "col.dat"; }),
     "col.dat", "One column\r\n 3 1\r\n 1\r\n 2\r\n 3\r\n", "the ordinal coefficients need at least two variables",
     true},
    // Missing inputs are refused, not created; a result may not overwrite an input or a work file.
    {"MissingInput", launch([](kvtest::SulviLaunch& l) { l.data = "absent.dis"; }), "", "",
     "semimatrix file 'absent.dis' does not exist", true},
    {"MissingLabelFile", launch([](kvtest::SulviLaunch& l) { l.labels = 2; l.labelFile = "absent.lab"; }), "", "",
     "label file 'absent.lab' does not exist", true},
    {"DendrogramIsTheInput", launch([](kvtest::SulviLaunch& l) { l.tree = "DATA.dis"; }), "", "",
     "dendrogram file 'DATA.dis' is the same file as the semimatrix file 'data.dis'", true},
    {"RanksOverTheDendrogram", launch([](kvtest::SulviLaunch& l) { l.saveRanks = 1; l.rankFile = "tree.den"; }), "",
     "", "ranked matrix file 'tree.den' is the same file as the dendrogram file 'tree.den'", true},
    {"DissimilaritiesOverTheTransposedCopy",
     launch([](kvtest::SulviLaunch& l) { l.input = 0; l.saveDissimilarities = 1; l.matrixFile = "newdata.kv$"; }), "",
     "", "dissimilarity file 'newdata.kv$' is the same file as", true},
    {"ObjectCountBeyondTheFile", launch([](kvtest::SulviLaunch& l) { l.columns = 100000; }), "", "", "data.dis", true},
    // Faults found while reading, after the report has started.
    {"ShortSemimatrix", launch([](kvtest::SulviLaunch& l) { l.data = "short.dis"; }), "short.dis",
     "Short\r\n 4\r\n 0\r\n 1 0\r\n 5 4 0\r\n 6 3\r\n", "short.dis", false},
    {"LabelFileTooShort", launch([](kvtest::SulviLaunch& l) { l.labels = 2; l.labelFile = "o.lab"; }), "o.lab",
     "4\r\nA\r\nB\r\n", "o.lab", false},
    // A constant object orders no pair of variables: its coefficients are undefined, and the run
    // names the first such pair instead of clustering on them.
    {"ConstantObject", launch([](kvtest::SulviLaunch& l) { l.input = 0; l.coefficient = 1; l.data = "flat.dat"; l.rows = 3; l.columns = 4; }),
     "flat.dat", "Flat\r\n 3 4\r\n 1 2 7 4\r\n 2 1 7 3\r\n 3 3 7 1\r\n",
     "the dissimilarity of objects 1 and 3 is NaN (3 pairs without a finite value)", false},
    // A NaN has no place in the order of an object's values: named, not ranked as if it were one.
    {"NaNInRawData", launch([](kvtest::SulviLaunch& l) { l.input = 0; l.coefficient = 1; l.data = "nan.dat"; l.rows = 3; l.columns = 5; }),
     "nan.dat", "NaN\r\n 3 5\r\n 1 2 3 4 5\r\n 2 1 nan 3 5\r\n 3 3 1 1 2\r\n",
     "nan.dat, record 4: the value in row 2, column 3 is NaN, not a finite number", false},
    {"ParameterFileCut", launch([](kvtest::SulviLaunch&) {}), "", "", "SULVI.KV$", true},
};

class SulviFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(SulviFailure, EndsWithMessageAndNoMarker) {
  const Failure& f = GetParam();
  kvtest::ScratchDir dir;
  kvtest::writeFile(dir / "data.dis", kMatrix);
  kvtest::writeFile(dir / "data.dat", kRaw);
  if (*f.file) kvtest::writeFile(dir / f.file, f.contents);
  std::string parameters = kvtest::sulviParameterFile(f.launch);
  if (std::string(f.name) == "ParameterFileCut") parameters = parameters.substr(0, parameters.find("tree.den"));
  kvtest::writeFile(dir / "SULVI.KV$", parameters);

  const kvtest::RunResult r = kvtest::runProgram(kProgram, dir.path());
  ASSERT_NO_FATAL_FAILURE(kvtest::expectStopped(r, dir.path(), f.message));
  if (f.parametersKept) {
    EXPECT_EQ(kvtest::readFile(dir / "SULVI.KV$"), parameters);
    EXPECT_FALSE(fs::exists(dir.path() / "tree.den"));
  }
  EXPECT_FALSE(fs::exists(dir.path() / "absent.dis"));
  EXPECT_FALSE(fs::exists(dir.path() / "absent.lab"));
}

INSTANTIATE_TEST_SUITE_P(Runs, SulviFailure, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

}  // namespace

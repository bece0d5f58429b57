// FOSKAM runs that cannot complete: each ends with a message, no success marker, no partition
// file and a failure status; refused parameters and inputs leave the parameter file as written.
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

// The path comes from the compile definition KV_FOSKAM_PROGRAM, so the build must define it as a
// string literal for this file to compile.
const std::string kProgram = KV_FOSKAM_PROGRAM;

// Title, n, then the lower triangle row by row with its diagonal: row i holds i values, so the 3
// in row 3 is d(3, 2). NotFiniteDissimilarity repeats these rows with NaN in that place, which is
// why its message names objects 2 and 3.
const char* const kSemimatrix = "Five\r\n 5\r\n0\r\n1 0\r\n4 3 0\r\n5 4 2 0\r\n9 8 6 5 0\r\n";
// Two rows of five values under the counts 2 and 5: the columns are the objects.
const char* const kData = "Five objects\r\n         2         5\r\n 1.0 2.0 4.0 7.0 3.0\r\n 0.0 1.5 1.0 5.0 2.0\r\n";

// Task 0 as Sateluk writes it for 5 objects: record 2 after " 0    0", the paths after it.
std::string task0(const char* record, const char* data = "five.dis", const char* start = "nothing",
                  const char* labels = "nothing", const char* matrix = "nothing") {
  // The arguments run data, start, labels, matrix, but the file takes data, labels, start, matrix.
  // The random real is appended here, so a case that needs another one spells out its whole
  // parameter text. The partition path is fixed at out.par, the name the test looks for
  // afterwards.
  return std::string(" 0    0\r\n") + record + " 4.71100000000E-0001\r\n" + data + "\r\n" + labels + "\r\n" + start +
         "\r\n" + matrix + "\r\nout.par\r\n";
}

// A consensus task: record 2 (n, k, p, kind, searches, labels), then four paths.
std::string consensus(const char* head, const char* data = "parts.txt", const char* start = "nothing") {
  // head holds both the task record and record 2 with the line break between them; only the last
  // line break is added here. The label path is fixed at nothing, and there is no matrix path.
  return std::string(head) + "\r\n" + data + "\r\nnothing\r\n" + start + "\r\nout.par\r\n";
}

// I(10) rows, I(10) n, I(5) code, I(10) k, I(5) start, I(10) searches, I(5) std, I(3) save,
// I(3) labels, E(23) constant, I(3) transposition (the random real follows).
#define REC(code, k, start, save, labels) \
  "         1         5" code "         " k start "         1    0" save labels "  2.00000000000000E+0000   0"

using Failure = kvtest::FailureCase;

const Failure kFailures[] = {
    {"TaskOutOfRange", " 3 0\r\n 5 2 2 1 1 0\r\nparts.txt\r\nnothing\r\nnothing\r\nout.par\r\n", "", "", "task 3", true},
    {"MoreClustersThanObjects", task0(REC("    0", "6", "    4", "  0", "  0")), "", "", "FOSKAM.KV$, record 2:",
     true},
    {"FarthestPointsWithOneCluster", task0(REC("    0", "1", "    4", "  0", "  0")), "", "",
     "farthest points as seeds need at least 2 clusters", true},
    {"InitialPartitionKindOutOfRange", task0(REC("    0", "2", "    5", "  0", "  0")), "", "", "initial partition 5",
     true},
    {"OrdinalCoefficient", task0(REC("   44", "2", "    4", "  0", "  0"), "five.dat"), "", "",
     "is not offered by FOSKAM", true},
    {"MatrixOptionOutOfRange", task0(REC("    0", "2", "    4", "  3", "  0")), "", "", "matrix option 3", true},
    {"ClusterNumberAboveK", task0(REC("    0", "2", "    0", "  0", "  0"), "five.dis", "start.par"), "start.par",
     " 5\r\n 1 1 3 2 2\r\n", "start.par, record 2", true},
    {"SeedTwice", task0(REC("    0", "2", "    2", "  0", "  0"), "five.dis", "seeds.psd"), "seeds.psd", "2\r\n 3 3\r\n",
     "seeds.psd, record 2", true},
    {"SeedAboveN", task0(REC("    0", "2", "    2", "  0", "  0"), "five.dis", "seeds.psd"), "seeds.psd", "2\r\n 1 9\r\n",
     "seeds.psd, record 2", true},
    {"MissingDataFile", task0(REC("    0", "2", "    4", "  0", "  0"), "absent.dis"), "", "", "absent.dis", true},
    {"SemimatrixShort", task0(REC("    0", "2", "    4", "  0", "  0"), "short.dis"), "short.dis",
     "Short\r\n 5\r\n0\r\n1 0\r\n4 3 0\r\n", "short.dis", true},
    {"LabelFileTooShort", task0(REC("    0", "2", "    4", "  0", "  2"), "five.dis", "nothing", "short.lab"),
     "short.lab", "5\r\nA\r\nB\r\n", "short.lab", true},
    {"MatrixOverwritesData", task0(REC("   35", "2", "    4", "  2", "  0"), "five.dat", "nothing", "nothing", "five.dat"),
     "", "", "five.dat", true},
    {"NotFiniteDissimilarity", task0(REC("    0", "2", "    4", "  0", "  0"), "nan.dis"), "nan.dis",
     "NaN\r\n 5\r\n0\r\n1 0\r\n4 NaN 0\r\n5 4 2 0\r\n9 8 6 5 0\r\n", "objects 2 and 3 is NaN", true},
    // The random real 1073741.824 starts the generator at its fixed point 2^30: every draw is object
    // 3, and the searches stop once the report has started.
    {"RandomSeedsNeverDistinct",
     " 0    0\r\n" REC("    0", "2", "    3", "  0", "  0") " 1.07374182400E+0006\r\nfive.dis\r\nnothing\r\nnothing\r\n"
     "nothing\r\nout.par\r\n",
     "", "",
     "FOSKAM.KV$, record 2: the random numbers of the random real 1073741.875000 do not reach 2 distinct seed "
     "objects; a random real between 0 and 1 does",
     false},
    {"ConsensusSeedKind", consensus(" 1 0\r\n 5 2 2 4 1 0"), "parts.txt", "1 1 2 2 2\r\n1 2 2 1 1\r\n",
     "(FARTHEST POINTS AS SEEDS) is not offered", true},
    {"ConsensusMoreClustersThanObjects", consensus(" 1 0\r\n 5 6 2 1 1 0"), "parts.txt", "1 1 2 2 2\r\n1 2 2 1 1\r\n",
     "FOSKAM.KV$, record 2:", true},
    {"ConsensusNoPartitions", consensus(" 1 0\r\n 5 2 0 1 1 0"), "parts.txt", "1 1 2 2 2\r\n", "number of partitions 0",
     true},
    {"ConsensusVectorShort", consensus(" 1 0\r\n 5 2 2 1 1 0"), "parts.txt", "1 1 2 2 2\r\n1 2\r\n", "parts.txt", true},
    {"ConsensusSequenceRepeatsObject", consensus(" 2 0\r\n 5 2 1 1 1 0"), "parts.txt", "1 2 2 4 5\r\n2 3\r\n",
     "parts.txt, record 1", true},
    {"ConsensusInitialClusterAboveK", consensus(" 1 0\r\n 5 2 2 0 1 0", "parts.txt", "start.par"), "parts.txt",
     "1 1 2 2 2\r\n1 2 2 1 1\r\n", "start.par", true},
    {"ParameterFileCut", " 0    0\r\n         1         5    0", "", "", "FOSKAM.KV$", true},
    {"NoParameterFile", "", "", "", "FOSKAM.KV$", false},
};

class FoskamFailure : public ::testing::TestWithParam<Failure> {};

// Every case runs in its own scratch directory, so an out.par found afterwards can only come from
// that run.
TEST_P(FoskamFailure, EndsWithMessageAndNoMarker) {
  const Failure& f = GetParam();
  kvtest::ScratchDir dir;
  kvtest::writeFile(dir / "five.dis", kSemimatrix);
  kvtest::writeFile(dir / "five.dat", kData);
  // Written for every case because ConsensusInitialClusterAboveK needs it while its own file entry
  // is taken by parts.txt: cluster 3 for object 3 exceeds k = 2.
  kvtest::writeFile(dir / "start.par", " 5\r\n 1 1 3 2 2\r\n");
  // An empty name means no extra file, as in MissingDataFile, where absent.dis must not exist.
  // Writing after the common files lets a case replace one of them.
  if (*f.file) kvtest::writeFile(dir / f.file, f.contents);
  // Empty parameters leave the directory without a parameter file, the situation NoParameterFile
  // tests.
  if (!f.parameters.empty()) kvtest::writeFile(dir / "FOSKAM.kv$", f.parameters);

  const kvtest::RunResult r = kvtest::runProgram(kProgram, dir.path());
  EXPECT_FALSE(fs::exists(dir.path() / "out.par"));
  // A fatal failure inside a helper only leaves the helper; the macro makes it end this test too.
  ASSERT_NO_FATAL_FAILURE(kvtest::expectStopped(r, dir.path(), f.message));
  // The report replaces the parameters in the same file, so unchanged text shows that the run was
  // refused before reporting began. The flag is false where the report has already started or no
  // file was written to compare.
  if (f.parametersKept) {
    EXPECT_EQ(kvtest::readFile(dir / "FOSKAM.kv$"), f.parameters);
  }
}

// The entry's name becomes part of the test name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Runs, FoskamFailure, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

}  // namespace

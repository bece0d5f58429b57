// WIXOR runs that cannot complete: each ends with a message, no success marker and a failure
// status, and writes none of its result files; refused parameters and inputs leave the parameter
// file as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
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

const std::string kProgram = KV_WIXOR_PROGRAM;

const char* const kData = "Five objects\r\n         5         2\r\n 1 0\r\n 2 1.5\r\n 4 1\r\n 7 5\r\n 3 2\r\n";

// Sateluk's record for 5 x 2 data with the given code, radius field, transposition and detail;
// then data, partition, selected data and label files.
std::string launch(const char* code, const char* flags = "  0  1", const char* data = "data.dat",
                   const char* partition = "out.par") {
  return std::string("         5         2") + code + "  2.00000000000000E+0000 " + flags + " 4.71100000000E-0001\r\n" +
         data + "\r\n" + partition + "\r\nSelectedObjects.dat\r\nClSelObjects.lab\r\n0\r\n";
}

using Failure = kvtest::FailureCase;

const Failure kFailures[] = {
    {"CodeZero", launch("   0"), "", "", "wixor.KV$, record 1: coefficient code 0 has no formula in WIXOR", true},
    {"CodeSixteen", launch("  16"), "", "", "coefficient code 16 has no formula", true},
    {"CodeTwenty", launch("  20"), "", "", "coefficient code 20 has no formula", true},
    {"CodeTwentySeven", launch("  27"), "", "", "coefficient code 27 has no formula", true},
    {"GeneralizedDistanceNamedNotComputed", launch("  43"), "", "",
     "coefficient code 43 (GENERALIZED DISTANCE) has no formula", true},
    {"CodeFifty", launch("  50"), "", "", "coefficient code 50 has no formula", true},
    {"CodeNegative", launch("  -1"), "", "", "coefficient code -1 has no formula", true},
    {"TranspositionFlagTwo", launch("  35", "  2  1"), "", "", "transposition flag 2", true},
    {"MissingDataFile", launch("  35", "  0  1", "absent.dat"), "", "", "absent.dat", true},
    {"DataShorterThanCounts", launch("  35", "  0  1", "short.dat"), "short.dat",
     "Short\r\n 5 2\r\n 1 0\r\n 2 1.5\r\n 4\r\n", "short.dat", true},
    {"CountsNotPositive", launch("  35", "  0  1", "empty.dat"), "empty.dat", "Empty\r\n 0 2\r\n",
     "empty.dat, record 2", true},
    {"CountsMissing", launch("  35", "  0  1", "nocounts.dat"), "nocounts.dat", "No counts\r\n", "nocounts.dat", true},
    {"NotANumber", launch("  35", "  0  1", "text.dat"), "text.dat", "Text\r\n 2 2\r\n 1 x\r\n 2 3\r\n", "text.dat",
     true},
    {"ResultOverwritesInput", launch("  35", "  0  1", "data.dat", "data.dat"), "", "", "data.dat", true},
    {"ResultIsParameterFile", launch("  35", "  0  1", "data.dat", "wixor.KV$"), "", "", "wixor.KV$", true},
    {"ParameterFileCut", "         5         2  35  2.0E+0000   0  1 0.5\r\ndata.dat\r\n", "", "", "wixor.KV$", true},
    {"NoParameterFile", "", "", "", "wixor.KV$", false},
};

class WixorFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(WixorFailure, EndsWithMessageAndNoResults) {
  const Failure& f = GetParam();
  kvtest::ScratchDir dir;
  kvtest::writeFile(dir / "data.dat", kData);
  if (*f.file) kvtest::writeFile(dir / f.file, f.contents);
  if (!f.parameters.empty()) kvtest::writeFile(dir / "WIXOR.kv$", f.parameters);

  const kvtest::RunResult r = kvtest::runProgram(kProgram, dir.path());
  EXPECT_FALSE(fs::exists(dir.path() / "out.par"));
  EXPECT_FALSE(fs::exists(dir.path() / "SelectedObjects.dat"));
  EXPECT_FALSE(fs::exists(dir.path() / "ClSelObjects.lab"));
  EXPECT_EQ(kvtest::readFile(dir / "data.dat"), kData);
  ASSERT_NO_FATAL_FAILURE(kvtest::expectStopped(r, dir.path(), f.message));
  if (f.parametersKept) {
    EXPECT_EQ(kvtest::readFile(dir / "WIXOR.kv$"), f.parameters);
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, WixorFailure, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

// A large data set (more than 99 x 1500 values) may not make more than 32,700 clusters: 32,701
// objects of 5 values, every one a seed, stop at the 32,701st with the two window lines, after the
// report of the first 32,700, and write no result file.
TEST(WixorLargeData, MoreThan32700ClustersStop) {
  const std::int32_t n = 32701;
  std::ostringstream data;
  data << "Many objects\r\n " << n << " 5\r\n";
  for (std::int32_t j = 1; j <= n; ++j) data << j << " 0 1 " << j % 3 << " 2\r\n";
  kvtest::ScratchDir dir;
  kvtest::writeFile(dir / "many.dat", data.str());
  std::string parameters = "     32701         5  35  5.00000000000000E-0001   0  0 4.71100000000E-0001\r\n"
                           "many.dat\r\nout.par\r\nSelectedObjects.dat\r\nClSelObjects.lab\r\n0\r\n";
  kvtest::writeFile(dir / "WIXOR.kv$", parameters);

  const kvtest::RunResult r = kvtest::runProgram(kProgram, dir.path());
  EXPECT_NE(r.status, 0);
  EXPECT_FALSE(fs::exists(dir.path() / "SUCCES.KV$"));
  EXPECT_FALSE(fs::exists(dir.path() / "out.par"));
  EXPECT_FALSE(fs::exists(dir.path() / "SelectedObjects.dat"));
  EXPECT_FALSE(fs::exists(dir.path() / "ClSelObjects.lab"));
  const std::vector<std::string> console = kvtest::lines(r.output);
  ASSERT_GE(console.size(), 4u);
  EXPECT_EQ(console[console.size() - 4], " THE NUMBER OF CLUSTERS EXCEEDS 32700");
  EXPECT_EQ(console[console.size() - 3], " INCREASE THE RADIUS AND RESTART");
  EXPECT_EQ(console[console.size() - 2], " STOP ");
  // The report holds the seeds up to the limit, then ends with the reason the window gave.
  const std::vector<std::string> report = kvtest::lines(kvtest::readFile(dir / "WIXOR.kv$"));
  const auto seeds = std::count_if(report.begin(), report.end(),
                                   [](const std::string& l) { return l.find(". SEED OBJECT IS") != std::string::npos; });
  EXPECT_EQ(seeds, 32700);
  ASSERT_GE(report.size(), 3u);
  EXPECT_EQ(report[report.size() - 3].find("32700. SEED OBJECT IS"), 5u);
  EXPECT_EQ(report[report.size() - 2], " THE NUMBER OF CLUSTERS EXCEEDS 32700");
  EXPECT_EQ(report.back(), " INCREASE THE RADIUS AND RESTART");
}

}  // namespace

// Input files that are readable but wrong, on every engine that reads them: an empty counts line
// stops the run before anything is written, a value that is not a number is named where it
// stands, a semimatrix row that slipped is warned of, and labels that UTF-8 or control characters
// would break reach the reports whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "engine_table.h"
#include "kvtest/engine_run.h"
#include "kvtest/files.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"

namespace every_engine {
namespace {

// The free-format read passed over an empty counts line and took the first data row for the
// counts; the run stopped at the end of the file with a message about its end. Every engine
// looks at the counts line before its report starts, so nothing is written.
class EmptyCountsLine : public ::testing::TestWithParam<Engine> {};

TEST_P(EmptyCountsLine, StopsBeforeAnythingIsWritten) {
  const Engine& engine = GetParam();
  kvtest::ScratchDir dir("bad-input-counts");
  writeRun(engine, dir.path(), {withRecord(engine.data, 1, "")}, false);
  const auto before = checksums(dir.path());
  const kvtest::RunResult r = kvtest::runProgram(kvtest::binDir() / engine.name, dir.path());
  EXPECT_EQ(checksums(dir.path()), before);
  kvtest::expectStopped(r, dir.path(), "in.dat, record 2: the counts line is empty");
}

INSTANTIATE_TEST_SUITE_P(Engines, EmptyCountsLine, ::testing::ValuesIn(kEngines),
                         [](const auto& info) { return std::string(info.param.name); });

// Regression: a NaN in the data reached each engine's arithmetic and came out as undefined
// distances, an impossible eigen-analysis, a private message or a marker. Every engine that reads
// data rows names the value where it stands, and writes no result.
class NotFiniteValue : public ::testing::TestWithParam<Engine> {};

// The engines that read data rows in the table; the others read a semimatrix there.
std::vector<Engine> dataRowReaders() {
  std::vector<Engine> readers;
  std::copy_if(std::begin(kEngines), std::end(kEngines), std::back_inserter(readers),
               [](const Engine& e) { return std::string(e.data) != kSemimatrix; });
  return readers;
}

TEST_P(NotFiniteValue, IsNamedWhereItStands) {
  const Engine& engine = GetParam();
  const std::string data = engine.data;
  kvtest::ScratchDir dir("bad-input-not-finite");
  // The second value of the second data row; the grouped file holds one value a line.
  std::string message = "in.dat, record 4: the value in row 2, column 2 is NaN, not a finite number";
  std::string bad;
  if (data == kGrouped) {
    bad = withRecord(data, 5, "nan");
    message = "in.dat, records 5 to 6: the value in row 1, column 2 is NaN, not a finite number";
  } else {
    std::string row = kvtest::lines(data).at(3);
    const std::size_t second = row.find_first_not_of(' ', row.find(' ', row.find_first_not_of(' ')));
    row.replace(second, row.find(' ', second) - second, "nan");
    bad = withRecord(data, 3, row);
  }
  const kvtest::RunResult r = runEngine(engine, dir.path(), {bad}, false);
  ASSERT_NO_FATAL_FAILURE(kvtest::expectStopped(r, dir.path(), message));
  EXPECT_FALSE(fs::exists(dir.path() / "out.res")) << engine.name;
  EXPECT_EQ(kvtest::readFile(dir.path() / "in.dat"), bad);
}

INSTANTIATE_TEST_SUITE_P(Engines, NotFiniteValue, ::testing::ValuesIn(dataRowReaders()),
                         [](const auto& info) { return std::string(info.param.name); });

// A semimatrix row one value short, made up by one value added at the end of the file, shifted
// every later dissimilarity without a word. Object 3's row loses its last value: rows 3, 4 and 5
// then end inside a line.
class SemimatrixRowShort : public ::testing::TestWithParam<Engine> {};

// The engines that read a semimatrix in the table; the others read raw data there.
std::vector<Engine> semimatrixReaders() {
  std::vector<Engine> readers;
  std::copy_if(std::begin(kEngines), std::end(kEngines), std::back_inserter(readers),
               [](const Engine& e) { return std::string(e.data) == kSemimatrix; });
  return readers;
}

TEST_P(SemimatrixRowShort, IsWarnedOfInTheWindowAndTheReport) {
  const Engine& engine = GetParam();
  kvtest::ScratchDir dir("bad-input-semimatrix");
  const std::string data = withRecord(kSemimatrix, 4, " 2 1") + " 0.000\r\n";
  const kvtest::RunResult r = runEngine(engine, dir.path(), {data}, false);
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string warning = " WARNING: 3 DATA ROWS DO NOT END AT A LINE END, THE FIRST IN RECORD 6 OF 'in.dat'";
  const std::vector<std::string> window = kvtest::lines(r.output);
  EXPECT_NE(std::find(window.begin(), window.end(), warning), window.end()) << r.output;
  const std::vector<std::string> report = kvtest::lines(kvtest::readFile(dir.path() / engine.parameterFile));
  EXPECT_EQ(std::count(report.begin(), report.end(), warning), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, SemimatrixRowShort, ::testing::ValuesIn(semimatrixReaders()),
                         [](const auto& info) { return std::string(info.param.name); });

// Labels were cut at their eighth byte, inside the "ü" of "Ärger über", and a NUL passed into the
// reports and the window. The label keeps its field of eight bytes, cut after the last whole character.
class LabelCharacters : public ::testing::TestWithParam<Engine> {};

TEST_P(LabelCharacters, ReachTheWindowAndTheReportWhole) {
  const Engine& engine = GetParam();
  kvtest::ScratchDir dir("bad-input-labels");
  Files files{engine.data};
  files.labels = "6\r\n\xC3\x84rger \xC3\xBC" "ber\r\nBirch\r\nCe" + std::string(1, '\0') +
                 "dar\r\nDogwood\r\nElm\r\nFir\r\n";
  const kvtest::RunResult r = runEngine(engine, dir.path(), files, true);
  ASSERT_EQ(r.status, 0) << r.output;
  // Some engines show the labels in the window only (a dendrogram printed there).
  const std::string shown = r.output + kvtest::readFile(dir.path() / engine.parameterFile);
  EXPECT_NE(shown.find("\xC3\x84rger  "), std::string::npos) << shown;
  EXPECT_EQ(shown.find("\xC3\x84rger \xC3"), std::string::npos) << "half a character";
  EXPECT_EQ(shown.find('\0'), std::string::npos) << "a NUL in the window or the report";
  EXPECT_NE(shown.find("Ce dar"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Engines, LabelCharacters, ::testing::ValuesIn(labelledEngines()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace every_engine

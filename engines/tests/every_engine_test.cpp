// Every engine on the stops and the warnings they share: a run that stops never loses a user's
// file, and the warnings that data may have been misread reach the report as well as the window.
//
// Every case of a table runs on every engine of engine_table.h and compares the checksum of each
// file the folder held before the run with the file after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine_table.h"

namespace {

using namespace every_engine;
namespace fs = std::filesystem;

TEST(EveryEngine, RunsOnTheTableData) {
  for (const Engine& engine : kEngines) {
    for (bool withLabels : {false, true}) {
      if (withLabels && engine.labelled == nullptr) continue;
      kvtest::ScratchDir dir("every-engine");
      const kvtest::RunResult r = runEngine(engine, dir.path(), {engine.data}, withLabels);
      EXPECT_EQ(r.status, 0) << engine.name << "\n" << r.output;
      EXPECT_TRUE(fs::exists(dir.path() / "SUCCES.KV$")) << engine.name;
    }
  }
}

// ---- runs that stop ----

struct Stop {
  const char* name;
  void (*prepare)(Files&);
  const char* message;  // a text the console must show
  // The parameter file byte for byte as it was; otherwise it holds either that or a report that
  // is not empty (a stop after the report's head), never nothing.
  bool parametersKept;
  bool labels = false;  // runs only on the engines that read labels, with labels
  friend void PrintTo(const Stop& s, std::ostream* os) { *os << s.name; }
};

const Stop kStops[] = {
    // The counts record is read before the report starts: the run stops there.
    {"CountsRecordIsNoNumber", [](Files& f) { f.data = withRecord(f.data, 1, "abc def"); }, "in.dat, record 2",
     true},
    {"LabelFileShorterThanTheObjects", [](Files& f) { f.labels = "6\r\nAlder\r\nBirch\r\n"; },
     "in.lab, record 4: end of file", true, true},
    // A result that could not be kept is refused before anything is written.
    {"ResultIsDevNull", [](Files& f) { f.result = "/dev/null"; },
     "'/dev/null' is not a regular file", true},
    {"ResultIsDevFull", [](Files& f) { f.result = "/dev/full"; },
     "'/dev/full' is not a regular file", true},
    {"ResultNameTooLongForTheFileSystem", [](Files& f) { f.result = std::string(300, 'r') + ".res"; },
     "cannot be created: File name too long", true},
    // Faults found while the data are read: the report, if begun, holds its head.
    {"DataEndAfterTheFirstRow", [](Files& f) { f.data = firstRecords(f.data, 3); }, "in.dat", false},
    {"ValueIsNoNumber", [](Files& f) { f.data = withRecord(f.data, recordCount(f.data) - 1, " x"); },
     "in.dat, record", false},
};

class EngineStop : public ::testing::TestWithParam<std::tuple<Engine, Stop>> {};

TEST_P(EngineStop, KeepsEveryFile) {
  const auto& [engine, stop] = GetParam();
  if (stop.labels && engine.labelled == nullptr) GTEST_SKIP() << engine.name << " reads no object labels";
  kvtest::ScratchDir dir("every-engine-stop");
  Files files{engine.data};
  stop.prepare(files);
  writeRun(engine, dir.path(), files, stop.labels);
  const std::string parameterFile = engine.parameterFile;
  const auto before = checksums(dir.path());
  const kvtest::RunResult r = kvtest::runProgram(kvtest::binDir() / engine.name, dir.path());
  const auto after = checksums(dir.path());
  for (const auto& [name, sum] : before) {
    ASSERT_EQ(after.count(name), 1u) << name << " is gone";
    if (name != parameterFile || stop.parametersKept) {
      EXPECT_EQ(after.at(name), sum) << name << " changed";
    } else {
      EXPECT_FALSE(kvtest::readFile(dir.path() / name).empty()) << "the parameter file was emptied";
    }
  }
  for (const auto& entry : after) {
    EXPECT_EQ(entry.first.find(".report-"), std::string::npos) << entry.first << " left behind";
  }
  kvtest::expectStopped(r, dir.path(), stop.message);
}

INSTANTIATE_TEST_SUITE_P(Stops, EngineStop, ::testing::Combine(::testing::ValuesIn(kEngines), ::testing::ValuesIn(kStops)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// ---- warnings that the data may have been misread ----

// The last row with a decimal comma in its last value ("3,0" read as 3, with 0 left on the line),
// the way a spreadsheet of another locale writes it.
std::string decimalCommaInLastRow(const std::string& data) {
  const std::size_t last = recordCount(data) - 1;
  std::string row = kvtest::lines(data).at(last);
  const std::size_t point = row.rfind('.');
  if (point != std::string::npos && row.find(' ', point) == std::string::npos) {
    row[point] = ',';
  } else {
    row += ",5";
  }
  return withRecord(data, last, row);
}

struct Warning {
  const char* name;
  std::string (*change)(const std::string& data);
  const char* text;  // a text of the warning line
  friend void PrintTo(const Warning& w, std::ostream* os) { *os << w.name; }
};

const Warning kWarnings[] = {
    {"DecimalComma", decimalCommaInLastRow, "DOES NOT END AT A LINE END"},
    {"ValuesAfterTheLastRow", [](const std::string& data) { return data + " 9 9 9\r\n"; },
     "VALUES AFTER THE LAST DATA ROW ARE NOT READ: RECORD"},
};

class EngineWarning : public ::testing::TestWithParam<std::tuple<Engine, Warning>> {};

TEST_P(EngineWarning, ReachesTheWindowAndTheReport) {
  const auto& [engine, warning] = GetParam();
  kvtest::ScratchDir dir("every-engine-warning");
  const kvtest::RunResult r = runEngine(engine, dir.path(), {warning.change(engine.data)}, false);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::exists(dir.path() / "SUCCES.KV$"));
  std::string shown;
  for (const std::string& line : kvtest::lines(r.output)) {
    if (line.find(warning.text) != std::string::npos) shown = line;
  }
  ASSERT_FALSE(shown.empty()) << "no warning in the window:\n" << r.output;
  EXPECT_NE(shown.find("'in.dat'"), std::string::npos) << shown;
  const std::vector<std::string> report = kvtest::lines(kvtest::readFile(dir.path() / engine.parameterFile));
  EXPECT_EQ(std::count(report.begin(), report.end(), shown), 1) << "the report does not carry it once";
}

INSTANTIATE_TEST_SUITE_P(Warnings, EngineWarning,
                         ::testing::Combine(::testing::ValuesIn(kEngines), ::testing::ValuesIn(kWarnings)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace

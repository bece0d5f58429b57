// Every engine on the stops and the warnings they share: a run that stops never loses a user's
// file, and the warnings that data may have been misread reach the report as well as the window.
//
// Every case of a table runs on every engine of engine_table.h (a case with labels on the engines
// that read them) and compares the checksum of each file the folder held before the run with the
// file after it.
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

// The data file with the first value of its last record replaced by `value`.
std::string withLastRowStartingWith(const std::string& data, const std::string& value) {
  const std::size_t last = recordCount(data) - 1;
  std::string row = kvtest::lines(data).at(last);
  const std::size_t start = row.find_first_not_of(' ');
  const std::size_t end = row.find(' ', start);
  row.replace(start, end == std::string::npos ? std::string::npos : end - start, value);
  return withRecord(data, last, row);
}

// What a stopped run must leave, whichever engine: the files the folder held before (`before`,
// by name and checksum) against the folder after it and the console's lines.
//  - a stop before the report: every file as it was, nothing new;
//  - a stop after it: the parameter file holds the report, which ends with the console's message
//    (the line before " STOP "), and no result the run created is left empty.
void expectStopLeaves(const fs::path& dir, const std::string& parameterFile,
                      const std::map<std::string, std::uint64_t>& before, const kvtest::RunResult& r,
                      const std::string& message, bool parametersKept) {
  const auto after = checksums(dir);
  for (const auto& [name, sum] : before) {
    ASSERT_EQ(after.count(name), 1u) << name << " is gone";
    if (name != parameterFile || parametersKept) {
      EXPECT_EQ(after.at(name), sum) << name << " changed";
    }
  }
  for (const auto& entry : after) {
    EXPECT_EQ(entry.first.find(".report-"), std::string::npos) << entry.first << " left behind";
    if (before.count(entry.first) != 0) continue;
    EXPECT_FALSE(parametersKept) << entry.first << " written by a run that stopped before its report";
    EXPECT_NE(fs::file_size(dir / entry.first), 0u) << entry.first << " left empty";
  }
  if (after.at(parameterFile) == before.at(parameterFile)) return;
  const std::vector<std::string> report = kvtest::lines(kvtest::readFile(dir / parameterFile));
  ASSERT_FALSE(report.empty()) << "the parameter file was emptied";
  const std::vector<std::string> console = kvtest::lines(r.output);
  ASSERT_GE(console.size(), 3u);
  EXPECT_EQ(report.back(), console[console.size() - 3]) << "the report does not end with the console's message";
  // The line that says why is among the report's last lines.
  const auto tail = report.end() - static_cast<long>(std::min<std::size_t>(report.size(), 6));
  EXPECT_TRUE(std::any_of(tail, report.end(), [&](const std::string& l) { return l.find(message) != std::string::npos; }))
      << "the report's last lines do not say \"" << message << "\":\n" << kvtest::readFile(dir / parameterFile);
}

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
    {"ValueIsAWord", [](Files& f) { f.data = withLastRowStartingWith(f.data, "abc"); },
     "in.dat, record", false},
    {"ValueBeyondTheRealsOfTheData", [](Files& f) { f.data = withLastRowStartingWith(f.data, "1e39"); },
     "in.dat, record", false},
};

class EngineStop : public ::testing::TestWithParam<std::tuple<Engine, Stop>> {};

TEST_P(EngineStop, KeepsEveryFile) {
  const auto& [engine, stop] = GetParam();
  kvtest::ScratchDir dir("every-engine-stop");
  Files files{engine.data};
  stop.prepare(files);
  writeRun(engine, dir.path(), files, stop.labels);
  const auto before = checksums(dir.path());
  const kvtest::RunResult r = kvtest::runProgram(kvtest::binDir() / engine.name, dir.path());
  ASSERT_NO_FATAL_FAILURE(kvtest::expectStopped(r, dir.path(), stop.message));
  expectStopLeaves(dir.path(), engine.parameterFile, before, r, stop.message, stop.parametersKept);
}

INSTANTIATE_TEST_SUITE_P(Stops, EngineStop, ::testing::ValuesIn(engineCases(kStops)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// ---- stops found before the report on the other paths of an engine ----

// Runs of one engine that differ from its row of the table: a path with its own file names or
// reads, each with a fault the run can see before its report starts.
struct EarlyStop {
  const char* name;
  const char* engine;
  const char* parameterFile;
  const char* data;
  const char* parameters;  // with @DATA@, @OUT@ and @LAB@ as in the table
  const char* labels;
  const char* message;
  friend void PrintTo(const EarlyStop& s, std::ostream* os) { *os << s.name; }
};

constexpr const char* kTwoLabels = "6\r\nAlder\r\nBirch\r\n";
// Class numbers of the six objects in three partitions, one partition a record.
constexpr const char* kPartitions = "1 1 2 2 3 3\r\n5 5 5 7 7 7\r\n1 2 1 2 1 2\r\n";
// The mixed-data record: 20 binary characters, where the data hold 3 variables.
constexpr const char* kMixedTooMany = "the 20 binary, multistate and ordinal characters exceed the 3 variables";

const EarlyStop kEarlyStops[] = {
    {"WENDULOT_LabelsOfASemimatrix", "WENDULOT", "WENDULOT.KV$", kSemimatrix,
     "   0\r\n         0         6  0    0  0  2     2  2.0E+0000    2  0\r\n@DATA@\r\n@OUT@\r\n@LAB@\r\nnothing\r\n0\r\n",
     kTwoLabels, "in.lab, record 4: end of file"},
    {"DALTOS_LabelsOfAConsensus", "DALTOS", "DALTOS.KV$", kPartitions,
     " 1 \r\n 6 3 0 0 0 2\r\n Three partitions\r\n@DATA@\r\nnothing\r\n@OUT@\r\nnothing\r\nnothing\r\n@LAB@\r\n",
     kTwoLabels, "in.lab, record 4: end of file"},
    {"FOSKAM_MixedCharactersBeyondTheVariables", "FOSKAM", "FOSKAM.KV$", kRaw,
     " 0    0\r\n         3         6   41         2    4         1    0  0  0  2.00000000000000E+0000   0 "
     "4.71100000000E-0001\r\n 20 0 0 0 0\r\n@DATA@\r\nnothing\r\nnothing\r\nnothing\r\n@OUT@\r\n",
     kLabels, kMixedTooMany},
    {"WENDULOT_MixedCharactersBeyondTheVariables", "WENDULOT", "WENDULOT.KV$", kRaw,
     "  41\r\n         3         6  0    0  0  0     2  2.0E+0000    2  0\r\n 20 0 0 0 0\r\n@DATA@\r\n@OUT@\r\nnothing\r\n"
     "nothing\r\n0\r\n",
     kLabels, kMixedTooMany},
    {"QORVEL_MixedCharactersBeyondTheVariables", "QORVEL", "QORVEL.KV$", kRaw,
     "         6         3  41   0  0  0  2  0 2.0E+0000  0 4.13700000000E-0001\r\n 20 0 0 0 0\r\n@DATA@\r\n@OUT@\r\n"
     "nothing\r\nnothing\r\nnothing\r\n0\r\n",
     kLabels, kMixedTooMany},
    {"DALTOS_MixedCharactersBeyondTheVariables", "DALTOS", "DALTOS.KV$", kRaw,
     " 0 \r\n  41         3         6  0    0  0  0  0  2.0E+0000   0  0\r\n 20 0 0 0 0\r\n@DATA@\r\n@OUT@\r\nnothing\r\n"
     "nothing\r\nnothing\r\n0\r\n",
     kLabels, kMixedTooMany},
    {"GOVIR_MixedCharactersBeyondTheVariables", "GOVIR", "govir.KV$", kRaw,
     "         3         6  0\r\n3\r\n  41  0    0  0  0  0  0  2.0E+0000  0.0E+0000\r\n 20 0 0 0 0\r\n@DATA@\r\n@OUT@\r\n"
     "\r\nnothing\r\n  \r\n0\r\n",
     kLabels, kMixedTooMany},
    {"TELIRAB_MixedCharactersBeyondTheVariables", "TELIRAB", "TELIRAB.KV$", kRaw,
     "         3         6  0\r\n        41\r\n    0  0  0  2.0E+0000\r\n 20 0 0 0 0\r\n@DATA@\r\n@OUT@\r\nnothing\r\n  \r\n"
     "0\r\n",
     kLabels, kMixedTooMany},
};

class EngineEarlyStop : public ::testing::TestWithParam<EarlyStop> {};

TEST_P(EngineEarlyStop, LeavesTheFolderAsItWas) {
  const EarlyStop& stop = GetParam();
  kvtest::ScratchDir dir("every-engine-early-stop");
  kvtest::writeFile(dir / "in.dat", stop.data);
  kvtest::writeFile(dir / "in.lab", stop.labels);
  std::string parameters = replaced(stop.parameters, "@DATA@", "in.dat");
  parameters = replaced(parameters, "@OUT@", "out.res");
  parameters = replaced(parameters, "@LAB@", "in.lab");
  kvtest::writeFile(dir / stop.parameterFile, parameters);
  const auto before = checksums(dir.path());
  const kvtest::RunResult r = kvtest::runProgram(kvtest::binDir() / stop.engine, dir.path());
  ASSERT_NO_FATAL_FAILURE(kvtest::expectStopped(r, dir.path(), stop.message));
  expectStopLeaves(dir.path(), stop.parameterFile, before, r, stop.message, true);
}

INSTANTIATE_TEST_SUITE_P(Stops, EngineEarlyStop, ::testing::ValuesIn(kEarlyStops),
                         [](const auto& info) { return std::string(info.param.name); });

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

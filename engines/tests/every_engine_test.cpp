// Every engine on the stops and the warnings they share: a run that stops never loses a user's
// file, and the warnings that data may have been misread reach the report as well as the window.
//
// One row an engine: its parameter file as its front-end writes it, with @DATA@ (the data file),
// @OUT@ (its first result file) and, for the engines that read labels, a second form with @LAB@
// (the object label file). Every case of a table runs on every engine and compares the checksum of
// each file the folder held before the run with the file after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kvtest/engine_run.h"
#include "kvtest/files.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Three variables (rows) on six objects, the same as 0/1 values, the six objects as rows, a
// semimatrix of six objects, and two groups of three objects on two variables as the
// ordination front-end groups them (counts, the group sizes, then one value a line).
const char* const kRaw =
    "Six objects\r\n 3 6\r\n 1.0 2.0 4.0 7.0 3.0 5.0\r\n 0.0 1.5 1.0 5.0 2.0 4.0\r\n 2.0 2.0 0.5 1.0 6.0 3.0\r\n";
const char* const kBinary = "Six objects\r\n 3 6\r\n 1 0 1 1 0 0\r\n 0 1 1 0 1 0\r\n 1 1 0 0 0 1\r\n";
const char* const kRows =
    "Six objects\r\n 6 3\r\n 1.0 0.0 2.0\r\n 2.0 1.5 2.0\r\n 4.0 1.0 0.5\r\n 7.0 5.0 1.0\r\n 3.0 2.0 6.0\r\n"
    " 5.0 4.0 3.0\r\n";
const char* const kSemimatrix =
    "Six objects\r\n 6\r\n 0\r\n 1 0\r\n 2 1 0\r\n 10 11 12 0\r\n 11 10 9 1 0\r\n 12 13 10 2 1 0\r\n";
const char* const kGrouped =
    "Two groups\r\n         6         2         2\r\n3\r\n3\r\n"
    "        1.0000\r\n        2.0000\r\n        2.0000\r\n        1.0000\r\n        1.5000\r\n        1.2000\r\n"
    "        6.0000\r\n        7.0000\r\n        7.0000\r\n        5.0000\r\n        6.5000\r\n        6.0000\r\n";
const char* const kLabels = "6\r\nAlder\r\nBirch\r\nCedar\r\nDogwood\r\nElm\r\nFir\r\n";

struct Engine {
  const char* name;
  const char* parameterFile;
  const char* data;
  const char* parameters;
  const char* labelled = nullptr;  // the parameters with the object labels read from @LAB@
  friend void PrintTo(const Engine& e, std::ostream* os) { *os << e.name; }
};

const Engine kEngines[] = {
    {"QORVEL", "QORVEL.KV$", kRaw,
     "         6         3  35   0  0  0  2  0 2.0E+0000  0 4.13700000000E-0001\r\n" "@DATA@\r\n" "@OUT@\r\n" "nothing\r\n" "nothing\r\n" "nothing\r\n" "0\r\n"},
    {"WENDULOT", "WENDULOT.KV$", kRaw,
     "  35\r\n" "         3         6  0    0  0  0     2  2.0E+0000    2  0\r\n" "@DATA@\r\n" "@OUT@\r\n" "nothing\r\n" "nothing\r\n" "0\r\n"},
    {"HASKORIN", "HASKORIN.KV$", kRows,
     "         6         3  2  0    2 \r\n" "   1  0  0  0  1  0  1\r\n" "@DATA@\r\n" "@OUT@\r\n" "varscores\r\n" "nothing\r\n" "nothing\r\n" "nothing\r\n" "0\r\n",
     "         6         3  2  0    2 \r\n   1  2  0  0  1  0  1\r\n@DATA@\r\n@OUT@\r\nvarscores\r\nnothing\r\n@LAB@\r\nnothing\r\n0\r\n"},
    {"PELDUAR", "PELDUAR.KV$", kRows,
     "         6         1         2  0  0  0\r\n" "@DATA@\r\n" "@OUT@\r\n" "varscores\r\n" "nothing\r\n" "nothing\r\n" "nothing\r\n"},
    {"BISTELO", "BISTELO.KV$", kGrouped,
     "         2         2         6   1  0  0\r\n" "@DATA@\r\n" "@OUT@\r\n" "varscores\r\n" "nothing\r\n" "nothing\r\n" "0\r\n"},
    {"YUBE", "YUBE.KV$", kRows,
     "         6         2         1  1  0  0  2\r\n" "@DATA@\r\n" "@OUT@\r\n" "varscores\r\n" "nothing\r\n" "nothing\r\n" "0\r\n"},
    {"DALTOS", "DALTOS.KV$", kRaw,
     " 0 \r\n" "  35         3         6  0    0  0  0  0  2.0E+0000   0  0\r\n" "@DATA@\r\n" "@OUT@\r\n" "nothing\r\n" "nothing\r\n" "nothing\r\n" "0\r\n"},
    {"ZURK", "ZURK.KV$", kRaw,
     "         3         6  0\r\n" "6\r\n" "  35  0    0  0  0  0 0   0  2.0E+0000  0.0E+0000\r\n" "@DATA@\r\n" "@OUT@\r\n" "\r\n" "nothing\r\n" "  \r\n" "0\r\n"},
    {"GOVIR", "govir.KV$", kRaw,
     "         3         6  0\r\n" "3\r\n" "  35  0    0  0  0  0  0  2.0E+0000  0.0E+0000\r\n" "@DATA@\r\n" "@OUT@\r\n" "\r\n" "nothing\r\n" "  \r\n" "0\r\n"},
    {"TELIRAB", "TELIRAB.KV$", kRaw,
     "         3         6  0\r\n" "        35\r\n" "    0  0  0  2.0E+0000\r\n" "@DATA@\r\n" "@OUT@\r\n" "nothing\r\n" "  \r\n" "0\r\n",
     "         3         6  0\r\n        35\r\n    0  0  2  2.0E+0000\r\n@DATA@\r\n@OUT@\r\n@LAB@\r\n  \r\n0\r\n"},
    {"KEFLU", "KEFLU.KV$", kBinary,
     "         3         6  0\r\n" "1\r\n" "  0  0 1   0  0\r\n" "@DATA@\r\n" "@OUT@\r\n" "\r\n" "nothing\r\n" "0\r\n"},
    {"DORPE", "dorpe.KV$", kBinary,
     "         3         6  0\r\n" "         2  0  0  0  1  0\r\n" "@DATA@\r\n" "@OUT@\r\n" "nothing\r\n" "nothing\r\n" "nothing\r\n",
     "         3         6  0\r\n         2  0  0  2  1  0\r\n@DATA@\r\n@OUT@\r\nnothing\r\nnothing\r\n@LAB@\r\n"},
    {"SULVI", "SULVI.KV$", kSemimatrix,
     "         0         6  0\r\n" "   1  -60  0  0  0  0   -1\r\n" "@DATA@\r\n" "@OUT@\r\n" "nothing\r\n" "nothing\r\n" "nothing\r\n" "nothing\r\n" "0\r\n"},
    {"TIRVEC", "tirvec.kv$", kSemimatrix,
     "         6  0  0         0  0  0\r\n" "@DATA@\r\n" "@OUT@\r\n" "TreDist.dis\r\n" "nothing\r\n"},
    {"FOSKAM", "FOSKAM.KV$", kRaw,
     " 0    0\r\n" "         3         6   35         2    4         1    0  0  0  2.00000000000000E+0000   0 4.71100000000E-0001\r\n" "@DATA@\r\n" "nothing\r\n" "nothing\r\n" "nothing\r\n" "@OUT@\r\n"},
    {"QYX", "QYX.KV$", kRaw,
     "         6         3         2  2.00000000000000E+0000     0  2.00000000000000E+0000   0  0\r\n" "@DATA@\r\n" "nothing\r\n" "@OUT@\r\n" " 0 \r\n"},
    {"RAUNEK", "RAUNEK.KV$", kSemimatrix,
     "         0         6    1         0     2  0         1  0  0  0  4.71100000000E-0001\r\n" "@DATA@\r\n" "nothing\r\n" "nothing\r\n" "@OUT@\r\n" "0\r\n"},
    {"PUTHAL", "puthal.KV$", kRaw,
     "         3         6    2    4 1          1  0  0  0 4.71100000000E-0001\r\n" "@DATA@\r\n" "nothing\r\n" "nothing\r\n" "@OUT@\r\n" "0\r\n"},
    {"WIXOR", "wixor.KV$", kRaw,
     "         3         6  35  5.00000000000000E+0000   0  0 4.71100000000E-0001\r\n" "@DATA@\r\n" "@OUT@\r\n" "SelectedObjects.dat\r\n" "ClSelObjects.lab\r\n" "0\r\n"},
    {"GANDEM", "gandem.KV$", kRaw,
     "         3         6     3  0  0  0\r\n" "@DATA@\r\n" "nothing\r\n" "@OUT@\r\n" "0\r\n",
     "         3         6     3  2  0  0\r\n@DATA@\r\n@LAB@\r\n@OUT@\r\n0\r\n"},
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The files of one run: the data, the labels and the name of the first result, as a case leaves them.
struct Files {
  std::string data;
  std::string labels = kLabels;
  std::string result = "out.res";
};

// The data file with its record `index` (from 0) replaced.
std::string withRecord(const std::string& data, std::size_t index, const std::string& record) {
  std::vector<std::string> records = kvtest::lines(data);
  records.at(index) = record;
  std::string s;
  for (const std::string& r : records) s += r + "\r\n";
  return s;
}

std::size_t recordCount(const std::string& data) { return kvtest::lines(data).size(); }

std::string firstRecords(const std::string& data, std::size_t count) {
  std::string s;
  for (const std::string& r : kvtest::lines(data)) {
    if (count-- == 0) break;
    s += r + "\r\n";
  }
  return s;
}

std::map<std::string, std::uint64_t> checksums(const fs::path& dir) {
  std::map<std::string, std::uint64_t> sums;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    if (e.is_regular_file()) sums[e.path().filename().string()] = kvtest::fileChecksum(e.path());
  }
  return sums;
}

// Writes the data, the labels and the engine's parameter file naming them into `dir`.
void writeRun(const Engine& engine, const fs::path& dir, const Files& files, bool withLabels) {
  kvtest::writeFile(dir / "in.dat", files.data);
  kvtest::writeFile(dir / "in.lab", files.labels);
  std::string parameters = withLabels ? engine.labelled : engine.parameters;
  parameters = replaced(parameters, "@DATA@", "in.dat");
  parameters = replaced(parameters, "@OUT@", files.result);
  parameters = replaced(parameters, "@LAB@", "in.lab");
  kvtest::writeFile(dir / engine.parameterFile, parameters);
}

kvtest::RunResult runEngine(const Engine& engine, const fs::path& dir, const Files& files, bool withLabels) {
  writeRun(engine, dir, files, withLabels);
  return kvtest::runProgram(kvtest::binDir() / engine.name, dir);
}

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

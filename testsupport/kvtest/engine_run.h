// An engine run as the tests make it: the parameter file written into a folder, the program
// started there, and what every run leaves read back (status, console, report, success marker).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"

namespace kvtest {

// What every engine run leaves; a test's own outcome adds its engine's result files.
struct EngineOutcome {
  int status = -1;
  std::vector<std::string> console;   // standard output, line by line
  std::vector<std::string> report;    // the parameter file after the run: the engine writes its report there
  std::optional<std::string> marker;  // the success marker SUCCES.KV$ and its bytes, when it was left
};

// The bytes of a file, or nothing when it is not there.
std::optional<std::string> readIfExists(const std::filesystem::path& file);

// Writes `parameters` to `parameterFile` in `dir`, runs `program` there (runProgram) and fills `out`
// with what the run left.
void runEngine(EngineOutcome& out, const std::filesystem::path& program, const std::filesystem::path& dir,
               std::string_view parameterFile, std::string_view parameters);

// A row of an engine's table of runs that must stop: the parameter file as given, an input file
// written for the case, and what the run must say.
struct FailureCase {
  const char* name;
  std::string parameters;  // the parameter file as the front-end writes it ("" for none)
  const char* file;        // an input file written for the case ("" for none)
  const char* contents;
  const char* message;     // a text the console must show
  bool parametersKept;     // the stop comes before the parameter file becomes the report
  friend void PrintTo(const FailureCase& f, std::ostream* os) { *os << f.name; }
};

// What every stopped engine run shows: a status other than 0, no success marker in `dir`, at least
// three console lines with " STOP " the last but one, and `message` somewhere on the console. Called
// as ASSERT_NO_FATAL_FAILURE(expectStopped(...)) where later checks read the console's lines.
void expectStopped(const RunResult& r, const std::filesystem::path& dir, std::string_view message);

// `lines` (a report) begins with the lines of `head`. A shorter `lines` is a fatal failure, so that
// later checks may index it: called as ASSERT_NO_FATAL_FAILURE(expectBeginsWith(r, head)).
void expectBeginsWith(const std::vector<std::string>& lines, const std::vector<std::string>& head);

// The window shows what the report holds: every report line from `from` on (empty ones passed over
// when `skipEmpty`) stands in the console in the report's order. The first line missing is a fatal
// failure: called as ASSERT_NO_FATAL_FAILURE(expectShownInOrder(...)).
void expectShownInOrder(const std::vector<std::string>& report, const std::vector<std::string>& console,
                        std::size_t from = 0, bool skipEmpty = false);

// A fixture that runs one engine in its own scratch folder: the last run's result and console,
// and the files it left there. Each engine's fixture adds how it writes its parameter file.
class EngineRunTest : public ::testing::Test {
 protected:
  EngineRunTest(std::filesystem::path program, std::string parameterFile)
      : program_(std::move(program)), parameterFile_(std::move(parameterFile)) {}

  ScratchDir dir;
  RunResult result;
  std::vector<std::string> console;

  // Writes the parameter file and runs the engine on it.
  void runOn(std::string_view parameters);
  bool exists(const std::string& name) const;
  std::vector<std::string> file(const std::string& name) const;
  // The report: the engine writes it over its parameter file.
  std::vector<std::string> report() const { return file(parameterFile_); }
  // Status 0 and the success marker left.
  void expectSuccess();
  static bool has(const std::vector<std::string>& text, const std::string& line);
  static bool contains(const std::vector<std::string>& text, const std::string& part);
  // A file name as the report prints it: padded to 100 characters.
  static std::string padded(const std::string& s) { return s + std::string(100 - s.size(), ' '); }

 private:
  std::filesystem::path program_;
  std::string parameterFile_;
};

}  // namespace kvtest

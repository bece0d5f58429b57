// An engine run on a parameter file in a folder, and what every run leaves.
#include "kvtest/engine_run.h"

#include <algorithm>

#include "kvtest/files.h"

namespace kvtest {
namespace {

// Lines as one text, for a failure's message.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace

// A file of zero bytes gives an empty string, not nullopt, so a marker without content still
// counts as left.
std::optional<std::string> readIfExists(const std::filesystem::path& file) {
  if (!std::filesystem::exists(file)) return std::nullopt;
  return readFile(file);
}

void runEngine(EngineOutcome& out, const std::filesystem::path& program, const std::filesystem::path& dir,
               std::string_view parameterFile, std::string_view parameters) {
  const std::filesystem::path report = dir / parameterFile;
  writeFile(report, parameters);
  const RunResult r = runProgram(program, dir);
  out.status = r.status;
  out.console = lines(r.output);
  // The engine replaces its parameter file, so this read must follow the run; when a run stops
  // before that, the report still holds the parameters.
  out.report = lines(readFile(report));
  out.marker = readIfExists(dir / "SUCCES.KV$");
}

void expectStopped(const RunResult& r, const std::filesystem::path& dir, std::string_view message) {
  // A run ended by a signal has status -1 and passes this check too; the console checks below tell
  // a proper stop from a crash.
  EXPECT_NE(r.status, 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "SUCCES.KV$"));
  const std::vector<std::string> console = lines(r.output);
  // Fatal, because with fewer than two lines the unsigned index below would wrap round.
  ASSERT_GE(console.size(), 3u);
  EXPECT_EQ(console[console.size() - 2], " STOP ");
  const bool said = std::any_of(console.begin(), console.end(),
                                [&](const std::string& l) { return l.find(message) != std::string::npos; });
  EXPECT_TRUE(said) << "the console does not say \"" << message << "\":\n" << r.output;
}

void expectBeginsWith(const std::vector<std::string>& lines, const std::vector<std::string>& head) {
  ASSERT_GE(lines.size(), head.size()) << joined(lines);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(head.size())), head);
}

void expectShownInOrder(const std::vector<std::string>& report, const std::vector<std::string>& console,
                        std::size_t from, bool skipEmpty) {
  // One cursor moves forward through the console and never back, past extra lines: report A, B, A
  // against console A, x, B, A takes it to 1, 3, 4. A line that stands twice in the report
  // therefore needs two console lines.
  std::size_t shown = 0;
  for (std::size_t r = from; r < report.size(); ++r) {
    if (skipEmpty && report[r].empty()) continue;
    while (shown < console.size() && console[shown] != report[r]) ++shown;
    ASSERT_LT(shown, console.size()) << "report line not shown in the window: [" << report[r] << "]";
    ++shown;
  }
}

// Each call overwrites result and console, while file() and report() read the disk when they are
// called.
void EngineRunTest::runOn(std::string_view parameters) {
  writeFile(dir / parameterFile_, parameters);
  result = runProgram(program_, dir.path());
  console = lines(result.output);
}

bool EngineRunTest::exists(const std::string& name) const { return std::filesystem::exists(dir.path() / name); }

// A missing file gives no lines rather than an error, since readFile returns an empty string for
// it.
std::vector<std::string> EngineRunTest::file(const std::string& name) const { return lines(readFile(dir / name)); }

void EngineRunTest::expectSuccess() {
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_TRUE(exists("SUCCES.KV$"));
}

// The whole line must match, leading blanks included; contains() accepts a part of one.
bool EngineRunTest::has(const std::vector<std::string>& text, const std::string& line) {
  return std::find(text.begin(), text.end(), line) != text.end();
}

bool EngineRunTest::contains(const std::vector<std::string>& text, const std::string& part) {
  return std::any_of(text.begin(), text.end(), [&](const std::string& s) { return s.find(part) != std::string::npos; });
}

}  // namespace kvtest

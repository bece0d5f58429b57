// Runs a program as a child with an argument list, never through a shell, and captures its output.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kvtest {

struct RunResult {
  int status = -1;     // exit status, or -1 when the program did not exit normally
  int signal = 0;      // the signal that ended it, 0 when it exited
  std::string output;  // standard output
  std::string error;   // standard error; the start failure when the program could not be started
};

// Starts argv[0] (a path: PATH is not searched) with the other words as its arguments, in `dir`,
// with `input` on its standard input, and waits for it. The words reach the program as they stand.
RunResult run(const std::vector<std::string>& argv, const std::filesystem::path& dir,
              std::string_view input = {});

// Runs `program` with no arguments in `dir`: how an engine is started. Whatever it wrote to
// standard error (a sanitizer's report, a crash) is also copied to the test's, so that it shows
// in the test log.
RunResult runProgram(const std::filesystem::path& program, const std::filesystem::path& dir);

// The first executable `name` in PATH's folders ("" when there is none).
std::filesystem::path findOnPath(std::string_view name);

}  // namespace kvtest

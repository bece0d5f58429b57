// The reference implementations (R, /usr/bin/python3) started without a shell, and the batch that
// runs one of them once for all the cases of a test binary.
#include "kvtest/reference.h"

#include <unistd.h>

#include <sstream>
#include <stdexcept>
#include <utility>

#include "kvtest/files.h"

namespace kvtest {
namespace fs = std::filesystem;

namespace {

// The interpreter's words before the script. Debian's modules are visible only to /usr/bin/python3.
std::vector<std::string> interpreter(Interpreter kind) {
  // Debian's interpreter is named by its full path, so another python3 found earlier on PATH is
  // never picked up.
  if (kind == Interpreter::Python) return {"/usr/bin/python3"};
  fs::path rscript = "/usr/bin/Rscript";
  // The fixed path is tried first and PATH only as a fallback. If that search fails too,
  // findOnPath gives an empty path, the first word becomes "", and runScript turns it into status
  // 127.
  if (::access(rscript.c_str(), X_OK) != 0) rscript = findOnPath("Rscript");
  return {rscript.string(), "--vanilla"};
}

const char* nameOf(Interpreter kind) { return kind == Interpreter::Python ? "python" : "R"; }

// The signal is asked for first because a killed program has no exit status of its own to report.
std::string describeEnd(const RunResult& r) {
  return r.signal != 0 ? "signal " + std::to_string(r.signal)
                       : "status " + std::to_string(r.status);
}

}  // namespace

RunResult runScript(Interpreter kind, const fs::path& script,
                    const std::vector<std::string>& arguments, const fs::path& workDir) {
  std::vector<std::string> argv = interpreter(kind);
  // The empty first word is caught here so that the message names Rscript, where run would only
  // say that there is no program.
  if (argv[0].empty()) return RunResult{127, 0, "", "Rscript not found"};
  argv.push_back(script.string());
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return run(argv, workDir);
}

// The answer is kept per interpreter for the life of the process, so the slow start and library
// load are paid once, for a failed probe as well.
bool referenceAvailable(Interpreter kind) {
  static std::map<Interpreter, bool> known;
  const auto it = known.find(kind);
  if (it != known.end()) return it->second;
  ScratchDir dir("kv-reference-probe");
  const char* probe = kind == Interpreter::Python
                          ? "import numpy, scipy.spatial.distance\n"
                          : "suppressPackageStartupMessages(library(vegan))\n";
  bool ok = false;
  try {
    // The output is of no interest: a missing module makes the interpreter exit with an error, and
    // runReference turns that into the exception caught below.
    runReference(kind, probe, dir.path());
    ok = true;
  } catch (const std::exception&) {
  }
  known[kind] = ok;
  return ok;
}

std::string runReference(Interpreter kind, std::string_view script, const fs::path& workDir) {
  // The two names differ, so both interpreters can work in one folder without overwriting each
  // other's script.
  const fs::path file = workDir / (kind == Interpreter::Python ? "reference.py" : "reference.R");
  writeFile(file, script);
  const RunResult r = runScript(kind, file, {}, workDir);
  // A signal is caught here as well, since run sets status only for a normal exit and otherwise
  // leaves it at its nonzero start value.
  if (r.status != 0) {
    throw std::runtime_error(std::string(nameOf(kind)) + " reference failed with " +
                             describeEnd(r) + ":\n" + r.error);
  }
  return r.output;
}

ReferenceBatch::ReferenceBatch(std::string_view stem, const WriteInputs& writeInputs)
    : scratch_(stem) {
  if (writeInputs) writeInputs(scratch_.path());
}

const std::string& ReferenceBatch::run(Interpreter kind, std::string_view script) {
  const auto known = runs_.find(kind);
  if (known != runs_.end()) return known->second.error;
  // The entry is made before the start, so a failure is stored like a success and a later call
  // returns it without running its own script.
  Outcome& outcome = runs_[kind];
  try {
    outcome.output = runReference(kind, script, scratch_.path());
  } catch (const std::exception& e) {
    outcome.error = e.what();
  }
  return outcome.error;
}

const std::string& ReferenceBatch::output(Interpreter kind) const {
  // The result is a reference, so the empty text for an interpreter not yet run must outlive the
  // call.
  static const std::string none;
  const auto it = runs_.find(kind);
  return it != runs_.end() ? it->second.output : none;
}

std::map<std::string, ReferenceTable> parseCaseTables(const std::string& text) {
  std::map<std::string, ReferenceTable> cases;
  for (auto& [key, values] : parseReferenceTable(text)) {
    // parseReferenceTable joins two words with one blank, so a blank is always found: "a cmeans"
    // goes to case "a", quantity "cmeans".
    const std::size_t blank = key.find(' ');
    cases[key.substr(0, blank)][key.substr(blank + 1)] = std::move(values);
  }
  return cases;
}

ReferenceTable parseReferenceTable(const std::string& text) {
  ReferenceTable table;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string first, second;
    if (!(fields >> first >> second)) continue;
    // A key that comes again adds its values to the earlier ones, and a line of just two words
    // leaves an empty list.
    std::vector<double>& v = table[first + " " + second];
    for (double value; fields >> value;) v.push_back(value);
  }
  return table;
}

}  // namespace kvtest

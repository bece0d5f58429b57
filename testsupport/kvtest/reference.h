// The reference implementations (R, /usr/bin/python3) started without a shell, and the batch that
// runs one of them once for all the cases of a test binary.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"

namespace kvtest {

// /usr/bin/python3 (the Python first on PATH may not see Debian's numpy and scipy) or
// Rscript --vanilla.
enum class Interpreter { Python, R };

// Whether the interpreter and its usual modules (numpy and scipy; vegan) run on this machine.
// Asked once per process.
bool referenceAvailable(Interpreter kind);

// Runs the script file with its arguments in `workDir`; the result says how it ended.
RunResult runScript(Interpreter kind, const std::filesystem::path& script,
                    const std::vector<std::string>& arguments,
                    const std::filesystem::path& workDir);

// Writes `script` into `workDir` and runs it there once. Returns its standard output; throws
// std::runtime_error with its standard error when it fails. Start one run per test binary or
// batch, never one per case.
std::string runReference(Interpreter kind, std::string_view script,
                         const std::filesystem::path& workDir);

// A reference's output read as a table: each line "first second values..." gives the values under
// the key "first second" (lines with fewer than two words are skipped).
using ReferenceTable = std::map<std::string, std::vector<double>>;
ReferenceTable parseReferenceTable(const std::string& text);

// A reference's output over a batch of cases, each line "case quantity values...": the values
// under the quantity in the table of the case.
std::map<std::string, ReferenceTable> parseCaseTables(const std::string& text);

// The inputs of a batch of cases in one scratch folder and one reference run per interpreter over
// all of them. A test keeps its batch in a function-local static, so that the run happens on the
// first case that needs it and its outcome serves every case until the binary ends:
//
//   kvtest::ReferenceBatch& batch() {
//     static kvtest::ReferenceBatch b("kv-resemblance", [](const fs::path& dir) { ...inputs... });
//     return b;
//   }
//   ASSERT_EQ(batch().run(Interpreter::R, kScript), "");
//   const auto values = kvtest::readNumbers(batch() / "case.txt");
class ReferenceBatch {
 public:
  using WriteInputs = std::function<void(const std::filesystem::path& dir)>;
  explicit ReferenceBatch(std::string_view stem, const WriteInputs& writeInputs = {});

  const std::filesystem::path& dir() const { return scratch_.path(); }
  std::filesystem::path operator/(std::string_view name) const { return scratch_ / name; }

  // Runs `script` with `kind` in dir() on the first call for that interpreter; every call gives
  // back that first outcome: "" on success, else why it failed, so every case reports it.
  const std::string& run(Interpreter kind, std::string_view script);
  // The standard output of that run ("" before it or after a failure).
  const std::string& output(Interpreter kind) const;

 private:
  struct Outcome {
    std::string error;
    std::string output;
  };
  ScratchDir scratch_;
  std::map<Interpreter, Outcome> runs_;
};

}  // namespace kvtest

// Skips the current test with a clear message when the reference is missing.
#define KV_REQUIRE_REFERENCE(kind)                                                      \
  do {                                                                                  \
    if (!::kvtest::referenceAvailable(kind))                                            \
      GTEST_SKIP() << "reference implementation not installed (./kv test installs it)"; \
  } while (0)

namespace kvtest {

// A fixture for a table of engine runs set beside one reference run over all of them. The engine's
// fixture derives from it and, in its SetUpTestSuite, returns at once without the interpreter, else
// makes dir_ and fills outcomes_ and references_ under each case's name; every case then skips
// without the interpreter and reads its own run and reference.
template <class Case, class Outcome, class Expected, Interpreter kind = Interpreter::R>
class ReferenceRunsTest : public ::testing::TestWithParam<Case> {
 public:
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

 protected:
  void SetUp() override {
    KV_REQUIRE_REFERENCE(kind);
    ASSERT_NE(dir_, nullptr);
  }
  static const Outcome& outcome() { return outcomes_.at(ReferenceRunsTest::GetParam().name); }
  static const Expected& reference() { return references_.at(ReferenceRunsTest::GetParam().name); }

  static inline ScratchDir* dir_ = nullptr;
  static inline std::map<std::string, Outcome> outcomes_;
  static inline std::map<std::string, Expected> references_;
};

}  // namespace kvtest

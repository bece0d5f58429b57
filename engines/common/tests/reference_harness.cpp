// Cross-check helpers for tests: data files, one reference run per batch, element-wise comparison.
#include "reference_harness.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>

// Passed on to posix_spawn so that the interpreter inherits the environment of the test process.
extern char** environ;

namespace kv::testing {
namespace fs = std::filesystem;

namespace {

// The float's exact value to 17 significant digits: read as a float it gives back the same float,
// and read as a double (numpy, R) it gives exactly the float's value, so that both sides of a
// comparison compute from identical data. (The shortest float text would be read by a double
// reader as a slightly different number.)
std::string exactText(float v) {
  // Forty characters are ample: a sign, 17 digits, a point and an exponent such as e-38 come to
  // 23.
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v),
                               std::chars_format::general, 17);
  // to_chars writes no terminating zero, so the end of the text is taken from r.ptr.
  return std::string(buf, r.ptr);
}

// A file that cannot be opened gives an empty string, not an error.
std::string slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Returns the first executable match in PATH order, or an empty path when there is none; run()
// recognises that as a missing interpreter.
fs::path findOnPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "/usr/bin:/bin";
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    // For the last entry colon is npos, and substr then takes all that remains.
    const fs::path candidate = fs::path(rest.substr(0, colon)) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return {};
}

// The interpreter and its arguments. Debian's modules are visible only to /usr/bin/python3.
std::vector<std::string> interpreter(Reference kind, const fs::path& script) {
  if (kind == Reference::Python) return {"/usr/bin/python3", script.string()};
  fs::path rscript = "/usr/bin/Rscript";
  if (::access(rscript.c_str(), X_OK) != 0) rscript = findOnPath("Rscript");
  // With --vanilla R reads no profile and no saved workspace, so results do not depend on the
  // user's setup.
  return {rscript.string(), "--vanilla", script.string()};
}

// The status is the exit code, 128 plus the signal number for a killed child, or 127 when the
// interpreter was not found or could not be started.
struct RunResult {
  int status;
  std::string out;
  std::string err;
};

RunResult run(Reference kind, std::string_view script, const fs::path& workDir) {
  const fs::path scriptFile = workDir / (kind == Reference::Python ? "reference.py" : "reference.R");
  {
    // The inner block closes the stream, so the script is completely on disk before the child
    // opens it.
    std::ofstream s(scriptFile, std::ios::binary);
    s << script;
  }
  const fs::path outFile = workDir / "reference.out";
  const fs::path errFile = workDir / "reference.err";
  std::vector<std::string> args = interpreter(kind, scriptFile);
  if (args[0].empty()) return {127, "", "Rscript not found"};
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which must stay unchanged until the spawn call has
  // returned.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A script that reads standard input meets end of file at once instead of waiting for a
  // terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Output goes to files, not pipes, so the child can write any amount while the parent merely
  // waits for it to end.
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The child runs in workDir, so scripts can open their data files by bare name.
  posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so any nonzero value means that there is no child
  // to wait for.
  if (rc != 0) return {127, "", std::string("cannot start ") + args[0]};
  int status = 0;
  // A signal can interrupt the wait; it is then repeated, since status is valid only once the
  // child has been collected.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return {code, slurp(outFile), slurp(errFile)};
}

std::string describe(double v) {
  std::ostringstream s;
  s.precision(9);
  s << v;
  return s.str();
}

bool near(double ours, double ref, const Tolerance& tol) {
  if (std::isnan(ref) || std::isnan(ours)) return std::isnan(ref) && std::isnan(ours);
  if (std::isinf(ref) || std::isinf(ours)) return ours == ref;
  return std::fabs(ours - ref) <= tol.absolute + tol.relative * std::fabs(ref);
}

}  // namespace

ScratchDir::ScratchDir(std::string_view stem) {
  std::random_device rd;
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = base / (std::string(stem) + "-" + std::to_string(::getpid()) + "-" +
                                 std::to_string(rd() % 1000000));
    // False means that the directory already existed; another name is tried then, so that two runs
    // never share one.
    if (fs::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a scratch directory");
}

ScratchDir::~ScratchDir() {
  // The error_code overload reports failure without throwing, which matters in a destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void writeDataFile(const fs::path& file, std::string_view title, std::int32_t nrow,
                   std::int32_t ncol, std::span<const float> rows) {
  std::ofstream out(file, std::ios::binary);
  out << title << "\r\n" << nrow << ' ' << ncol << "\r\n";
  for (std::int32_t t = 0; t < nrow; ++t) {
    for (std::int32_t j = 0; j < ncol; ++j) {
      // Rows lie one after another: with ncol = 5, t = 1 and j = 2 the index is 7. The casts come
      // before the product so that it is not formed in 32 bits.
      out << (j == 0 ? "" : " ")
          << exactText(rows[static_cast<std::size_t>(t) * static_cast<std::size_t>(ncol) +
                            static_cast<std::size_t>(j)]);
    }
    out << "\r\n";
  }
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void writeSemimatrixDataFile(const fs::path& file, std::string_view title, std::int32_t n,
                         std::span<const float> packed) {
  std::ofstream out(file, std::ios::binary);
  out << title << "\r\n" << n << "\r\n";
  // k runs straight through the packed triangle while row i takes i values, diagonal included;
  // three objects use 1 + 2 + 3 = 6.
  std::size_t k = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    for (std::int32_t j = 1; j <= i; ++j) out << (j == 1 ? "" : " ") << exactText(packed[k++]);
    out << "\r\n";
  }
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

bool referenceAvailable(Reference kind) {
  // Each probe starts an interpreter and loads its modules, so the answer, negative ones included,
  // is kept for the life of the process.
  static std::map<Reference, bool> known;
  const auto it = known.find(kind);
  if (it != known.end()) return it->second;
  ScratchDir dir("kv-reference-probe");
  const char* probe = kind == Reference::Python ? "import numpy, scipy.spatial.distance\n"
                                                : "suppressPackageStartupMessages(library(vegan))\n";
  const bool ok = run(kind, probe, dir.path()).status == 0;
  known[kind] = ok;
  return ok;
}

std::string runReference(Reference kind, std::string_view script, const fs::path& workDir) {
  const RunResult r = run(kind, script, workDir);
  if (r.status != 0) {
    // The child's error output goes into the exception, because the scratch directory holding it
    // may be gone by the time the message is read.
    throw std::runtime_error(std::string(kind == Reference::Python ? "python" : "R") +
                             " reference failed with status " + std::to_string(r.status) + ":\n" +
                             r.err);
  }
  return r.out;
}

std::vector<double> readNumbers(const fs::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::vector<double> values;
  std::string word;
  while (in >> word) {
    // NA is R's missing value, which stod would reject with an exception; it is stored as NaN
    // here.
    if (word == "nan" || word == "NaN" || word == "NA" || word == "-nan") {
      values.push_back(std::nan(""));
    } else if (word == "inf" || word == "Inf") {
      values.push_back(HUGE_VAL);
    } else if (word == "-inf" || word == "-Inf") {
      values.push_back(-HUGE_VAL);
    } else {
      values.push_back(std::stod(word));
    }
  }
  return values;
}

std::vector<double> packedFromCondensed(std::int32_t n, std::span<const double> condensed,
                                        double diagonal) {
  // In 64 bits the product n(n - 1) cannot overflow; in 32 bits it would from n = 46342 on.
  const std::int64_t nn = n;
  if (static_cast<std::int64_t>(condensed.size()) != nn * (nn - 1) / 2) {
    throw std::runtime_error("condensed length " + std::to_string(condensed.size()) +
                             " does not fit " + std::to_string(n) + " objects");
  }
  std::vector<double> packed;
  packed.reserve(static_cast<std::size_t>(nn * (nn + 1) / 2));
  for (std::int64_t w = 0; w < nn; ++w) {
    for (std::int64_t h = 0; h < w; ++h) {
      // The condensed order is (0,1), (0,2), ..., (1,2), ...; the first term counts the pairs of
      // all rows before h. For nn = 4, h = 1, w = 3 it is 1 * 6 / 2 = 3, plus 1 within the row,
      // giving index 4.
      packed.push_back(condensed[static_cast<std::size_t>(h * (2 * nn - h - 1) / 2 + (w - h - 1))]);
    }
    packed.push_back(diagonal);
  }
  return packed;
}

::testing::AssertionResult packedNear(std::span<const float> ours, std::span<const double> reference,
                                      std::int32_t n, Tolerance tolerance) {
  const auto expected = static_cast<std::size_t>(n) * (static_cast<std::size_t>(n) + 1) / 2;
  // Both lengths are checked first because the loop below indexes the two spans with the same k.
  if (ours.size() != expected || reference.size() != expected) {
    return ::testing::AssertionFailure() << "sizes " << ours.size() << " and " << reference.size()
                                         << ", expected " << expected << " for " << n << " objects";
  }
  std::ostringstream msg;
  std::size_t bad = 0;
  std::size_t k = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    // k advances in the loop header so that the continue for a matching element still moves it on.
    for (std::int32_t j = 1; j <= i; ++j, ++k) {
      if (near(ours[k], reference[k], tolerance)) continue;
      // Every mismatch is counted, but only the first eight are spelled out, which keeps the
      // message short.
      if (++bad <= 8) {
        msg << "\n  objects " << j << " and " << i << ": ours " << describe(ours[k])
            << ", reference " << describe(reference[k]);
      }
    }
  }
  if (bad == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << bad << " of " << expected << " elements differ"
                                       << msg.str();
}

::testing::AssertionResult valuesNear(std::span<const float> ours, std::span<const double> reference,
                                      Tolerance tolerance) {
  if (ours.size() != reference.size()) {
    return ::testing::AssertionFailure() << "sizes " << ours.size() << " and " << reference.size();
  }
  std::ostringstream msg;
  std::size_t bad = 0;
  for (std::size_t k = 0; k < ours.size(); ++k) {
    if (near(ours[k], reference[k], tolerance)) continue;
    if (++bad <= 8) {
      // Positions are counted from 0 here, whereas packedNear names objects from 1.
      msg << "\n  [" << k << "]: ours " << describe(ours[k]) << ", reference "
          << describe(reference[k]);
    }
  }
  // Two empty spans also end here and count as equal.
  if (bad == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << bad << " of " << ours.size() << " values differ"
                                       << msg.str();
}

}  // namespace kv::testing

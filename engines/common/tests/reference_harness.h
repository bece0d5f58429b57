// Cross-check helpers for tests: data files, one reference run per batch, element-wise comparison.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv::testing {

// A fresh directory under the system's temporary directory, removed with its contents at the end.
class ScratchDir {
 public:
  explicit ScratchDir(std::string_view stem);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Writes a raw data file as the engines read it: the title line, the counts line "nrow ncol",
// then nrow rows of ncol values (row t at rows[t * ncol]), CR LF line ends. Every value is written
// with 17 significant digits: a float reader gets the same float, a double reader its exact value. Reference scripts read it by skipping 2 lines
// (numpy.loadtxt(skiprows=2), R read.table(skip=2)).
void writeDataFile(const std::filesystem::path& file, std::string_view title, std::int32_t nrow,
                   std::int32_t ncol, std::span<const float> rows);

// Writes a semimatrix file: title, n, then the packed lower triangle row by row.
void writeSemimatrixDataFile(const std::filesystem::path& file, std::string_view title, std::int32_t n,
                         std::span<const float> packed);

enum class Reference { Python, R };

// Whether the reference interpreter and its modules (numpy and scipy; vegan) run on this machine.
// Checked once per process.
bool referenceAvailable(Reference kind);

// Runs `script` once with the interpreter (/usr/bin/python3 or Rscript --vanilla) in workDir,
// without a shell. Returns its standard output; throws std::runtime_error with the standard error
// text when it fails. Start one run per test binary or batch, never one per case.
std::string runReference(Reference kind, std::string_view script,
                         const std::filesystem::path& workDir);

// Skips the current test with a clear message when the reference is missing.
#define KV_REQUIRE_REFERENCE(kind)                                                   \
  do {                                                                               \
    if (!::kv::testing::referenceAvailable(kind))                                    \
      GTEST_SKIP() << "reference implementation not installed (./kv test installs it)"; \
  } while (0)

// Reads whitespace-separated numbers ("nan", "NA", "inf", "-inf" included) from a file.
std::vector<double> readNumbers(const std::filesystem::path& file);

// Converts pairwise values in the order (1,2), (1,3), ..., (1,n), (2,3), ... (scipy pdist,
// R dist) into the packed lower triangle with its diagonal, row by row, diagonal `diagonal`.
std::vector<double> packedFromCondensed(std::int32_t n, std::span<const double> condensed,
                                        double diagonal = 0.0);

// |ours - reference| <= absolute + relative * |reference|; NaN matches NaN only, an infinity the
// same infinity.
struct Tolerance {
  double relative = 1e-5;
  double absolute = 1e-6;
};

// Compares two packed semimatrices of n objects element by element; the failure message names
// the first mismatching pairs (objects from 1) and their values.
::testing::AssertionResult packedNear(std::span<const float> ours, std::span<const double> reference,
                                      std::int32_t n, Tolerance tolerance = {});

// Compares two vectors element by element (positions from 0 in the message).
::testing::AssertionResult valuesNear(std::span<const float> ours, std::span<const double> reference,
                                      Tolerance tolerance = {});

}  // namespace kv::testing

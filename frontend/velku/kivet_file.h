// The rotating plot's input: a score file read as Velku reads it and the Kivet.kv$ it writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv::frontend {

inline constexpr const char* kKivetFileName = "Kivet.kv$";
inline constexpr const char* kKivetProgram = "Kivet";
inline constexpr std::int32_t kKivetMaxObjects = 500;
inline constexpr std::int32_t kKivetMaxGroups = 15;

struct KivetInput {
  std::optional<std::string> title;  // the score file's first line, once read
  std::int32_t n = 0;                // objects
  std::int32_t p = 0;                // dimensions
  std::vector<double> groupSizes;    // empty: ungrouped
  std::vector<double> scores;        // n x p, object by object
  std::string error;                 // empty when the whole file was read
};

// Reads a score file's text for the rotating plot: the title line, n and p, and for a
// canonical-variates file g and the g group sizes (grouped when they add up to n), then the
// n x p scores. error holds the message when the file is refused.
KivetInput readKivetInput(const std::string& text, const std::string& path);

// Kivet.kv$: "0 " or "1 " with n, p (and g) in 10 characters each, the rounded group sizes one a
// line, then every score in 23 characters with 14 decimals; CR LF line ends.
std::string kivetFileText(const KivetInput& input);

}  // namespace kv::frontend

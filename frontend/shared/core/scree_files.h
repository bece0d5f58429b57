// The files of the scree and Shepard diagrams: eigenvalue percentages and the Shepard lists.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv::frontend {

inline constexpr const char* kEigenvalueFileError = "Error in eigenvalue file!";
inline constexpr const char* kShepardFileError = "Error in Shepard diagram file!";
inline constexpr int kMaxScreeBars = 20;

// The message of a file whose count or title cannot be read.
std::string cannotReadMessage(const std::string& path);

// A bar of the scree diagram: its position (1..20) and its rounded height.
struct ScreeBar {
  std::int32_t position;
  std::int32_t height;
  bool operator==(const ScreeBar&) const = default;
};

// The eigenvalue file's text: the count c on the first line (the rest of the line skipped), then
// c reals in free format. error is empty when it read; readError tells a bad value (the file's own
// message) from an unreadable count (cannotReadMessage).
struct EigenvalueRead {
  std::vector<double> values;
  std::string error;
};
EigenvalueRead readEigenvalueFile(const std::string& text, const std::string& path);

// The bars of at most the first 20 values: each rounded to the nearest integer, a half to the even
// neighbour; a value that rounds below 1 leaves its position empty.
std::vector<ScreeBar> screeBars(const std::vector<double>& values);

struct ShepardPoint {
  double x;  // ordination distance
  double y;  // original distance
};

// The Shepard file's text: a title line, the count c1 (the rest of its line skipped) and c1 pairs
// in free format, then the count c2 (the rest of its line skipped) and c2 pairs, one pair a line.
struct ShepardRead {
  std::vector<ShepardPoint> data;    // the distances
  std::vector<ShepardPoint> fitted;  // the fitted values of the scaling
  std::string error;
};
ShepardRead readShepardFile(const std::string& text, const std::string& path);

}  // namespace kv::frontend

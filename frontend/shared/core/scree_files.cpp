// The files of the scree and Shepard diagrams: eigenvalue percentages and the Shepard lists.
#include "scree_files.h"

#include <algorithm>
#include <cmath>

#include "free_format_text.h"

namespace kv::frontend {

namespace {

using Status = FreeFormatText::Status;

bool readPairs(FreeFormatText& in, std::int32_t count, bool onePerLine, std::vector<ShepardPoint>& out) {
  // A count beyond what the text can hold fails at the first missing pair, before it sizes much.
  for (std::int32_t k = 0; k < count; ++k) {
    ShepardPoint p{};
    if (in.readReal(p.x) != Status::Ok || in.readReal(p.y) != Status::Ok) return false;
    if (onePerLine) in.skipLine();
    out.push_back(p);
  }
  return true;
}

}  // namespace

std::string cannotReadMessage(const std::string& path) { return "Cannot read file \"" + path + "\"."; }

EigenvalueRead readEigenvalueFile(const std::string& text, const std::string& path) {
  FreeFormatText in(text);
  std::int32_t count = 0;
  if (in.readInt(count) != Status::Ok) return {{}, cannotReadMessage(path)};
  in.skipLine();
  EigenvalueRead r;
  for (std::int32_t k = 0; k < count; ++k) {
    double v = 0;
    if (in.readReal(v) != Status::Ok) return {{}, kEigenvalueFileError};
    // Only the first bars are drawn; the rest is read for its check alone.
    if (k < kMaxScreeBars) r.values.push_back(v);
  }
  return r;
}

std::vector<ScreeBar> screeBars(const std::vector<double>& values) {
  std::vector<ScreeBar> bars;
  const std::size_t c = std::min<std::size_t>(values.size(), kMaxScreeBars);
  for (std::size_t j = 0; j < c; ++j) {
    const double r = std::nearbyint(values[j]);  // the default rounding: a half to even
    if (r >= 1) bars.push_back({static_cast<std::int32_t>(j + 1), static_cast<std::int32_t>(std::min(r, 2.0e9))});
  }
  return bars;
}

ShepardRead readShepardFile(const std::string& text, const std::string& path) {
  FreeFormatText in(text);
  ShepardRead r;
  std::int32_t count = 0;
  if (!in.readLine() || in.readInt(count) != Status::Ok) return {{}, {}, cannotReadMessage(path)};
  in.skipLine();
  if (!readPairs(in, count, false, r.data)) return {{}, {}, kShepardFileError};
  if (in.readInt(count) != Status::Ok) return {{}, {}, cannotReadMessage(path)};
  in.skipLine();
  if (!readPairs(in, count, true, r.fitted)) return {{}, {}, kShepardFileError};
  return r;
}

}  // namespace kv::frontend

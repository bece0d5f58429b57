// The rotating plot's input: a score file read as Velku reads it and the Kivet.kv$ it writes.
#include "kivet_file.h"

#include <cmath>

#include "free_format_text.h"
#include "parameter_fields.h"
#include "plot_canvas.h"
#include "scree_files.h"

namespace kv::frontend {

namespace {

using Status = FreeFormatText::Status;

// Returns null when the counts are acceptable. The dimensions are tested first, so n = 900 with p
// = 2 reports the dimensions.
const char* countFault(std::int32_t n, std::int32_t p) {
  if (p < 3) return "Less than 3 dimensions";
  if (n > kKivetMaxObjects) return "More than 500 objects";
  // No object to turn: nothing a rotating plot could show.
  if (n < 1) return kInputFileError;
  return nullptr;
}

// Stops at the first value that cannot be read and names its row and column, counted from 1. The
// scores read before it stay in r.scores, so r.error is what tells a complete result from a
// partial one.
bool readScores(FreeFormatText& in, KivetInput& r) {
  // n is at most 500, and a value that is not there ends the reading, so p bounds nothing here.
  for (std::int32_t i = 1; i <= r.n; ++i) {
    for (std::int32_t k = 1; k <= r.p; ++k) {
      double v = 0;
      if (in.readReal(v) != Status::Ok) {
        r.error = std::string(kInputFileError) + " Row " + std::to_string(i) + " Col " + std::to_string(k);
        return false;
      }
      r.scores.push_back(v);
    }
  }
  return true;
}

}  // namespace

// Goes through the text twice. The first pass only decides whether the file is grouped: the number
// after n and p counts as g when it is at least 2 and the g sizes after it add up to n, as with n
// = 10, g = 2 and sizes 4 and 6. The second pass starts over and fills the result in the layout
// found.
KivetInput readKivetInput(const std::string& text, const std::string& path) {
  KivetInput r;
  FreeFormatText in(text);
  r.title = in.readLine();
  if (!r.title) {
    r.error = cannotReadMessage(path);
    return r;
  }
  std::int32_t n = 0, p = 0, g = 0;
  bool checked = false;
  bool grouped = false;
  // A failed read is not yet an error here: checked stays false, and the second pass reads the
  // counts again and tests them itself.
  if (in.readInt(n) == Status::Ok && in.readInt(p) == Status::Ok && in.readInt(g) == Status::Ok) {
    if (const char* fault = countFault(n, p)) {
      r.error = fault;
      return r;
    }
    checked = true;
    if (g >= 2) {
      // Summed in 64 bits, so large sizes cannot overflow before the comparison with n.
      std::int64_t sum = 0;
      for (std::int32_t k = 0; k < g; ++k) {
        std::int32_t size = 0;
        if (in.readInt(size) != Status::Ok) {
          r.error = kInputFileError;
          return r;
        }
        sum += size;
      }
      grouped = sum == n;
      if (grouped && g > kKivetMaxGroups) {
        r.error = "More than 15 groups";
        return r;
      }
    }
  }

  FreeFormatText again(text);
  again.skipLine();
  r.n = n;
  r.p = p;
  if (!grouped) {
    if (again.readInt(r.n) != Status::Ok || again.readInt(r.p) != Status::Ok) {
      r.error = kInputFileError;
      return r;
    }
    // Drops whatever else stands on the counts line, so that the scores start on the line after
    // it.
    again.skipLine();
    if (!checked) {
      if (const char* fault = countFault(r.n, r.p)) {
        r.error = fault;
        return r;
      }
    }
  } else {
    std::int32_t groups = 0;
    if (again.readInt(r.n) != Status::Ok || again.readInt(r.p) != Status::Ok || again.readInt(groups) != Status::Ok) {
      r.error = kInputFileError;
      return r;
    }
    for (std::int32_t k = 0; k < groups; ++k) {
      double size = 0;
      if (again.readReal(size) != Status::Ok) {
        r.error = kInputFileError;
        return r;
      }
      r.groupSizes.push_back(size);
    }
  }
  // The return value is not needed, since a failure is already in r.error.
  readScores(again, r);
  return r;
}

// The leading digit tells the reader whether a group count and group sizes follow, so it has to
// agree with groupSizes being empty or not.
std::string kivetFileText(const KivetInput& input) {
  const bool grouped = !input.groupSizes.empty();
  std::string text = grouped ? "1 " : "0 ";
  text += fieldI(input.n, 10) + fieldI(input.p, 10);
  if (grouped) text += fieldI(static_cast<std::int64_t>(input.groupSizes.size()), 10);
  text += "\r\n";
  for (double size : input.groupSizes) text += std::to_string(std::llround(size)) + "\r\n";
  for (double v : input.scores) text += fieldE(v, 23) + "\r\n";
  return text;
}

}  // namespace kv::frontend

// Finding a file by name whatever its letter case on disk: the one rule every program follows.
#include "file_lookup.h"

#include <algorithm>
#include <string>
#include <system_error>

namespace kv {
namespace {

// Only the 26 ASCII letters are folded, whatever the locale; other bytes, such as those of
// accented letters in UTF-8, must match exactly.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal walks b for the whole length of a.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

FileLookup lookUpFile(std::string_view name) {
  namespace fs = std::filesystem;
  FileLookup found{fs::path{std::string(name)}, {}};
  const fs::path& written = found.path;
  std::error_code ec;
  if (written.filename().empty() || fs::exists(fs::symlink_status(written, ec))) return found;

  const fs::path folder = written.has_parent_path() ? written.parent_path() : fs::path(".");
  const std::string wanted = written.filename().string();
  std::vector<fs::path> matches;
  fs::directory_iterator it(folder, ec);
  if (ec) return found;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const std::string candidate = it->path().filename().string();
    if (equalIgnoringCase(candidate, wanted)) {
      // The path is built from the name as written, not from the iterator, so that a bare name
      // does not come back as "./name".
      matches.push_back(written.has_parent_path() ? written.parent_path() / candidate : fs::path(candidate));
    }
  }
  if (matches.size() == 1) {
    // The name searched for is a reference to found.path, so this assignment changes it too and
    // has to come after the scan.
    found.path = std::move(matches.front());
  } else if (matches.size() > 1) {
    // A folder is listed in no fixed order; sorting keeps the candidates the same from run to run.
    std::sort(matches.begin(), matches.end());
    found.candidates = std::move(matches);
  }
  return found;
}

}  // namespace kv

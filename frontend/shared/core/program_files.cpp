// Work files of the program directory, addressed by name whatever the letter case on disk.
#include "program_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace kv::frontend {

namespace fs = std::filesystem;

namespace {
bool sameIgnoringCase(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}
}  // namespace

std::string withTrailingSeparator(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string resolveFileName(const std::string& path) {
  std::error_code ec;
  if (path.empty() || fs::exists(path, ec)) return path;
  const fs::path wanted(path);
  const fs::path folder = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
  const std::string name = wanted.filename().string();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (sameIgnoringCase(it->path().filename().string(), name)) {
      return wanted.has_parent_path() ? it->path().string() : it->path().filename().string();
    }
  }
  return path;
}

bool fileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(resolveFileName(path), ec);
}

void deleteIfExists(const std::string& path) {
  std::error_code ec;
  const std::string found = resolveFileName(path);
  if (fs::is_regular_file(found, ec)) fs::remove(found, ec);
}

}  // namespace kv::frontend

// Work files of the program directory, addressed by name whatever the letter case on disk.
#include "program_files.h"

#include <filesystem>
#include <system_error>

#include "file_lookup.h"

namespace kv::frontend {

namespace fs = std::filesystem;

// Reading, testing and deleting pass their path through resolveFileName and so agree on one file
// on disk, while writing asks lookUpFile itself because it must tell an ambiguous name from a
// missing one.
std::string withTrailingSeparator(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string resolveFileName(const std::string& path) { return lookUpFile(path).path.string(); }

std::optional<std::string> resolveFileNameForWriting(const std::string& path) {
  const FileLookup found = lookUpFile(path);
  if (found.ambiguous()) return std::nullopt;
  return found.path.string();
}

bool fileExists(const std::string& path) {
  // With an error_code, a failed status query gives false instead of throwing.
  std::error_code ec;
  return fs::is_regular_file(resolveFileName(path), ec);
}

void deleteIfExists(const std::string& path) {
  std::error_code ec;
  const std::string found = resolveFileName(path);
  if (fs::is_regular_file(found, ec)) fs::remove(found, ec);
}

}  // namespace kv::frontend

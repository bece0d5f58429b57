// Saving a file through a temporary file renamed over the target when complete.
#include "atomic_save.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "workbook_error.h"

namespace kv {
namespace {

// Creates a hidden temporary file in the target's own directory, writes and closes it, then
// renames it over the target. Staying in one directory keeps the rename within one file system.
// Every failure after creation falls through to one exit that removes the temporary file and
// throws.
std::string reason(int err) { return err ? std::strerror(err) : "unknown reason"; }

}  // namespace

void saveFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  namespace fs = std::filesystem;
  const std::string shown = path.string();
  if (path.filename().empty()) throw WorkbookError(shown + ": not a file name");
  const fs::path dir = path.parent_path();

  std::random_device seed;
  std::mt19937_64 random(seed());
  fs::path temp;
  std::FILE* out = nullptr;
  int err = 0;
  for (int attempt = 0; attempt < 100 && !out; ++attempt) {
    temp = dir / ("." + path.filename().string() + ".tmp" + std::to_string(random() % 1000000000u));
    errno = 0;
    out = std::fopen(temp.c_str(), "wbx");  // "x": fail if the name exists, never follow a link
    err = errno;
    // Only a name collision is worth another random name; errors such as a missing directory would
    // recur, so they end the loop.
    if (!out && err != EEXIST) break;
  }
  if (!out) throw WorkbookError(shown + ": cannot create a temporary file: " + reason(err));

  errno = 0;
  bool good = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // The call stands before && so that flushing, and closing below, happen even after a short
  // write.
  good = std::fflush(out) == 0 && good;
  err = errno;
  good = std::fclose(out) == 0 && good;
  if (!err) err = errno;

  std::error_code ec;
  if (good) {
    const auto status = fs::status(path, ec);
    if (!ec && fs::is_regular_file(status)) fs::permissions(temp, status.permissions(), ec);
    // Failing to read or copy permissions does not stop the save.
    ec.clear();
    fs::rename(temp, path, ec);
    if (!ec) return;
    err = ec.value();
  }
  std::error_code ignored;
  fs::remove(temp, ignored);
  throw WorkbookError(shown + ": cannot save: " + reason(err));
}

}  // namespace kv

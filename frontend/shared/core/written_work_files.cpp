// The work files a front-end has seen written in its session: the only ones its clean-up deletes.
#include "written_work_files.h"

#include <system_error>

#include "program_files.h"

namespace kv::frontend {

namespace fs = std::filesystem;

namespace {
// One key for one name however it was spelled on the way ("dir//EIGENV.KV$").
std::string key(const std::string& path) { return fs::path(path).lexically_normal().string(); }
}  // namespace

FileStamp fileStamp(const std::string& path) {
  const std::string found = resolveFileName(path);
  std::error_code ec;
  FileStamp stamp;
  if (!fs::is_regular_file(found, ec)) return stamp;
  stamp.size = fs::file_size(found, ec);
  if (ec) return stamp;
  stamp.modified = fs::last_write_time(found, ec);
  if (ec) return stamp;
  stamp.exists = true;
  return stamp;
}

void WrittenWorkFiles::wroteFile(const std::string& path) { written_.insert(key(path)); }

void WrittenWorkFiles::runStarting(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    if (written(path)) {
      written_.insert(key(path));
    } else {
      beforeRun_[key(path)] = fileStamp(path);
    }
  }
}

bool WrittenWorkFiles::written(const std::string& path) const {
  const std::string k = key(path);
  if (written_.contains(k)) return true;
  const auto before = beforeRun_.find(k);
  return before != beforeRun_.end() && fileStamp(path) != before->second;
}

}  // namespace kv::frontend

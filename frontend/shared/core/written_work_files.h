// The work files a front-end has seen written in its session: the only ones its clean-up deletes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kv::frontend {

// A file as it stood at one moment: absent, or present with its size and modification time.
struct FileStamp {
  bool exists = false;
  std::uintmax_t size = 0;
  std::filesystem::file_time_type modified{};
  bool operator==(const FileStamp&) const = default;
};
// The stamp of path, found whatever its letter case (resolveFileName).
FileStamp fileStamp(const std::string& path);

// A work file name is a user's file too when the user chose it: a data file called "EIGENV.KV$"
// is not the eigenvalue file of a run. So a work file counts as the front-end's own only when it
// wrote the file itself or a run of this session changed it.
class WrittenWorkFiles {
 public:
  // The front-end wrote path (a parameter file, a grouped data file).
  void wroteFile(const std::string& path);
  // A run is about to start that may write each of paths: their present stamps are kept. A file
  // that an earlier run has changed since its stamp stays written.
  void runStarting(const std::vector<std::string>& paths);
  // Whether path was written by the front-end, or changed since a run started.
  bool written(const std::string& path) const;

 private:
  std::set<std::string> written_;
  std::map<std::string, FileStamp> beforeRun_;
};

}  // namespace kv::frontend

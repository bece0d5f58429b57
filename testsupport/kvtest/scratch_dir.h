// A fresh folder for one test or one batch, removed with everything in it at the end.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kvtest {

class ScratchDir {
 public:
  // A new folder under the system's temporary folder, named after `stem` so that a folder left
  // behind by a crashed test shows whose it was.
  explicit ScratchDir(std::string_view stem = "kvtest");
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The file `name` in the folder, as the text the engines' channels and file names take.
  std::string operator/(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace kvtest

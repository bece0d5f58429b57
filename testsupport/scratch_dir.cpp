// A fresh folder for one test or one batch, removed with everything in it at the end.
#include "kvtest/scratch_dir.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace kvtest {

ScratchDir::ScratchDir(std::string_view stem) {
  // mkdtemp makes the folder with a name no other process holds, readable by its owner only.
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(),
                            "cannot create a scratch folder " + pattern);
  }
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace kvtest

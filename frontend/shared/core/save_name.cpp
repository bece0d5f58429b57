// The name a save command writes to: as the user typed it, or with its kind's extension.
#include "save_name.h"

#include <filesystem>
#include <system_error>

namespace kv::frontend {

std::optional<std::string> askSaveName(UserDialogs& dialogs, const FileQuestion& question,
                                       const std::string& extension) {
  std::optional<std::string> name = dialogs.saveFileName(question);
  if (!name) return std::nullopt;
  if (std::filesystem::path(*name).has_extension()) return name;
  *name += extension;
  std::error_code ec;
  if (std::filesystem::exists(*name, ec) &&
      dialogs.askQuestion(*name + " already exists.\nDo you want to replace it?", false) != Answer::Yes) {
    return std::nullopt;
  }
  return name;
}

}  // namespace kv::frontend

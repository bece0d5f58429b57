// The name a save command writes to: as the user typed it, or with its kind's extension.
#include "save_name.h"

#include <filesystem>
#include <system_error>

namespace kv::frontend {

bool hasWildcard(const std::string& name) {
  return std::filesystem::path(name).filename().string().find_first_of("*?") != std::string::npos;
}

std::optional<std::string> askSaveName(UserDialogs& dialogs, const FileQuestion& question,
                                       const std::string& extension) {
  std::optional<std::string> name = dialogs.saveFileName(question);
  // Each refusal ends in a new question, which the user can cancel.
  while (name && hasWildcard(*name)) {
    dialogs.showMessage("\"" + std::filesystem::path(*name).filename().string() +
                        "\" is not a file name: a name cannot hold * or ?.");
    name = dialogs.saveFileName(question);
  }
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

std::optional<std::string> askResultFileName(UserDialogs& dialogs, const FileQuestion& question) {
  return askSaveName(dialogs, question, std::filesystem::path(question.defaultName).extension().string());
}

}  // namespace kv::frontend

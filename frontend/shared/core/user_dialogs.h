// The one interface through which a front-end asks the user anything.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "graphics_settings.h"

namespace kv::frontend {

// A file dialog: its title, the filter in "Description|patterns|Description|patterns" form
// (first entry selected) and the preset name (empty for none).
struct FileQuestion {
  std::string title;
  std::string filter;
  std::string defaultName;
};

enum class Answer { Yes, No, Cancel };

// Real front-ends show platform dialogs; tests play a script of expected questions and answers.
// Every "nullopt" means the user cancelled.
class UserDialogs {
 public:
  virtual ~UserDialogs() = default;
  virtual std::optional<std::string> openFileName(const FileQuestion& question) = 0;
  virtual std::optional<std::string> saveFileName(const FileQuestion& question) = 0;
  // A message box with an OK button.
  virtual void showMessage(const std::string& text) = 0;
  // A question answered Yes or No (or Cancel when withCancel).
  virtual Answer askQuestion(const std::string& text, bool withCancel) = 0;
  // A one-line value prompt.
  virtual std::optional<std::string> promptValue(const std::string& caption, const std::string& label,
                                                 const std::string& initial) = 0;
  virtual std::optional<std::int32_t> chooseColour(std::int32_t initial) = 0;
  virtual std::optional<FontSetting> chooseFont(const FontSetting& initial) = 0;

  // The folder a save dialog starts in when its preset name names no folder: the folder of the
  // input file last opened, so that results go beside their data. Empty: the dialog's own choice.
  void setSaveFolder(std::string folder) { saveFolder_ = std::move(folder); }
  const std::string& saveFolder() const { return saveFolder_; }
  // The folder an open dialog starts in: the input file's folder while one is set, else the
  // folder set last. Empty: the dialog's own choice, which is wherever any program of the user
  // last browsed.
  void setOpenFolder(std::string folder) { openFolder_ = std::move(folder); }
  const std::string& openFolder() const { return inputFolder_.empty() ? openFolder_ : inputFolder_; }
  // The folder of the open input file (empty when none is open): every open dialog starts there,
  // so that label, partition and plot files are looked for beside the data.
  void setInputFolder(std::string folder) { inputFolder_ = std::move(folder); }
  // With following on, each file an open dialog gives sets the open folder to its folder.
  void setOpenFolderFollowsFiles(bool follows) { followsFiles_ = follows; }

 protected:
  // Every implementation calls this with each file its open dialog gives.
  void fileOpened(const std::string& path) {
    if (!followsFiles_) return;
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(path), ec);
    if (!ec) openFolder_ = full.parent_path().string();
  }

 private:
  std::string saveFolder_;
  std::string openFolder_;
  std::string inputFolder_;
  bool followsFiles_ = false;
};

}  // namespace kv::frontend

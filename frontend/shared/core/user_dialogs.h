// The one interface through which a front-end asks the user anything.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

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
  // The folder an open dialog starts in, for a program that keeps its last folder (the
  // converter). Empty: the dialog's own choice.
  void setOpenFolder(std::string folder) { openFolder_ = std::move(folder); }
  const std::string& openFolder() const { return openFolder_; }

 private:
  std::string saveFolder_;
  std::string openFolder_;
};

}  // namespace kv::frontend

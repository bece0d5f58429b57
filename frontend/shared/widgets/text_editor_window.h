// The text editor window: one plain-text file at a time, beside the main window.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "editor_file.h"
#include "user_dialogs.h"

class QLabel;
class QPlainTextEdit;
class QPrinter;
class QPushButton;

namespace kv::frontend {

class WidgetDialogs;

inline constexpr const char* kEditorFilter =
    "KAL-VOR files (*.dat,*.dta,*.dis,*.lab)|*.DAT;*.DTA;*.DIS;*.LAB|Text file (*.txt)|*.TXT|Any file (*.*)|*.*";

// Closing the window in any way other than "&Save and Exit" drops the text; the file on disk
// stays as it was.
class TextEditorWindow final : public QWidget {
  Q_OBJECT
 public:
  // printer: the program's one printer; documentTitle: the main form's title, the print job's
  // name.
  TextEditorWindow(WidgetDialogs& dialogs, std::function<QPrinter&()> printer, std::function<QString()> documentTitle,
                   QWidget* parent = nullptr);

  // Loads the file at path (created empty when the name does not exist), prepares the "Edited
  // file" dialog for it and shows the window without blocking. False, after the message, when
  // the file cannot be read or created.
  bool openFile(const std::string& path);

  const std::string& fileName() const { return fileName_; }
  TextEncoding encoding() const { return encoding_; }
  QPlainTextEdit& editor() const { return *edit_; }
  // The edit's text as it is saved: one LF per line end, every character kept.
  std::string plainText() const;

 public slots:
  void Button1Click();  // "&Save and Exit"
  void Button2Click();  // "&Exit without save"
  void Button3Click();  // "&Print"

 private:
  WidgetDialogs& dialogs_;
  std::function<QPrinter&()> printer_;
  std::function<QString()> documentTitle_;
  QLabel* label_;
  QPlainTextEdit* edit_;
  std::string fileName_;
  TextEncoding encoding_ = TextEncoding::Utf8;
  FileQuestion saveQuestion_;
};

}  // namespace kv::frontend

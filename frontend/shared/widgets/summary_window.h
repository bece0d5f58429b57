// The summary window (TForm4): an engine's text report shown, edited, printed and saved.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPrinter;
class QPushButton;

namespace kv::frontend {

class WidgetDialogs;

inline constexpr const char* kSummaryFilter = "Text file (*.txt)|*.TXT|Any file (*.*)|*.*";
inline constexpr const char* kSummarySaveTitle = "Save summary of results";

class SummaryWindow final : public QWidget {
  Q_OBJECT
 public:
  // printer gives the program's one printer when a print job needs it.
  SummaryWindow(WidgetDialogs& dialogs, std::function<QPrinter&()> printer, QWidget* parent = nullptr);

  // Shows the window with title above the whole text of the file at path. A file that cannot be
  // read leaves the earlier text, shows the window and the message, and gives false.
  bool showFile(const std::string& title, const std::string& path);

  QPlainTextEdit& text() const { return *text_; }
  QString title() const;

 public slots:
  void Button1Click();  // "&Save and Exit"
  void Button2Click();  // "&Exit"
  void Button3Click();  // "&Print"

 private:
  WidgetDialogs& dialogs_;
  std::function<QPrinter&()> printer_;
  QLabel* title_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
};

// The edited text as a file keeps it: UTF-8, every line ended by CR LF.
QByteArray summaryFileBytes(const QString& text);

}  // namespace kv::frontend

// The questions and messages of the console window, behind an interface that tests can script.
#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace kv {

// Every dialog the console window shows goes through here, so that a test can answer them
// without a person and notice a dialog it did not expect.
class ConsoleDialogs {
 public:
  enum class Answer { Yes, No, Cancel };

  virtual ~ConsoleDialogs() = default;
  // A question with the buttons Yes, No and Cancel.
  virtual Answer ask(QWidget* parent, const QString& caption, const QString& question) = 0;
  // The file to save to; an empty name when the user cancels.
  virtual QString saveFileName(QWidget* parent, const QString& caption,
                               const QString& suggestedPath) = 0;
  // Lets the user choose and set up the printer; false when the user cancels.
  virtual bool setUpPrinter(QWidget* parent, QPrinter& printer) = 0;
  virtual void showAbout(QWidget* parent, const QString& caption, const QString& text) = 0;
  virtual void showError(QWidget* parent, const QString& caption, const QString& text) = 0;
};

// The real dialogs: Qt's message boxes, file dialog and print dialog.
class QtConsoleDialogs final : public ConsoleDialogs {
 public:
  Answer ask(QWidget* parent, const QString& caption, const QString& question) override;
  QString saveFileName(QWidget* parent, const QString& caption,
                       const QString& suggestedPath) override;
  bool setUpPrinter(QWidget* parent, QPrinter& printer) override;
  void showAbout(QWidget* parent, const QString& caption, const QString& text) override;
  void showError(QWidget* parent, const QString& caption, const QString& text) override;
};

}  // namespace kv

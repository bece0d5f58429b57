// Qt's own dialogs behind the console window's dialog interface.
#include "console_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace kv {

// Each call puts up one Qt dialog and keeps nothing afterwards; the three that ask for something
// wait for the user and reduce the outcome to an Answer, a path or a bool.
ConsoleDialogs::Answer QtConsoleDialogs::ask(QWidget* parent, const QString& caption,
                                             const QString& question) {
  // Yes is the default button, so pressing Enter on the closing question saves first.
  const auto button = QMessageBox::question(
      parent, caption, question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
      QMessageBox::Yes);
  if (button == QMessageBox::Yes) return Answer::Yes;
  if (button == QMessageBox::No) return Answer::No;
  return Answer::Cancel;  // also Escape and the title-bar close button
}

QString QtConsoleDialogs::saveFileName(QWidget* parent, const QString& caption,
                                       const QString& suggestedPath) {
  // Cancelling gives a null string, which saveAs() catches with isEmpty().
  return QFileDialog::getSaveFileName(parent, caption, suggestedPath,
                                      QObject::tr("Text files (*.txt);;All files (*)"));
}

bool QtConsoleDialogs::setUpPrinter(QWidget* parent, QPrinter& printer) {
  // The dialog edits the caller's printer directly, so accepted settings are already in it when
  // print() goes on.
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

void QtConsoleDialogs::showAbout(QWidget* parent, const QString& caption, const QString& text) {
  QMessageBox::about(parent, caption, text);
}

void QtConsoleDialogs::showError(QWidget* parent, const QString& caption, const QString& text) {
  QMessageBox::warning(parent, caption, text);
}

}  // namespace kv

// The question interface of the widget layer: the core's questions plus modal windows and printers.
#pragma once

#include <QPointer>
#include <QWidget>

#include "user_dialogs.h"

class QDialog;
class QPrinter;

namespace kv::frontend {

class WidgetDialogs : public UserDialogs {
 public:
  // Shows a dialog of the program modally and returns its result code. Tests play the dialog
  // (tick boxes, read its text) instead of showing it.
  virtual int runModal(QDialog& dialog) = 0;
  // The platform's print dialog, shown by "Printer set&up..." and before every print job (on a
  // machine without a printer it offers printing to a PDF file); true when the user accepted.
  virtual bool setupPrinter(QPrinter& printer) = 0;

  // The window whose command asks (a chart, scree or summary window): its dialogs belong to it,
  // so that it is the window in front when they close. Null: the front-end's main window.
  QWidget* askingWindow() const { return asking_; }

  // Makes window the asking window for the life of the guard (one command's dialogs).
  class AskedFrom {
   public:
    AskedFrom(WidgetDialogs& dialogs, QWidget* window) : dialogs_(dialogs), previous_(dialogs.asking_) {
      dialogs.asking_ = window;
    }
    ~AskedFrom() { dialogs_.asking_ = previous_; }
    AskedFrom(const AskedFrom&) = delete;
    AskedFrom& operator=(const AskedFrom&) = delete;

   private:
    WidgetDialogs& dialogs_;
    QPointer<QWidget> previous_;
  };

 private:
  QPointer<QWidget> asking_;
};

}  // namespace kv::frontend

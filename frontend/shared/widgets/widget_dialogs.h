// The question interface of the widget layer: the core's questions plus modal windows and printers.
#pragma once

#include "user_dialogs.h"

class QDialog;
class QPrinter;
class QWidget;

namespace kv::frontend {

class WidgetDialogs : public UserDialogs {
 public:
  // Shows a dialog of the program modally and returns its result code. Tests play the dialog
  // (tick boxes, read its text) instead of showing it.
  virtual int runModal(QDialog& dialog) = 0;
  // The platform's print dialog, shown by "Printer set&up..." and before every print job (on a
  // machine without a printer it offers printing to a PDF file); true when the user accepted.
  virtual bool setupPrinter(QPrinter& printer) = 0;
};

}  // namespace kv::frontend

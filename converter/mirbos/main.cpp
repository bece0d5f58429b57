// Mirbos, the converter between the suite's data files and workbooks: one window, no arguments.
#include <clocale>
#include <QApplication>
#include <QLocale>

#include "converter_window.h"
#include "qt_dialogs.h"
#include "system_locale.h"
#include "window_placement.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // QApplication takes the user's locale; numbers written to files keep the decimal point.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName(QStringLiteral("KAL-VOR DAT-XLS Converter"));
  kv::frontend::QtDialogs dialogs;
  kv::mirbos::ConverterWindow window(dialogs, kv::mirbos::workbookLocale(QLocale::system()));
  dialogs.setParent(&window);
  kv::frontend::placeOnScreen(window);
  window.show();
  return QApplication::exec();
}

// Mirbos, the converter between the suite's data files and workbooks: one window, no arguments.
#include <clocale>
#include <QApplication>
#include <QLocale>
#include <QScreen>
#include <QStyle>

#include "converter_window.h"
#include "qt_dialogs.h"
#include "system_locale.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // QApplication takes the user's locale; numbers written to files keep the decimal point.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName(QStringLiteral("KAL-VOR DAT-XLS Converter"));
  kv::frontend::QtDialogs dialogs;
  kv::mirbos::ConverterWindow window(dialogs, kv::mirbos::workbookLocale(QLocale::system()));
  dialogs.setParent(&window);
  if (const QScreen* screen = window.screen()) {
    window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(), screen->availableGeometry()));
  }
  window.show();
  return QApplication::exec();
}

// Sateluk, the non-hierarchical clustering front-end: starts the main window in the program directory.
#include <clocale>
#include <QApplication>
#include <QScreen>
#include <QStyle>

#include "detached_program_runner.h"
#include "qt_dialogs.h"
#include "sateluk_profile.h"
#include "sateluk_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // QApplication takes the user's locale; numbers written to files keep the decimal point.
  std::setlocale(LC_NUMERIC, "C");
  const kv::frontend::FrontEndProfile profile = kv::frontend::satelukProfile();
  // The application title captions the message boxes. It is set as the application name only:
  // a display name would be appended to every window caption on X11.
  QApplication::setApplicationName(QString::fromStdString(profile.applicationTitle));
  // The program directory holds every work file; the program takes no arguments.
  const std::string programDirectory = QCoreApplication::applicationDirPath().toStdString();
  kv::frontend::QtDialogs dialogs;
  kv::frontend::DetachedProgramRunner runner;
  kv::frontend::SatelukWindow window(programDirectory, dialogs, runner);
  dialogs.setParent(&window);
  if (const QScreen* screen = window.screen()) {  // the main window opens centred on the screen
    window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(), screen->availableGeometry()));
  }
  window.show();
  return QApplication::exec();
}

// Velku, the ordination front-end: starts the main window in the program directory.
#include <QApplication>
#include <QScreen>
#include <QStyle>

#include "detached_program_runner.h"
#include "qt_dialogs.h"
#include "velku_profile.h"
#include "velku_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const kv::frontend::FrontEndProfile profile = kv::frontend::velkuProfile();
  QApplication::setApplicationName(QString::fromStdString(profile.applicationTitle));
  QApplication::setApplicationDisplayName(QString::fromStdString(profile.applicationTitle));
  // The program directory holds every work file; the program takes no arguments.
  const std::string programDirectory = QCoreApplication::applicationDirPath().toStdString();
  kv::frontend::QtDialogs dialogs;
  kv::frontend::DetachedProgramRunner runner;
  kv::frontend::VelkuWindow window(programDirectory, dialogs, runner);
  dialogs.setParent(&window);
  if (const QScreen* screen = window.screen()) {  // the main window opens centred on the screen
    window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(), screen->availableGeometry()));
  }
  window.show();
  return QApplication::exec();
}

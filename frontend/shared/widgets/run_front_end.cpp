// The one main of every front-end: the application set up and the main window opened centred.
#include "run_front_end.h"

#include <clocale>

#include "window_placement.h"

namespace kv::frontend {

std::string prepareFrontEndApplication(const FrontEndProfile& profile) {
  // QApplication takes the user's locale; numbers written to files keep the decimal point.
  std::setlocale(LC_NUMERIC, "C");
  // The application title captions the message boxes. It is set as the application name only:
  // a display name would be appended to every window caption on X11.
  QApplication::setApplicationName(QString::fromStdString(profile.applicationTitle));
  // The program directory holds every work file; the program takes no arguments.
  return QCoreApplication::applicationDirPath().toStdString();
}

int showMainWindow(QMainWindow& window) {
  placeOnScreen(window);
  window.show();
  return QApplication::exec();
}

}  // namespace kv::frontend

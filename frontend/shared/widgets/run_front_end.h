// The one main of every front-end: the application, its dialogs and runner, the main window shown.
#pragma once

#include <QApplication>
#include <QMainWindow>
#include <string>

#include "detached_program_runner.h"
#include "front_end_profile.h"
#include "qt_dialogs.h"

namespace kv::frontend {

// Sets up the running application for the front-end of profile; returns the program directory.
std::string prepareFrontEndApplication(const FrontEndProfile& profile);
// Opens window centred on its screen and runs the event loop until the program ends.
int showMainWindow(QMainWindow& window);

// Window is the front-end's main form, built from the program directory, dialogs and runner.
template <class Window>
int runFrontEnd(int& argc, char** argv, const FrontEndProfile& profile) {
  QApplication app(argc, argv);
  const std::string programDirectory = prepareFrontEndApplication(profile);
  QtDialogs dialogs;
  DetachedProgramRunner runner;
  Window window(programDirectory, dialogs, runner);
  dialogs.setParent(&window);
  return showMainWindow(window);
}

}  // namespace kv::frontend

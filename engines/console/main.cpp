// KVCONSOLE: the console window in which an engine runs (usage: KVCONSOLE ENGINE-PROGRAM
// [SAVE-FOLDER]).
#include <clocale>
#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>

#include "console_dialogs.h"
#include "console_window.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // QApplication takes the user's locale; numbers written to files keep the decimal point.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName(QStringLiteral("KVCONSOLE"));
  const QStringList args = QApplication::arguments();
  if (args.size() < 2 || args.size() > 3 || args.at(1).isEmpty()) {
    std::fputs("usage: KVCONSOLE ENGINE-PROGRAM [SAVE-FOLDER]\n"
               "Runs ENGINE-PROGRAM in the current directory and shows its console lines;\n"
               "Save As starts in SAVE-FOLDER (the folder of the data) when it is given.\n",
               stderr);
    return 2;
  }
  kv::QtConsoleDialogs dialogs;
  kv::ConsoleWindow window(args.at(1), QDir::currentPath(), dialogs);
  if (args.size() == 3) window.setSaveFolder(args.at(2));
  window.show();
  if (qEnvironmentVariableIsSet("KVCONSOLE_CLOSE_AT_END")) {
    // Set by the tests that run a front-end with real engines, which wait for this process: no
    // question keeps it open after the engine, and its status is the engine's. The exit is
    // queued, since an engine that cannot start reports it before the event loop runs.
    QObject::connect(&window, &kv::ConsoleWindow::engineEnded, &app, [&window] {
      QTimer::singleShot(0, qApp, [&window] { QApplication::exit(window.exitStatus()); });
    });
  }
  window.startEngine();
  return QApplication::exec();
}

// Velku with the example data and labels open, saved as a picture: run under xvfb-run.
#include <QApplication>
#include <QTest>

#include "dialog_watchdog.h"
#include "recording_runner.h"
#include "scripted_dialogs.h"
#include "velku_window.h"
#include "window_pictures.h"

using namespace kv::frontend;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("KAL-VOR Velku"));
  const std::optional<QString> output = pictureOutput(argc, argv, "velku_screenshot OUTPUT.png");
  if (!output) return 2;
  ScriptedDialogs dialogs;
  RecordingRunner runner;
  DialogWatchdog watchdog;
  expectExampleFiles(dialogs);
  VelkuWindow window(pictureProgramDirectory().toStdString(), dialogs, runner);
  if (!showForPicture(window, {1000, 560})) return 1;
  openExampleFiles(window);
  QTest::qWait(300);
  const QImage image = window.grab().toImage();
  return dialogsPlayed(dialogs, watchdog) && savePicture(image, *output) ? 0 : 1;
}

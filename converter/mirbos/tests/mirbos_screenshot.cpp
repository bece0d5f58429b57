// Mirbos with a workbook of the reader's fixtures open, saved as a picture: run under xvfb-run.
#include <QApplication>
#include <QTest>

#include "converter_window.h"
#include "dialog_watchdog.h"
#include "scripted_dialogs.h"
#include "window_pictures.h"

using namespace kv::frontend;

// Opens a fixture workbook through the window's own open command and saves a grab of the window to
// the path from the command line. The file answer is queued before Open1Click asks for it. The
// exit status is 2 without an output path and 1 when showing, the dialog check or saving fails.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("KAL-VOR DAT-XLS Converter"));
  const std::optional<QString> output = pictureOutput(argc, argv, "mirbos_screenshot OUTPUT.png");
  if (!output) return 2;
  const QString workbook =
      qEnvironmentVariable("KV_SOURCE_DIR") + QStringLiteral("/converter/tests/fixtures/reader_libreoffice.xls");
  ScriptedDialogs dialogs;
  DialogWatchdog watchdog;
  dialogs.expectOpenFile(QStringLiteral("Open XLS"), workbook);
  kv::mirbos::ConverterWindow window(dialogs, kv::englishUnitedStates());
  if (!showForPicture(window, {820, 520})) return 1;
  window.Open1Click();
  // Keeps the event loop running for 300 ms, so pending repaints are handled before the grab.
  QTest::qWait(300);
  const QImage image = window.grab().toImage();
  return dialogsPlayed(dialogs, watchdog) && savePicture(image, *output) ? 0 : 1;
}

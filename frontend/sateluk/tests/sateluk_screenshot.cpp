// Sateluk with the example data and labels open, and its "Initialization" dialog, saved as
// pictures: run under xvfb-run.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "dialog_watchdog.h"
#include "initialization_dialog.h"
#include "recording_runner.h"
#include "scripted_dialogs.h"
#include "sateluk_window.h"

using namespace kv::frontend;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("KAL-VOR Sateluk"));
  if (argc < 2) {
    std::fprintf(stderr, "usage: sateluk_screenshot OUTPUT.png\n");
    return 2;
  }
  const QString examples = qEnvironmentVariable("KV_SOURCE_DIR") + QStringLiteral("/examples/");
  const QString programDirectory = qEnvironmentVariable("KV_BIN_DIR");
  ScriptedDialogs dialogs;
  RecordingRunner runner;
  DialogWatchdog watchdog;
  dialogs.expectOpenFile(QStringLiteral("Open file for raw data"), examples + QStringLiteral("sites.dat"))
      .expectOpenFile(QStringLiteral("Label file for columns"), examples + QStringLiteral("sites.lab"))
      .expectOpenFile(QStringLiteral("Open labelfile for rows"), examples + QStringLiteral("species.lab"));
  SatelukWindow window(programDirectory.toStdString(), dialogs, runner);
  window.resize(1000, 560);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  window.Open1Click();
  window.OpenLabelfile1Click();
  window.OpenLabelfileforrows1Click();
  QTest::qWait(300);
  const QImage image = window.grab().toImage();
  if (!dialogs.finished() || !watchdog.closed().isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(dialogs.report()));
    return 1;
  }
  // A blank picture means nothing was drawn.
  bool varied = false;
  for (int y = 0; y < image.height() && !varied; y += 7) {
    for (int x = 0; x < image.width() && !varied; x += 7) varied = image.pixel(x, y) != image.pixel(0, 0);
  }
  if (!varied || !image.save(QString::fromLocal8Bit(argv[1]))) return 1;
  std::printf("saved %s (%dx%d)\n", argv[1], image.width(), image.height());

  // The "Initialization" dialog as the launch of k-means or global optimization shows it, beside
  // the main picture.
  InitializationDialog& start = window.initializationDialog();
  start.showOrdinalGroup(false);
  QString startPicture = QString::fromLocal8Bit(argv[1]);
  startPicture.replace(QStringLiteral(".png"), QStringLiteral("_initialization.png"));
  if (!start.grab().toImage().save(startPicture)) return 1;
  std::printf("saved %s\n", qPrintable(startPicture));
  return 0;
}

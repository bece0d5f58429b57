// Mirbos with a workbook of the reader's fixtures open, saved as a picture: run under xvfb-run.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <cstdio>

#include "converter_window.h"
#include "dialog_watchdog.h"
#include "scripted_dialogs.h"

using namespace kv::frontend;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("KAL-VOR DAT-XLS Converter"));
  if (argc < 2) {
    std::fprintf(stderr, "usage: mirbos_screenshot OUTPUT.png\n");
    return 2;
  }
  const QString workbook =
      qEnvironmentVariable("KV_SOURCE_DIR") + QStringLiteral("/converter/tests/fixtures/reader_libreoffice.xls");
  ScriptedDialogs dialogs;
  DialogWatchdog watchdog;
  dialogs.expectOpenFile(QStringLiteral("Open XLS"), workbook);
  kv::mirbos::ConverterWindow window(dialogs, kv::englishUnitedStates());
  window.resize(820, 520);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  window.Open1Click();
  QTest::qWait(300);
  const QImage image = window.grab().toImage();
  if (!dialogs.finished() || !watchdog.closed().isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(dialogs.report()));
    return 1;
  }
  bool varied = false;
  for (int y = 0; y < image.height() && !varied; y += 7) {
    for (int x = 0; x < image.width() && !varied; x += 7) varied = image.pixel(x, y) != image.pixel(0, 0);
  }
  if (!varied || !image.save(QString::fromLocal8Bit(argv[1]))) return 1;
  std::printf("saved %s (%dx%d)\n", argv[1], image.width(), image.height());
  return 0;
}

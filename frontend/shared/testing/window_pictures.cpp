// What the screenshot programs share: example data, the script's check and pictures saved.
#include "window_pictures.h"

#include <QDir>
#include <QTest>
#include <QWidget>
#include <cstdio>

#include "dialog_watchdog.h"
#include "front_end_window.h"
#include "help_window.h"
#include "scripted_dialogs.h"

namespace kv::frontend {

// Turns a shown window into a picture file on disk, and refuses one in which nothing was drawn. A
// program takes its output path from the command line, scripts the example opens, shows its
// window, checks that the script was played, then saves. Scripting must come before the opens,
// since an unscripted question is answered with Cancel. Failures come back as false or nullopt, so
// the caller chooses the exit code.
std::optional<QString> pictureOutput(int argc, char** argv, const char* usage) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s\n", usage);
    return std::nullopt;
  }
  return QString::fromLocal8Bit(argv[1]);
}

QString pictureProgramDirectory() { return qEnvironmentVariable("KV_BIN_DIR"); }

QString pictureExamplesDirectory() { return qEnvironmentVariable("KV_SOURCE_DIR") + QStringLiteral("/examples/"); }

void expectExampleFiles(ScriptedDialogs& dialogs) {
  const QString examples = pictureExamplesDirectory();
  // The steps are matched in order and by exact title, so they must follow the clicks in
  // openExampleFiles: data, column labels, row labels.
  dialogs.expectOpenFile(QStringLiteral("Open file for raw data"), examples + QStringLiteral("sites.dat"))
      .expectOpenFile(QStringLiteral("Label file for columns"), examples + QStringLiteral("sites.lab"))
      .expectOpenFile(QStringLiteral("Open labelfile for rows"), examples + QStringLiteral("species.lab"));
}

bool showForPicture(QWidget& window, QSize size) {
  window.resize(size);
  window.show();
  return QTest::qWaitForWindowExposed(&window);
}

bool dialogsPlayed(const ScriptedDialogs& dialogs, const DialogWatchdog& watchdog) {
  if (dialogs.finished() && watchdog.closed().isEmpty()) return true;
  std::fprintf(stderr, "%s\n", qPrintable(dialogs.report()));
  return false;
}

bool pictureDrawn(const QImage& image) {
  // Samples every fifth pixel both ways against the top left one: 1000 x 560 takes at most 200 x
  // 112 looks. A null image has no rows and so counts as blank.
  for (int y = 0; y < image.height(); y += 5) {
    for (int x = 0; x < image.width(); x += 5) {
      if (image.pixel(x, y) != image.pixel(0, 0)) return true;
    }
  }
  return false;
}

bool savePicture(const QImage& image, const QString& path) {
  if (!pictureDrawn(image) || !image.save(path)) return false;
  std::printf("saved %s (%dx%d)\n", qPrintable(path), image.width(), image.height());
  return true;
}

bool saveWindowPicture(QWidget& window, const QString& path, int settleMs) {
  if (!QTest::qWaitForWindowExposed(&window)) return false;
  // qWait keeps the event loop running, so pending paints are done before the grab.
  QTest::qWait(settleMs);
  const QImage image = window.grab().toImage();
  if (!pictureDrawn(image) || !image.save(path)) return false;
  std::printf("saved %s (%dx%d), caption \"%s\"\n", qPrintable(path), image.width(), image.height(),
              qPrintable(window.windowTitle()));
  return true;
}

bool saveHelpPicture(FrontEndWindow& window, const QString& output) {
  const QString page = QStringLiteral("help/") + QString::fromStdString(window.profile().helpPage);
  // Without the page there is nothing to picture, which counts as success.
  if (!QDir(QString::fromStdString(window.state().programDirectory)).exists(page)) {
    std::printf("no %s in the program folder: no picture of the help window\n", qPrintable(page));
    return true;
  }
  window.Help1Click();
  HelpWindow* help = window.helpWindow();
  if (!help) return false;
  QString path = output;
  // out/a.png becomes out/a_help.png.
  path.replace(QStringLiteral(".png"), QStringLiteral("_help.png"));
  return saveWindowPicture(*help, path, 300);
}

}  // namespace kv::frontend

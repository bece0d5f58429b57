// Sateluk's chart window with a fuzzy scattergram, a ternary plot and convex polygons drawn from
// the fixture files of the example sites, saved as pictures: run under xvfb-run.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <cstdio>
#include <functional>

#include "dialog_watchdog.h"
#include "recording_runner.h"
#include "sateluk_window.h"
#include "scattergram_window.h"
#include "scripted_dialogs.h"

using namespace kv::frontend;

namespace {

// A blank picture means nothing was drawn.
bool varied(const QImage& image) {
  for (int y = 0; y < image.height(); y += 5) {
    for (int x = 0; x < image.width(); x += 5) {
      if (image.pixel(x, y) != image.pixel(0, 0)) return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("KAL-VOR Sateluk"));
  if (argc < 2) {
    std::fprintf(stderr, "usage: sateluk_plots_screenshot OUTPUT.png\n");
    return 2;
  }
  const QString source = qEnvironmentVariable("KV_SOURCE_DIR");
  const QString data = source + QStringLiteral("/frontend/sateluk/tests/data/");
  const QString labels = source + QStringLiteral("/examples/sites.lab");
  const QString memberships = data + QStringLiteral("sites_fuzzy.ord");
  ScriptedDialogs dialogs;
  RecordingRunner runner;
  DialogWatchdog watchdog;
  SatelukWindow window(qEnvironmentVariable("KV_BIN_DIR").toStdString(), dialogs, runner);
  window.Vertical1Click();  // the sites' names
  ScattergramWindow& chart = window.chartWindow();
  chart.resize(720, 600);

  const struct {
    const char* suffix;
    std::function<void()> draw;
  } pictures[] = {
      {"_scattergram",
       [&] {
         dialogs.expectOpenFile(QStringLiteral("File for fuzzy classification or ordination"), memberships)
             .expectOpenFile(QStringLiteral("Label file"), labels);
         window.MinSpeedButton1Click();
       }},
      {"_ternary",
       [&] {
         dialogs.expectOpenFile(QStringLiteral("File for fuzzy classification"), memberships)
             .expectOpenFile(QStringLiteral("Label file"), labels);
         window.Triangle1Click();
       }},
      {"_polygons",
       [&] {
         dialogs.expectOpenFile(QStringLiteral("File for group memberships"), data + QStringLiteral("sites.par"))
             .expectOpenFile(QStringLiteral("File for fuzzy classification or ordination"),
                             data + QStringLiteral("sites_scores.ord"))
             .expectOpenFile(QStringLiteral("Label file"), labels);
         window.Convexpolygons1Click();
       }},
  };
  for (const auto& picture : pictures) {
    picture.draw();
    if (!QTest::qWaitForWindowExposed(&chart)) return 1;
    QTest::qWait(300);
    const QImage image = chart.grab().toImage();
    if (!dialogs.finished() || !watchdog.closed().isEmpty()) {
      std::fprintf(stderr, "%s\n", qPrintable(dialogs.report()));
      return 1;
    }
    QString name = QString::fromLocal8Bit(argv[1]);
    name.replace(QStringLiteral(".png"), QLatin1String(picture.suffix) + QStringLiteral(".png"));
    if (!varied(image) || !image.save(name)) return 1;
    std::printf("saved %s (%dx%d)\n", qPrintable(name), image.width(), image.height());
  }
  return 0;
}

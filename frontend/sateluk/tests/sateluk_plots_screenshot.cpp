// Sateluk's chart window with a fuzzy scattergram, a ternary plot and convex polygons drawn from
// the fixture files of the example sites, saved as pictures, and the pages of two of them printed
// landscape (a window taller than the page's shape, and the ternary plot at the window's first
// size) rendered back from the PDF: run under xvfb-run.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <functional>

#include "dialog_watchdog.h"
#include "printed_pdf.h"
#include "recording_runner.h"
#include "sateluk_window.h"
#include "scattergram_window.h"
#include "scripted_dialogs.h"

using namespace kv::frontend;

namespace {

// A blank picture means nothing was drawn.
bool varied(const QImage& image) {
  // Compares every fifth pixel in both directions with the top left one, so a 720 by 600 picture
  // is judged from 144 x 120 points. An image without size never enters the loops and counts as
  // blank, so a failed grab fails the run as well.
  for (int y = 0; y < image.height(); y += 5) {
    for (int x = 0; x < image.width(); x += 5) {
      if (image.pixel(x, y) != image.pixel(0, 0)) return true;
    }
  }
  return false;
}

}  // namespace

// Exits with 2 when the output name is missing, with 1 at the first picture that cannot be drawn,
// checked or saved, and with 0 once all are written.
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
  // Declared before the window that is given them, so they are destroyed after it.
  ScriptedDialogs dialogs;
  RecordingRunner runner;
  DialogWatchdog watchdog;
  SatelukWindow window(qEnvironmentVariable("KV_BIN_DIR").toStdString(), dialogs, runner);
  window.Vertical1Click();  // the sites' names
  ScattergramWindow& chart = window.chartWindow();
  chart.resize(720, 600);

  // Each entry pairs a file name suffix with the command that draws the picture. The printing loop
  // below picks entries by index, so their order matters.
  const struct {
    const char* suffix;
    std::function<void()> draw;
  } pictures[] = {
      {"_scattergram",
       [&] {
         // The answers are queued before the click, in the order in which the command asks for its
         // files.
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
    // Every queued answer must have been used and the watchdog must have closed nothing; otherwise
    // the picture may show an earlier state of the chart.
    if (!dialogs.finished() || !watchdog.closed().isEmpty()) {
      std::fprintf(stderr, "%s\n", qPrintable(dialogs.report()));
      return 1;
    }
    QString name = QString::fromLocal8Bit(argv[1]);
    // out.png becomes out_scattergram.png. The argument has to contain .png, since the suffix is
    // what keeps the pictures from sharing one name.
    name.replace(QStringLiteral(".png"), QLatin1String(picture.suffix) + QStringLiteral(".png"));
    if (!varied(image) || !image.save(name)) return 1;
    std::printf("saved %s (%dx%d)\n", qPrintable(name), image.width(), image.height());
  }

  // Holds the printed files only until they are rendered; the folder is removed when main returns.
  const QTemporaryDir pdfs;
  const struct {
    const char* suffix;
    int picture;  // index in pictures
    QSize window;
  } printed[] = {{"_scattergram_tall_printed", 0, {500, 800}}, {"_ternary_printed", 1, {680, 540}}};
  for (const auto& p : printed) {
    // The chart still shows the last picture drawn, so the wanted one is drawn again before the
    // window takes its new size.
    pictures[p.picture].draw();
    chart.resize(p.window);
    chart.findChild<QAction*>(QStringLiteral("Resizetofit1"))->trigger();
    QTest::qWait(300);
    const QString pdf = pdfs.filePath(QLatin1String(p.suffix) + QStringLiteral(".pdf"));
    dialogs.expectPrint(pdf);
    chart.findChild<QAction*>(QStringLiteral("Print1"))->trigger();
    const QImage page = testing::printedImage(pdf, 60);
    // A null page means the PDF could not be turned into an image, even if the print dialog was
    // answered.
    if (!dialogs.finished() || page.isNull()) {
      std::fprintf(stderr, "%s: %s\n", p.suffix, qPrintable(dialogs.report()));
      return 1;
    }
    QString name = QString::fromLocal8Bit(argv[1]);
    name.replace(QStringLiteral(".png"), QLatin1String(p.suffix) + QStringLiteral(".png"));
    if (!page.save(name)) return 1;
    std::printf("saved %s (%dx%d)\n", qPrintable(name), page.width(), page.height());
  }
  return 0;
}

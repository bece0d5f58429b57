// Pondrevi's tree chart window after real engine runs on the example data, saved as pictures:
// dendrograms with horizontal and vertical labels, a rooted additive tree, a spanning tree and an
// unrooted tree; some also printed to PDF and the page rendered back (with pdftoppm), to look at
// what a printed tree is. Run under xvfb-run with KV_BIN_DIR and KV_SOURCE_DIR set.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <functional>

#include "dialog_watchdog.h"
#include "pondrevi_window.h"
#include "printed_pdf.h"
#include "radio_group_box.h"
#include "recording_runner.h"
#include "scripted_dialogs.h"
#include "tirvec_dialog.h"
#include "tree_chart_window.h"

using namespace kv::frontend;

namespace {

// The scripted save dialog is matched against this title, so it has to be the caption the main
// form gives the dialog for the tree file.
const QString kTreeTitle = QStringLiteral("Output file for tree data");

// Tells a drawn picture from a blank one by comparing every fifth pixel of every fifth row with
// the top left pixel. A null image has no rows to scan and counts as blank; a detail lying wholly
// between the sampled pixels goes unnoticed.
bool varied(const QImage& image) {
  for (int y = 0; y < image.height(); y += 5) {
    for (int x = 0; x < image.width(); x += 5) {
      if (image.pixel(x, y) != image.pixel(0, 0)) return true;
    }
  }
  return false;
}

struct Run {
  const char* picture;
  bool matrix;         // sites.dis, else meadow.dat
  const char* engine;
  // 0 is a marker of this table: main turns it into menu method 30 and scripts the TTirvec dialog;
  // other values go to MethodItemClick as they are.
  int method;          // 0: neighbour joining with treeShapeItem
  int treeShapeItem;   // 0 unrooted, 2 midpoint rooting
  // Run once the chart is on screen and before it is grabbed; nullptr leaves the chart as it
  // opened.
  std::function<void(TreeChartWindow&)> after;
  // The default lets a row of the table leave the print command out, and no page is then rendered.
  const char* print = nullptr;  // a print command whose page is saved too
};

}  // namespace

// Returns 2 without an output stem, 1 at the first run that fails, which also skips the runs after
// it, and 0 once every picture is saved.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("KAL-VOR Pondrevi"));
  if (argc < 2) {
    std::fprintf(stderr, "usage: tree_screenshot OUTPUT_STEM\n");
    return 2;
  }
  const QString stem = QString::fromLocal8Bit(argv[1]);
  const QString examples = qEnvironmentVariable("KV_SOURCE_DIR") + QStringLiteral("/examples/");
  const QString bin = qEnvironmentVariable("KV_BIN_DIR");
  // Triggers the menu action by its object name without opening the popup. The name must be one
  // that createMenu sets, as the result of item() is used unchecked.
  const auto click = [](TreeChartWindow& w, const char* item) { w.item(item)->trigger(); };
  const Run runs[] = {
      {"dendrogram", false, "GOVIR", 3, 0, nullptr, "Print1"},
      {"dendrogram_vertical", false, "GOVIR", 3, 0, [&](TreeChartWindow& w) { click(w, "Vertical1"); }, "Printportrait1"},
      {"additive", true, "TIRVEC", 0, 2, nullptr},
      {"spanning", false, "TELIRAB", 31, 0, nullptr},
      {"spanning_symbols", false, "TELIRAB", 31, 0, [&](TreeChartWindow& w) { click(w, "Notused1"); }},
      {"unrooted", true, "TIRVEC", 0, 0, [&](TreeChartWindow& w) { click(w, "Actualbranchlengths1"); }, "Print1"},
      // Windows resized after the drawing: the tree follows and fills them.
      {"dendrogram_resized", false, "GOVIR", 3, 0, [](TreeChartWindow& w) { w.resize(1250, 420); }},
      {"unrooted_resized", true, "TIRVEC", 0, 0,
       [&](TreeChartWindow& w) {
         // The shape is chosen before the resize, so that the proportional tree has to be fitted
         // again by the window's resize handling.
         click(w, "Actualbranchlengths1");
         w.resize(520, 760);
       }},
  };
  for (const Run& run : runs) {
    // The folder goes away with its contents at the end of each pass, which is why the pictures
    // are saved under the stem instead.
    QTemporaryDir dir;
    for (const char* name : {"meadow.dat", "meadow.lab", "sites.dis", "sites6.lab"}) {
      QFile::copy(examples + QLatin1String(name), dir.filePath(QLatin1String(name)));
    }
    // Declared before the window that is handed references to them, so that they are destroyed
    // after it.
    ScriptedDialogs dialogs;
    RecordingRunner runner;
    DialogWatchdog watchdog;
    PondreviWindow window(dir.path().toStdString() + "/", dialogs, runner);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    if (run.matrix) {
      // Answers are queued before the commands that ask for them: first the data file, then the
      // label file.
      dialogs.expectOpenFile(QStringLiteral("Open file for input semimatrix"), dir.filePath(QStringLiteral("sites.dis")))
          .expectOpenFile(QStringLiteral("Label file for columns"), dir.filePath(QStringLiteral("sites6.lab")));
      window.OpenMatrix1Click();
    } else {
      dialogs.expectOpenFile(QStringLiteral("Open file for raw data"), dir.filePath(QStringLiteral("meadow.dat")))
          .expectOpenFile(QStringLiteral("Label file for columns"), dir.filePath(QStringLiteral("meadow.lab")));
      window.Open1Click();
    }
    window.OpenLabelfile1Click();
    if (run.method == 0) {
      const int item = run.treeShapeItem;
      dialogs.expectModal(QStringLiteral("TTirvec"), [item](QDialog& d) {
        // Clicks the real radio button, so the dialog's own signals run. Item 2, midpoint rooting,
        // is code 1 in TirvecDialog::treeShapeCode, not 2.
        static_cast<TirvecDialog&>(d).treeShape().button(item)->click();
        return int(QDialog::Accepted);
      });
      window.MethodItemClick(30);
    } else {
      window.MethodItemClick(run.method);
    }
    dialogs.expectSaveFile(kTreeTitle, dir.filePath(QStringLiteral("result.tree")));
    window.GoButton1Click();
    // The engine is started here with no arguments; the run's folder as working directory is all
    // that it is told.
    QProcess engine;
    engine.setWorkingDirectory(dir.path());
    engine.start(bin + QLatin1Char('/') + QLatin1String(run.engine), {});
    // The wait also fails when the engine could not be started or needs more than 60 seconds.
    if (!engine.waitForFinished(60000) || engine.exitCode() != 0) {
      std::fprintf(stderr, "%s failed\n", run.engine);
      return 1;
    }
    window.GraphButton1Click();
    TreeChartWindow& chart = window.treeChart();
    if (!QTest::qWaitForWindowExposed(&chart)) return 1;
    if (run.after) run.after(chart);
    // Runs the event loop for a while, so that pending resizes and repaints are done before the
    // grab.
    QTest::qWait(200);
    const QImage image = chart.grab().toImage();
    QImage page;
    if (run.print) {
      const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
      // The print dialog's answer, the PDF's path, must be queued before the command is triggered.
      dialogs.expectPrint(pdf);
      click(chart, run.print);
      page = testing::printedImage(pdf, 60);
      if (page.isNull()) {
        std::fprintf(stderr, "%s: the printed page could not be rendered\n", run.picture);
        return 1;
      }
    }
    // A run counts only if every scripted dialog appeared and the watchdog had no unexpected one
    // to close.
    if (!dialogs.finished() || !watchdog.closed().isEmpty()) {
      std::fprintf(stderr, "%s: %s\n", run.picture, qPrintable(dialogs.report()));
      return 1;
    }
    // A stem of "out/tree" gives out/tree_dendrogram.png and, for a printed run,
    // out/tree_dendrogram_printed.png.
    const QString output = stem + QLatin1Char('_') + QLatin1String(run.picture) + QStringLiteral(".png");
    if (!varied(image) || !image.save(output)) return 1;
    std::printf("saved %s (%dx%d)\n", qPrintable(output), image.width(), image.height());
    if (!page.isNull()) {
      const QString printed = stem + QLatin1Char('_') + QLatin1String(run.picture) + QStringLiteral("_printed.png");
      if (!page.save(printed)) return 1;
      std::printf("saved %s (%dx%d)\n", qPrintable(printed), page.width(), page.height());
    }
  }
  return 0;
}

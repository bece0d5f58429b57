// A printed summary page, rendered from its PDF, and the save dialogs of a chart window as they
// open, saved as pictures: run under xvfb-run.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "chart_commands.h"
#include "demo_chart.h"
#include "kv_chart.h"
#include "printed_pdf.h"
#include "qt_dialogs.h"
#include "scripted_dialogs.h"
#include "summary_window.h"
#include "window_pictures.h"

using namespace kv::frontend;

namespace {

// A principal coordinates report of twelve sites on four axes, laid out as the engines do.
QByteArray meadowReport() {
  QByteArray text =
      " PRINCIPAL COORDINATES ANALYSIS\r\n Meadow sites, 12 sites by 9 species\r\n\r\n"
      "   Axis   Eigenvalue   Percent   Cumulative\r\n"
      "      1     2.812300     41.52        41.52\r\n"
      "      2     1.524000     22.50        64.02\r\n"
      "      3     0.913100     13.48        77.50\r\n"
      "      4     0.657000      9.70        87.20\r\n\r\n"
      " Site coordinates\r\n"
      "   Site        Axis 1      Axis 2      Axis 3      Axis 4\r\n";
  for (int i = 1; i <= 12; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "   S%02d    %10.4f  %10.4f  %10.4f  %10.4f\r\n", i, 1.9 - 0.31 * i,
                  0.8 * ((i * 7) % 5 - 2) / 2.0, 0.05 * ((i * 3) % 7) - 0.15, 0.02 * (i % 4) - 0.03);
    text += line;
  }
  return text + " STOP \r\n";
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: printing_screenshot OUTPUT-FOLDER\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
  QTemporaryDir dir;
  if (!dir.isValid()) return 1;
  ScriptedDialogs dialogs;

  // The summary of a run printed to a PDF file on an A4 page, the page rendered as paper shows it.
  {
    const QString report = dir.filePath(QStringLiteral("WENDULOT.kv$"));
    QFile f(report);
    if (!f.open(QIODevice::WriteOnly) || f.write(meadowReport()) < 0) return 1;
    f.close();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    SummaryWindow summary(dialogs, [&printer]() -> QPrinter& { return printer; });
    if (!summary.showFile("Meadow sites", report.toStdString())) return 1;
    const QString pdf = dir.filePath(QStringLiteral("summary.pdf"));
    dialogs.expectPrint(pdf);
    summary.findChild<QPushButton*>(QStringLiteral("Button3"))->click();
    const QImage page = testing::printedImage(pdf, 60);
    if (page.isNull() || !savePicture(page, out + QStringLiteral("summary_printed_page.png"))) return 1;
  }

  // Each save command of a chart window, its question taken as the command asks it and shown in
  // the dialog the program opens for it, in the folder of the data (here the examples).
  dialogs.setSaveFolder(pictureExamplesDirectory().toStdString());
  KvChart chart;
  chart.setWindowTitle(QStringLiteral("Scattergram"));
  fillDemoChart(chart);
  chart.setChartSize({480, 360});
  chart.resize(chart.chartSize());
  chart.show();
  if (!QTest::qWaitForWindowExposed(&chart)) return 1;
  const struct {
    ChartSaveKind kind;
    const char* title;
    const char* picture;
  } kSaves[] = {{ChartSaveKind::Metafile, "Save metafile", "save_metafile_dialog.png"},
                {ChartSaveKind::EnhancedMetafile, "Save enhanced metafile", "save_enhanced_metafile_dialog.png"},
                {ChartSaveKind::Bitmap, "Save bitmap", "save_bitmap_dialog.png"}};
  for (const auto& save : kSaves) {
    dialogs.expectSaveFile(QString::fromLatin1(save.title), QString());
    saveChartCommand(chart, save.kind, dialogs);
    QFileDialog dialog(&chart);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QtDialogs::configureFileDialog(dialog, dialogs.saveQuestions().back(), true, dialogs.saveFolder(), {});
    dialog.resize(640, 420);
    dialog.show();
    const bool saved = saveWindowPicture(dialog, out + QString::fromLatin1(save.picture), 400);
    dialog.reject();
    if (!saved) return 1;
  }
  if (!dialogs.finished()) {
    std::fprintf(stderr, "%s\n", qPrintable(dialogs.report()));
    return 1;
  }
  return 0;
}

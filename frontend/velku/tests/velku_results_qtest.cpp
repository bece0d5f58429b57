// Velku's result commands on the offscreen platform: the success check and the buttons it
// disables, the summary window with the last parameter file, the scree bars and the Shepard
// lists with the fitted-values toggle, and the plot kinds the scattergram and biplot buttons ask for.
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QTextStream>
#include <cmath>
#include <QPlainTextEdit>
#include <QPrinter>

#include "chart_model.h"
#include "kv_chart.h"
#include "plot_canvas.h"
#include "qt_conversions.h"
#include "scattergram_window.h"
#include "scree_window.h"
#include "summary_window.h"
#include "velku_plot_fixture.h"

using namespace kv::frontend;

namespace {

// The order here matters: enabledResultButtons() reports names in it, and the tests compare whole
// lists, so their expected lists must follow the same order. A button added here also gets
// switched on by enableResultButtons() and has to appear in the expected rows of the success
// check.
const char* const kResultButtons[] = {"GraphButton1", "Varscatter1", "BiplotScatter1", "SummaryButton1", "ScreeButton1"};
// Expected when a result button is pressed and the run has left no success marker.
const QString kAborted = QStringLiteral("Sorry. Program was aborted or no output.");

// Builds a plain score file: a title line, a line with n and p, then one line of p values for each
// object. Object 1 gets 0.75 and 0 on the first two axes; object 3 gets 4.5 on every axis, because
// i % 3 is then 0 and the axis number drops out.
QByteArray plainScores(int n, int p) {
  QByteArray text = "Scores\r\n" + QByteArray::number(n) + " " + QByteArray::number(p) + "\r\n";
  for (int i = 1; i <= n; ++i) {
    for (int k = 1; k <= p; ++k) text += QByteArray::number(i * 1.5 - k * (i % 3) * 0.75) + " ";
    text += "\r\n";
  }
  return text;
}

// Canonical-variates object scores: n, p, g and the sizes, the scores, the radii.
const QByteArray kCanonicalScores =
    "CVA scores\r\n 5 2 2 3 2\r\n 1 1 2 1 1.5 2 -1 -1 -2 -1.5\r\n 0.75 1.25\r\n";

}  // namespace

// Each test, and each data row of a test, runs between init() and cleanup(), so window, state and
// folder start afresh. A test sets the state of a finished run with lastRun(), writes the result
// files that run would leave, queues the dialogs it expects, and only then presses the button,
// since the handler runs inside the click. What the windows and the state hold afterwards is the
// result.
class VelkuResultsTest : public QObject, public VelkuPlotFixture {
  Q_OBJECT

  QStringList enabledResultButtons() const {
    QStringList on;
    for (const char* name : kResultButtons) {
      if (button(name)->isEnabled()) on << name;
    }
    return on;
  }
  // Switches all five on, so that a button found disabled afterwards must have been disabled by
  // the press itself.
  void enableResultButtons() {
    for (const char* name : kResultButtons) button(name)->setEnabled(true);
  }
  // A finished run of the method: its files named as a launch names them, the marker left.
  void lastRun(std::int32_t method) {
    // The title ends in blanks on purpose: the summary window and the print job keep them, the
    // chart titles drop them. The label name "nothing" stands for no label file, so text labels
    // stay unavailable. The last parameter file is not set here; tests that open the summary have
    // to set it themselves.
    state().methodCode = method;
    state().title = "Meadow sites   ";
    state().objectScoreFile = "objscores";
    state().variableScoreFile = "varscores";
    state().objectLabelFile = "nothing";
    state().variableLabelFile = "nothing";
    succeeded();
  }
  ScreeWindow& scree() const { return window_->screeWindow(); }

 private slots:
  void init() { start(); }
  void cleanup() { finish(); }

  // SummaryButton1 is missing from all the expected lists, because a failed check disables it
  // whichever button was pressed. Pressing another button therefore leaves three of the five,
  // pressing the summary button itself leaves four.
  void successCheckDisablesSummaryAndTheButtonPressed_data() {
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("summary") << "SummaryButton1"
                             << QStringList{"GraphButton1", "Varscatter1", "BiplotScatter1", "ScreeButton1"};
    QTest::newRow("scree") << "ScreeButton1" << QStringList{"GraphButton1", "Varscatter1", "BiplotScatter1"};
    QTest::newRow("objects") << "GraphButton1" << QStringList{"Varscatter1", "BiplotScatter1", "ScreeButton1"};
    QTest::newRow("variables") << "Varscatter1" << QStringList{"GraphButton1", "BiplotScatter1", "ScreeButton1"};
    QTest::newRow("biplot") << "BiplotScatter1" << QStringList{"GraphButton1", "Varscatter1", "ScreeButton1"};
  }
  void successCheckDisablesSummaryAndTheButtonPressed() {
    QFETCH(QString, pressed);
    QFETCH(QStringList, left);
    // A report is there, but the run stopped before its marker.
    write(QStringLiteral("WENDULOT.KV$"), " PARTIAL REPORT\r\n");
    // The report exists and is named in the state, so only the absent marker can keep the summary
    // window from opening.
    state().lastParameterFile = path(QStringLiteral("WENDULOT.KV$")).toStdString();
    enableResultButtons();
    dialogs_->expectMessage(kAborted);
    button(pressed.toLatin1().constData())->click();
    QCOMPARE(enabledResultButtons(), left);
    QVERIFY(!window_->summaryWindow().isVisible());
    QVERIFY(!window_->chartWindow().isVisible());
    QVERIFY(!scree().isVisible());
  }

  // Only ScreeButton1 is switched on before the click. Afterwards SummaryButton1 is on as well and
  // the three plot buttons are still off: a successful check brings back the summary button alone
  // and leaves the pressed one usable.
  void successfulCheckEnablesSummaryAgain() {
    lastRun(0);
    write(QStringLiteral("EIGENV.KV$"), "2\r\n 60 40\r\n");
    button("ScreeButton1")->setEnabled(true);
    button("ScreeButton1")->click();
    QCOMPARE(enabledResultButtons(), (QStringList{"SummaryButton1", "ScreeButton1"}));
  }

  void summaryShowsTheLastParameterFileAndSavesItWithCrLf() {
    lastRun(0);
    // The first line ends in CR LF and the second in a bare LF. Both become plain line breaks in
    // the editor, and saving writes CR LF after every line whatever the source had.
    write(QStringLiteral("WENDULOT.KV$"), " PRINCIPAL COORDINATES\r\n   1  45.50\n");
    state().lastParameterFile = path(QStringLiteral("WENDULOT.KV$")).toStdString();
    window_->SummaryButton1Click();
    SummaryWindow& summary = window_->summaryWindow();
    QVERIFY(summary.isVisible());
    QCOMPARE(summary.windowTitle(), QStringLiteral("Summary of results"));
    QCOMPARE(summary.title(), QStringLiteral("Meadow sites   "));
    QCOMPARE(summary.text().toPlainText(), QStringLiteral(" PRINCIPAL COORDINATES\n   1  45.50\n"));
    const QFontMetricsF metrics(summary.text().font());  // columns of blanks and digits line up
    for (const char* text : {"iiii", "0000", "    "})
      QCOMPARE(metrics.horizontalAdvance(QString::fromLatin1(text)), metrics.horizontalAdvance(QStringLiteral("WWWW")));

    // Cancel keeps the window; a name gets the edited lines and closes it.
    dialogs_->expectSaveFile(kSummarySaveTitle, QString());
    summary.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    QVERIFY(summary.isVisible());
    QCOMPARE(dialogs_->lastFilter(), std::string(kSummaryFilter));
    // The loaded text ends with a line break, so the editor already holds an empty last line and
    // the appended text starts after it. That is the blank line in the expected file. The accented
    // letter shows that the file is saved as UTF-8, where it takes the two bytes C3 A9.
    summary.text().appendPlainText(QStringLiteral("checked \u00e9"));
    dialogs_->expectSaveFile(kSummarySaveTitle, path(QStringLiteral("kept.txt")));
    summary.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    QVERIFY(!summary.isVisible());
    QCOMPARE(read(QStringLiteral("kept.txt")),
             QByteArray(" PRINCIPAL COORDINATES\r\n   1  45.50\r\n\r\nchecked \xc3\xa9\r\n"));
  }

  // Loading fails after an earlier success: the message names the missing file, and the window
  // stays open with the first report instead of being emptied.
  void summaryKeepsItsTextWhenTheFileIsGone() {
    lastRun(0);
    write(QStringLiteral("a.KV$"), "first report\r\n");
    state().lastParameterFile = path(QStringLiteral("a.KV$")).toStdString();
    window_->SummaryButton1Click();
    state().lastParameterFile = path(QStringLiteral("gone.KV$")).toStdString();
    dialogs_->expectMessage(QStringLiteral("Cannot open file \"%1\".").arg(path(QStringLiteral("gone.KV$"))));
    window_->SummaryButton1Click();
    QVERIFY(window_->summaryWindow().isVisible());
    QCOMPARE(window_->summaryWindow().text().toPlainText(), QStringLiteral("first report\n"));
  }

  // "&Print" shows the print dialog first (on a machine without a printer it offers a PDF file):
  // cancelled, nothing is printed; accepted, one job titled by the title; a printer that cannot
  // take the job says so.
  void summaryPrintsThroughThePrintDialog_data() {
    QTest::addColumn<QString>("pdf");  // empty: the dialog is cancelled
    QTest::addColumn<QString>("message");
    QTest::newRow("cancelled") << QString() << QString();
    QTest::newRow("printed to a PDF file") << "summary.pdf" << QString();
    // The folder is never created, so the PDF cannot be opened for writing and the print job fails
    // after the dialog was accepted.
    QTest::newRow("printer fails") << "no-such-folder/summary.pdf" << "The text could not be printed.";
  }
  void summaryPrintsThroughThePrintDialog() {
    QFETCH(QString, pdf);
    QFETCH(QString, message);
    lastRun(0);
    write(QStringLiteral("a.KV$"), "report\r\n");
    state().lastParameterFile = path(QStringLiteral("a.KV$")).toStdString();
    window_->SummaryButton1Click();
    // An empty name plays a cancelled dialog, a path plays an accepted one that prints to that
    // file. The message for a failing printer is queued second because it follows the dialog.
    dialogs_->expectPrint(pdf.isEmpty() ? QString() : path(pdf));
    if (!message.isEmpty()) dialogs_->expectMessage(message);
    window_->summaryWindow().findChild<QPushButton*>(QStringLiteral("Button3"))->click();
    QVERIFY2(dialogs_->finished(), qPrintable(dialogs_->report()));
    // Checked for the cancelled row too, so the job has to be named whether or not anything is
    // printed. The trailing blanks of the title are kept.
    QCOMPARE(window_->printer().docName(), QStringLiteral("Meadow sites   "));
    if (!pdf.isEmpty() && message.isEmpty()) {
      QVERIFY(read(pdf).startsWith("%PDF"));
      QVERIFY(read(pdf).size() > 500);
    }
    // Just the successful row may leave a PDF in the folder; cancelling and failing must leave
    // none.
    QCOMPARE(QDir(dir_->path()).entryList({QStringLiteral("*.pdf")}),
             pdf.isEmpty() || !message.isEmpty() ? QStringList() : QStringList{pdf});
  }

  // In the first row halves round to the even neighbour: 45.5 gives 46, 30.5 gives 30 and 2.5
  // gives 2. The 0.4 rounds to 0 and gets no bar, yet the last bar keeps position 4, so positions
  // follow the file and not the bars drawn. Words after the count on the first line are skipped.
  // In the second row the values run from 29.4 down to 5.4, and drawing stops after the twentieth,
  // 10.4, shown as 10.
  void screeBars_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<QPointF>>("bars");
    QTest::newRow("rounding") << QByteArray("4 Eigenvalues as percent\r\n 45.5 30.5 0.4 2.5\r\n")
                              << QList<QPointF>{{1, 46}, {2, 30}, {4, 2}};
    QByteArray many = "25\r\n";
    QList<QPointF> twenty;
    for (int k = 1; k <= 25; ++k) many += QByteArray::number(30 - k) + ".4\r\n";
    for (int k = 1; k <= 20; ++k) twenty << QPointF(k, 30 - k);
    QTest::newRow("twenty of 25") << many << twenty;
  }
  void screeBars() {
    QFETCH(QByteArray, file);
    QFETCH(QList<QPointF>, bars);
    lastRun(2);
    // The bars take the colour of the object symbols, so the test sets one it can recognise.
    state().graphics.font(FontRole::ObjectSymbol).colour = 0x008000;
    write(QStringLiteral("EIGENV.KV$"), file);
    window_->ScreeButton1Click();
    QVERIFY(scree().isVisible());
    QCOMPARE(scree().windowTitle(), QStringLiteral("Scree plot"));
    QVERIFY(scree().screeChart().isVisibleTo(&scree()));
    QVERIFY(!scree().shepardChart().isVisibleTo(&scree()));
    // The run's title has three trailing blanks, which the chart title must not carry.
    QCOMPARE(scree().screeChart().model().title.text, QStringLiteral("Scree plot for Meadow sites"));
    QList<QPointF> drawn;
    for (const ChartBar& b : scree().bars().bars) {
      drawn << QPointF(b.x, b.value);
      QCOMPARE(b.colour, QColor(0, 128, 0));
    }
    QCOMPARE(drawn, bars);
    QVERIFY(scree().bars().marksVisible);
  }

  // The bars are numbered 1, 2, ...: the bottom axis ticks those numbers and nothing between.
  void screeAxisCountsTheBars() {
    lastRun(2);
    write(QStringLiteral("EIGENV.KV$"), "3 Eigenvalues as percent\r\n 55 30 15\r\n");
    window_->ScreeButton1Click();
    KvChart& chart = scree().screeChart();
    // Wide enough for ticks every half bar, had the axis chosen them.
    chart.setChartSize({455, 300});
    // Tick marks stand in the few rows under the axis line, above the labels.
    const auto tickUnder = [&chart](double x) {
      // Image and mapping are taken anew on each call, so the probe sees the change to
      // wholeNumbers made further down.
      const QImage image = chart.toImage();
      const ChartMapping map = chart.mapping();
      const int column = map.xPos(x), below = static_cast<int>(std::ceil(map.plot().bottom()));
      int dark = 0;
      // One dark pixel in the three rows is enough to count as a tick.
      for (int y = below + 1; y <= below + 3; ++y) dark += qGray(image.pixel(column, y)) < 128;
      return dark > 0;
    };
    for (double x : {1.0, 2.0, 3.0}) QVERIFY2(tickUnder(x), qPrintable(QString::number(x)));
    for (double x : {1.5, 2.5}) QVERIFY2(!tickUnder(x), qPrintable(QString::number(x)));
    // The probe sees half ticks where an axis of the same range draws them.
    chart.model().bottomAxis.wholeNumbers = false;
    QVERIFY(tickUnder(1.5));
  }

  // The bad value is "4O", a digit followed by the letter O. An empty array means that no file is
  // written at all. Messages with a place marker receive the full path in the test, because the
  // folder differs from run to run.
  void screeFileErrors_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("bad value") << QByteArray("3\r\n 50 4O 10\r\n") << "Error in eigenvalue file!";
    QTest::newRow("count") << QByteArray("x\r\n") << "Cannot read file \"%1\".";
    QTest::newRow("missing") << QByteArray() << "Cannot open file \"%1\".";
  }
  void screeFileErrors() {
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    lastRun(0);
    // Written in another letter case, the file is still found; a message names it as asked for.
    if (!file.isEmpty()) write(QStringLiteral("Eigenv.kv$"), file);
    // The path is filled in only where the message has a place for it; QString::arg would
    // otherwise print a warning about a missing marker.
    dialogs_->expectMessage(message.contains(QLatin1String("%1")) ? message.arg(path(QStringLiteral("EIGENV.KV$")))
                                                                    : message);
    window_->ScreeButton1Click();
    QVERIFY(!scree().isVisible());
  }

  void shepardListsAndTheFittedValuesToggleKeptForTheNextRun() {
    lastRun(7);
    state().graphics.font(FontRole::ObjectSymbol).colour = 0x000000;
    state().graphics.font(FontRole::VariableSymbol).colour = 0xFF0000;  // blue
    // Layout: a title, the number of data points and their pairs, then the number of fitted points
    // and their pairs. Each pair is x, then y. Pairs may share a line, as the first two do here,
    // so the reader must go by the counts and not by line ends.
    write(QStringLiteral("QORVEL.BP$"), "Shepard\r\n 3\r\n 0.1 1 0.2 2\r\n 0.3 3\r\n 2\r\n 0.1 1.1\r\n 0.3 2.9\r\n");
    window_->ScreeButton1Click();
    QCOMPARE(scree().windowTitle(), QStringLiteral("Shepard diagram"));
    QVERIFY(scree().shepardChart().isVisibleTo(&scree()));
    QVERIFY(!scree().screeChart().isVisibleTo(&scree()));
    const ChartModel& m = scree().shepardChart().model();
    QCOMPARE(m.title.text, QStringLiteral("Shepard diagram for Meadow sites"));
    QCOMPARE(m.bottomAxis.title.text, QStringLiteral("Ordination distances"));
    QCOMPARE(m.leftAxis.title.text, QStringLiteral("Original distances"));
    QCOMPARE(scree().dataPoints().points.size(), std::size_t{3});
    QCOMPARE(scree().dataPoints().points[2].y, 3.0);
    QCOMPARE(scree().dataPoints().style, PointerStyle::Cross);
    QCOMPARE(scree().fittedPoints().points.size(), std::size_t{2});
    QCOMPARE(scree().fittedPoints().points[1].colour, QColor(Qt::blue));
    QCOMPARE(scree().fittedPoints().outline, QColor(Qt::blue));
    auto* toggle = scree().findChild<QPushButton*>(QStringLiteral("Button4"));
    QCOMPARE(toggle->text(), QStringLiteral("Remove regr.line"));

    // The toggle empties the fitted series and records the choice in the state; the data points
    // stay as they were.
    toggle->click();
    QCOMPARE(toggle->text(), QStringLiteral("Add regr.line"));
    QVERIFY(state().fittedValuesHidden);
    QCOMPARE(scree().dataPoints().points.size(), std::size_t{3});
    QVERIFY(scree().fittedPoints().points.empty());

    // The next run's diagram starts without its fitted values too.
    write(QStringLiteral("QORVEL.BP$"), "Shepard\r\n 1\r\n 0.5 5\r\n 1\r\n 0.5 4.9\r\n");
    // The hidden state outlives the reading of a new file: the new data point appears, the fitted
    // one does not, and the button still offers to add it.
    window_->ScreeButton1Click();
    QCOMPARE(scree().dataPoints().points.size(), std::size_t{1});
    QVERIFY(scree().fittedPoints().points.empty());
    QCOMPARE(toggle->text(), QStringLiteral("Add regr.line"));
    toggle->click();
    QCOMPARE(toggle->text(), QStringLiteral("Remove regr.line"));
    // The single point comes from the second file; the first had two, so stale values would show
    // up here.
    QCOMPARE(scree().fittedPoints().points.size(), std::size_t{1});

    // "OK" empties both charts and closes the window.
    scree().findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    QVERIFY(!scree().isVisible());
    QVERIFY(scree().dataPoints().points.empty());
    QVERIFY(scree().fittedPoints().points.empty());
  }

  // Both diagrams share one window. Method 7 draws the Shepard chart and method 0 the bars, so
  // going from one to the other has to empty the point series and hide their chart.
  void shepardThenScreeShowsOnlyTheBars() {
    lastRun(7);
    write(QStringLiteral("QORVEL.BP$"), "Shepard\r\n 1\r\n 0.5 5\r\n 1\r\n 0.5 4.9\r\n");
    window_->ScreeButton1Click();
    lastRun(0);
    write(QStringLiteral("EIGENV.KV$"), "1\r\n 100\r\n");
    window_->ScreeButton1Click();
    QVERIFY(scree().dataPoints().points.empty());
    QVERIFY(scree().fittedPoints().points.empty());
    QVERIFY(!scree().shepardChart().isVisibleTo(&scree()));
    QCOMPARE(scree().bars().bars.size(), std::size_t{1});
  }

  void shepardFileError() {
    lastRun(7);
    // A count of 2 promises four numbers, but only three follow. The file is refused as a whole
    // and the window does not open.
    write(QStringLiteral("QORVEL.BP$"), "Shepard\r\n 2\r\n 0.5 5 0.7\r\n");
    dialogs_->expectMessage(QStringLiteral("Error in Shepard diagram file!"));
    window_->ScreeButton1Click();
    QVERIFY(!scree().isVisible());
  }

  void screePrintsAndSavesAMetafile() {
    lastRun(0);
    write(QStringLiteral("EIGENV.KV$"), "2\r\n 60 40\r\n");
    window_->ScreeButton1Click();
    // Dialogs are queued one press at a time, in the order in which they will be asked.
    dialogs_->expectSaveFile(QStringLiteral("Save metafile"), path(QStringLiteral("scree.wmf")));
    scree().findChild<QPushButton*>(QStringLiteral("Button3"))->click();
    QCOMPARE(read(QStringLiteral("scree.wmf")).left(4), QByteArray("\xD7\xCD\xC6\x9A", 4));  // placeable metafile
    // The dialog proposes the window's name, not the pattern "*.wmf".
    QCOMPARE(QString::fromStdString(dialogs_->saveQuestions().front().defaultName), QStringLiteral("Scree plot.wmf"));
    // A name typed without an extension gets ".wmf"; a file of that name is replaced only after
    // the question.
    dialogs_->expectSaveFile(QStringLiteral("Save metafile"), path(QStringLiteral("scree1")));
    scree().findChild<QPushButton*>(QStringLiteral("Button3"))->click();
    QVERIFY(!exists(QStringLiteral("scree1")));
    // The chart has not changed between the two saves, so the files must agree byte for byte. The
    // first picture can then serve as the reference for the later overwrite.
    QCOMPARE(read(QStringLiteral("scree1.wmf")), read(QStringLiteral("scree.wmf")));
    // A recognisable content in place of the picture: after "No" it must still be there, after
    // "Yes" it must have given way to the metafile.
    write(QStringLiteral("scree1.wmf"), "kept");
    // The question is about the completed name with its extension, although the user typed
    // "scree1". Checking the typed name would miss the existing file.
    const QString replace = path(QStringLiteral("scree1.wmf")) + QStringLiteral(" already exists.\nDo you want to replace it?");
    dialogs_->expectSaveFile(QStringLiteral("Save metafile"), path(QStringLiteral("scree1")))
        .expectQuestion(replace, Answer::No);
    scree().findChild<QPushButton*>(QStringLiteral("Button3"))->click();
    QCOMPARE(read(QStringLiteral("scree1.wmf")), QByteArray("kept"));
    dialogs_->expectSaveFile(QStringLiteral("Save metafile"), path(QStringLiteral("scree1")))
        .expectQuestion(replace, Answer::Yes);
    scree().findChild<QPushButton*>(QStringLiteral("Button3"))->click();
    QCOMPARE(read(QStringLiteral("scree1.wmf")), read(QStringLiteral("scree.wmf")));
    dialogs_->expectPrint(path(QStringLiteral("scree.pdf")));
    scree().findChild<QPushButton*>(QStringLiteral("Button2"))->click();
    QVERIFY(read(QStringLiteral("scree.pdf")).startsWith("%PDF"));
    QCOMPARE(window_->printer().pageLayout().orientation(), QPageLayout::Portrait);
    // Every dialog belonged to the scree window, which stays in front when they close.
    for (const QWidget* asking : dialogs_->askedFrom()) QCOMPARE(asking, static_cast<const QWidget*>(&scree()));
  }

  // The arguments are the page offsets, the page size and the chart size. First case: 4800 * 0.95
  // - 100 = 4460 wide, and 4460 * 300 / 455 = 2940.66, cut to 2940, not rounded. Its bottom at
  // 3060 would pass the limit of 2850 on the lower page, so there the height leads: 2850 - 120 =
  // 2730, and the width 4140.5 is cut to 4140.
  void screePrintRectangle() {
    // 95% of a 4800-pixel width from the offsets, the height in Chart1's shape.
    QCOMPARE(screePrintRect({100, 120}, {4800, 6400}, {455, 300}), QRect(QPoint(100, 120), QSize(4460, 2940)));
    // On a page too low for that height: the bottom at 95% of the printable height (2850), the
    // width in the chart's shape, 2730 * 455 / 300 = 4140.
    QCOMPARE(screePrintRect({100, 120}, {4800, 3000}, {455, 300}), QRect(QPoint(100, 120), QSize(4140, 2730)));
  }

  // The scree and Shepard diagrams of what the real engines write, run as the README runs them.
  void diagramsOfTheRealEngines() {
    // Both folders come from the environment. Without the two built programs the test is skipped
    // and does not fail.
    const QString bin = qEnvironmentVariable("KV_BIN_DIR");
    const QString examples = qEnvironmentVariable("KV_SOURCE_DIR") + QStringLiteral("/examples/");
    if (!QFile::exists(bin + QStringLiteral("/WENDULOT")) || !QFile::exists(bin + QStringLiteral("/QORVEL"))) {
      QSKIP("the engines are not built");
    }
    // The parameter files below use bare file names and the programs run inside the test's folder,
    // so the examples have to be copied there first.
    for (const char* name : {"meadow.dat", "meadow.lab"}) {
      QVERIFY(QFile::copy(examples + QString::fromLatin1(name), path(QString::fromLatin1(name))));
    }
    // Writes the parameters to a file named after the program, then starts it without arguments.
    // The result is false if it does not start, takes longer than a minute or ends with a nonzero
    // code; the exit code is looked at only once the process has finished.
    const auto run = [&](const char* engine, const QByteArray& parameters) {
      write(QString::fromLatin1(engine) + QStringLiteral(".KV$"), parameters);
      QProcess process;
      process.setWorkingDirectory(dir_->path());
      process.start(bin + QLatin1Char('/') + QString::fromLatin1(engine), {});
      return process.waitForFinished(60000) && process.exitCode() == 0;
    };
    QVERIFY(run("WENDULOT", "  22\r\n         9        12  0    0  2  2     2  2.0E+0000    2  0\r\n"
                            "meadow.dat\r\nmeadow.ord\r\nmeadow.lab\r\nmeadow.dis\r\n0\r\n"));
    // The state is set directly instead of through lastRun(), which would leave the success marker
    // itself. Here the marker has to come from the program that ran.
    state().methodCode = 0;
    window_->ScreeButton1Click();
    // Bars as the file's percentages round, half to even, those below one half left out.
    QTextStream eigen(read(QStringLiteral("EIGENV.KV$")));
    int count = 0;
    eigen >> count;
    QList<QPointF> expected;
    // The expected bars are worked out apart from the window's own reader. There is no stop after
    // twenty here, so the comparison holds only while no later value rounds to 1 or more.
    for (int k = 1; k <= count; ++k) {
      double v = 0;
      eigen >> v;
      if (std::nearbyint(v) >= 1) expected << QPointF(k, std::nearbyint(v));
    }
    QList<QPointF> drawn;
    for (const ChartBar& b : scree().bars().bars) drawn << QPointF(b.x, b.value);
    // Guards against two empty lists passing as equal.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(drawn, expected);

    QVERIFY(run("QORVEL", "        12         9  22   0  0  2  3  0 2.0E+0000  0 4.13700000000E-0001\r\n"
                          "meadow.dat\r\nmeadow.ord\r\nnothing\r\nnothing\r\nmeadow.lab\r\n0\r\n"));
    state().methodCode = 7;
    window_->ScreeButton1Click();
    // Unlike the handwritten Shepard file above, this reading relies on one pair per line. With a
    // count of 3 on line index 1, the pairs take indexes 2 to 4 and the fitted count stands at 2 +
    // 3 = 5. An index past the end gives an empty line and so a count of 0, which the check on
    // distances catches.
    const QList<QByteArray> lines = read(QStringLiteral("QORVEL.BP$")).split('\n');
    const int distances = lines.value(1).trimmed().toInt();
    QVERIFY(distances > 0);
    const int fitted = lines.value(2 + distances).trimmed().toInt();
    QCOMPARE(scree().dataPoints().points.size(), std::size_t(distances));
    QCOMPARE(scree().fittedPoints().points.size(), std::size_t(fitted));
    // Runs of blanks are reduced to one before splitting; otherwise empty pieces would shift the
    // two numbers.
    const QList<QByteArray> first = lines.value(2).simplified().split(' ');
    QCOMPARE(scree().dataPoints().points[0].x, first.value(0).toDouble());
    QCOMPARE(scree().dataPoints().points[0].y, first.value(1).toDouble());
  }

  void objectScattergramKinds_data() {
    QTest::addColumn<int>("method");
    QTest::addColumn<bool>("canonicalCorrelation");
    QTest::addColumn<bool>("canonicalVariates");
    QTest::newRow("PCoA") << 0 << false << false;
    QTest::newRow("canonical correlation") << 8 << true << false;
    QTest::newRow("canonical variates") << 11 << false << true;
    QTest::newRow("spherized canonical variates") << 12 << false << true;
  }
  void objectScattergramKinds() {
    QFETCH(int, method);
    QFETCH(bool, canonicalCorrelation);
    QFETCH(bool, canonicalVariates);
    lastRun(method);
    // Canonical variates need the longer layout with group sizes and radii; the other methods read
    // plain scores.
    write(QStringLiteral("objscores"), canonicalVariates ? kCanonicalScores : plainScores(5, 3));
    // Kinds left from earlier plots are cleared first.
    state().plot.biplot = state().plot.polygonOverlay = state().plot.treeOverlay = true;
    state().jointPlot = state().triplot = true;
    window_->GraphButton1Click();
    const PlotRequest& rq = state().plot;
    QVERIFY(rq.objectPlot);
    QVERIFY(!rq.biplot && !rq.polygonOverlay && !rq.treeOverlay && !state().jointPlot && !state().triplot);
    QCOMPARE(rq.canonicalCorrelation, canonicalCorrelation);
    QCOMPARE(rq.canonicalVariates, canonicalVariates);
    QCOMPARE(rq.plottedScoreFile, std::string("objscores"));
    QVERIFY(window_->chartWindow().isVisible());
    QVERIFY(!window_->chartWindow().findChild<QAction*>(QStringLiteral("Textlabel1"))->isEnabled());
    // The action for the circles is available only with canonical variates, whose file carries a
    // radius for each group.
    QCOMPARE(window_->chartWindow().findChild<QAction*>(QStringLiteral("IsoConf"))->isEnabled(), canonicalVariates);
  }

  // Counterpart of the "nothing" case above: with a real label file, whose count matches the three
  // objects, the text labels become available and the plot remembers the file.
  void objectLabelFileEnablesTextLabels() {
    lastRun(0);
    state().objectLabelFile = "sites.lab";
    write(QStringLiteral("objscores"), plainScores(3, 2));
    write(QStringLiteral("sites.lab"), "3\r\nA\r\nB\r\nC\r\n");
    window_->GraphButton1Click();
    QVERIFY(window_->chartWindow().findChild<QAction*>(QStringLiteral("Textlabel1"))->isEnabled());
    QCOMPARE(state().plot.plottedLabelFile, std::string("sites.lab"));
  }

  void variableScattergramOfCanonicalCorrelationPlotsAxes12() {
    lastRun(8);
    // The score file has four columns, so axes 3 and 4 could be plotted. The return to axes 1 and
    // 2 is therefore a rule for this method and not a fallback for missing columns.
    state().plotAxisX = 3;
    state().plotAxisY = 4;
    write(QStringLiteral("varscores"), plainScores(4, 4));
    window_->Varscatter1Click();
    QVERIFY(state().plot.variablePlot);
    // Method 8 sets this flag for the object scattergram, but not for the variables.
    QVERIFY(!state().plot.canonicalCorrelation);
    QCOMPARE(state().plotAxisX, 1);
    QCOMPARE(state().plotAxisY, 2);
    QCOMPARE(window_->canvas().model().kind, PlotKind::Variables);
    QVERIFY(window_->chartWindow().isVisible());
  }

  // At most one of the three kinds is set in a row; PCA sets none of them and is a plain biplot.
  void biplotKinds_data() {
    QTest::addColumn<int>("method");
    QTest::addColumn<bool>("joint");
    QTest::addColumn<bool>("triplot");
    QTest::addColumn<bool>("canonicalVariates");
    QTest::newRow("PCA") << 2 << false << false << false;
    QTest::newRow("CA") << 4 << true << false << false;
    QTest::newRow("CA 6") << 6 << true << false << false;
    QTest::newRow("redundancy") << 9 << false << true << false;
    QTest::newRow("CCA") << 10 << false << true << false;
    QTest::newRow("spherized CVA") << 12 << false << false << true;
  }
  void biplotKinds() {
    QFETCH(int, method);
    QFETCH(bool, joint);
    QFETCH(bool, triplot);
    QFETCH(bool, canonicalVariates);
    lastRun(method);
    write(QStringLiteral("objscores"), canonicalVariates ? kCanonicalScores : plainScores(5, 2));
    // For a triplot the second line has two further counts, 2 and 1, and only one of the three
    // rows ends up as an arrow. The other methods get the short header.
    write(QStringLiteral("varscores"),
          triplot ? "Vars\r\n 3 2 2 1\r\n 1 0.5 -1 0.25 0.3 0.3\r\n" : "Vars\r\n 3 2\r\n 1 0.5 -1 0.25 0.3 0.3\r\n");
    window_->BiplotScatter1Click();
    QVERIFY(state().plot.biplot);
    QCOMPARE(state().jointPlot, joint);
    QCOMPARE(state().triplot, triplot);
    QCOMPARE(state().plot.canonicalVariates, canonicalVariates);
    QCOMPARE(window_->canvas().model().kind, PlotKind::ObjectsAndVariables);
    QVERIFY(window_->chartWindow().isVisible());
    // The cast is unchecked, so it relies on series 2 being the arrows for every kind of plot. A
    // joint plot has the series but leaves it empty, a triplot has 1 arrow, and the other kinds
    // have one for each of the 3 variables.
    const auto& arrows = static_cast<const ArrowSeries&>(*window_->chartWindow().series(2));
    QCOMPARE(arrows.arrows.size(), std::size_t{joint ? 0u : triplot ? 1u : 3u});
  }
};

// Supplies main() and runs the private slots as tests. The moc file has to be included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(VelkuResultsTest)
#include "velku_results_qtest.moc"

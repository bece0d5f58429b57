// Pondrevi's tree drawings on the offscreen platform: "&Draw tree" and "Summar&y" after a run,
// the draw-from-file commands, the tree chart window's set-up, popup commands, proportional fit,
// zoom, printing and saving, and the trees the real engines write.
#include <QPrinter>
#include <QProcess>
#include <QScrollArea>

#include "../../shared/tests/metafile_records.h"
#include "kv_chart.h"
#include "installed_fonts.h"
#include "pondrevi_harness.h"
#include "printed_pdf.h"
#include "qt_conversions.h"
#include "summary_window.h"
#include "tree_chart_window.h"
#include "tree_drawing.h"

#include <QPlainTextEdit>

using namespace kv::frontend;

namespace {

// Expected once per click when a result button is pressed without the marker file of a finished
// run.
const QString kAborted = QStringLiteral("Sorry. Program was aborted");
// Must match the caption of the save dialog that analyze() opens, because the expected answer is
// queued under this title.
const QString kTreeTitle = QStringLiteral("Output file for tree data");

// Objects 1..3 and 4..8 in two clusters, fused at 4.
const QByteArray kEight =
    "Dendrogram from eight plots\r\n 8\r\n 1 2 1 1 1.0\r\n 1 3 2 1 2.0\r\n 4 5 1 1 1.5\r\n 4 6 2 1 2.5\r\n"
    " 7 8 1 1 0.5\r\n 4 7 3 2 3.0\r\n 1 4 3 5 4.0\r\n";

// An unrooted tree whose plane layout is twice as wide (0..4) as high (0..2); its grid layout is
// square.
const QByteArray kWide =
    " Unrooted NJ tree from wide\r\n 5 4\r\n 5 1\r\n 5 2\r\n 5 3\r\n 5 4\r\n"
    " 1 1 0 0\r\n 1 3 0 2\r\n 3 1 4 0\r\n 3 3 4 2\r\n 2 2 2 1\r\n";

// After the title and the count of 4 come three edges and then four nodes, with the coordinates in
// the last two columns. Node 2 at (1, 1) is an end of all three edges, which is why the pixel test
// below looks there.
const QByteArray kSpanning =
    "  Tree from four\r\n 4\r\n      1      2\r\n      2      3\r\n      2      4\r\n"
    "      1      1       0.0000       0.0000\r\n      2      2       1.0000       1.0000\r\n"
    "      3      3       2.0000       0.5000\r\n      4      4       1.5000       2.0000\r\n";

}  // namespace

// Drives a real main window through the harness. Dialog answers and messages are queued on
// t.dialogs first, then the command that uses them is triggered, and the state, the chart model or
// the written files are compared.
class PondreviTreesTest : public QObject {
  Q_OBJECT
  PondreviHarness t;

  // Fetched anew through the main window at each use, so it is valid only between start() in
  // init() and finish() in cleanup().
  TreeChartWindow& chart() const { return t.window->treeChart(); }
  QAction* popup(const char* name) const { return chart().item(name); }
  // The chart window's client area, which the chart fills.
  QSize client() const { return chart().findChild<QScrollArea*>(QStringLiteral("ChartArea"))->size(); }
  // Gives the full path for a bare file name. Dialog answers need it, while t.write() and t.read()
  // take the bare name.
  QString p(const char* name) const { return t.path(QString::fromLatin1(name)); }

  // A draw-from-file command with its file and, unless labels are "Not used", its label question.
  void drawFromFile(const char* command, const QString& title, const char* file, const QByteArray& text,
                    const QString& labels = {}, const QString& message = {}) {
    // The file is written and the questions are queued before the command runs, since the command
    // asks them while it is being triggered.
    t.write(QString::fromLatin1(file), text);
    t.dialogs->expectOpenFile(title, p(file));
    // This reads the label direction in force now, so a test that wants another one must set it
    // before calling this helper. With labels not used no label question is queued; otherwise it
    // follows the tree file question.
    if (t.hier().labelDirection != kLabelsNotUsed) t.dialogs->expectOpenFile(QStringLiteral("Label file"), labels);
    if (!message.isEmpty()) t.dialogs->expectMessage(message);
    // A failed QVERIFY here leaves only this helper. The calling test goes on, but is still
    // counted as failed.
    QVERIFY(t.trigger(command));
  }

  // The real engine run on the parameter file Pondrevi wrote.
  bool runEngine(const char* name) const {
    const QString engine = qEnvironmentVariable("KV_BIN_DIR") + QLatin1Char('/') + QLatin1String(name);
    QProcess run;
    // The engine gets no arguments, so its working directory is what leads it to the files of this
    // test.
    run.setWorkingDirectory(t.dir->path());
    run.start(engine, {});
    // Gives false when the engine cannot be started, runs longer than 60 seconds or ends with a
    // code other than 0. The exit code is looked at only after the process has finished.
    return run.waitForFinished(60000) && run.exitCode() == 0;
  }

 private slots:
  // Qt Test calls this before every test function and again for every data row, so no row sees the
  // settings of the one before. The directory is checked between prepare() and start(), before a
  // window exists that would work in it.
  void init() {
    t.prepare();
    QVERIFY(t.dir->isValid());
    t.start();
  }
  void cleanup() {
    // finish() returns a text that must be empty. Anything in it fails the test just run and is
    // printed as the reason.
    const QString left = t.finish();
    QVERIFY2(left.isEmpty(), qPrintable(left));
  }

  void resultButtonsNeedTheSuccessMarker() {
    // Two messages are queued because both buttons are pressed below, and either press must give
    // its own refusal.
    t.dialogs->expectMessage(kAborted).expectMessage(kAborted);
    t.window->GraphButton1Click();
    t.window->SummaryButton1Click();
    QVERIFY(t.resultButtonsOn().isEmpty());
    QVERIFY(!chart().isVisible());

    // The marker is an empty file: its presence counts, not its content. Together with the report
    // and lastParameterFile it stands for a finished run, so no engine is needed here.
    t.write(QStringLiteral("SUCCES.KV$"), "");
    t.write(QStringLiteral("GOVIR.kv$"), "GROUP AVERAGE report\r\nline two\r\n");
    t.state().lastParameterFile = p("GOVIR.kv$").toStdString();
    t.state().title = "Meadow plots";
    t.window->SummaryButton1Click();
    // The first press that finds the marker turns on both buttons, the graph button too, although
    // only the summary was asked for.
    QCOMPARE(t.resultButtonsOn(), QStringList({"GraphButton1", "SummaryButton1"}));
    SummaryWindow& summary = t.window->summaryWindow();
    QVERIFY(summary.isVisible());
    QCOMPARE(summary.title(), QStringLiteral("Meadow plots"));
    QVERIFY(summary.text().toPlainText().startsWith(QStringLiteral("GROUP AVERAGE report")));
  }

  // The bottom margin is 12 for vertical labels, which need room below the chart, and 6 in the
  // other two rows.
  void dendrogramFromFile_data() {
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("margin");
    QTest::newRow("horizontal") << int(kLabelsHorizontal) << 6;
    QTest::newRow("vertical") << int(kLabelsVertical) << 12;
    QTest::newRow("not used") << int(kLabelsNotUsed) << 6;
  }
  void dendrogramFromFile() {
    QFETCH(int, direction);
    QFETCH(int, margin);
    t.window->LabelDirectionClick(direction);
    // Written in the "not used" row as well, where drawFromFile() queues no label question and the
    // file stays unread.
    t.write(QStringLiteral("eight.lab"), PondreviHarness::labelText(8));
    drawFromFile("DendrogramButton1", QStringLiteral("Dendrogram file"), "eight.den", kEight, p("eight.lab"));
    // The filter kept is that of the last file dialog. That is the label question when labels are
    // used, and the dendrogram question itself when they are not.
    QCOMPARE(QString::fromStdString(t.dialogs->lastFilter()),
             direction == kLabelsNotUsed
                 ? QStringLiteral("KAL-VOR dendrogram files (*.den)|*.DEN|Text file (*.txt)|*.TXT|Any file (*.*)|*.*")
                 : QStringLiteral("KAL-VOR label files (*.lab)|*.LAB|Text file (*.txt)|*.TXT|Any file (*.*)|*.*"));
    QVERIFY(chart().isVisible());
    QCOMPARE(chart().windowTitle(), QStringLiteral("Tree diagram"));
    const ChartModel& m = chart().chart().model();
    QCOMPARE(m.marginBottom, margin);
    QVERIFY(m.leftAxis.visible);
    QVERIFY(!m.bottomAxis.visible);
    QCOMPARE(m.leftAxis.title.text, QStringLiteral("Dissimilarity"));
    QCOMPARE(m.title.text, QStringLiteral("Dendrogram from eight plots"));
    QCOMPARE(t.state().title, std::string("Dendrogram from eight plots"));  // no input open
    QVERIFY(chart().symbolSeries()->points.empty());
    // The second extent point is the far corner of the drawing: half a place beyond the eighth
    // object gives 8 + 0.5 = 8.5, and the last fusion in kEight gives the height 4.0.
    const std::vector<ChartPoint>& extent = chart().extentSeries()->points;
    QCOMPARE(extent.size(), std::size_t{2});
    QCOMPARE(extent[1].x, 8.5);
    QCOMPARE(extent[1].y, 4.0);
    QCOMPARE(chart().chart().chartSize(), client());
    const TreeRenderer& r = t.window->treeRenderer();
    // Kind 1 is a dendrogram, read through dendrogram(); kind 2 is a spanning or unrooted tree,
    // read through tree(). The popup items enabled below follow from the kind.
    QCOMPARE(r.pictureKind(), 1);
    // Without labels a leaf shows its object number, so the first leaf reads "1" instead of "Label
    // 1".
    QCOMPARE(r.dendrogram().leafTexts[0], std::string(direction == kLabelsNotUsed ? "1" : "Label 1"));
    QVERIFY(popup("Vertical1")->isEnabled());
    QVERIFY(popup("Dendrogramshape1")->isEnabled());
    QVERIFY(!popup("Unrootedtreeshape1")->isEnabled());
    QVERIFY(!popup("Symbolfont1")->isEnabled());
    // Indexed by the direction, so the names must stand in the order of the values of the label
    // constants: vertical, horizontal, not used.
    const char* const checked[] = {"Vertical1", "Horizontal1", "Notused1"};
    QVERIFY(popup(checked[direction])->isChecked());
    QVERIFY(popup("Smallestidleft1")->isChecked());
  }

  // The chart's dendrogram shape and label items change the main form's settings and the picture.
  void popupSettingsRedraw() {
    drawFromFile("Drawdendrogram1", QStringLiteral("Dendrogram file"), "eight.den", kEight);
    const TreeRenderer& r = t.window->treeRenderer();
    QCOMPARE(r.dendrogram().leafObjects.front(), 1);
    popup("Largegroupsleft1")->trigger();
    QCOMPARE(t.hier().dendrogramShape, 1);
    QVERIFY(t.action("Largegroupsleft1")->isChecked());
    QVERIFY(popup("Largegroupsleft1")->isChecked());
    // The larger cluster of kEight holds objects 4 to 8 and the smaller one 1 to 3. With large
    // groups on the left, the first leaf must therefore be 4 or higher.
    QVERIFY(r.dendrogram().leafObjects.front() >= 4);
    popup("Vertical1")->trigger();
    QCOMPARE(t.hier().labelDirection, int(kLabelsVertical));
    QVERIFY(t.action("Vertical1")->isChecked());
    QCOMPARE(chart().chart().model().marginBottom, 12);
    // Red sits in the low byte of a colour value: the spanning tree test sets this same number and
    // then looks for pixels equal to Qt::red.
    t.dialogs->expectColour(0x0000FF);
    popup("Treecolor1")->trigger();
    QCOMPARE(t.state().graphics.colour(ColourRole::Tree), 0x0000FF);
    QVERIFY(chart().isVisible());
    popup("Close1")->trigger();
    QVERIFY(!chart().isVisible());
  }

  void globalOptimizationDrawsNoTopBracket() {
    // The method code is set by hand before the drawing, because a tree read from a file takes its
    // method from the state. The last bracket stays in the list and is only marked as not drawn,
    // so the bracket count does not change.
    t.state().methodCode = 32;
    drawFromFile("Drawdendrogram1", QStringLiteral("Dendrogram file"), "eight.den", kEight);
    QVERIFY(!t.window->treeRenderer().dendrogram().brackets.back().drawn);
  }

  void badFilesShowNothing_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    // The second fusion names object 4 while the file declares 3 objects. The next row is well
    // formed but has only two objects, and gets a different message.
    QTest::newRow("label outside") << QByteArray("D\r\n 3\r\n 1 2 1 1 1\r\n 1 4 2 1 2\r\n")
                                   << QStringLiteral("Error in input file!");
    QTest::newRow("two objects") << QByteArray("D\r\n 2\r\n 1 2 1 1 1\r\n") << QStringLiteral("No dendrogram drawn ");
  }
  void badFilesShowNothing() {
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    t.window->LabelDirectionClick(kLabelsNotUsed);
    drawFromFile("Drawdendrogram1", QStringLiteral("Dendrogram file"), "bad.den", text, {}, message);
    QVERIFY(!chart().isVisible());
    // Both kinds of refusal end in the same read status, 99, so only the message tells them apart.
    QCOMPARE(t.window->treeRenderer().readStatus(), 99);
  }

  void spanningTreeSymbolsOnlyWithoutLabels() {
    t.window->LabelDirectionClick(kLabelsNotUsed);
    drawFromFile("MinSpeedButton1", QStringLiteral("Min. sp. tree file"), "four.mst", kSpanning);
    QCOMPARE(QString::fromStdString(t.dialogs->lastFilter()),
             QStringLiteral("KAL-VOR mst. files (*.mst)|*.MST|Text file (*.txt)|*.TXT|Any file (*.*)|*.*"));
    const ChartModel& m = chart().chart().model();
    QVERIFY(!m.leftAxis.visible && !m.bottomAxis.visible);
    QCOMPARE(m.marginBottom, 6);
    PointSeries* symbols = chart().symbolSeries();
    QCOMPARE(symbols->points.size(), std::size_t{4});
    QVERIFY(symbols->pointerVisible);
    QVERIFY(!symbols->marksVisible);
    QVERIFY(popup("Notused1")->isChecked());
    QVERIFY(!popup("Vertical1")->isEnabled());
    QVERIFY(popup("Symbolfont1")->isEnabled());
    QVERIFY(popup("Unrootedtreeshape1")->isEnabled());
    QVERIFY(!popup("Dendrogramshape1")->isEnabled());
    // Both axes are hidden for this kind of tree, so there is no axis to colour.
    QVERIFY(!popup("Axiscolor1")->isEnabled());

    // Around node 2 (where three red edges meet): the black symbol without labels; with labels the
    // text on a box of the background colour that hides the edges, and no symbol.
    t.state().graphics.colour(ColourRole::Tree) = 0x0000FF;
    // Renders the chart afresh at each call, so it shows the settings of that moment. It looks at
    // 5 by 7 = 35 pixels centred on node 2. Pure red has a red part of 255 and so is not counted
    // as black.
    const auto around = [this] {
      const KvChart& c = chart().chart();
      const QImage image = c.toImage();
      const QPoint node = *c.mapping().pos(1.0, 1.0);
      int red = 0, black = 0;
      for (int y = node.y() - 3; y <= node.y() + 3; ++y) {
        for (int x = node.x() - 2; x <= node.x() + 2; ++x) {
          const QColor colour = image.pixelColor(x, y);
          red += colour == Qt::red;
          black += colour.red() < 128 && colour.green() < 128;  // black or grey ink
        }
      }
      return std::pair{red, black};
    };
    // The symbol must fill at least 25 of the 35 pixels. The same limit serves below from the
    // other side, where a digit has to stay under it.
    QVERIFY(around().second >= 25);
    // Choosing a label direction redraws the tree, which also brings in the tree colour set above
    // directly in the state.
    popup("Horizontal1")->trigger();
    QVERIFY(!chart().symbolSeries()->pointerVisible);
    QCOMPARE(t.window->treeRenderer().tree().labelled.size(), std::size_t{4});
    QCOMPARE(t.window->treeRenderer().tree().labelled[0].text, std::string("1"));
    // No red may be left, because the label's box covers the ends of the edges. Some black must
    // remain, or the label itself would be missing.
    const auto [red, black] = around();
    QCOMPARE(red, 0);
    QVERIFY2(black > 0 && black < 25, qPrintable(QString::number(black)));  // the digit's strokes only
  }

  // "Actual branch lengths" keeps the tree's shape: one unit as long across as up and down, the
  // plot area centred in a chart that fills the window.
  void actualBranchLengthsKeepTheShape() {
    t.window->LabelDirectionClick(kLabelsNotUsed);
    drawFromFile("UnrootedTreeButton1", QStringLiteral("Unrooted tree file"), "wide.utr", kWide);
    QCOMPARE(t.window->treeRenderer().tree().edges.size(), std::size_t{4});
    QCOMPARE(t.window->treeRenderer().tree().labelled.size(), std::size_t{4});  // node 5 is inner
    chart().resize(700, 565);
    popup("Resizetofit1")->trigger();
    QCOMPARE(chart().chart().chartSize(), client());
    QVERIFY(!chart().chart().model().proportionalAxes);
    popup("Actualbranchlengths1")->trigger();
    QVERIFY(!t.hier().topologyShown);
    QVERIFY(t.action("Actualbranchlengths1")->isChecked());
    QVERIFY(popup("Actualbranchlengths1")->isChecked());
    QCOMPARE(chart().chart().chartSize(), client());
    // The mapping belongs to one layout of the chart, so it is taken again after the resize below.
    // Pixel rows grow downwards, hence the swapped order in the y unit, which keeps it positive.
    const ChartMapping map = chart().chart().mapping();
    const double xUnit = map.xToPixel(1) - map.xToPixel(0), yUnit = map.yToPixel(0) - map.yToPixel(1);
    QVERIFY2(qAbs(xUnit - yUnit) < 1e-6 * xUnit, qPrintable(QStringLiteral("%1 %2").arg(xUnit).arg(yUnit)));
    // A resize keeps the shape at the new size.
    chart().resize(500, 700);
    // The chart follows the window here without another "Resize to fit".
    QCOMPARE(chart().chart().chartSize(), client());
    const ChartMapping tall = chart().chart().mapping();
    QVERIFY(qAbs((tall.xToPixel(1) - tall.xToPixel(0)) - (tall.yToPixel(0) - tall.yToPixel(1))) < 1e-6 * xUnit);
    popup("Topologyshown1")->trigger();
    QVERIFY(!chart().chart().model().proportionalAxes);
    QCOMPARE(chart().chart().chartSize(), client());
  }

  // The Graphics menu of the main form redraws a tree on screen at once, as the tree window's own
  // items do; with no tree on screen it only records the choice.
  void mainMenuChoicesRedrawAnOpenTree() {
    t.window->LabelDirectionClick(kLabelsNotUsed);
    // Choosing a shape with no tree open must not bring up an empty chart window, but the choice
    // has to be kept for the next drawing.
    t.action("Largegroupsright1")->trigger();  // no tree yet: nothing is drawn
    QVERIFY(!chart().isVisible());
    QCOMPARE(t.hier().dendrogramShape, 2);
    // Back to the first shape, so that choosing "Largegroupsright1" again below is a real change
    // and the leaf order can differ.
    t.action("Smallestidleft1")->trigger();
    drawFromFile("Drawdendrogram1", QStringLiteral("Dendrogram file"), "eight.den", kEight);
    // Returns a copy of the leaf texts. The order saved in "before" thus survives the redraw it is
    // compared with.
    const auto leaves = [this] { return t.window->treeRenderer().dendrogram().leafTexts; };
    const auto before = leaves();
    t.action("Largegroupsright1")->trigger();
    QVERIFY(popup("Largegroupsright1")->isChecked());
    QVERIFY(leaves() != before);
    QCOMPARE(chart().chart().model().marginBottom, 6);
    t.action("Vertical1")->trigger();
    QCOMPARE(t.window->treeRenderer().menus().labelDirection, kLabelsVertical);
    QVERIFY(popup("Vertical1")->isChecked());
    QCOMPARE(chart().chart().model().marginBottom, 12);  // room under the chart for upright labels

    // Vertical labels are still set from the step above. Without this, drawFromFile() would queue
    // a label question for the next tree.
    t.action("Notused1")->trigger();
    drawFromFile("UnrootedTreeButton1", QStringLiteral("Unrooted tree file"), "wide.utr", kWide);
    QVERIFY(!chart().chart().model().proportionalAxes);
    t.action("Actualbranchlengths1")->trigger();
    QVERIFY(popup("Actualbranchlengths1")->isChecked());
    QVERIFY(chart().chart().model().proportionalAxes);
    t.action("Topologyshown1")->trigger();
    QVERIFY(!chart().chart().model().proportionalAxes);
  }

  void zoomAndStretch() {
    drawFromFile("Drawdendrogram1", QStringLiteral("Dendrogram file"), "eight.den", kEight);
    chart().resize(600, 400);
    popup("Resizetofit1")->trigger();
    QCOMPARE(chart().chart().chartSize(), QSize(600, 400));
    QList<int> widths;
    for (int k = 0; k < 3; ++k) {
      popup("Zoom1")->trigger();
      widths << chart().chart().chartSize().width();
    }
    // Each step adds 15% in whole numbers, with the fraction dropped: 600 + 90 = 690, 690 + 103 =
    // 793, 793 + 118 = 911.
    QCOMPARE(widths, QList<int>({690, 793, 911}));
    const int height = chart().chart().chartSize().height();
    popup("Stretch1")->trigger();
    // Stretching widens by the same 15% step, 911 + 136 = 1047, and leaves the height alone.
    QCOMPARE(chart().chart().chartSize(), QSize(911 + 911 * 15 / 100, height));
    popup("Zoom2")->trigger();
    // After zooming out, the widget must be as wide as the chart it shows.
    QCOMPARE(chart().chart().width(), chart().chart().chartSize().width());
  }

  void printsAndSaves() {
    drawFromFile("Drawdendrogram1", QStringLiteral("Dendrogram file"), "eight.den", kEight);
    QPrinter& printer = t.window->printer();
    t.dialogs->expectPrint(p("tree.pdf"));
    popup("Printportrait1")->trigger();
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
    QVERIFY(t.read(QStringLiteral("tree.pdf")).startsWith("%PDF"));

    // The bitmap's name is given without an extension and the file is then read as tree.BMP, so
    // saving has to add it. The answers are queued in the order in which the three commands run.
    t.dialogs->expectSaveFile(QStringLiteral("Save bitmap"), p("tree"))
        .expectSaveFile(QStringLiteral("Save metafile"), p("tree.wmf"))
        .expectSaveFile(QStringLiteral("Save enhanced metafile"), p("tree.emf"));
    popup("Savebitmap1")->trigger();
    popup("Savemeta")->trigger();
    popup("Saveenhancedmetafile1")->trigger();
    const QImage bitmap(p("tree.BMP"), "BMP");
    QCOMPARE(bitmap.size(), chart().chart().chartSize());
    // Both formats go through the same checks; the flag picks the parser and the name of the
    // polyline record.
    for (const auto& [name, emf] : {std::pair{"tree.wmf", false}, std::pair{"tree.emf", true}}) {
      const QByteArray bytes = t.read(QString::fromLatin1(name));
      const testing::Metafile m = emf ? testing::parseEmf(bytes) : testing::parseWmf(bytes);
      QVERIFY2(m.faults.isEmpty(), qPrintable(m.faults.join("; ")));
      QCOMPARE(m.width, chart().chart().chartSize().width());
      // The seven brackets are drawn as polylines.
      QVERIFY2(m.names().count(emf ? "POLYLINE16" : "POLYLINE") >= 7, qPrintable(m.names().join(' ')));
    }
  }

  // A printed tree's labels keep their size against the tree: a label's printed height is to
  // the printed chart's width as the label font's pixel size is to the chart's width on screen.
  // Labels sized in points came out an order of magnitude too large, over the tree and off the page.
  void printedLabelsKeepTheirSize_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("landscape");
    const QString dendrogram = QStringLiteral("Dendrogram file"), unrooted = QStringLiteral("Unrooted tree file");
    QTest::newRow("dendrogram, horizontal, landscape") << "DendrogramButton1" << dendrogram << int(kLabelsHorizontal) << true;
    QTest::newRow("dendrogram, vertical, portrait") << "DendrogramButton1" << dendrogram << int(kLabelsVertical) << false;
    QTest::newRow("unrooted, horizontal, landscape") << "UnrootedTreeButton1" << unrooted << int(kLabelsHorizontal) << true;
    QTest::newRow("unrooted, horizontal, portrait") << "UnrootedTreeButton1" << unrooted << int(kLabelsHorizontal) << false;
  }
  void printedLabelsKeepTheirSize() {
    QFETCH(QString, command);
    QFETCH(QString, title);
    QFETCH(int, direction);
    QFETCH(bool, landscape);
    const bool isDendrogram = command == QLatin1String("DendrogramButton1");
    // The unrooted tree has five nodes and so gets five labels in its file, but node 5 is inner
    // and is not labelled. That is why four printed labels are enough for it below.
    const int labels = isDendrogram ? 8 : 5;
    t.window->LabelDirectionClick(direction);
    t.write(QStringLiteral("tree.lab"), PondreviHarness::labelText(labels));
    // qPrintable() points into a temporary that lives until the end of this statement, which is
    // long enough for the call but not for keeping the pointer.
    drawFromFile(qPrintable(command), title, isDendrogram ? "tree.den" : "tree.utr", isDendrogram ? kEight : kWide,
                 p("tree.lab"));
    chart().resize(900, 600);
    popup("Resizetofit1")->trigger();
    t.dialogs->expectPrint(p("tree.pdf"));
    popup(landscape ? "Print1" : "Printportrait1")->trigger();

    const std::optional<testing::PrintedPage> page = testing::printedPage(p("tree.pdf"));
    if (!page) return;  // skipped without pdftotext; failed when no readable PDF was printed
    // A label such as "Label 3" is two words on the page, so searching for the first one finds
    // each label once.
    const QList<testing::PrintedWord> printed = page->wordsStartingWith(QStringLiteral("Label"));
    QVERIFY2(printed.size() >= (isDendrogram ? labels : 4), qPrintable(QString::number(printed.size())));
    const QFont font = chartFont(fontFromSetting(t.state().graphics.font(FontRole::ObjectLabel)));
    // The chart spans 95% of the page's printable width at 100%; the margins take a little more.
    const double chartWidth = page->size.width() * 0.95 * t.window->printer().pageRect(QPrinter::Point).width() /
                              t.window->printer().paperRect(QPrinter::Point).width();
    // Scales the font from screen pixels to printed points. A 12 pixel font on a chart 900 pixels
    // wide, printed 720 points wide, should come out about 12 * 720 / 900 = 9.6 points high.
    const double expected = font.pixelSize() * chartWidth / chart().chart().chartSize().width();
    const QRectF sheet(QPointF(0, 0), page->size);
    for (const testing::PrintedWord& w : printed) {
      // The text's height is the shorter side of its box, whichever way it reads.
      const double height = std::min(w.box.width(), w.box.height());
      // The box of a word is not exactly as high as the font's pixel size, so half to double is
      // accepted. For 9.6 points expected that means 4.8 to 19.2, still narrow enough to catch an
      // error of ten times.
      QVERIFY2(height > 0.5 * expected && height < 2.0 * expected,
               qPrintable(QStringLiteral("%1: %2 pt high, about %3 expected").arg(w.text).arg(height).arg(expected)));
      QVERIFY2(sheet.contains(w.box), qPrintable(w.text + QStringLiteral(" off the page")));
    }
  }

  void popupItems() {
    QStringList captions;
    for (QAction* a : chart().popupMenu().actions()) {
      if (!a->isSeparator()) captions << a->text();
    }
    QCOMPARE(captions, QStringList({"Print landscape", "Print portrait", "Save metafile", "Save enhanced metafile",
                                    "Save bitmap", "Copy", "Resize to fit", "Graphics options", "Zoom in", "Zoom out",
                                    "Stretch", "Close"}));
    QStringList options;
    // Separators are not skipped here as they are above, so one added to this submenu would show
    // up as an empty caption and fail the comparison.
    for (QAction* a : popup("Graphicsoptions1")->menu()->actions()) options << a->text();
    QCOMPARE(options, QStringList({"Ttitle font", "Object label font", "Symbol definitions", "Axis caption font",
                                   "Background color", "Tree color", "Axis color", "Line width/printer scaling",
                                   "Labeling objects", "Unrooted tree shape", "Dendrogram shape"}));
  }

  // "&Draw tree" after real runs: the engine's tree file, drawn by the method's layout.
  void drawsWhatTheEnginesWrite_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("kind");
    // For six objects a dendrogram has 6 - 1 = 5 brackets, a spanning tree also 5 edges, and an
    // unrooted tree with three edges at each inner node 2 * 6 - 3 = 9.
    QTest::addColumn<int>("edges");  // brackets or edges
    QTest::addColumn<int>("labelled");
    QTest::newRow("group average") << "GroupaverageUPGMA1" << "GOVIR" << 1 << 5 << 6;
    QTest::newRow("global optimization") << "Globaloptimization1" << "DALTOS" << 1 << 5 << 6;
    QTest::newRow("spanning tree") << "Minimumspanningtree1" << "TELIRAB" << 2 << 5 << 6;
    QTest::newRow("unrooted") << "Neighborjoining1" << "TIRVEC" << 2 << 9 << 6;
    // Same menu command and engine as the row above. The kind tells the two apart, and the test
    // turns it into the option given to chooseNeighbourJoining().
    QTest::newRow("midpoint rooting") << "Neighborjoining1" << "TIRVEC" << 1 << 5 << 6;
  }
  void drawsWhatTheEnginesWrite() {
    QFETCH(QString, method);
    QFETCH(QString, engine);
    QFETCH(int, kind);
    QFETCH(int, edges);
    QFETCH(int, labelled);
    // Skips this row only, so the methods whose engines are present are still tested.
    if (!QFile::exists(qEnvironmentVariable("KV_BIN_DIR") + QLatin1Char('/') + engine)) QSKIP("engine not built");
    QVERIFY(t.openMatrix());
    QVERIFY(t.attachColumnLabels(6));
    // Neighbour joining needs an option besides its menu command. Group average is not triggered
    // at all, so that row relies on it being the method in force after the start.
    if (method == QLatin1String("Neighborjoining1")) {
      QVERIFY(t.chooseNeighbourJoining(kind == 2 ? 0 : 2));
    } else if (method != QLatin1String("GroupaverageUPGMA1")) {
      QVERIFY(t.trigger(method.toLatin1().constData()));
    }
    t.dialogs->expectSaveFile(kTreeTitle, p("result.tree"));
    t.analyze();
    // The buttons are already on at this point, before the real engine has run. The tree drawn
    // below comes from the run that follows.
    QCOMPARE(t.resultButtonsOn(), QStringList({"GraphButton1", "SummaryButton1"}));
    QVERIFY(runEngine(engine.toLatin1().constData()));
    t.button("GraphButton1")->click();
    const TreeRenderer& r = t.window->treeRenderer();
    QCOMPARE(r.pictureKind(), kind);
    QVERIFY(chart().isVisible());
    if (kind == 1) {
      QCOMPARE(int(r.dendrogram().brackets.size()), edges);
      // Which object comes first depends on the engine's result, so only the beginning of the
      // label is compared.
      QCOMPARE(r.dendrogram().leafTexts[0].substr(0, 6), std::string("Label "));
      QCOMPARE(r.dendrogram().brackets.back().drawn, engine != QLatin1String("DALTOS"));
      // Only the midpoint rooted tree has leaf heights of its own; for the other dendrograms the
      // list must be empty.
      QCOMPARE(r.dendrogramTree().leafHeights.empty(), engine != QLatin1String("TIRVEC"));
    } else {
      QCOMPARE(int(r.tree().edges.size()), edges);
      QCOMPARE(int(r.tree().labelled.size()), labelled);
    }
    // The title stays the data file's.
    QCOMPARE(t.state().title, std::string("six sites"));
    t.button("SummaryButton1")->click();
    QVERIFY(t.window->summaryWindow().isVisible());
  }
};

// Supplies main() with the application object the windows need. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(PondreviTreesTest)
#include "pondrevi_trees_qtest.moc"

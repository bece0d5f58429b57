// Sateluk's plots on the offscreen platform: the fuzzy scattergram and ternary plot of a run, the
// plots from files with their messages, the ternary plot's positions and frame, the convex
// polygons of a partition, the summary, and the chart window's menu.
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>
#include <array>
#include <cmath>
#include <memory>

#include "chart_model.h"
#include "dialog_watchdog.h"
#include "kv_chart.h"
#include "plot_canvas.h"
#include "recording_runner.h"
#include "sateluk_window.h"
#include "scattergram_window.h"
#include "scripted_dialogs.h"
#include "summary_window.h"

using namespace kv::frontend;

namespace {

// The ternary triangle has a base of length sqrt(2), so this is the x of its apex and of every
// point midway between the two base corners.
const double kHalfRootTwo = std::sqrt(2.0) / 2;
const QString kClassificationTitle = QStringLiteral("File for fuzzy classification or ordination");
// Both the scattergram button and the summary button are expected to raise this text when the run
// has left no SUCCES.KV$ file.
const QString kAborted = QStringLiteral("Sorry. Program was aborted or no output.");

// Ten objects' weights in three clusters: the three corners, equal weights, half and half
// between clusters 2 and 3, and five mixtures.
const QByteArray kMemberships =
    "Fuzzy sites\r\n 10 3\r\n"
    " 1 0 0\r\n 0 1 0\r\n 0 0 1\r\n 0.333333333 0.333333333 0.333333333\r\n 0 0.5 0.5\r\n"
    " 0.6 0.3 0.1\r\n 0.1 0.6 0.3\r\n 0.2 0.2 0.6\r\n 0.5 0.4 0.1\r\n 0.7 0.2 0.1\r\n";

// A title line, a line with the two counts, then one line per row. The values cycle through 0.5 to
// 6.5 so that they vary but stay predictable: with 10 columns, row 1 column 0 gives 10 % 7 + 0.5 =
// 3.5.
QByteArray dataText(int rows, int columns) {
  QByteArray text = "Data\r\n" + QByteArray::number(rows) + " " + QByteArray::number(columns) + "\r\n";
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) text += QByteArray::number((i * columns + j) % 7 + 0.5) + ' ';
    text += "\r\n";
  }
  return text;
}

// Objects on two axes: the first four a square from (0, 0) to (4, 4), the others to its right.
QByteArray scores(int n) {
  // The corners run round the square, so clustering the first four objects together gives a hull
  // of exactly four edges.
  const int square[4][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  QByteArray text = "Scores\r\n " + QByteArray::number(n) + " 2\r\n";
  for (int i = 1; i <= n; ++i) {
    // Objects from the fifth on get x = 6 + i, clear of the square's right side at 4. Object 5
    // lands at (11, 2), object 6 at (12, 0) and object 7 at (13, 1).
    const int x = i <= 4 ? square[i - 1][0] : 6 + i;
    const int y = i <= 4 ? square[i - 1][1] : i % 3;
    text += QByteArray::number(x) + " " + QByteArray::number(y) + "\r\n";
  }
  return text;
}

// Starts an engine of the program folder and waits for it, so that a launch leaves its results.
class WaitingRunner final : public ProgramRunner {
 public:
  bool runProgram(const std::string&, const std::string&) override { return false; }
  bool openDocument(const std::string&) override { return false; }
  // Blocks until the engine ends, so the caller can look for result files as soon as the launch
  // returns. The engine gets no arguments and works in the given directory; the third parameter is
  // ignored.
  bool runEngine(const std::string& engineName, const std::string& directory, const std::string&) override {
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(directory));
    process.start(qEnvironmentVariable("KV_BIN_DIR") + QLatin1Char('/') + QString::fromStdString(engineName), {});
    // waitForFinished gives false after 60 seconds or when the process could not start, and the
    // exit code is read only once it has given true.
    return process.waitForFinished(60000) && process.exitCode() == 0;
  }
};

}  // namespace

// Each test drives a real main window through its named actions and buttons, while scripted
// dialogs supply the answers a user would give. A test queues its answers before the command that
// asks for them, then reads the result from the chart's model, the window's state or a rendered
// image. All files live in a temporary folder made anew for each test.
class SatelukPlotsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<ScriptedDialogs> dialogs_;
  std::unique_ptr<RecordingRunner> runner_;
  std::unique_ptr<DialogWatchdog> watchdog_;
  // Declared after the dialogs and the runner it is constructed with, so that it is destroyed
  // before them.
  std::unique_ptr<SatelukWindow> window_;

  MainFormState& state() { return window_->state(); }
  QString path(const QString& name) const { return dir_->filePath(name); }
  // A failing QVERIFY in a helper returns from the helper only: the test is marked as failed, but
  // its body goes on. The file is closed, and so flushed, when f goes out of scope, before the
  // program under test reads it.
  void write(const QString& name, const QByteArray& text) {
    QFile f(path(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  QPushButton* button(const char* name) const { return window_->findChild<QPushButton*>(QString::fromLatin1(name)); }
  // The search is limited to direct children of the main window, so an action of the same name
  // that belongs to a nested object, such as the chart window, is not picked up.
  QAction* action(const char* name) const {
    return window_->findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
  }
  void trigger(const char* name) {
    QAction* a = action(name);
    QVERIFY2(a, name);
    // QAction::trigger does nothing on a disabled action, so this check turns a silent no-op into
    // a failure that names the action.
    QVERIFY2(a->isEnabled(), name);
    a->trigger();
  }
  // Names come out in the order of this list, whatever the layout of the window, so expected lists
  // must keep the same order.
  QStringList buttonsOn() const {
    QStringList on;
    for (const char* name : {"GraphButton1", "TerButton1", "SummaryButton1"}) {
      if (button(name)->isEnabled()) on << name;
    }
    return on;
  }
  ScattergramWindow& chart() const { return window_->chartWindow(); }
  QAction* chartItem(const char* name) const { return chart().findChild<QAction*>(QString::fromLatin1(name)); }
  // The cast is unchecked, so k must be the index of a point series. The tests use 1 for the
  // objects and 3 for the corner numbers of the ternary plot, which stays empty in a scattergram.
  const PointSeries& points(int k) const { return static_cast<const PointSeries&>(*chart().series(k)); }
  const ChartModel& model() const { return chart().chart().model(); }
  // The series from index 5 on hold polygon edges, one arrow series per group in cluster order.
  // The pointers are borrowed from the model, so the tests call this again after each redraw
  // instead of keeping an old result.
  std::vector<const ArrowSeries*> groupEdges() const {
    std::vector<const ArrowSeries*> edges;
    const auto& all = model().series();
    for (std::size_t k = 5; k < all.size(); ++k) edges.push_back(static_cast<const ArrowSeries*>(all[k].get()));
    return edges;
  }
  QString clustersText() const { return window_->findChild<QLineEdit*>(QStringLiteral("MaskEdit2"))->text(); }

  // A fuzzy clustering of 10 objects into k clusters, started but not finished: no membership
  // file and no success marker yet.
  void fuzzyRun(const QString& k) {
    write(QStringLiteral("data.dat"), dataText(4, 10));
    dialogs_->expectOpenFile(QStringLiteral("Open file for raw data"), path(QStringLiteral("data.dat")));
    trigger("Open1");
    trigger("Fuzzyclustering1");
    // The count goes in after the fuzzy method is chosen and before the run starts; it also
    // decides whether the ternary button is offered.
    window_->findChild<QLineEdit*>(QStringLiteral("MaskEdit2"))->setText(k);
    dialogs_->expectSaveFile(QStringLiteral("Output file for classification"), path(QStringLiteral("FuzPart.ord")))
        .expectPrompt(QStringLiteral("Run parameter window"), QStringLiteral("1.5"));
    button("GoButton1")->click();
    // The recording runner stands in for the engine and only notes the launch, so each test
    // decides which result files appear in the folder.
    QCOMPARE(runner_->calls.size(), std::size_t{1});
  }
  // A plot from files: the file, then its labels (none when empty).
  void fromFile(const char* command, const QString& file, const QString& labels, const QString& message = {}) {
    dialogs_->expectOpenFile(kClassificationTitle, path(file));
    dialogs_->expectOpenFile(QStringLiteral("Label file"), labels.isEmpty() ? QString() : path(labels));
    if (!message.isEmpty()) dialogs_->expectMessage(message);
    trigger(command);
  }
  // With labelStep false the refusal must come straight after the file is chosen, before labels
  // are asked for; a label answer left in the script would then make the check in cleanup fail.
  void ternaryFromFile(const QString& file, const QString& message = {}, bool labelStep = true) {
    dialogs_->expectOpenFile(QStringLiteral("File for fuzzy classification"), path(file));
    if (labelStep) dialogs_->expectOpenFile(QStringLiteral("Label file"), QString());
    if (!message.isEmpty()) dialogs_->expectMessage(message);
    trigger("Triangle1");
  }
  // Asks for the partition first and for the scores second. The scores are always read from
  // scores.ord, so the test must write that file beforehand.
  void polygons(const QString& partition, const QString& message = {}) {
    dialogs_->expectOpenFile(QStringLiteral("File for group memberships"), path(partition));
    fromFile("Convexpolygons1", QStringLiteral("scores.ord"), QString(), message);
  }
  // Expects the ten objects of kMemberships to be plotted. Only the first five are checked,
  // because their places can be worked out by hand.
  void checkTernaryPositions() {
    const std::vector<ChartPoint>& p = points(1).points;
    QCOMPARE(p.size(), std::size_t{10});
    // Full weight on cluster 1 is the apex. Clusters 2 and 3 sit at the base corners, a hair
    // outside 0 and sqrt(2), because the width at the base is 1.225 * 1.1546 = 1.414385 and not
    // exactly sqrt(2). Equal weights give the centre at a third of the height, and half and half
    // the middle of the base.
    const struct {
      std::size_t object;
      double x, y;
    } expected[] = {{0, kHalfRootTwo, 1.225},  {1, -0.0000857188, 0}, {2, 1.4142992812, 0},
                    {3, kHalfRootTwo, 1.225 / 3}, {4, kHalfRootTwo, 0}};
    for (const auto& e : expected) {
      // The tolerance is far smaller than the offset of 0.0000857 at the base corners, so a corner
      // placed at exactly 0 would fail.
      QVERIFY2(std::abs(p[e.object].x - e.x) < 1e-6, qPrintable(QString::number(e.object)));
      QVERIFY2(std::abs(p[e.object].y - e.y) < 1e-6, qPrintable(QString::number(e.object)));
    }
    QVERIFY(!model().bottomAxis.visible);
    QVERIFY(!model().leftAxis.visible);
    const PointSeries& corners = points(3);
    QCOMPARE(corners.points.size(), std::size_t{3});
    // The padding is part of the mark: blanks follow 1 and 2 and precede 3, which shifts the
    // visible digit to one side of its corner.
    QCOMPARE(corners.points[0].mark, QStringLiteral("1        "));
    QCOMPARE(corners.points[1].mark, QStringLiteral("2        "));
    QCOMPARE(corners.points[2].mark, QStringLiteral("        3"));
    QVERIFY(corners.marksFont.bold());
    QCOMPARE(chart().windowTitle(), QStringLiteral("Ternary plot"));
  }
  // Whether the pixels along the segment from a to b (chart units) are mostly the colour.
  bool segmentDrawn(const QImage& image, double ax, double ay, double bx, double by, const QColor& colour) const {
    // The mapping belongs to the chart as it stands now, so the image must have been rendered from
    // the same plot at the same size.
    const ChartMapping map = chart().chart().mapping();
    int hits = 0, tries = 0;
    // Nine samples from 0.1 to 0.9 of the way leave out the ends, where corner marks or points may
    // cover the line.
    for (double t = 0.1; t <= 0.9; t += 0.1, ++tries) {
      const int x = map.xPos(ax + t * (bx - ax)), y = map.yPos(ay + t * (by - ay));
      bool hit = false;
      for (int dx = -1; dx <= 1 && !hit; ++dx) {
        // Looking one pixel to each side absorbs the rounding of the mapping, while the colour
        // itself has to match exactly.
        for (int dy = -1; dy <= 1 && !hit; ++dy) hit = QColor(image.pixel(x + dx, y + dy)) == colour;
      }
      hits += hit;
    }
    // With nine samples, eight hits are enough. On the base of the triangle, for example, the
    // object with weights 0, 0.5, 0.5 covers the middle sample.
    return hits >= tries - 1;  // a point may sit on a line
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    dialogs_ = std::make_unique<ScriptedDialogs>();
    runner_ = std::make_unique<RecordingRunner>();
    watchdog_ = std::make_unique<DialogWatchdog>();
    // The window gets the dialogs and the runner when it is built, so they have to exist first.
    window_ = std::make_unique<SatelukWindow>(dir_->path().toStdString(), *dialogs_, *runner_);
    // A fixed value in place of the random red makes any colour built from it the same in every
    // run.
    chart().setRandomRed([] { return 77; });
  }

  void cleanup() {
    // The window goes first, while the dialogs and the runner it uses still exist. The checks
    // after it then cover everything up to its closing: the script must be used up, and the
    // watchdog must not have closed a dialog by itself.
    window_.reset();
    QVERIFY2(dialogs_->finished(), qPrintable(dialogs_->report()));
    QVERIFY2(watchdog_->closed().isEmpty(), qPrintable(watchdog_->closed().join(", ")));
  }

  void chartMenuIsSatelukForm() {
    QStringList top;
    // Separators are left out here, so the comparison covers the wording and order of the commands
    // but not their grouping.
    for (QAction* a : chart().popupMenu().actions()) {
      if (!a->isSeparator()) top << a->text();
    }
    QCOMPARE(top, QStringList({"New axes", "Print landscape", "Print portrait", "Save metafile",
                               "Save enhanced metafile", "Save bitmap", "Copy", "Resize to fit", "Graphics options",
                               "Zoom in", "Zoom out", "Remove polygons", "Close"}));
    QStringList options;
    for (QAction* a : chartItem("Graphicoptions1")->menu()->actions()) options << a->text();
    QCOMPARE(options, QStringList({"Ttitle font", "Object label font", "Symbol definitions", "Axis caption font",
                                   "Background color", "Panelcolor", "Axis color", "Triangle color",
                                   "Line width/printer scaling", "Labeling objects", "Scaling axes"}));
    // The polygon item is in the menu from the start but stays off until a plot with a partition
    // has been drawn.
    QVERIFY(!chartItem("Circle")->isEnabled());
  }

  void fuzzyScattergramNeedsTheMarker() {
    fuzzyRun(QStringLiteral("3"));
    write(QStringLiteral("FuzPart.ord"), kMemberships);
    QCOMPARE(buttonsOn(), QStringList({"GraphButton1", "TerButton1", "SummaryButton1"}));
    dialogs_->expectMessage(kAborted);
    button("GraphButton1")->click();
    // Without the marker the weights are not plotted even though the file is complete, and the
    // refusal switches off all three result buttons, not just the one pressed.
    QCOMPARE(buttonsOn(), QStringList());
    QVERIFY(!chart().isVisible());
  }

  void fuzzyScattergramOfTheRun() {
    fuzzyRun(QStringLiteral("3"));
    write(QStringLiteral("FuzPart.ord"), kMemberships);
    write(QStringLiteral("SUCCES.KV$"), "");
    button("GraphButton1")->click();
    QVERIFY(chart().isVisible());
    QCOMPARE(chart().windowTitle(), QStringLiteral("Scattergram"));
    QCOMPARE(buttonsOn(), QStringList({"GraphButton1", "TerButton1", "SummaryButton1"}));
    const std::vector<ChartPoint>& p = points(1).points;
    QCOMPARE(p.size(), std::size_t{10});
    // The first two weights serve as the coordinates. Object 6 has the weights 0.6, 0.3 and 0.1,
    // so it is drawn at (0.6, 0.3) and its third weight is not shown.
    QCOMPARE(p[5].x, 0.6);
    QCOMPARE(p[5].y, 0.3);
    QCOMPARE(p[5].mark, QStringLiteral("6"));  // no label file: numbered
    QVERIFY(model().bottomAxis.visible);
    QCOMPARE(model().bottomAxis.title.text, QStringLiteral("Axis 1"));
    QVERIFY(chartItem("Newaxes1")->isEnabled());
    QVERIFY(!chartItem("Textlabel1")->isEnabled());
    QVERIFY(points(3).points.empty());
    // The title of the open data stays: only a plot without input takes the file's title.
    QCOMPARE(state().title, std::string("Data"));
  }

  // The ternary button reads the file the run may still be writing: no marker needed.
  void ternaryPlotOfTheRunWithoutTheMarker() {
    fuzzyRun(QStringLiteral("3"));
    write(QStringLiteral("FuzPart.ord"), kMemberships);
    button("TerButton1")->click();
    QVERIFY(chart().isVisible());
    checkTernaryPositions();
    QVERIFY(!chartItem("Newaxes1")->isEnabled());
    QVERIFY(!QFile::exists(path(QStringLiteral("SUCCES.KV$"))));
    QCOMPARE(buttonsOn(), QStringList({"GraphButton1", "TerButton1", "SummaryButton1"}));
  }

  // The engine has not written its file yet.
  void ternaryButtonBeforeTheFileExists() {
    fuzzyRun(QStringLiteral("3"));
    // The message carries the full path, which lies in the temporary folder and so has to be built
    // at run time.
    dialogs_->expectMessage("Cannot open file \"" + path(QStringLiteral("FuzPart.ord")) + "\".");
    button("TerButton1")->click();
    QVERIFY(!chart().isVisible());
  }

  void ternaryButtonOffForTwoClusters() {
    fuzzyRun(QStringLiteral("2"));
    // A triangle needs three weights per object, so two clusters leave only the scattergram and
    // the summary on offer.
    QCOMPARE(buttonsOn(), QStringList({"GraphButton1", "SummaryButton1"}));
  }

  // A file of an earlier run with two clusters has no third weight.
  void ternaryButtonRefusesTwoColumns() {
    fuzzyRun(QStringLiteral("3"));
    write(QStringLiteral("FuzPart.ord"), "Old\r\n 3 2\r\n 1 0\r\n 0 1\r\n 0.5 0.5\r\n");
    dialogs_->expectMessage(QStringLiteral("No. of dimensions is not 3"));
    // The button is on because the run asked for 3 clusters, yet the decision to draw rests on the
    // 2 columns the file really has.
    button("TerButton1")->click();
    QVERIFY(!chart().isVisible());
  }

  void ternaryPlotFromFile() {
    write(QStringLiteral("fuzzy.ord"), kMemberships);
    ternaryFromFile(QStringLiteral("fuzzy.ord"));
    QVERIFY(chart().isVisible());
    checkTernaryPositions();
    // A plot started with no data open takes its counts and title from the file: 10 objects as
    // rows and 3 clusters as columns.
    QCOMPARE(state().rowCount, 10);
    QCOMPARE(state().columnCount, 3);
    QCOMPARE(state().title, std::string("Fuzzy sites"));

    // The frame and its three inner segments in the triangle colour (red by default).
    const QColor red(Qt::red);
    const QImage image = chart().chart().toImage();
    const double r = std::sqrt(2.0);
    QVERIFY(segmentDrawn(image, 0, 0, r, 0, red));
    QVERIFY(segmentDrawn(image, r, 0, kHalfRootTwo, 1.225, red));
    QVERIFY(segmentDrawn(image, kHalfRootTwo, 1.225, 0, 0, red));
    // The inner segments run from the centre, at 1.225 / 3 or about 0.408, to the middles of the
    // three sides: (0.707, 0) on the base and (1.06, 0.6125) and (0.3534, 0.6125) on the slopes.
    QVERIFY(segmentDrawn(image, kHalfRootTwo, 0.408, kHalfRootTwo, 0, red));
    QVERIFY(segmentDrawn(image, kHalfRootTwo, 0.408, 1.06, 0.6125, red));
    QVERIFY(segmentDrawn(image, kHalfRootTwo, 0.408, 0.3534, 0.6125, red));

    // "Triangle color" sets the frame's colour and redisplays.
    dialogs_->expectColour(0x00FF00);
    chartItem("Arrowcolor1")->trigger();
    QCOMPARE(state().graphics.colour(ColourRole::Arrows), 0x00FF00);
    QCOMPARE(points(3).points[0].colour, QColor(0, 255, 0));
    QVERIFY(segmentDrawn(chart().chart().toImage(), 0, 0, r, 0, QColor(0, 255, 0)));
  }

  void ternaryPlotRefusals_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("labelStep");
    // The first two rows fail on the counts line, before labels are asked for. The third has valid
    // counts but only 5 of its 6 values, which shows up only after the label step.
    QTest::newRow("four clusters") << QByteArray("Four\r\n 2 4\r\n 1 0 0 0\r\n 0 1 0 0\r\n")
                                   << "No. of dimensions is not 3" << false;
    QTest::newRow("unreadable counts") << QByteArray("Bad\r\n two 3\r\n") << "ERROR! Bad input file or input parameters"
                                       << false;
    QTest::newRow("values missing") << QByteArray("Short\r\n 2 3\r\n 1 0 0\r\n 0 1\r\n") << "Error in input file!"
                                    << true;
  }
  void ternaryPlotRefusals() {
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    QFETCH(bool, labelStep);
    write(QStringLiteral("bad.ord"), file);
    ternaryFromFile(QStringLiteral("bad.ord"), message, labelStep);
    QVERIFY(!chart().isVisible());
  }

  void scattergramFromFileTakesItsClusterCountAndLabels() {
    write(QStringLiteral("four.ord"), "Four clusters\r\n 3 4\r\n 1 0 0 0\r\n 0 1 0 0\r\n 0.25 0.25 0.25 0.25\r\n");
    // The blanks around the names are deliberate: the marks must come out trimmed, " a1 " as "a1"
    // and "  c3" as "c3".
    write(QStringLiteral("four.lab"), "3\r\n a1 \r\nb2\r\n  c3\r\n");
    fromFile("MinSpeedButton1", QStringLiteral("four.ord"), QStringLiteral("four.lab"));
    QVERIFY(chart().isVisible());
    // The cluster field follows the number of columns in the file, here 4, though no run was set
    // up.
    QCOMPARE(clustersText(), QStringLiteral("4"));
    QCOMPARE(state().title, std::string("Four clusters"));
    QVERIFY(chartItem("Textlabel1")->isEnabled());
    chart().Textlabel1Click();
    QCOMPARE(points(1).points[0].mark, QStringLiteral("a1"));
    QCOMPARE(points(1).points[2].mark, QStringLiteral("c3"));
    QVERIFY(action("Vertical1")->isChecked());  // the main menu's "&Text label" follows

    // The menu command draws the same file without the object-plot flag.
    fromFile("Drawminsptree1", QStringLiteral("four.ord"), QString());
    // No labels were given this time, so the marks fall back to object numbers and the main menu
    // switches from Vertical1 to Horizontal1.
    QVERIFY(!chartItem("Textlabel1")->isEnabled());
    QCOMPARE(points(1).points[0].mark, QStringLiteral("1"));
    QVERIFY(action("Horizontal1")->isChecked());
  }

  void scattergramFromFileRefusals_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("one dimension") << QByteArray("One\r\n 3 1\r\n 1\r\n 2\r\n 3\r\n")
                                   << "Only 1 dimension. No diagram to draw";
    QTest::newRow("no objects") << QByteArray("None\r\n 0 3\r\n") << "ERROR! Bad input file or input parameters";
    QTest::newRow("unreadable count") << QByteArray("Bad\r\n x 3\r\n") << "ERROR! Bad input file or input parameters";
    // A count far beyond the file is refused before anything is sized for it.
    QTest::newRow("counts beyond the file") << QByteArray("Huge\r\n 2000000000 2000\r\n 1 2\r\n")
                                            << "ERROR! Bad input file or input parameters";
    QTest::newRow("bad value") << QByteArray("Bad value\r\n 2 2\r\n 1 2\r\n 3 x\r\n") << "Error in input file!";
  }
  void scattergramFromFileRefusals() {
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    write(QStringLiteral("bad.ord"), file);
    // Even files with unusable counts are refused only after the label question here, unlike in
    // the ternary plot, so fromFile's usual script fits every row.
    fromFile("MinSpeedButton1", QStringLiteral("bad.ord"), QString(), message);
    QVERIFY(!chart().isVisible());
  }

  // The renderer reports a zero range; the chart, which scales itself, still opens.
  void zeroRangeIsReportedAndShown() {
    // The second column is 5 for all three objects, so the y axis has a range of 5 - 5 = 0.
    write(QStringLiteral("flat.ord"), "Flat\r\n 3 2\r\n 1 5\r\n 2 5\r\n 3 5\r\n");
    fromFile("MinSpeedButton1", QStringLiteral("flat.ord"), QString(), QStringLiteral(" An axis with zero range"));
    QVERIFY(chart().isVisible());
    QCOMPARE(points(1).points.size(), std::size_t{3});
  }

  // "Symbol definitions" is the one-kind dialog of the main form, then the chart is drawn again.
  void symbolDefinitionsRedisplay() {
    write(QStringLiteral("fuzzy.ord"), kMemberships);
    fromFile("MinSpeedButton1", QStringLiteral("fuzzy.ord"), QString());
    // The callback acts as the user inside the open dialog: it fills in the size and returns the
    // result the dialog is to end with.
    dialogs_->expectModal(QStringLiteral("TSymboldef"), [](QDialog& d) {
      d.findChild<QLineEdit*>(QStringLiteral("MaskEdit1"))->setText(QStringLiteral("6"));
      return int(QDialog::Accepted);
    });
    chartItem("Symbolfont1")->trigger();
    QCOMPARE(state().graphics.symbol(SymbolRole::Objects).size, 6);
    // The size has to reach the drawn series as well as the stored settings, which shows that the
    // chart was rebuilt after the dialog.
    QCOMPARE(points(1).width, 6);
  }

  void cancelledFileDrawsNothing() {
    // One cancelled answer is queued per command. Cancelling must end the command at its first
    // dialog, as no answer is there for a second one.
    dialogs_->expectOpenFile(kClassificationTitle, QString());
    trigger("MinSpeedButton1");
    dialogs_->expectOpenFile(QStringLiteral("File for group memberships"), QString());
    trigger("Polygon");
    dialogs_->expectOpenFile(QStringLiteral("File for fuzzy classification"), QString());
    trigger("TriangSpeed2");
    QVERIFY(!chart().isVisible());
  }

  void polygonsOverAScattergram() {
    write(QStringLiteral("scores.ord"), scores(7));
    // The square in cluster 1, then clusters 2 and 3.
    write(QStringLiteral("three.par"), "7\r\n 1 1 1 1 2 3 2\r\n");
    polygons(QStringLiteral("three.par"));
    QVERIFY(chart().isVisible());
    const PointSeries& s1 = points(1);
    QCOMPARE(s1.points.size(), std::size_t{7});
    // Points are stored cluster by cluster and not in file order. Clusters 1, 2 and 3 are drawn
    // red, blue and black, so object 6, alone in cluster 3, comes last.
    for (std::size_t k = 0; k < 4; ++k) QCOMPARE(s1.points[k].colour, QColor(Qt::red));
    QCOMPARE(s1.points[4].colour, QColor(Qt::blue));  // objects 5 and 7, in their group's turn
    QCOMPARE(s1.points[5].colour, QColor(Qt::blue));
    QCOMPARE(s1.points[6].colour, QColor(Qt::black));
    QCOMPARE(s1.outline, QColor(Qt::white));
    QCOMPARE(groupEdges().size(), std::size_t{3});
    QCOMPARE(groupEdges()[0]->arrows.size(), std::size_t{4});
    QCOMPARE(groupEdges()[0]->arrows[0].colour, QColor(Qt::red));
    // Two objects have no area, but their outline still counts two edges.
    QCOMPARE(groupEdges()[1]->arrows.size(), std::size_t{2});
    QVERIFY(groupEdges()[2]->arrows.empty());  // one object: no polygon
    QVERIFY(chartItem("Circle")->isEnabled());

    chartItem("Circle")->trigger();
    QCOMPARE(chartItem("Circle")->text(), QStringLiteral("Add polygons"));
    // Removing the polygons empties the edge series but keeps them in the model, so index 0 is
    // still valid here.
    QVERIFY(groupEdges()[0]->arrows.empty());
    QVERIFY(chartItem("Circle")->isEnabled());
    chartItem("Circle")->trigger();
    QCOMPARE(chartItem("Circle")->text(), QStringLiteral("Remove polygons"));
    QCOMPARE(groupEdges()[0]->arrows.size(), std::size_t{4});

    // A colour command redraws with the polygons.
    dialogs_->expectColour(0x808080);
    chartItem("Axiscolor1")->trigger();
    QCOMPARE(groupEdges()[0]->arrows.size(), std::size_t{4});
    QCOMPARE(points(1).points[6].colour, QColor(Qt::black));

    // The next plot ends the request: one colour, no polygons, the item disabled.
    fromFile("MinSpeedButton1", QStringLiteral("scores.ord"), QString());
    // A new plot drops the group series altogether, whereas the menu item only empties them.
    QVERIFY(groupEdges().empty());
    QCOMPARE(points(1).points[6].colour, QColor(Qt::black));
    // The first point was red as a member of cluster 1, so black here proves that the colouring by
    // group is gone too.
    QCOMPARE(points(1).points[0].colour, QColor(Qt::black));
    QVERIFY(!chartItem("Circle")->isEnabled());
  }

  void polygonRefusals_data() {
    QTest::addColumn<int>("objects");
    QTest::addColumn<QByteArray>("partition");
    QTest::addColumn<QString>("message");
    // The partition announces 20 objects and lists 20 ones, so it is valid by itself and fails
    // only against the 25 scores.
    QByteArray twenty = "20\r\n";
    for (int i = 0; i < 20; ++i) twenty += "1 ";
    QTest::newRow("20 objects against 25") << 25 << twenty
                                           << "Ordination and Classification have diff. no. of objects 25 20";
    // Cluster numbers must lie between 1 and the number of objects. With 4 objects, 5 is one too
    // many, and the next row tries 0 just below the range.
    QTest::newRow("cluster beyond n") << 4 << QByteArray("4\r\n 1 1 2 5\r\n") << "Error in input file!";
    QTest::newRow("cluster 0") << 4 << QByteArray("4\r\n 1 0 2 2\r\n") << "Error in input file!";
    QTest::newRow("unreadable") << 4 << QByteArray("4\r\n 1 x 2 2\r\n") << "Error in input file!";
  }
  void polygonRefusals() {
    QFETCH(int, objects);
    QFETCH(QByteArray, partition);
    QFETCH(QString, message);
    write(QStringLiteral("scores.ord"), scores(objects));
    write(QStringLiteral("bad.par"), partition);
    polygons(QStringLiteral("bad.par"), message);
    QVERIFY(!chart().isVisible());
  }

  // QYX run on the example sites through "&Analyze": both plots show the weights it wrote, with
  // the sites' names, and the summary its report.
  void plotsOfARealFuzzyRun() {
    if (!QFile::exists(qEnvironmentVariable("KV_BIN_DIR") + QStringLiteral("/QYX"))) QSKIP("QYX is not built");
    const QString examples = qEnvironmentVariable("KV_SOURCE_DIR") + QStringLiteral("/examples/");
    for (const char* name : {"sites.dat", "sites.lab"}) {
      QVERIFY(QFile::copy(examples + QString::fromLatin1(name), path(QString::fromLatin1(name))));
    }
    WaitingRunner engines;
    // This replaces the window made in init, and from here on the helpers act on the new one,
    // whose launches run a real engine.
    window_ = std::make_unique<SatelukWindow>(dir_->path().toStdString(), *dialogs_, engines);
    dialogs_->expectOpenFile(QStringLiteral("Open file for raw data"), path(QStringLiteral("sites.dat")))
        .expectOpenFile(QStringLiteral("Label file for columns"), path(QStringLiteral("sites.lab")))
        .expectSaveFile(QStringLiteral("Output file for classification"), path(QStringLiteral("FuzPart.ord")))
        .expectPrompt(QStringLiteral("Run parameter window"), QStringLiteral("1.5"));
    trigger("Open1");
    trigger("OpenLabelfile1");
    trigger("Fuzzyclustering1");
    window_->findChild<QLineEdit*>(QStringLiteral("MaskEdit2"))->setText(QStringLiteral("3"));
    button("GoButton1")->click();
    // The click returned only after the engine had ended, so the marker can be checked at once,
    // without polling.
    QVERIFY(QFile::exists(path(QStringLiteral("SUCCES.KV$"))));

    // The weights as the file holds them, read here on their own.
    QFile file(path(QStringLiteral("FuzPart.ord")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QTextStream in(&file);
    // Skips the title line; the counts and weights that follow are separated by blanks, so the
    // stream can read them one after another.
    in.readLine();
    int n = 0, k = 0;
    in >> n >> k;
    QCOMPARE(n, 10);
    QCOMPARE(k, 3);
    std::vector<std::array<double, 3>> weights(10);
    for (auto& row : weights) in >> row[0] >> row[1] >> row[2];

    button("GraphButton1")->click();
    chart().Textlabel1Click();
    const std::vector<ChartPoint>& p = points(1).points;
    QCOMPARE(p.size(), std::size_t{10});
    for (std::size_t i = 0; i < 10; ++i) {
      QCOMPARE(p[i].x, weights[i][0]);
      QCOMPARE(p[i].y, weights[i][1]);
    }
    QCOMPARE(p[0].mark, QStringLiteral("Bog N1"));

    button("TerButton1")->click();
    for (std::size_t i = 0; i < 10; ++i) {
      const auto [u1, u2, u3] = weights[i];
      const double y = 1.225 * u1, a = (1.225 - y) * 1.1546;
      // The weights u2 and u3 split the triangle's width a at height y. For 0.6, 0.3, 0.1: y =
      // 0.735, a = 0.49 * 1.1546 = 0.5658, and x = (1.4142 - 0.5658) / 2 + 0.5658 * 0.1 / 0.4 =
      // 0.5657. At the apex u2 + u3 is 0, so the middle is used instead of dividing by zero.
      const double x = u2 + u3 > 0 ? (std::sqrt(2.0) - a) / 2 + a * u3 / (u2 + u3) : kHalfRootTwo;
      QVERIFY(std::abs(points(1).points[i].x - x) < 1e-12);
      QVERIFY(std::abs(points(1).points[i].y - y) < 1e-12);
    }
    // Labels were switched on in the scattergram, and the setting carries over to the ternary plot
    // without another click.
    QCOMPARE(points(1).points[0].mark, QStringLiteral("Bog N1"));

    button("SummaryButton1")->click();
    QFile report(path(QStringLiteral("QYX.kv$")));
    QVERIFY(report.open(QIODevice::ReadOnly));
    QStringList reportLines;
    // Trimming removes the line ends, so the lines can be found in the window's text however it
    // breaks its lines.
    for (const QByteArray& line : report.readAll().split('\n')) {
      if (!line.trimmed().isEmpty()) reportLines << QString::fromLatin1(line.trimmed());
    }
    QVERIFY(reportLines.size() > 10);  // the engine's report, not the parameter file
    const QString shown = window_->summaryWindow().text().toPlainText();
    // The first and last lines together show that the report was loaded to its end.
    for (const QString& line : {reportLines.first(), reportLines.last()}) QVERIFY2(shown.contains(line), qPrintable(line));
    window_.reset();  // before the runner it refers to
  }

  void summaryOfTheRun() {
    fuzzyRun(QStringLiteral("3"));
    dialogs_->expectMessage(kAborted);
    button("SummaryButton1")->click();
    // A refused summary switches off only its own button, so the two plots can still be tried.
    QCOMPARE(buttonsOn(), QStringList({"GraphButton1", "TerButton1"}));

    write(QStringLiteral("QYX.kv$"), "Report of the run\r\n");
    write(QStringLiteral("SUCCES.KV$"), "");
    // The refusal above disabled the button, and click does nothing on a disabled button, so the
    // test turns it on again by hand.
    button("SummaryButton1")->setEnabled(true);
    button("SummaryButton1")->click();
    QVERIFY(window_->summaryWindow().isVisible());
    QVERIFY(window_->summaryWindow().text().toPlainText().contains(QStringLiteral("Report of the run")));
  }
};

// The moc include after this line supplies the meta-object code for the test class, needed because
// Q_OBJECT is used in a .cpp file.
QTEST_MAIN(SatelukPlotsTest)
#include "sateluk_plots_qtest.moc"

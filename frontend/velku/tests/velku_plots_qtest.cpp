// Velku's plots from files on the offscreen platform: the dialogs and plot kinds of each command,
// the labelling submenus, the rotating plot's Kivet.kv$ against hand-written goldens and its
// messages, and the group layer in the chart window: colours, convex polygons and circles.
#include <QImage>
#include <cmath>

#include "chart_model.h"
#include "group_layer.h"
#include "kv_chart.h"
#include "plot_canvas.h"
#include "scattergram_window.h"
#include "velku_plot_fixture.h"

using namespace kv::frontend;

namespace {

const QString kScoreFilter =
    QStringLiteral("KAL-VOR ordination score files (*.ord)|*.ORD|Text file (*.txt)|*.TXT|Any file (*.*)|*.*");

// Six objects on two axes: a square, a point inside it and one far right.
const QByteArray kSixObjects =
    "Six sites\r\n 6 2\r\n 0 0\r\n 4 0\r\n 4 4\r\n 0 4\r\n 2 2\r\n 10 2\r\n";
// Canonical-variates scores: two groups of three with radii 1 and 0.5.
const QByteArray kTwoGroups =
    "CVA\r\n 6 2 2 3 3\r\n -10 -6 -8 -6 -9 6  10 6 8 6 9 -6\r\n 1 0.5\r\n";

// Ends each record with CR LF, the last one included. It builds both score files and expected
// Kivet.kv$ texts, so a golden also checks the line ends and the final line break byte for byte.
QByteArray lines(const QList<QByteArray>& records) {
  QByteArray text;
  for (const QByteArray& r : records) text += r + "\r\n";
  return text;
}

}  // namespace

// Qt Test calls init() before and cleanup() after each test function and each data row, so every
// case starts with its own start() and a fresh six.ord. A typical test queues the dialog answers,
// triggers a menu or tool button by its object name, and then inspects state(), the canvas model
// or the chart series.
class VelkuPlotsTest : public QObject, public VelkuPlotFixture {
  Q_OBJECT

  ScattergramWindow& chart() const { return window_->chartWindow(); }
  // Looks in the chart window, while action() serves the main window; names such as Textlabel1
  // occur in both and mean different items. An unknown name gives a null pointer, which the
  // callers here dereference unchecked.
  QAction* chartItem(const char* name) const { return chart().findChild<QAction*>(QString::fromLatin1(name)); }
  // The cast is unchecked, so k must name a point series. The tests use 1 for objects, 3 for
  // variables or the left set and 5 for the right set; 2 is the arrow series and needs arrows().
  const PointSeries& points(int k) const { return static_cast<const PointSeries&>(*chart().series(k)); }
  const ArrowSeries& arrows() const { return static_cast<const ArrowSeries&>(*chart().series(2)); }
  // The arrow series of the polygon overlay's groups, after Series1 .. Series5.
  std::vector<const ArrowSeries*> groupEdges() const {
    // The pointers are borrowed from the chart model, so tests call this again after a click
    // instead of reusing an old list.
    std::vector<const ArrowSeries*> edges;
    const auto& all = chart().chart().model().series();
    // The model's list counts from 0 while series(k) counts from 1, so index 5 is the first entry
    // after Series5. Everything from there on is cast to an arrow series without a check.
    for (std::size_t k = 5; k < all.size(); ++k) edges.push_back(static_cast<const ArrowSeries*>(all[k].get()));
    return edges;
  }
  // Queues the answers for one score question and its label question. An empty name stands for a
  // cancelled dialog; after a cancelled score file the label question must not come, so none is
  // expected. Call it before the trigger, as the dialogs are answered while the command runs.
  void scoreStep(const QString& scores, const QString& labels = QString()) {
    dialogs_->expectOpenFile(QStringLiteral("File for ordination scores"), scores.isEmpty() ? QString() : path(scores));
    if (!scores.isEmpty()) dialogs_->expectOpenFile(QStringLiteral("Label file"), labels.isEmpty() ? QString() : path(labels));
  }
  void simpleScattergram(const QString& scores, const QString& labels = QString()) {
    scoreStep(scores, labels);
    trigger("Drawminsptree1");
  }
  // Queues up to four answers, objects before variables, with both label questions cancelled. It
  // triggers nothing, so that the caller can choose the biplot, joint plot or triplot command. An
  // empty variables name cancels the third question and the fourth is then not expected.
  void biplotFiles(const QString& objects, const QString& variables) {
    dialogs_->expectOpenFile(QStringLiteral("File for object scores"), path(objects));
    dialogs_->expectOpenFile(QStringLiteral("Label file for objects"), QString());
    dialogs_->expectOpenFile(QStringLiteral("File for variable scores"), variables.isEmpty() ? QString() : path(variables));
    if (!variables.isEmpty()) dialogs_->expectOpenFile(QStringLiteral("Label file for variables"), QString());
  }
  // The partition is asked for before the scores, and a refusal is reported after both files were
  // chosen. That is why the score and label answers are queued even for a faulty partition.
  void polygons(const QString& partition, const QString& message = QString()) {
    dialogs_->expectOpenFile(QStringLiteral("File for group memberships"), path(partition));
    scoreStep(QStringLiteral("six.ord"));
    if (!message.isEmpty()) dialogs_->expectMessage(message);
    trigger("Convexpolygons1");
  }
  // The rotating plot of the scores, with the message it is to show (none when empty).
  void rotate(const QByteArray& scores, const QString& message = QString()) {
    write(QStringLiteral("cva.ord"), scores);
    dialogs_->expectOpenFile(QStringLiteral("Score file"), path(QStringLiteral("cva.ord")));
    if (!message.isEmpty()) dialogs_->expectMessage(message);
    trigger("RotaPlot");
  }
  // The pixels of the chart as drawn, and the axes' mapping.
  QImage drawn() const { return chart().chart().toImage(); }
  // Whether a pixel within one of (x, y) has the colour.
  static bool near(const QImage& image, int x, int y, const QColor& colour) {
    // Searches the 3 by 3 square around the point, since a rounded curve may miss the computed
    // pixel by one. The colour must match exactly, so a blended edge pixel does not count.
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        // The bounds test comes first because a point near the border has neighbours outside the
        // image, which must not be read.
        if (image.valid(x + dx, y + dy) && QColor(image.pixel(x + dx, y + dy)) == colour) return true;
      }
    }
    return false;
  }

 private slots:
  void init() {
    // start() has to come first: write() needs the scratch folder and chart() the window.
    start();
    write(QStringLiteral("six.ord"), kSixObjects);
    // Clusters beyond the fixed colours get a random red; a constant 77 makes those colours
    // predictable.
    chart().setRandomRed([] { return 77; });
  }
  void cleanup() { finish(); }

  void simpleScattergramAfterABiplotIsAPlainObjectPlot() {
    write(QStringLiteral("vars.ord"), "Vars\r\n 2 2\r\n 1 1 -1 0.5\r\n");
    biplotFiles(QStringLiteral("six.ord"), QStringLiteral("vars.ord"));
    trigger("Drawjointplot1");
    QVERIFY(state().plot.biplot && state().jointPlot);
    // The two rows of vars.ord are in series 3; the checks further down need it filled here to
    // show that the next plot empties it.
    QCOMPARE(points(3).points.size(), std::size_t{2});

    // The axes are swapped on purpose, so that finding 1 and 2 later proves that the command
    // resets them.
    state().plotAxisX = 2;
    state().plotAxisY = 1;
    simpleScattergram(QStringLiteral("six.ord"));
    // The label question is asked last, so this is its filter and not that of the score file.
    QCOMPARE(dialogs_->lastFilter(), std::string("KAL-VOR label files (*.lab)|*.LAB|Text file (*.txt)|*.TXT|Any file (*.*)|*.*"));
    QVERIFY(state().plot.objectPlot);
    QVERIFY(!state().plot.biplot && !state().jointPlot && !state().triplot);
    QCOMPARE(window_->canvas().model().kind, PlotKind::Objects);
    QCOMPARE(state().plotAxisX, 1);
    QCOMPARE(state().plotAxisY, 2);
    QVERIFY(arrows().arrows.empty());
    QVERIFY(points(3).points.empty());
    QCOMPARE(points(1).points.size(), std::size_t{6});
    QCOMPARE(state().objectScoreFile, path(QStringLiteral("six.ord")).toStdString());
    QVERIFY(state().plot.plottedLabelFile.empty());
    // The label dialog was cancelled, so there are no texts to show and the item is disabled.
    QVERIFY(!chartItem("Textlabel1")->isEnabled());
  }

  void cancelledVariableScoresDrawNothing() {
    simpleScattergram(QStringLiteral("six.ord"));
    // A copy, not a reference: the comparison after the cancelled command needs the coordinates as
    // they were before it.
    const PlotModel before = window_->canvas().model();
    biplotFiles(QStringLiteral("six.ord"), QString());
    trigger("Drawbiplot1");
    QVERIFY(window_->biplotCancelled());
    QCOMPARE(window_->canvas().model().kind, PlotKind::Objects);
    QCOMPARE(window_->canvas().model().coordinates, before.coordinates);
    QCOMPARE(points(1).points.size(), std::size_t{6});
    QVERIFY(arrows().arrows.empty());
  }

  void cancelledScoreFileEndsTheCommand() {
    scoreStep(QString());
    trigger("MinSpeedButton1");
    QVERIFY(!chart().isVisible());
    QVERIFY(state().plot.objectPlot);  // set before the question, kept until the next plot
  }

  void twoSetLabelsAreTheVariablesTextLabels() {
    simpleScattergram(QStringLiteral("six.ord"));
    QVERIFY(!chartItem("Textlabel1")->isEnabled());
    // The count line gives 3 variables on 2 axes, then 2 in the left set and 1 in the right. The
    // left count splits the rows: the first two go to series 3 and the third to series 5.
    write(QStringLiteral("two.ord"), "Two sets\r\n 3 2 2 1\r\n 1 1 2 -1 -1 0.5\r\n");
    write(QStringLiteral("two.lab"), "3\r\nN\r\nP\r\npH\r\n");
    dialogs_->expectOpenFile(QStringLiteral("File for variable scores"), path(QStringLiteral("two.ord")));
    dialogs_->expectOpenFile(QStringLiteral("Label file"), path(QStringLiteral("two.lab")));
    trigger("SpeedButton2");
    QVERIFY(state().plot.twoSetFile && state().plot.variablePlot && state().twoSets);
    QCOMPARE(state().leftCount, 2);
    // With two-set variables it is Textlabel2 that the label file enables; the objects' Textlabel1
    // stays disabled.
    QVERIFY(chartItem("Textlabel2")->isEnabled());
    QVERIFY(!chartItem("Textlabel1")->isEnabled());
    QCOMPARE(points(3).points.size(), std::size_t{2});  // the left set
    QCOMPARE(points(5).points.size(), std::size_t{1});  // the right set
  }

  // One row per menu item or tool button. The three flags are what the command must leave in the
  // state, so the first two rows, item and button, have to give the same result.
  void biplotToolButtonsEqualTheirMenuCommands_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("joint");
    QTest::addColumn<bool>("triplot");
    QTest::addColumn<bool>("canonicalVariates");
    QTest::newRow("biplot item") << "Drawbiplot1" << false << false << false;
    QTest::newRow("biplot button") << "BiplotSpeedButton1" << false << false << false;
    QTest::newRow("joint button") << "JointSpeedButton1" << true << false << false;
    QTest::newRow("triplot button") << "TriplotSpeedButton1" << false << true << false;
    QTest::newRow("BISTELO biplot button") << "BISTELObiplotspeed" << false << false << true;
  }
  void biplotToolButtonsEqualTheirMenuCommands() {
    QFETCH(QString, command);
    QFETCH(bool, joint);
    QFETCH(bool, triplot);
    QFETCH(bool, canonicalVariates);
    write(QStringLiteral("vars.ord"), "Vars\r\n 2 2 1 1\r\n 1 1 -1 0.5\r\n");
    write(QStringLiteral("groups.ord"), kTwoGroups);
    // Swapped beforehand, so that the axis check below fails if a command does not reset the axes.
    state().plotAxisX = 2;
    state().plotAxisY = 1;
    // The canonical-variates row needs object scores with group sizes and radii, hence groups.ord;
    // the other rows use the plain six.ord.
    biplotFiles(canonicalVariates ? QStringLiteral("groups.ord") : QStringLiteral("six.ord"), QStringLiteral("vars.ord"));
    trigger(command.toLatin1().constData());
    QCOMPARE(dialogs_->lastFilter(), std::string("KAL-VOR label files (*.lab)|*.LAB|Text file (*.txt)|*.TXT|Any file (*.*)|*.*"));
    QVERIFY(state().plot.biplot);
    QCOMPARE(state().jointPlot, joint);
    QCOMPARE(state().triplot, triplot);
    QCOMPARE(state().plot.canonicalVariates, canonicalVariates);
    QCOMPARE(state().plotAxisX, 1);
    QCOMPARE(state().objectLabelFile, std::string());
    QVERIFY(chart().isVisible());
  }

  void canonicalCorrelationObjectsAreAnObjectPlot() {
    write(QStringLiteral("vars.ord"), "Vars\r\n 2 2 1 1\r\n 1 1 -1 0.5\r\n");
    dialogs_->expectOpenFile(QStringLiteral("File for variable scores"), path(QStringLiteral("vars.ord")));
    dialogs_->expectOpenFile(QStringLiteral("Label file"), QString());
    // The two-set variable plot comes first, and the object plot of the same analysis follows from
    // the second command, which asks for its own score and label files.
    trigger("Drawfortwo");
    scoreStep(QStringLiteral("six.ord"));
    trigger("CanobjSpeedButton3");
    QVERIFY(state().plot.canonicalCorrelation && state().plot.objectPlot);
    QCOMPARE(window_->canvas().model().kind, PlotKind::Objects);
    QCOMPARE(chart().chart().model().bottomAxis.title.text, QStringLiteral("L. CV 1"));
    QCOMPARE(points(1).points.size(), std::size_t{6});
  }

  void labellingSubmenus() {
    // The starting checks: Horizontal1 for the objects and Number1 for the variables. The steps
    // below move one submenu at a time and look at the stored number, the main menu's checks and
    // the chart window's item.
    QVERIFY(action("Horizontal1")->isChecked());
    QVERIFY(action("Number1")->isChecked());
    trigger("Vertical1");
    QCOMPARE(state().objectLabelling, 0);
    QVERIFY(action("Vertical1")->isChecked());
    QVERIFY(!action("Horizontal1")->isChecked() && !action("Notused1")->isChecked());
    QVERIFY(!chartItem("Textlabel2")->isChecked());  // the object items leave the chart window alone
    trigger("Notused1");
    QCOMPARE(state().objectLabelling, 2);
    // The main menu's Textlabel1 belongs to the variables, and its partner in the chart window is
    // Textlabel2, not the item of the same name.
    trigger("Textlabel1");
    QCOMPARE(state().variableLabelling, 0);
    QVERIFY(action("Textlabel1")->isChecked() && !action("Number1")->isChecked());
    QVERIFY(chartItem("Textlabel2")->isChecked());
    trigger("Symbol1");
    QCOMPARE(state().variableLabelling, 2);
    QVERIFY(action("Symbol1")->isChecked() && !action("Textlabel1")->isChecked());
    QVERIFY(!chartItem("Textlabel2")->isChecked());
    // The chart window's labelling items move the main menu's checks too.
    simpleScattergram(QStringLiteral("six.ord"));
    // The object labelling was left at Notused1 above. On an object plot the chart window's
    // Number1 acts on the objects, so the main menu's check returns to Horizontal1.
    chart().Number1Click();
    QVERIFY(action("Horizontal1")->isChecked());
  }

  // A golden starts with 1 for grouped or 0 for ungrouped scores, then the numbers of objects and
  // axes, and for grouped ones the number of groups and each size on its own line. The scores
  // follow object by object, one to a line, with 14 decimals, a four-digit exponent and a blank in
  // place of a plus sign. Column spacing counts, as the comparison is exact.
  void rotatingPlotGoldens_data() {
    QTest::addColumn<QByteArray>("scores");
    QTest::addColumn<QByteArray>("kivet");
    // Two objects on three axes give six score lines; -4.5 becomes -4.50000000000000E+0000, and
    // 1e-20 must keep its exponent instead of turning into zero.
    QTest::newRow("ordinary") << lines({"Three axes", "         2         3", " 1.0 -2.0 0.5", " -4.5 0.001 1e-20"})
                              << lines({"0          2         3", " 1.00000000000000E+0000", "-2.00000000000000E+0000",
                                        " 5.00000000000000E-0001", "-4.50000000000000E+0000",
                                        " 1.00000000000000E-0003", " 1.00000000000000E-0020"});
    // The sizes 2 and 1 add up to the 3 objects, so the file counts as grouped. The scores run
    // over line ends, the ninth being 9.25, and the closing line with 0.5 and 0.75 is not copied.
    QTest::newRow("grouped") << lines({"CVA", " 3 3 2 2 1", " 1 2 3 4 5 6", " 7 8 9.25", " 0.5 0.75"})
                             << lines({"1          3         3         2", "2", "1", " 1.00000000000000E+0000",
                                       " 2.00000000000000E+0000", " 3.00000000000000E+0000", " 4.00000000000000E+0000",
                                       " 5.00000000000000E+0000", " 6.00000000000000E+0000", " 7.00000000000000E+0000",
                                       " 8.00000000000000E+0000", " 9.25000000000000E+0000"});
    // Sizes that do not add up to n: an ungrouped file whose count line is skipped whole.
    QTest::newRow("sizes short of n") << lines({"t", " 2 3 2 1 0", " 1 2 3", " 4 5 6"})
                                      << lines({"0          2         3", " 1.00000000000000E+0000",
                                                " 2.00000000000000E+0000", " 3.00000000000000E+0000",
                                                " 4.00000000000000E+0000", " 5.00000000000000E+0000",
                                                " 6.00000000000000E+0000"});
    // The single size 1 does add up to n, yet one group is written as ungrouped, with the leading
    // 0 and no group lines.
    QTest::newRow("one group") << lines({"t", " 1 3 1 1", " 1 2 3"})
                               << lines({"0          1         3", " 1.00000000000000E+0000", " 2.00000000000000E+0000",
                                         " 3.00000000000000E+0000"});
  }
  void rotatingPlotGoldens() {
    QFETCH(QByteArray, scores);
    QFETCH(QByteArray, kivet);
    rotate(scores);
    QCOMPARE(dialogs_->lastFilter(),
             std::string("KAL-VOR files (*.dat,*.dta,*.ord)|*.DAT;*.DTA;*.ORD|Text file (*.txt)|*.TXT|Any file (*.*)|*.*"));
    QCOMPARE(read(QStringLiteral("Kivet.kv$")), kivet);
    QCOMPARE(state().lastParameterFile, path(QStringLiteral("Kivet.kv$")).toStdString());
    QCOMPARE(state().objectScoreFile, path(QStringLiteral("cva.ord")).toStdString());
    // The title is the first record up to its CR, without the line end.
    QCOMPARE(QString::fromStdString(state().title), QString::fromLatin1(scores.left(scores.indexOf('\r'))));
    // Exactly one program start, in the program folder where Kivet.kv$ was just written.
    QCOMPARE(runner_->calls.size(), std::size_t{1});
    QCOMPARE(runner_->calls[0].what, std::string("program"));
    QCOMPARE(runner_->calls[0].name, std::string("Kivet"));
    QCOMPARE(runner_->calls[0].directory, state().programDirectory);
  }

  // Each row breaks one rule of the count line or the scores. The limits are 3 axes at least, 500
  // objects and 15 groups at most.
  void rotatingPlotRefusals_data() {
    QTest::addColumn<QByteArray>("scores");
    QTest::addColumn<QString>("message");
    QTest::newRow("2 dims, two numbers") << lines({"t", " 3 2", " 1 2 3 4 5 6"}) << "Less than 3 dimensions";
    QTest::newRow("2 dims, three numbers") << lines({"t", " 3 2 0", " 1 2 3 4 5 6"}) << "Less than 3 dimensions";
    // Only one row of scores is present, but the message is about the count: the limit is tested
    // before the scores are read.
    QTest::newRow("501 objects") << lines({"t", " 501 3", " 1 2 3"}) << "More than 500 objects";
    QByteArray sixteen = " 16 3 16";
    // Sixteen sizes of 1 add up to the 16 objects, so the number of groups is the one thing wrong.
    for (int k = 0; k < 16; ++k) sixteen += " 1";
    QTest::newRow("16 groups") << lines({"t", sixteen, " 1 2 3"}) << "More than 15 groups";
    QTest::newRow("group size unreadable") << lines({"t", " 4 3 2 2 x"}) << "Error in input file!";
    QTest::newRow("counts unreadable") << lines({"t", " four 3"}) << "Error in input file!";
    // Faults among the scores are reported with the object as row and the axis as column, counted
    // from 1: x is the second number of the second object.
    QTest::newRow("bad score") << lines({"t", " 2 3", " 1 2 3", " 4 x 6"}) << "Error in input file! Row 2 Col 2";
    QTest::newRow("score missing") << lines({"t", " 2 3", " 1 2 3", " 4"}) << "Error in input file! Row 2 Col 2";
    // Five numbers for two objects on three axes: 1 2 3 fill row 1, 4 and 5 begin row 2, and the
    // sixth is lacking, hence Row 2 Col 3. The position comes from the running count, not from the
    // text lines.
    QTest::newRow("grouped score missing") << lines({"t", " 2 3 2 1 1", " 1 2 3 4 5"})
                                           << "Error in input file! Row 2 Col 3";
    QTest::newRow("no objects") << lines({"t", " 0 3"}) << "Error in input file!";
  }
  void rotatingPlotRefusals() {
    QFETCH(QByteArray, scores);
    QFETCH(QString, message);
    rotate(scores, message);
    // Even a fault in the last score must leave no Kivet.kv$ and start no program.
    QVERIFY(!exists(QStringLiteral("Kivet.kv$")));
    QVERIFY(runner_->calls.empty());
    // The title is taken over before the counts are checked, so it changes although the file is
    // refused.
    QCOMPARE(state().title, std::string("t"));
  }

  void rotatingPlotStartFailureAfterTheFileIsWritten() {
    // Makes the program start fail. The parameter file is written before the start, so it stays in
    // the folder after the message.
    runner_->succeed = false;
    rotate(lines({"t", " 1 3", " 1 2 3"}), QStringLiteral("Error occurred"));
    QVERIFY(exists(QStringLiteral("Kivet.kv$")));
  }

  void rotatingPlotCancelLeavesTheFolder() {
    dialogs_->expectOpenFile(QStringLiteral("Score file"), QString());
    trigger("Rotatingplot1");
    QVERIFY(!exists(QStringLiteral("Kivet.kv$")));
    QVERIFY(runner_->calls.empty());
    // Already the last parameter file, so that any earlier Kivet.kv$ goes with the next change.
    QCOMPARE(state().lastParameterFile, path(QStringLiteral("Kivet.kv$")).toStdString());
  }

  void polygonOverlay_data() {
    QTest::addColumn<int>("background");
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::newRow("white") << 0xFFFFFF << QColor(Qt::red) << QColor(Qt::blue);
    // Colour numbers hold red in the lowest byte, so 0x0000FF is red. Groups take red, then blue,
    // but a colour equal to the background is passed over: on red the first group gets blue and
    // the second black.
    QTest::newRow("red") << 0x0000FF << QColor(Qt::blue) << QColor(Qt::black);
  }
  void polygonOverlay() {
    QFETCH(int, background);
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    // Has to be set before the plot is drawn, because the group colours are chosen against it.
    state().graphics.colour(ColourRole::Background) = background;
    // Cluster numbers 2 and 5 (a gap): the square, and the point inside it with the far one.
    write(QStringLiteral("six.par"), "6\r\n 2 2 2 2 5 5\r\n");
    polygons(QStringLiteral("six.par"));
    QVERIFY(chart().isVisible());
    QVERIFY(state().plot.polygonOverlay);  // kept after the display
    QCOMPARE(chartItem("Circle")->text(), QStringLiteral("Remove polygons"));
    QVERIFY(chartItem("Circle")->isEnabled());
    const PointSeries& s1 = points(1);
    QCOMPARE(s1.points.size(), std::size_t{6});
    // Objects 1 to 4 are in cluster 2 and yet get the first colour: colours go to the clusters
    // that occur, not to their numbers.
    for (std::size_t k = 0; k < 4; ++k) QCOMPARE(s1.points[k].colour, first);
    QCOMPARE(s1.points[4].colour, second);  // object 5, in its group's turn
    QCOMPARE(s1.points[4].x, 2.0);
    const std::vector<const ArrowSeries*> edges = groupEdges();
    // Two series for clusters 2 and 5; the unused numbers 1, 3 and 4 get none.
    QCOMPARE(edges.size(), std::size_t{2});
    // The square: lower chain 1 -> 2, upper chain 1 -> 4 -> 3 -> 2; the pair's segment twice.
    QCOMPARE(edges[0]->arrows.size(), std::size_t{4});
    // The first arrow ends at object 2, (4, 0), which is the whole lower chain. The next one
    // starts the upper chain and ends at object 4, (0, 4), hence y1 is 4.
    QCOMPARE(edges[0]->arrows[0].x1, 4.0);
    QCOMPARE(edges[0]->arrows[1].y1, 4.0);
    QCOMPARE(edges[0]->arrows[0].colour, first);
    // Between (2, 2) and (10, 2) the lower and the upper chain are the same segment, so a group of
    // two gives two arrows.
    QCOMPARE(edges[1]->arrows.size(), std::size_t{2});
    QCOMPARE(edges[1]->headWidth, 1);

    chart().CircleClick();
    QCOMPARE(chartItem("Circle")->text(), QStringLiteral("Add polygons"));
    // Removing the polygons empties the series but keeps it in the model, so index 0 still exists.
    // The points stay, and a second click brings the four arrows back.
    QVERIFY(groupEdges()[0]->arrows.empty());
    QCOMPARE(points(1).points.size(), std::size_t{6});
    chart().CircleClick();
    QCOMPARE(chartItem("Circle")->text(), QStringLiteral("Remove polygons"));
    QCOMPARE(groupEdges()[0]->arrows.size(), std::size_t{4});
  }

  void polygonOverlayRefusals_data() {
    QTest::addColumn<QByteArray>("partition");
    QTest::addColumn<QString>("message");
    QTest::newRow("five objects") << QByteArray("5\r\n 1 1 2 2 2\r\n")
                                  << "Ordination and Classification have diff. no. of objects";
    // Cluster numbers may run from 1 to the number of objects, so 7 is refused for six.
    QTest::newRow("number beyond n") << QByteArray("6\r\n 1 1 2 2 2 7\r\n") << "Error in input file!";
    QTest::newRow("unreadable") << QByteArray("6\r\n 1 1 2 two 2 2\r\n") << "Error in input file!";
  }
  void polygonOverlayRefusals() {
    QFETCH(QByteArray, partition);
    QFETCH(QString, message);
    write(QStringLiteral("bad.par"), partition);
    polygons(QStringLiteral("bad.par"), message);
    QVERIFY(!chart().isVisible());
  }

  void seventeenClustersEndInRandomReds() {
    QByteArray objects = "Seventeen\r\n 17 2\r\n";
    QByteArray numbers = "17\r\n";
    for (int i = 1; i <= 17; ++i) {
      objects += QByteArray::number(i) + " " + QByteArray::number(i % 4) + "\r\n";
      numbers += QByteArray::number(i) + " ";
    }
    // polygons() asks for six.ord by name, so the file from init() is replaced by seventeen
    // objects, each a cluster of its own.
    write(QStringLiteral("six.ord"), objects);
    write(QStringLiteral("all.par"), numbers);
    polygons(QStringLiteral("all.par"));
    // Index 14 is the fifteenth cluster, the last with a fixed colour here; the sixteenth and
    // seventeenth both get the red fixed in init().
    QCOMPARE(points(1).points[14].colour, QColor(0, 255, 255));  // aqua
    QCOMPARE(points(1).points[15].colour, QColor(77, 0, 0));
    QCOMPARE(points(1).points[16].colour, QColor(77, 0, 0));
  }

  void canonicalVariatesCircles() {
    write(QStringLiteral("groups.ord"), kTwoGroups);
    dialogs_->expectOpenFile(QStringLiteral("File for BISTELO object scores"), path(QStringLiteral("groups.ord")));
    dialogs_->expectOpenFile(QStringLiteral("Label file for objects"), QString());
    trigger("SpeedButton3");
    QVERIFY(chart().isVisible());
    QVERIFY(state().plot.canonicalVariates && state().plot.objectPlot);
    QVERIFY(chartItem("Circle")->isEnabled());
    QVERIFY(chartItem("IsoConf")->isEnabled());
    QCOMPARE(points(1).points[0].colour, QColor(Qt::red));
    QCOMPARE(points(1).points[3].colour, QColor(Qt::blue));
    // A reference to the chart's own list, so circleAt sees the circles of the second plot as
    // well.
    const auto& groups = chart().groupCircles();
    QCOMPARE(groups.size(), std::size_t{2});
    // The centres are group means: for group 1, x is (-10 - 8 - 9) / 3 = -9 and y is (-6 - 6 + 6)
    // / 3 = -2.
    QCOMPARE(groups[0].centreX, -9.0);
    QCOMPARE(groups[0].centreY, -2.0);
    QCOMPARE(groups[1].centreX, 9.0);
    QCOMPARE(groups[1].centreY, 2.0);

    // The circle of group 1 (radius 1) passes through its centre +- 1 on both axes.
    const ChartMapping map = chart().chart().mapping();
    // Groups count from 1 here. The offset is in axis units and is turned into pixels with the
    // mapping taken once above, which serves all later images because the scores and so the axes
    // stay the same.
    const auto circleAt = [&](const QImage& image, int group, double dx, double dy) {
      const auto& g = groups[static_cast<std::size_t>(group - 1)];
      return near(image, map.xPos(g.centreX + dx), map.yPos(g.centreY + dy), g.colour);
    };
    QImage image = drawn();
    QVERIFY(circleAt(image, 1, 1, 0));
    QVERIFY(circleAt(image, 1, -1, 0));
    QVERIFY(circleAt(image, 1, 0, 1));
    QVERIFY(circleAt(image, 1, 0, -1));
    QVERIFY(circleAt(image, 2, 0, 0.5));
    // The centre of group 2 is (9, 2). The point 2.45 above it must be blank now, so that finding
    // it after the click proves a change of circle.
    QVERIFY(!circleAt(image, 2, 0, 2.45));

    chart().IsoConfClick();
    // The item names the kind a click would switch to. The circles now shown have radius 2.45 for
    // both groups, whatever radii the file gives.
    QCOMPARE(chartItem("IsoConf")->text(), QStringLiteral("Show confidence circles"));
    image = drawn();
    QVERIFY(circleAt(image, 2, 0, 2.45));
    QVERIFY(circleAt(image, 1, 0, -2.45));
    // The circles replace each other: the radius of 0.5 from the file is no longer drawn.
    QVERIFY(!circleAt(image, 2, 0, 0.5));

    chart().CircleClick();
    QCOMPARE(chartItem("Circle")->text(), QStringLiteral("Add circles"));
    image = drawn();
    QVERIFY(!circleAt(image, 2, 0, 2.45));

    // A new plot starts with circles shown and confidence radii.
    write(QStringLiteral("groups.ord"), kTwoGroups);
    dialogs_->expectOpenFile(QStringLiteral("File for BISTELO object scores"), path(QStringLiteral("groups.ord")));
    dialogs_->expectOpenFile(QStringLiteral("Label file for objects"), QString());
    trigger("DrawBISTELO1");
    QCOMPARE(chartItem("Circle")->text(), QStringLiteral("Remove circles"));
    QCOMPARE(chartItem("IsoConf")->text(), QStringLiteral("Show isodensity circles"));
    QVERIFY(state().circlesShown && state().confidenceCircles);
    QVERIFY(circleAt(drawn(), 2, 0, 0.5));
  }

  void spanningTreeOverlay() {
    // Five links join the six objects, and each becomes one arrow in series 2. The tree file is
    // asked for before the scores and labels.
    write(QStringLiteral("six.mst"), "Tree\r\n 6\r\n 1 2\r\n 2 3\r\n 3 4\r\n 3 5\r\n 5 6\r\n");
    dialogs_->expectOpenFile(QStringLiteral("File for minimum spanning tree"), path(QStringLiteral("six.mst")));
    scoreStep(QStringLiteral("six.ord"));
    trigger("MintreeSup");
    QVERIFY(state().plot.treeOverlay && state().plot.objectPlot);
    QCOMPARE(arrows().arrows.size(), std::size_t{5});
    QCOMPARE(dialogs_->lastFilter(),
             std::string("KAL-VOR label files (*.lab)|*.LAB|Text file (*.txt)|*.TXT|Any file (*.*)|*.*"));
  }
};

// Supplies main() with the application object. The class with Q_OBJECT is defined in this source
// file, so its generated moc code has to be included after it or the program will not link.
QTEST_MAIN(VelkuPlotsTest)
#include "velku_plots_qtest.moc"

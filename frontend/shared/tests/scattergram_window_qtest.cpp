// The scattergram chart window on the offscreen platform: series from the plot model, marks by
// labelling mode, two sets, arrows, axis titles, tree overlay, zoom, proportional axes, captions,
// printing to PDF and saving as BMP, WMF and EMF.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QApplication>
#include <QTimer>
#include <QTemporaryDir>
#include <QScrollArea>
#include <QtTest>
#include <memory>

#include "front_end_window.h"
#include "general_options_dialog.h"
#include "kv_chart.h"
#include "metafile_records.h"
#include "new_axes_dialog.h"
#include "plot_front_end.h"
#include "plot_canvas.h"
#include "print_job.h"
#include "printed_pdf.h"
#include "qt_dialogs.h"
#include "recording_runner.h"
#include "scattergram_window.h"
#include "scripted_dialogs.h"

using namespace kv::frontend;

namespace {

// Ten variables on two axes, the first four of the left set.
const char* const kTenVariables =
    "Two sets\r\n 10 2 4 6\r\n"
    " 1 1\r\n 2 1\r\n 3 1\r\n 4 1\r\n 1 2\r\n 2 2\r\n 3 2\r\n 4 2\r\n 5 3\r\n 6 4\r\n";

// The first line is a title, the second gives the number of rows and of axes, and one row of
// coordinates follows for each item. These three objects therefore lie at (1, 0.25), (-0.5, -1)
// and (0, 0), and the tests below compare against those numbers.
const char* const kObjects = "Sites\r\n 3 2\r\n 1 0.25\r\n -0.5 -1\r\n 0 0\r\n";
// Factor 0.5 against kObjects (see the plot model tests).
const char* const kVariables = "Species\r\n 4 2 1 3\r\n -2 0\r\n 1 -0.5\r\n 0.5 2\r\n 0 1\r\n";

// The cast is unchecked, so the caller must pass a series that holds points. Series 2 holds arrows
// and must not be given here.
QStringList marks(const Series* s) {
  QStringList out;
  for (const ChartPoint& p : static_cast<const PointSeries*>(s)->points) out << p.mark;
  return out;
}

// The index is the window's own series number. Index 2 is the arrow series, read through arrows()
// instead, because static_cast would accept the wrong type without complaint.
const PointSeries& points(const ScattergramWindow& w, int k) { return *static_cast<const PointSeries*>(w.series(k)); }
const ArrowSeries& arrows(const ScattergramWindow& w) { return *static_cast<const ArrowSeries*>(w.series(2)); }

}  // namespace

class ScattergramWindowTest : public QObject {
  Q_OBJECT

 private:
  // The later members are built from the earlier ones: the front end takes the folder path, the
  // dialogs and the runner, the canvas takes the front end's state, and the window takes both.
  // Declaration order matters because members are destroyed in reverse.
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<ScriptedDialogs> dialogs_;
  std::unique_ptr<RecordingRunner> runner_;
  std::unique_ptr<PlotFrontEnd> main_;
  std::unique_ptr<PlotCanvas> canvas_;
  std::unique_ptr<ScattergramWindow> window_;

  // This is the one state object that the canvas was also built on, so a field set here after
  // init() is seen by the next Show call.
  MainFormState& state() { return main_->state(); }
  QString path(const QString& name) const { return dir_->filePath(name); }
  // Opened without the Text flag, so the line ends in the data reach the disk unchanged, and an
  // existing file of that name is replaced. A failed QVERIFY marks the test as failed but returns
  // from this helper alone.
  void write(const QString& name, const QByteArray& text) {
    QFile f(path(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  // Returns null when the window has no action of that name, and callers dereference the result
  // directly, so a renamed action stops the tests that use it.
  QAction* item(const char* name) const { return window_->findChild<QAction*>(QString::fromLatin1(name)); }

  // A plot of one score file, displayed.
  bool showFile(const QByteArray& text, bool variables) {
    // The state receives the bare file name, not a full path. It is resolved against the temporary
    // folder that the front end was given in init().
    write(QStringLiteral("scores.ord"), text);
    state().plot.objectPlot = !variables;
    state().plot.variablePlot = variables;
    state().plot.plottedScoreFile = "scores.ord";
    // No label file of this name is written, so text labelling has no labels to show in plots made
    // through this helper.
    state().plot.plottedLabelFile = "nothing";
    canvas_->ShowScattergram();
    // The model must be built before the window can display it. If the file gave no valid model,
    // the && stops here and the display is not attempted.
    return canvas_->model().valid && window_->AdisplayClick();
  }
  // Objects and variables come from two separate files here, and the canvas is asked for a biplot
  // instead of a scattergram. As in showFile(), the result is true when the model is valid and the
  // window displayed it.
  bool showBiplot() {
    write(QStringLiteral("objects.ord"), kObjects);
    write(QStringLiteral("variables.ord"), kVariables);
    state().plot.biplot = true;
    state().objectScoreFile = "objects.ord";
    state().variableScoreFile = "variables.ord";
    canvas_->ShowBiplot();
    return canvas_->model().valid && window_->AdisplayClick();
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    runner_ = std::make_unique<RecordingRunner>();
    main_ = std::make_unique<PlotFrontEnd>(dir_->path().toStdString(), *dialogs_, *runner_);
    // Colours are stored with red in the lowest byte: 0x0000FF for the arrows is expected later as
    // QColor(255, 0, 0), and 0xFF0000 for the variables as QColor(0, 0, 255). The panel grey
    // 0x808080 gives 128 in all three channels, which the print tests search for on the rendered
    // page.
    GraphicsSettings& g = state().graphics;
    g.colour(ColourRole::Background) = 0xFFFFFF;
    g.colour(ColourRole::Panel) = 0x808080;
    g.colour(ColourRole::Arrows) = 0x0000FF;
    // The first number is the symbol width and the second selects its shape. The three roles get
    // different values so that a series drawn with the wrong role shows up: variables appear as
    // triangles, right variables as diamonds of width 4.
    g.symbol(SymbolRole::Objects) = {3, 1, 0, 0x000000};
    g.symbol(SymbolRole::Variables) = {3, 2, 1, 0xFF0000};
    g.symbol(SymbolRole::RightVariables) = {4, 7, 0, 0x008000};
    canvas_ = std::make_unique<PlotCanvas>(state(), *dialogs_);
    window_ = std::make_unique<ScattergramWindow>(*main_, *canvas_, *dialogs_);
  }
  void cleanup() {
    // Runs after each test, so an expected dialog that was never asked for fails the test even
    // when its body does not look.
    QVERIFY2(dialogs_->finished(), qPrintable(dialogs_->report()));
    // Users go before what they use: the window refers to the canvas and the front end, and the
    // canvas works on the front end's state.
    window_.reset();
    canvas_.reset();
    main_.reset();
  }

  void menuItemsCarryTheirHandlersNames() {
    // Other tests find their commands by these object names, and the name doubles as the failure
    // message, so a missing action is named in the report.
    for (const char* name :
         {"Newaxes1", "Print1", "Printportrait1", "Savemeta", "Saveenhancedmetafile1", "Savebitmap1", "Copy1",
          "Resizetofit1", "Titlefont", "Objectlabelfont1", "Variablelabelfont1", "Axiscaptionfont1",
          "Backgroundcolor1", "Axiscolor1", "Arrowcolor1", "Symbolfont1", "Panelcolor1", "Printerscaling1", "Number1",
          "Textlabel1", "Symbolonly1", "Number2", "Textlabel2", "Symbolonly2", "Notproportional1", "Proportional1",
          "Zoom1", "Zoom2", "Circle", "IsoConf", "Close1"}) {
      QVERIFY2(item(name), name);
    }
    QCOMPARE(item("Titlefont")->text(), QStringLiteral("Ttitle font"));
    QCOMPARE(window_->objectName(), QStringLiteral("TAdisplayedchart"));
    QCOMPARE(window_->windowTitle(), QStringLiteral("Scattergram"));
  }

  // Symbol mode for variables gives every point a blank mark; the object series shows its marks
  // or not by the object mode.
  void variablePlotInSymbolModeHasBlankMarks_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("expected");
    // Mode 2 is symbols, 1 numbers and 0 text. A blank mark is a single space, not an empty
    // string, and text mode falls back to the same blank when there are no labels.
    QTest::newRow("symbol") << 2 << QStringList{" ", " ", " "};
    QTest::newRow("number") << 1 << QStringList{"1", "2", "3"};
    QTest::newRow("text without labels") << 0 << QStringList{" ", " ", " "};
  }
  void variablePlotInSymbolModeHasBlankMarks() {
    QFETCH(int, mode);
    QFETCH(QStringList, expected);
    state().variableLabelling = mode;
    state().objectLabelling = 2;  // left from an object plot: the variables' marks do not follow it
    QVERIFY(showFile(kObjects, true));
    // A plot of variables alone puts its points in series 1, the place that objects have in a
    // biplot. Series 3, where a biplot has its variables, stays empty.
    QCOMPARE(marks(window_->series(1)), expected);
    // Visibility follows the mode and not the text: in text mode without labels the marks count as
    // visible although each is only a space.
    QCOMPARE(points(*window_, 1).marksVisible, mode != 2);
    QCOMPARE(points(*window_, 1).style, PointerStyle::Triangle);  // the variable shape
    QCOMPARE(points(*window_, 1).points.front().colour, QColor(0, 0, 255));
    QVERIFY(window_->series(3)->isEmpty());
    // Only the labelling menu that suits the plotted kind can be used, so a plot of variables
    // disables the one for objects.
    QVERIFY(!item("Labelingobjects1")->isEnabled());
    QVERIFY(item("Labelingvariables1")->isEnabled());
  }

  void objectMarksFollowTheObjectMode() {
    // A label file starts with its count. The blanks around Hill are there on purpose, as the mark
    // is expected without them.
    write(QStringLiteral("sites.lab"), "3\r\n Hill \r\nSlope\r\nWet\r\n");
    state().objectLabelling = 0;
    // The steps of showFile() are written out here because that helper would set the label file to
    // "nothing".
    write(QStringLiteral("scores.ord"), kObjects);
    state().plot.objectPlot = true;
    state().plot.plottedScoreFile = "scores.ord";
    state().plot.plottedLabelFile = "sites.lab";
    canvas_->ShowScattergram();
    QVERIFY(window_->AdisplayClick());
    QCOMPARE(marks(window_->series(1)), (QStringList{"Hill", "Slope", "Wet"}));
    QVERIFY(points(*window_, 1).marksVisible);
    // The spy is attached after the display, so the count of 1 below belongs to the menu command
    // alone.
    QSignalSpy changed(window_.get(), &ScattergramWindow::labellingChanged);
    item("Symbolonly1")->trigger();
    QCOMPARE(state().objectLabelling, 2);
    QCOMPARE(changed.count(), 1);
    QVERIFY(item("Symbolonly1")->isChecked());
    // The command changes the chart that is already shown; no new display is asked for between the
    // trigger and this check.
    QVERIFY(!points(*window_, 1).marksVisible);
    // Going from symbols to numbers must replace the mark texts as well as show them, since the
    // series still came from a plot with labels.
    item("Number1")->trigger();
    QCOMPARE(marks(window_->series(1)), (QStringList{"1", "2", "3"}));
  }

  void twoSetVariablePlotPutsTheRightSetInSeries5() {
    // Both flags are set before the file is read. The header "10 2 4 6" then means ten variables
    // on two axes, four in the left set and six in the right.
    state().twoSets = true;
    state().plot.twoSetFile = true;
    QVERIFY(showFile(kTenVariables, true));
    // The test never sets leftCount; the value 4 comes out of the file's header.
    QCOMPARE(state().leftCount, 4);
    QCOMPARE(marks(window_->series(3)), (QStringList{"1", "2", "3", "4"}));
    // Numbering runs on across the two sets, so the right set starts at 5 and not again at 1.
    QCOMPARE(marks(window_->series(5)), (QStringList{"5", "6", "7", "8", "9", "10"}));
    QVERIFY(window_->series(1)->isEmpty());
    for (const ChartPoint& p : points(*window_, 5).points) QCOMPARE(p.colour, QColor(0, 128, 0));
    QCOMPARE(points(*window_, 5).style, PointerStyle::Diamond);
    QCOMPARE(points(*window_, 5).width, 4);
  }

  void biplotArrowsJointPlotAndTriplot_data() {
    QTest::addColumn<bool>("joint");
    QTest::addColumn<bool>("triplot");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("arrowCount");
    // The variable file's header splits its four variables into 1 and 3, but only the triplot flag
    // makes that split count. Without it all four go to series 3 and series 5 stays empty. A joint
    // plot draws no arrows.
    QTest::newRow("biplot") << false << false << 4 << 0 << 4;
    QTest::newRow("joint plot") << true << false << 4 << 0 << 0;
    QTest::newRow("triplot") << false << true << 1 << 3 << 3;
  }
  void biplotArrowsJointPlotAndTriplot() {
    QFETCH(bool, joint);
    QFETCH(bool, triplot);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, arrowCount);
    state().jointPlot = joint;
    state().triplot = triplot;
    QVERIFY(showBiplot());
    // A joint plot leaves the variables unscaled. Otherwise 0.5 applies: the largest object
    // coordinate is 1 in size and the largest variable coordinate is 2, so halving brings both to
    // the same range.
    const double s = joint ? 1.0 : 0.5;
    QCOMPARE(canvas_->model().scaleFactor, s);
    QCOMPARE(points(*window_, 1).points.size(), std::size_t{3});
    QCOMPARE(static_cast<int>(points(*window_, 3).points.size()), left);
    QCOMPARE(static_cast<int>(points(*window_, 5).points.size()), right);
    const ArrowSeries& a = arrows(*window_);
    QCOMPARE(static_cast<int>(a.arrows.size()), arrowCount);
    // Every arrow runs from the origin to a scaled variable of the right set (all of them
    // without the triplot flag).
    const PointSeries& ends = points(*window_, triplot ? 5 : 3);
    // Arrow k belongs to end point k, so both series must keep the file's order. In a joint plot
    // there are no arrows and the loop does not run.
    for (std::size_t k = 0; k < a.arrows.size(); ++k) {
      QCOMPARE(a.arrows[k].x0, 0.0);
      QCOMPARE(a.arrows[k].y0, 0.0);
      QCOMPARE(a.arrows[k].x1, ends.points[k].x);
      QCOMPARE(a.arrows[k].y1, ends.points[k].y);
      QCOMPARE(a.arrows[k].colour, QColor(255, 0, 0));
    }
    // The first variable, with x = -2 in the file, is the first point of series 3 in all three
    // cases, the triplot included, where it is the whole left set. It lands at -1 when scaled by
    // 0.5 and at -2 in the joint plot.
    QCOMPARE(points(*window_, 3).points.front().x, -2.0 * s);
    // The factor is printed with four decimals, padded with blanks to ten characters. A joint plot
    // has no factor, yet its caption keeps the dot and the blank after the name.
    QCOMPARE(window_->windowTitle(),
             joint ? QStringLiteral("Scattergram. ") : QStringLiteral("Scattergram.   Scale factor =     0.5000"));
  }

  void axisTitles_data() {
    QTest::addColumn<bool>("canonical");
    QTest::addColumn<QString>("bottom");
    QTest::addColumn<QString>("left");
    // Canonical correlation changes the bottom title alone; the left one reads "Axis 5" in both
    // rows.
    QTest::newRow("canonical correlation") << true << "L. CV 2" << "Axis 5";
    QTest::newRow("other plots") << false << "Axis 2" << "Axis 5";
  }
  void axisTitles() {
    QFETCH(bool, canonical);
    QFETCH(QString, bottom);
    QFETCH(QString, left);
    state().plot.canonicalCorrelation = canonical;
    state().plotAxisX = 2;
    state().plotAxisY = 5;
    // Axis numbers count from 1, so plotting axis 5 needs a file with at least five columns. This
    // text ends its lines with a bare line feed, unlike kObjects.
    QVERIFY(showFile("Five axes\n 3 5\n 1 2 3 4 5\n 5 4 3 2 1\n 0 1 0 1 0\n", false));
    QCOMPARE(window_->chart().model().bottomAxis.title.text, bottom);
    QCOMPARE(window_->chart().model().leftAxis.title.text, left);
  }

  // The margin points lie 5% beyond the extremes of everything drawn.
  void marginPointsAndTitle() {
    // The trailing blanks test that the chart's title is trimmed.
    state().title = "Meadow   ";
    state().dataFilePath = "meadow.dat";
    QVERIFY(showFile("t\n 3 2\n 0 0\n 10 20\n 5 5\n", false));
    const PointSeries& margin = points(*window_, 4);
    // Two points are enough to widen the axes: one below and left of everything, one above and
    // right. For x the range 0 to 10 gives a margin of 0.5, so -0.5 and 10.5; for y the range 0 to
    // 20 gives 1, so -1 and 21.
    QCOMPARE(margin.points.size(), std::size_t{2});
    QCOMPARE(margin.points[0].x, -0.5);
    QCOMPARE(margin.points[0].y, -1.0);
    QCOMPARE(margin.points[1].x, 10.5);
    QCOMPARE(margin.points[1].y, 21.0);
    // The margin points are drawn as the smallest symbol in the background colour so that they
    // shape the axes without looking like data.
    QCOMPARE(margin.style, PointerStyle::SmallDot);
    QCOMPARE(margin.points[0].colour, QColor(Qt::white));
    QCOMPARE(window_->chart().model().title.text, QStringLiteral("Meadow"));
    // Zooming into a part of the chart takes the title away, and undoing the zoom must bring back
    // the same text.
    window_->chart().zoomTo(QRectF(50, 50, 100, 100));
    QCOMPARE(window_->chart().model().title.text, QString());
    window_->chart().undoZoom();
    QCOMPARE(window_->chart().model().title.text, QStringLiteral("Meadow"));
  }

  void zoomInAndOut() {
    window_->chart().setChartSize({600, 400});
    item("Zoom1")->trigger();
    // One step is 15% of each side in whole pixels: 600 + 90 = 690 and 400 + 60 = 460.
    QCOMPARE(window_->chart().chartSize(), QSize(690, 460));
    item("Zoom2")->trigger();
    // The step out is taken from the enlarged size, so in and out do not cancel: 690 - 103 = 587,
    // with 103.5 cut to 103, and 460 - 69 = 391.
    QCOMPARE(window_->chart().chartSize(), QSize(587, 391));
    // The zoomed size is also stored in the plot model, where it must match the chart's.
    QCOMPARE(canvas_->model().rememberedWidth, 587);
    QCOMPARE(canvas_->model().rememberedHeight, 391);
    // For a side of 1 the step is cut to 0, so zooming out can never reach an empty chart.
    QCOMPARE(zoomedChartSize({1, 1}, false), QSize(1, 1));
    // The limit works on each side by itself: 8000 would grow to 9200 and is held at the maximum,
    // while 100 still grows to 115.
    QCOMPARE(zoomedChartSize({8000, 100}, true), QSize(kMaxChartSide, 115));
  }

  // The chart fills the window's client area; proportional axes make one unit as many pixels on
  // both axes and centre the plot area instead of shrinking the chart.
  void proportionalAxesShapeThePlotArea() {
    // Starts with free axes so that their plot area can serve as the reference for the
    // proportional one.
    state().axesNotProportional = true;
    QVERIFY(showFile(kObjects, false));
    window_->resize(700, 420);
    const QSize client = window_->findChild<QScrollArea*>(QStringLiteral("ChartArea"))->size();
    QCOMPARE(window_->chart().chartSize(), client);
    const ChartMapping free = window_->chart().mapping();
    item("Proportional1")->trigger();
    QVERIFY(!state().axesNotProportional);
    QCOMPARE(window_->chart().chartSize(), client);
    const ChartMapping square = window_->chart().mapping();
    // The length in pixels of one unit on each axis. Pixel rows grow downwards, so the y
    // difference is taken the other way round to come out positive.
    const double xUnit = square.xToPixel(1) - square.xToPixel(0);
    const double yUnit = square.yToPixel(0) - square.yToPixel(1);
    QVERIFY2(qAbs(xUnit - yUnit) < 1e-6 * xUnit, qPrintable(QStringLiteral("%1 %2").arg(xUnit).arg(yUnit)));
    // The plot area fills the free one in one direction and stands centred in the other.
    const QRectF a = free.plot(), b = square.plot();
    // The proportional area is shrunk by a millionth of a pixel on each side first, because it
    // touches the free area's edges and rounding could put it just outside.
    QVERIFY(a.contains(b.adjusted(1e-6, 1e-6, -1e-6, -1e-6)));
    QVERIFY(qAbs(a.width() - b.width()) < 1e-6 || qAbs(a.height() - b.height()) < 1e-6);
    QVERIFY(qAbs(a.center().x() - b.center().x()) < 1e-6 && qAbs(a.center().y() - b.center().y()) < 1e-6);
    item("Notproportional1")->trigger();
    // Switching back must give exactly the earlier plot area, which shows that the proportional
    // shape leaves nothing behind.
    QCOMPARE(window_->chart().mapping().plot(), a);
  }

  void resizeToFitOnATinyWindowKeepsAChart() {
    QVERIFY(showFile(kObjects, false));
    window_->resize(600, 400);
    item("Notproportional1")->trigger();
    QVERIFY(state().axesNotProportional);
    QCOMPARE(window_->chart().chartSize(), QSize(600, 400));
    // A window this small leaves hardly any room for a chart. The checks ask only for a size of at
    // least 1 by 1, not for a particular one.
    window_->resize(10, 10);
    item("Resizetofit1")->trigger();
    QVERIFY(window_->chart().chartSize().width() >= 1 && window_->chart().chartSize().height() >= 1);
    item("Proportional1")->trigger();
    QVERIFY(!state().axesNotProportional);
    QVERIFY(window_->chart().chartSize().width() >= 1 && window_->chart().chartSize().height() >= 1);
  }

  // A printer that cannot take the job says so; nothing is reported as printed.
  void printFailureIsShown() {
    QVERIFY(showFile(kObjects, false));
    // The answers are used in this order: the dialog accepts a file in a folder that does not
    // exist, then the message must appear.
    dialogs_->expectPrint(path(QStringLiteral("no-such-folder/chart.pdf")))
        .expectMessage(QStringLiteral("The chart could not be printed."));
    item("Printportrait1")->trigger();
    QVERIFY2(dialogs_->finished(), qPrintable(dialogs_->report()));
  }

  void printRectangle() {
    // At 50% the offsets 100 and 80 become 50 and 40. The width is 95% of 4000 less the offset,
    // 3800 - 100 = 3700, halved to 1850, and the height follows the chart's shape: 1850 * 400 /
    // 600 = 1233.
    QCOMPARE(chartPrintRect(50, {100, 80}, {4000, 3000}, {600, 400}), QRect(50, 40, 1850, 1233));
    QCOMPARE(chartPrintRect(100, {0, 0}, {1000, 700}, {500, 250}), QRect(0, 0, 950, 475));
  }

  // A chart taller than the page's shape: the width rule would reach below the page, so the
  // height sets the size (95% of the printable height, as 95% of the width beside) and the shape
  // is kept. Where the width rule fits it stands, to the pixel.
  void printRectangleFitsTallCharts_data() {
    QTest::addColumn<int>("percent");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QSize>("printable");
    QTest::addColumn<QSize>("chart");
    QTest::addColumn<QRect>("expected");
    // 500x800 on a landscape page 1000x700: width 950 would give 1520 high; 665 high gives 415 wide.
    QTest::newRow("tall chart, landscape") << 100 << QPoint(0, 0) << QSize(1000, 700) << QSize(500, 800)
                                           << QRect(0, 0, 415, 665);
    // With offsets 20, 30 and 50%: height (665 - 30) = 635, width 500 * 635 / 800 = 396 (+20).
    QTest::newRow("tall chart, offsets, half") << 50 << QPoint(20, 30) << QSize(1000, 700) << QSize(500, 800)
                                               << QRect(10, 15, 198, 317);
    // 680x540 landscape: 950 wide would need 754 of 665 rows; 665 high gives 837 wide.
    QTest::newRow("default chart, landscape") << 100 << QPoint(0, 0) << QSize(1000, 700) << QSize(680, 540)
                                              << QRect(0, 0, 837, 665);
    // The same chart in portrait fits by width.
    QTest::newRow("default chart, portrait") << 100 << QPoint(0, 0) << QSize(700, 1000) << QSize(680, 540)
                                             << QRect(0, 0, 665, 528);
  }
  void printRectangleFitsTallCharts() {
    QFETCH(int, percent);
    QFETCH(QPoint, offset);
    QFETCH(QSize, printable);
    QFETCH(QSize, chart);
    QFETCH(QRect, expected);
    const QRect area = chartPrintRect(percent, offset, printable, chart);
    QCOMPARE(area, expected);
    // QRect's right and bottom are the last pixel inside the rectangle, so they must be strictly
    // less than the page's size.
    QVERIFY(area.bottom() < printable.height() && area.right() < printable.width());
  }

  // At 50% the chart takes the upper left part of the page that the rectangle gives, and nothing
  // is drawn elsewhere.
  void printsToPdfAtHalfScale() {
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty()) QSKIP("pdftoppm (Debian package poppler-utils) is missing");
    state().graphics.printerPercent = 50;
    QVERIFY(showFile(kObjects, false));
    QPrinter& printer = main_->printer();
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The print dialog comes first: cancelled, nothing is printed; accepted with a PDF file (what
    // a machine without a printer offers), the chart is printed there.
    dialogs_->expectPrint(QString());
    item("Print1")->trigger();
    QVERIFY(!QFile::exists(path(QStringLiteral("chart.pdf"))));
    dialogs_->expectPrint(path(QStringLiteral("chart.pdf")));
    item("Print1")->trigger();
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
    // Read after printing, because the command turns the page to landscape and the printable
    // rectangle changes with it.
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    const QRect area = chartPrintRect(50, page.topLeft(), page.size(), window_->chart().chartSize());
    QProcess p;
    const int dpi = 50;
    // With -singlefile the tool writes page.png without a page number in the name, which is the
    // file loaded below.
    p.start(pdftoppm, {"-r", QString::number(dpi), "-png", "-singlefile", path("chart.pdf"), path("page")});
    QVERIFY(p.waitForFinished(60000) && p.exitCode() == 0);
    const QImage image(path("page.png"));
    QVERIFY(!image.isNull());
    const double scale = double(dpi) / printer.resolution();
    // The chart rectangle is measured from the corner of the printable area, while the rendered
    // image shows the whole sheet, so the margin is added before scaling to the image's
    // resolution.
    const QRect onPaper = area.translated(page.topLeft());
    const QRect expected(qRound(onPaper.left() * scale), qRound(onPaper.top() * scale), qRound(onPaper.width() * scale),
                         qRound(onPaper.height() * scale));
    // Checks the expectation itself: at half scale the chart must end in the left half of the
    // sheet, or the search for stray ink would prove little.
    QVERIFY(expected.right() < image.width() / 2 + 2);
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        // White paper is 255 and the panel 128, so a limit of 240 counts anything visibly darker
        // than paper as ink.
        const bool ink = qGray(image.pixel(x, y)) < 240;
        // Two pixels of tolerance on each side give rounded and smoothed edges to the chart and
        // not to the empty part of the page.
        if (expected.adjusted(-2, -2, 2, 2).contains(x, y)) {
          inside += ink;
        } else {
          outside += ink;
        }
      }
    }
    QCOMPARE(outside, 0);
    QVERIFY(inside > 0);
    // The grey panel reaches the rectangle's four corners.
    for (const QPoint corner : {expected.topLeft() + QPoint(2, 2), expected.topRight() + QPoint(-2, 2),
                                expected.bottomLeft() + QPoint(2, -2), expected.bottomRight() + QPoint(-2, -2)}) {
      QVERIFY2(qAbs(qGray(image.pixel(corner)) - 128) < 24, qPrintable(QColor(image.pixel(corner)).name()));
    }
  }

  // A chart window taller than the page's shape prints whole: on the rendered page the grey panel
  // (the whole chart) ends above the paper's edge and keeps the chart's shape. The width rule
  // alone ran it off the bottom of a landscape page.
  void tallChartPrintsWhole_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<bool>("landscape");
    QTest::newRow("500x800, landscape") << QSize(500, 800) << true;
    QTest::newRow("680x540, landscape") << QSize(680, 540) << true;
    QTest::newRow("500x800, portrait") << QSize(500, 800) << false;
  }
  void tallChartPrintsWhole() {
    QFETCH(QSize, window);
    QFETCH(bool, landscape);
    QVERIFY(showFile(kObjects, false));
    // The window gets the wanted shape first, then the chart is fitted to it, since the printed
    // shape comes from the chart's size.
    window_->resize(window);
    item("Resizetofit1")->trigger();
    main_->printer().setPageSize(QPageSize(QPageSize::A4));
    dialogs_->expectPrint(path(QStringLiteral("tall.pdf")));
    item(landscape ? "Print1" : "Printportrait1")->trigger();
    const QImage page = testing::printedImage(path(QStringLiteral("tall.pdf")), 50);
    if (page.isNull()) return;  // skipped without pdftoppm; failed when no readable PDF was printed
    QCOMPARE(page.width() > page.height(), landscape);
    QRect panel;
    for (int y = 0; y < page.height(); ++y) {
      for (int x = 0; x < page.width(); ++x) {
        const QColor c(page.pixel(x, y));
        // All three channels must be near 128, so coloured symbols and black text are passed over.
        // Uniting one-pixel rectangles gives the bounding box of the grey, and it stays empty when
        // no grey is found.
        if (qAbs(c.red() - 128) < 20 && qAbs(c.green() - 128) < 20 && qAbs(c.blue() - 128) < 20) panel |= QRect(x, y, 1, 1);
      }
    }
    QVERIFY(!panel.isEmpty());
    const auto where = [&]() {
      return QStringLiteral("panel %1,%2 %3x%4 on a page %5x%6")
          .arg(panel.x()).arg(panel.y()).arg(panel.width()).arg(panel.height()).arg(page.width()).arg(page.height());
    };
    QVERIFY2(panel.bottom() < page.height() - 4 && panel.right() < page.width() - 4, qPrintable(where()));
    const QSize chart = window_->chart().chartSize();
    const double shape = double(panel.height()) / panel.width(), expected = double(chart.height()) / chart.width();
    // At 50 dots per inch an A4 page is only about 413 by 585 pixels, so whole-pixel edges shift
    // the measured ratio a little; 4% allows for that.
    QVERIFY2(qAbs(shape - expected) < 0.04 * expected, qPrintable(where()));
  }

  void savesBitmapAndMetafiles() {
    QVERIFY(showBiplot());
    // The four answers are used up in the order of the triggers below. Two names lack an extension
    // to show that the command adds it, and the empty one stands for a cancelled dialog.
    dialogs_->expectSaveFile(QStringLiteral("Save bitmap"), path(QStringLiteral("plot")))
        .expectSaveFile(QStringLiteral("Save metafile"), path(QStringLiteral("plot.wmf")))
        .expectSaveFile(QStringLiteral("Save enhanced metafile"), path(QStringLiteral("plot")))
        .expectSaveFile(QStringLiteral("Save metafile"), QString());
    item("Savebitmap1")->trigger();
    // Looked at before the next command, because each save dialog brings its own filter.
    QCOMPARE(dialogs_->lastFilter(), std::string("Bitmaps (*.BMP)|*.BMP"));
    item("Savemeta")->trigger();
    item("Saveenhancedmetafile1")->trigger();
    item("Savemeta")->trigger();  // cancelled
    // The added extension is in capitals, which matters on a file system that tells plot.BMP from
    // plot.bmp.
    const QImage bitmap(path(QStringLiteral("plot.BMP")), "BMP");
    QCOMPARE(bitmap.size(), window_->chart().chartSize());
    for (const auto& [name, emf] : {std::pair{QStringLiteral("plot.wmf"), false}, std::pair{QStringLiteral("plot.emf"), true}}) {
      QFile f(path(name));
      QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(name));
      const QByteArray bytes = f.readAll();
      const testing::Metafile m = emf ? testing::parseEmf(bytes) : testing::parseWmf(bytes);
      QVERIFY2(m.faults.isEmpty(), qPrintable(m.faults.join("; ")));
      QCOMPARE(m.width, window_->chart().chartSize().width());
      // The same lines are recorded differently in the two formats: the enhanced file uses the
      // polyline record with 16-bit points.
      QVERIFY(m.names().contains(emf ? "POLYLINE16" : "POLYLINE"));
    }
    // A hidden chart saves nothing and asks nothing.
    item("Close1")->trigger();
    QVERIFY(!window_->isVisible());
    // No answer is queued for this command, so it must return without opening a dialog.
    item("Savebitmap1")->trigger();
  }

  // The print and save dialogs of a chart window belong to it, so that it, not the main window,
  // is in front when they close; the main window has its dialogs back afterwards.
  void dialogsBelongToTheChartWindow_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("print");
    QTest::addColumn<QString>("title");
    QTest::newRow("print landscape") << "Print1" << true << QString();
    QTest::newRow("print portrait") << "Printportrait1" << true << QString();
    QTest::newRow("save metafile") << "Savemeta" << false << "Save metafile";
    QTest::newRow("save enhanced metafile") << "Saveenhancedmetafile1" << false << "Save enhanced metafile";
    QTest::newRow("save bitmap") << "Savebitmap1" << false << "Save bitmap";
  }
  void dialogsBelongToTheChartWindow() {
    QFETCH(QString, command);
    QFETCH(bool, print);
    QFETCH(QString, title);
    QVERIFY(showFile(kObjects, false));
    if (print) {
      // An empty answer cancels the dialog. It is enough here, as the test is about who asked and
      // not about what was written.
      dialogs_->expectPrint(QString());
    } else {
      dialogs_->expectSaveFile(title, QString());
    }
    item(qPrintable(command))->trigger();
    // The list holds one entry for each question, so this also shows that the command asked
    // exactly once. Afterwards no asking window may remain set.
    QCOMPARE(dialogs_->askedFrom(), QList<const QWidget*>({window_.get()}));
    QCOMPARE(dialogs_->askingWindow(), nullptr);
  }

  // After the editor was printed to editor.pdf, the chart's print dialog proposes a file named
  // after the chart window, in the same folder, not the editor's file.
  void printProposesANameAfterTheWindow() {
    QVERIFY(showFile(kObjects, false));
    main_->printer().setOutputFileName(path(QStringLiteral("editor.pdf")));
    dialogs_->expectPrint(QString());
    item("Print1")->trigger();
    QCOMPARE(window_->windowTitle(), QStringLiteral("Scattergram. "));
    // The window title ends in a dot and a blank. Both are dropped before the extension is added,
    // or the name would have two dots.
    QCOMPARE(dialogs_->printProposals(), QStringList{path(QStringLiteral("Scattergram.pdf"))});
  }

  void proposedPrintFiles_data() {
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("dataFolder");
    QTest::addColumn<QString>("proposed");
    // The folder comes from the earlier print file if there is one, otherwise from the data
    // folder; with neither, nothing is proposed. Only the folder of the earlier file is used,
    // never its name.
    QTest::newRow("chart after editor") << "/data/editor.pdf" << "Tree diagram" << "" << "/data/Tree diagram.pdf";
    QTest::newRow("no earlier file, no data") << "" << "Scattergram" << "" << "";
    QTest::newRow("first print, beside the data") << "" << "Scattergram" << "/data" << "/data/Scattergram.pdf";
    QTest::newRow("earlier file before the data") << "/out/a.pdf" << "Scattergram" << "/data" << "/out/Scattergram.pdf";
    QTest::newRow("title ending in a dot") << "/data/a.pdf" << "Scattergram. " << "" << "/data/Scattergram.pdf";
    QTest::newRow("name with a slash") << "/data/a.pdf" << "1/2 plots" << "" << "/data/1_2 plots.pdf";
    // Each character that cannot stand in a file name becomes an underscore, and .pdf is added
    // after whatever extension the name already has.
    QTest::newRow("name with wildcards") << "/data/a.pdf" << "*.wmf?" << "" << "/data/_.wmf_.pdf";
    // A name that is blank after trimming falls back to "print", so the proposal is never a bare
    // extension.
    QTest::newRow("empty name") << "/data/a.pdf" << " " << "" << "/data/print.pdf";
  }
  void proposedPrintFiles() {
    QFETCH(QString, previous);
    QFETCH(QString, name);
    QFETCH(QString, dataFolder);
    QFETCH(QString, proposed);
    QCOMPARE(proposedPrintFile(previous, name, dataFolder), proposed);
  }

  // The first print of a session on a printer that writes a PDF file proposes the file beside the
  // data, where Save As starts, named after the window; one that prints on paper keeps it.
  void firstPrintProposesTheDataFolder_data() {
    QTest::addColumn<bool>("toFile");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("PDF file") << true << "data/Scattergram.pdf";
    QTest::newRow("printer") << false << "";
  }
  void firstPrintProposesTheDataFolder() {
    QFETCH(bool, toFile);
    QFETCH(QString, proposed);
    QVERIFY(showFile(kObjects, false));
    dialogs_->setSaveFolder(path(QStringLiteral("data")).toStdString());
    QPrinter& printer = main_->printer();
    // Clears the output file so that no earlier print can supply the folder and the data folder
    // has to decide.
    printer.setOutputFileName(QString());
    if (!toFile) {
      // The paper case needs an installed printer for the native format, so it is skipped on a
      // machine without one.
      if (QPrinterInfo::availablePrinterNames().isEmpty()) QSKIP("no printer is installed here");
      printer.setOutputFormat(QPrinter::NativeFormat);
    }
    dialogs_->expectPrint(QString());
    item("Print1")->trigger();
    // A list with one empty string means the dialog came up without a proposal; an empty list
    // would mean that it was not shown at all.
    QCOMPARE(dialogs_->printProposals(), QStringList{proposed.isEmpty() ? QString() : path(proposed)});
  }

  // Save metafile, Save enhanced metafile and Save bitmap propose the window's name with their
  // extension, in the data's folder; a name holding a wildcard (the pattern pressed through) is
  // refused and asked again, and nothing is written under it.
  void saveDialogsProposeTheWindowsName_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("wildcard");
    QTest::addColumn<QString>("written");
    QTest::newRow("metafile") << "Savemeta" << "Save metafile" << "Scattergram.wmf" << "*.wmf" << "plot.wmf";
    QTest::newRow("enhanced metafile") << "Saveenhancedmetafile1" << "Save enhanced metafile" << "Scattergram.emf"
                                       << "*.emf" << "plot.emf";
    QTest::newRow("bitmap") << "Savebitmap1" << "Save bitmap" << "Scattergram.BMP" << "*.BMP" << "plot.BMP";
    QTest::newRow("question mark") << "Savemeta" << "Save metafile" << "Scattergram.wmf" << "plot?" << "plot.wmf";
  }
  void saveDialogsProposeTheWindowsName() {
    QFETCH(QString, command);
    QFETCH(QString, title);
    QFETCH(QString, proposed);
    QFETCH(QString, wildcard);
    QFETCH(QString, written);
    QVERIFY(showFile(kObjects, false));
    const std::string folder = path(QStringLiteral("data")).toStdString();
    dialogs_->setSaveFolder(folder);
    // The first answer holds a wildcard and must bring the message and then a second question with
    // the same title. The second answer, "plot", has no extension, so the file written shows which
    // one the command added.
    dialogs_->expectSaveFile(title, path(wildcard))
        .expectMessage(QStringLiteral("\"%1\" is not a file name: a name cannot hold * or ?.").arg(wildcard))
        .expectSaveFile(title, path(QStringLiteral("plot")));
    item(qPrintable(command))->trigger();
    QVERIFY2(dialogs_->finished(), qPrintable(dialogs_->report()));
    QCOMPARE(dialogs_->saveQuestions().size(), std::size_t{2});
    // The proposal is read from the first question, before the refused name could have any effect
    // on it.
    QCOMPARE(QString::fromStdString(dialogs_->saveQuestions().front().defaultName), proposed);
    QCOMPARE(dialogs_->saveFolders(), QStringList({QString::fromStdString(folder), QString::fromStdString(folder)}));
    // Exactly one file with "plot" in its name may exist, which also catches a file written as
    // "plot?".
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files).filter(QStringLiteral("plot")), QStringList{written});
    // Checked separately because a name such as "*.wmf" does not contain "plot" and would slip
    // through the filter above.
    QVERIFY(!QFile::exists(path(wildcard)));
  }

  // Qt's own dialogs take the asking window as their parent while a command runs, the main
  // window otherwise.
  void qtDialogsTakeTheAskingWindowAsParent() {
    QtDialogs dialogs;
    dialogs.setParent(main_.get());
    // Shows a message and returns the parent its box had. showMessage() blocks until the box is
    // closed, so a timer running inside the box's own event loop has to find and close it.
    const auto parentOfMessage = [&dialogs]() {
      const QWidget* parent = nullptr;
      QTimer poll;
      QObject::connect(&poll, &QTimer::timeout, [&parent, &poll]() {
        // There is no modal widget until the box is up, so the timer keeps asking every 10
        // milliseconds and stops at the first one it finds.
        if (QWidget* box = QApplication::activeModalWidget()) {
          parent = box->parentWidget();
          poll.stop();
          box->close();
        }
      });
      poll.start(10);
      dialogs.showMessage("Shown");
      return parent;
    };
    {
      // The guard names the chart window as the asker for this block only. Leaving the block ends
      // that, and the next message must have the main window as parent again.
      const WidgetDialogs::AskedFrom askedFrom(dialogs, window_.get());
      QCOMPARE(parentOfMessage(), window_.get());
    }
    QCOMPARE(parentOfMessage(), main_.get());
  }

  void treeOverlay_data() {
    QTest::addColumn<QByteArray>("tree");
    QTest::addColumn<QString>("message");
    // A tree file has a title line, the number of objects and then one pair of object numbers for
    // each edge. The second row fails because it claims 4 objects against the 3 plotted, the third
    // because an edge names object 4 of 3.
    QTest::newRow("edges") << QByteArray(" Tree from sites\r\n     3\r\n      1      3\r\n      3      2\r\n") << QString();
    QTest::newRow("other count") << QByteArray(" Tree\r\n 4\r\n 1 2\r\n 2 3\r\n 3 4\r\n")
                                 << QStringLiteral("Ordination and MinTree have diff. no. of objects");
    QTest::newRow("object outside") << QByteArray(" Tree\r\n 3\r\n 1 2\r\n 2 4\r\n") << QStringLiteral("Error in input file!");
  }
  void treeOverlay() {
    QFETCH(QByteArray, tree);
    QFETCH(QString, message);
    write(QStringLiteral("sites.mst"), tree);
    state().plot.treeOverlay = true;
    state().plot.treeOverlayFile = "sites.mst";
    state().graphics.lineWidth = 2;
    if (!message.isEmpty()) dialogs_->expectMessage(message);
    write(QStringLiteral("scores.ord"), kObjects);
    state().plot.objectPlot = true;
    state().plot.plottedScoreFile = "scores.ord";
    canvas_->ShowScattergram();
    // A bad tree stops the whole display: the call returns false and the window stays hidden,
    // instead of showing the points without the tree.
    QCOMPARE(window_->AdisplayClick(), message.isEmpty());
    QCOMPARE(window_->isVisible(), message.isEmpty());
    if (!message.isEmpty()) return;
    const ArrowSeries& a = arrows(*window_);
    // Tree edges use the series that holds the arrows in a biplot. Three objects joined by a tree
    // need two edges.
    QCOMPARE(a.arrows.size(), std::size_t{2});
    QCOMPARE(a.penWidth, 2);
    QCOMPARE(a.headWidth, 1);
    // The edge 1 to 3 runs from (1, 0.25) to (0, 0), and the edge 3 to 2 ends at x = -0.5. Edges
    // are black, not in the red set for arrows in init().
    QCOMPARE(a.arrows[0].x0, 1.0);   // object 1
    QCOMPARE(a.arrows[0].y1, 0.0);   // object 3
    QCOMPARE(a.arrows[1].x1, -0.5);  // object 2
    QCOMPARE(a.arrows[1].colour, QColor(Qt::black));
  }

  void newAxesRedisplays() {
    QVERIFY(showFile("Three axes\n 3 3\n 1 2 3\n 4 5 6\n 7 8 9\n", false));
    // The function plays the user in the open dialog: it enters axis 3 for the horizontal and axis
    // 1 for the vertical direction, then accepts.
    dialogs_->expectModal(QStringLiteral("TNewaxes"), [](QDialog& d) {
      d.findChild<QLineEdit*>(QStringLiteral("MaskEdit1"))->setText(QStringLiteral("3"));
      d.findChild<QLineEdit*>(QStringLiteral("MaskEdit2"))->setText(QStringLiteral("1"));
      return int(QDialog::Accepted);
    });
    item("Newaxes1")->trigger();
    QCOMPARE(window_->newAxesDialog().windowTitle(), QStringLiteral("New axes (1 to 3)"));
    QCOMPARE(window_->chart().model().bottomAxis.title.text, QStringLiteral("Axis 3"));
    // The second row is 4 5 6, so with axis 3 across and axis 1 up its point moves to (6, 4).
    QCOMPARE(points(*window_, 1).points[1].x, 6.0);
    QCOMPARE(points(*window_, 1).points[1].y, 4.0);
  }

  // A rendering checks the modes in the chart's menu; every resize renders the chart again at
  // the window's size, a zoomed chart included.
  void renderingChecksAndEveryResizeFits() {
    state().objectLabelling = 2;
    state().axesNotProportional = true;
    QVERIFY(showFile(kObjects, false));
    QVERIFY(item("Symbolonly1")->isChecked());
    QVERIFY(item("Notproportional1")->isChecked());
    const auto* client = window_->findChild<QScrollArea*>(QStringLiteral("ChartArea"));
    QCOMPARE(window_->chart().chartSize(), client->size());
    // Grows and shrinks in turn, so a chart that follows the window in one direction only is
    // caught. The last size, 520 by 330, is the start for the zoom below.
    for (const QSize size : {QSize(500, 300), QSize(900, 700), QSize(520, 330)}) {
      window_->resize(size);
      QCOMPARE(window_->chart().chartSize(), size);
      QCOMPARE(client->size(), size);
    }
    item("Zoom1")->trigger();
    // Whole-number steps again: 520 + 78 = 598 and 330 + 49 = 379.
    QCOMPARE(window_->chart().chartSize(), QSize(520 + 520 * 15 / 100, 330 + 330 * 15 / 100));
    window_->resize(640, 480);
    QCOMPARE(window_->chart().chartSize(), QSize(640, 480));
  }

  void panelColourAndCircleItems() {
    QVERIFY(showFile(kObjects, false));
    // With red in the lowest byte 0x00FFFF is yellow, expected below as QColor(255, 255, 0).
    dialogs_->expectColour(0x00FFFF);
    item("Panelcolor1")->trigger();
    QCOMPARE(window_->chart().model().panelColour, QColor(255, 255, 0));
    QVERIFY(!item("Circle")->isEnabled());
    QCOMPARE(item("Circle")->text(), QStringLiteral("Remove circles"));
    // Called directly because the action is disabled for this plot, and triggering a disabled
    // action does nothing. The caption names what the next click would do, so it turns to "Add
    // circles" once they are gone.
    window_->CircleClick();
    QCOMPARE(item("Circle")->text(), QStringLiteral("Add circles"));
    QVERIFY(!state().circlesShown);
    window_->IsoConfClick();
    QCOMPARE(item("IsoConf")->text(), QStringLiteral("Show confidence circles"));
    QVERIFY(!state().confidenceCircles);
  }
};

// Supplies main() with the application object that widgets need and runs the private slots. The
// .moc file is included because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(ScattergramWindowTest)
#include "scattergram_window_qtest.moc"

// The chart widget on the offscreen platform: ticks, mapping, pointers, marks, arrows, bars,
// hidden axes, mouse zoom, the after-draw hook, bitmap export and printing to PDF.
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <limits>

#include "chart_ticks.h"
#include "demo_chart.h"
#include "installed_fonts.h"
#include "kv_chart.h"
#include "printed_pdf.h"

using namespace kv::frontend;

namespace {

// NaN compares unequal even to itself, so the tests pass it in as data but do not compare results
// with it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A chart with fixed axes and nothing around them but the axes, so that probes can be placed.
void plainChart(KvChart& chart, QSize size = {300, 300}) {
  // With automatic ranges off, adding data does not move the axes, so a pixel found through
  // mapping() before drawing still fits afterwards.
  chart.setChartSize(size);
  ChartModel& m = chart.model();
  m.bottomAxis.automatic = m.leftAxis.automatic = false;
  m.bottomAxis.minimum = m.leftAxis.minimum = -10;
  m.bottomAxis.maximum = m.leftAxis.maximum = 10;
}

// Each channel is compared on its own and alpha is ignored. With the default tolerance a channel
// of 255 accepts 207 but not 206.
bool near(QRgb a, QColor b, int tolerance = 48) {
  return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
         std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// The limit leaves room for slight blending, yet a single darker channel is enough to refuse the
// pixel.
bool isWhite(QRgb c) { return qRed(c) > 235 && qGreen(c) > 235 && qBlue(c) > 235; }

// Dark (text) pixels in rows [top, bottom] and columns [left, right].
int darkPixels(const QImage& image, int left, int right, int top, int bottom) {
  // The bounds are clamped to the image, so a caller may ask for rows beyond its edge. Pure red
  // has a grey value of 87 and pure blue 39, so pointers and bars count as dark too; callers must
  // choose rows that leave them out.
  int n = 0;
  for (int y = std::max(0, top); y <= std::min(image.height() - 1, bottom); ++y)
    for (int x = std::max(0, left); x <= std::min(image.width() - 1, right); ++x) n += qGray(image.pixel(x, y)) < 128;
  return n;
}

// A pixel offset from the point, with dy growing downwards as in the image, and the colour
// expected there.
struct Probe {
  int dx, dy;
  QColor colour;
};

QString describe(const QImage& image, QPoint at) {
  return QColor(image.pixel(at)).name() + QStringLiteral(" at ") + QString::number(at.x()) + QLatin1Char(',') +
         QString::number(at.y());
}

}  // namespace

// Lets QFETCH carry the probe lists through a test data column. The macro has to stand outside any
// namespace and before the first use of the type.
Q_DECLARE_METATYPE(std::vector<Probe>)

class KvChartTest : public QObject {
  Q_OBJECT

 private slots:
  void ticks_data() {
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("maxTicks");
    QTest::addColumn<QStringList>("labels");
    // Worked by hand: the smallest of 1, 2, 5 x 10^e with at most maxTicks multiples in range.
    QTest::newRow("0..1 in fifths") << 0.0 << 1.0 << 6 << QStringList{"0", "0.2", "0.4", "0.6", "0.8", "1"};
    QTest::newRow("0..1 in tenths, 0.3 exact")
        << 0.0 << 1.0 << 11 << QStringList{"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"};
    // A step of 0.001 would give 8 multiples, from -0.003 to 0.004, which is more than 5; the next
    // step, 0.002, gives 4. The row below allows 8 ticks and so keeps the finer step.
    QTest::newRow("-0.0037..0.0041") << -0.0037 << 0.0041 << 5 << QStringList{"-0.002", "0", "0.002", "0.004"};
    QTest::newRow("-0.0037..0.0041 finer")
        << -0.0037 << 0.0041 << 8 << QStringList{"-0.003", "-0.002", "-0.001", "0", "0.001", "0.002", "0.003", "0.004"};
    QTest::newRow("0..1e6") << 0.0 << 1e6 << 6
                            << QStringList{"0", "200000", "400000", "600000", "800000", "1000000"};
    // A range without extent is widened around its value, so that there is something to divide: 5
    // gets five multiples of 0.2, and 0 in the next row gets -1 to 1 in halves.
    QTest::newRow("single value 5") << 5.0 << 5.0 << 6 << QStringList{"4.6", "4.8", "5", "5.2", "5.4"};
    QTest::newRow("single value 0") << 0.0 << 0.0 << 5 << QStringList{"-1", "-0.5", "0", "0.5", "1"};
    QTest::newRow("negative -250..-30") << -250.0 << -30.0 << 6
                                        << QStringList{"-250", "-200", "-150", "-100", "-50"};
    QTest::newRow("reversed ends") << 1.0 << 0.0 << 6 << QStringList{"0", "0.2", "0.4", "0.6", "0.8", "1"};
    // A NaN end is dropped and the finite end treated like a single value, giving ticks around 3.
    // When neither end is finite, as in the next row, the range falls back to 0..1.
    QTest::newRow("NaN end") << kNaN << 3.0 << 5 << QStringList{"2.8", "3", "3.2"};
    QTest::newRow("both ends infinite") << -kInf << kInf << 6 << QStringList{"0", "0.2", "0.4", "0.6", "0.8", "1"};
    QTest::newRow("tiny 1e-9 steps") << 1e-9 << 5e-9 << 5
                                     << QStringList{"0.000000001", "0.000000002", "0.000000003", "0.000000004", "0.000000005"};
  }

  void ticks() {
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, maxTicks);
    QFETCH(QStringList, labels);
    // The ends go in as they are, reversed or not finite; putting them in order is left to
    // niceTicks().
    const AxisTicks t = niceTicks({min, max}, maxTicks);
    QStringList got;
    for (const Tick& tick : t.major) {
      got << tick.label;
      // The label is the value's shortest decimal: it reads back as the same double.
      QCOMPARE(tick.label.toDouble(), tick.value);
    }
    QCOMPARE(got, labels);
    // drawableRange() must turn the same raw ends into an increasing range, and the minor ticks
    // are held against that range, not against the raw ends, which may be NaN or reversed.
    const AxisRange r = drawableRange(min, max);
    QVERIFY(r.min < r.max);
    for (double v : t.minor) QVERIFY(v >= r.min && v <= r.max);
    // At least three minor ticks per gap between major ones. The subtraction is unsigned and would
    // wrap round without a major tick, so each row of ticks_data() needs at least one label.
    QVERIFY(t.minor.size() >= 3 * (t.major.size() - 1));
  }

  // Axes that count (bar 1, 2, ...) tick whole numbers only; the same ranges without the option
  // keep their finer steps.
  void wholeNumberTicks_data() {
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("maxTicks");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QStringList>("labels");
    // A step of 0.2 would put 15 multiples between 0.5 and 3.5, too many for 10, so the step is
    // 0.5 with 7. Whole numbers raise it to 1 in the next row.
    QTest::newRow("three bars, halves") << 0.5 << 3.5 << 10 << false
                                        << QStringList{"0.5", "1", "1.5", "2", "2.5", "3", "3.5"};
    QTest::newRow("three bars, whole") << 0.5 << 3.5 << 10 << true << QStringList{"1", "2", "3"};
    QTest::newRow("one bar") << 0.5 << 1.5 << 8 << true << QStringList{"1"};
    // Whole steps still obey the limit: a step of 2 gives 10 ticks, more than 5, while a step of 5
    // gives 4.
    QTest::newRow("twenty bars, little room") << 0.5 << 20.5 << 5 << true << QStringList{"5", "10", "15", "20"};
    QTest::newRow("twenty bars, room for all") << 0.5 << 20.5 << 25 << true
                                               << QStringList{"1",  "2",  "3",  "4",  "5",  "6",  "7",
                                                              "8",  "9",  "10", "11", "12", "13", "14",
                                                              "15", "16", "17", "18", "19", "20"};
    QTest::newRow("large range unchanged") << 0.0 << 1e6 << 6 << true
                                           << QStringList{"0", "200000", "400000", "600000", "800000", "1000000"};
    // An axis may end up without major ticks; a fraction must not be put in to fill it.
    QTest::newRow("no whole number inside") << 0.2 << 0.8 << 5 << true << QStringList{};
  }
  void wholeNumberTicks() {
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, maxTicks);
    QFETCH(bool, whole);
    QFETCH(QStringList, labels);
    const AxisTicks t = niceTicks({min, max}, maxTicks, whole);
    QStringList got;
    for (const Tick& tick : t.major) {
      got << tick.label;
      QCOMPARE(tick.label.toDouble(), tick.value);
    }
    QCOMPARE(got, labels);
  }

  void fontsResolveToInstalledFaces_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("installed");
    // The first three families are expected to be replaced by a DejaVu face of the same kind, the
    // last to be kept. The rows hold only where the DejaVu fonts are installed.
    QTest::newRow("Times New Roman") << "Times New Roman" << "DejaVu Serif";
    QTest::newRow("Courier New") << "Courier New" << "DejaVu Sans Mono";
    QTest::newRow("Arial") << "Arial" << "DejaVu Sans";
    QTest::newRow("installed face kept") << "DejaVu Sans Mono" << "DejaVu Sans Mono";
  }
  void fontsResolveToInstalledFaces() {
    QFETCH(QString, family);
    QFETCH(QString, installed);
    QCOMPARE(installedFamily(family), installed);
    const QFont f = chartFont(QFont(family, 12));
    // QFont reports a pixel size of -1 while its size is set in points, so this also shows that
    // chartFont() fixed the size in pixels: 12 * 96 / 72 = 16.
    QCOMPARE(f.pixelSize(), 16);  // 12 points at 96 pixels per inch
    // QFontInfo names the face really used for drawing, where QFont would only repeat the family
    // that was asked for.
    QCOMPARE(QFontInfo(f).family(), installed);
  }

  void mappingAndInverseAtAxisEnds() {
    KvChart chart;
    plainChart(chart, {400, 300});
    // Different ranges on the two axes, neither symmetric about zero, so that swapped axes or a
    // forgotten minimum would show.
    chart.model().bottomAxis.minimum = -2;
    chart.model().bottomAxis.maximum = 3;
    chart.model().leftAxis.minimum = 10;
    chart.model().leftAxis.maximum = 20;
    const ChartMapping map = chart.mapping();
    QVERIFY(map.isValid());
    const QRectF plot = map.plot();
    QCOMPARE(map.xToPixel(-2), plot.left());
    QCOMPARE(map.xToPixel(3), plot.right());
    // Values grow upwards but pixel rows grow downwards, so the axis minimum belongs to the plot's
    // bottom edge.
    QCOMPARE(map.yToPixel(10), plot.bottom());
    QCOMPARE(map.yToPixel(20), plot.top());
    QCOMPARE(map.pixelToX(plot.left()), -2.0);
    QCOMPARE(map.pixelToX(plot.right()), 3.0);
    QCOMPARE(map.pixelToY(plot.bottom()), 10.0);
    QCOMPARE(map.pixelToY(plot.top()), 20.0);
    QCOMPARE(map.pixelToX(map.xToPixel(0.7)), 0.7);
    // Whole pixels round half to even.
    const ChartMapping unit(QRectF(0, 0, 10, 10), {0, 10}, {0, 10});
    // This mapping has one pixel per unit, so 2.5 falls exactly between two pixels and goes to the
    // even 2, as 3.5 goes to 4.
    QCOMPARE(unit.xPos(2.5), 2);
    QCOMPARE(unit.xPos(3.5), 4);
    // Infinity is held at a large finite pixel, which can still be used as an int. NaN has no
    // place on the axis, so pos() returns an empty result, and callers must know their values are
    // numbers before dereferencing it.
    QCOMPARE(unit.xPos(kInf), 1000000);
    QVERIFY(!unit.pos(kNaN, 1));
  }

  void pointersEnlargeTheAutomaticRange() {
    KvChart chart;
    chart.setChartSize({400, 300});
    PointSeries& s = chart.model().addPointSeries();
    s.width = s.height = 6;
    s.add(0, 0, Qt::red);
    s.add(10, 5, Qt::red);
    const ChartMapping map = chart.mapping();
    // Half a pointer and one pixel stay between the extreme points and the axis ends.
    QCOMPARE(map.xToPixel(0) - map.plot().left(), 7.0);
    QCOMPARE(map.plot().right() - map.xToPixel(10), 7.0);
    QCOMPARE(map.yToPixel(0), map.plot().bottom() - 7.0);
    // The extremes describe the data alone: the margin widens the axis range but must not leak
    // into them.
    const ChartExtremes e = chart.model().extremes();
    QVERIFY(e.valid);
    QCOMPARE(e.maxX, 10.0);
    QCOMPARE(e.maxY, 5.0);
  }

  // Proportional axes: the same pixels per unit on both axes (pointer margins kept), the plot
  // area centred where the free one stands; a range without extent leaves the area as it is.
  void proportionalAxesCentreTheirPlotArea_data() {
    QTest::addColumn<QRectF>("data");  // the two extreme points
    QTest::addColumn<bool>("shaped");
    // The rectangle only carries two points: left and top give one, right and bottom the other.
    // "tall" therefore means (-3, 1) and (-1, 51). A zero width or height leaves one axis without
    // extent.
    QTest::newRow("wide") << QRectF(0, 0, 40, 2) << true;
    QTest::newRow("tall") << QRectF(-3, 1, 2, 50) << true;
    QTest::newRow("square") << QRectF(0, 0, 1, 1) << true;
    QTest::newRow("one line") << QRectF(0, 1, 4, 0) << false;
    QTest::newRow("one column") << QRectF(1, 0, 0, 4) << false;
  }
  void proportionalAxesCentreTheirPlotArea() {
    QFETCH(QRectF, data);
    QFETCH(bool, shaped);
    KvChart chart;
    chart.setChartSize({500, 300});
    PointSeries& s = chart.model().addPointSeries();
    s.width = s.height = 3;
    s.add(data.left(), data.top(), Qt::red);
    s.add(data.right(), data.bottom(), Qt::red);
    // The free mapping has to be taken before the option is set, since it is the reference for the
    // plot area's size and centre.
    const ChartMapping free = chart.mapping();
    chart.model().proportionalAxes = true;
    const ChartMapping map = chart.mapping();
    // Without extent on one axis there is no ratio to keep, so the option must change nothing and
    // the checks below do not apply.
    if (!shaped) {
      QCOMPARE(map.plot(), free.plot());
      return;
    }
    // Pixels per unit on each axis. The y difference is taken the other way round because pixel
    // rows fall as y grows.
    const double xUnit = map.xToPixel(1) - map.xToPixel(0), yUnit = map.yToPixel(0) - map.yToPixel(1);
    QVERIFY2(qAbs(xUnit - yUnit) < 1e-9 * xUnit, qPrintable(QStringLiteral("%1 %2").arg(xUnit).arg(yUnit)));
    // Pointer margins: 1.5 pixels beyond half a pointer at each end, as without proportional axes.
    QVERIFY(qAbs(map.xToPixel(data.left()) - map.plot().left() - 4) < 1e-9);
    // data.top() is the smaller y and so lies at the plot's bottom edge. The 4 is the pointer's
    // width of 3 plus one pixel.
    QVERIFY(qAbs(map.plot().bottom() - map.yToPixel(data.top()) - 4) < 1e-9);
    const QRectF a = free.plot(), b = map.plot();
    // One side keeps its full length and the other may only shrink, around the same centre, so the
    // area stays inside the free one.
    QVERIFY(qAbs(a.width() - b.width()) < 1e-9 || qAbs(a.height() - b.height()) < 1e-9);
    QVERIFY(b.width() <= a.width() + 1e-9 && b.height() <= a.height() + 1e-9);
    QVERIFY(qAbs(a.center().x() - b.center().x()) < 1e-9 && qAbs(a.center().y() - b.center().y()) < 1e-9);
  }

  void pointerShapes_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<std::vector<Probe>>("probes");
    // The point's own colour is the fill, the series outline is the edge, and white means that the
    // background shows through.
    const QColor fill(Qt::red), edge(Qt::blue), none(Qt::white);
    // Offsets from the point's pixel for a pointer of size 8 (it spans -8..8).
    QTest::newRow("Rectangle") << 0 << true
                               << std::vector<Probe>{{0, 0, fill}, {-8, 0, edge}, {8, 3, edge}, {-7, -7, fill}, {-10, 0, none}};
    // The probe at (-7, -7) lies about 9.9 pixels from the centre, outside the circle of radius 8,
    // but inside the rectangle of the row above. It tells the two apart.
    QTest::newRow("Circle") << 1 << true
                            << std::vector<Probe>{{0, 0, fill}, {-8, 0, edge}, {0, 8, edge}, {-7, -7, none}};
    // Image rows grow downwards, so the base is at +8 and the point at the top; the two corner
    // probes fail if the shape is drawn upside down.
    QTest::newRow("Triangle") << 2 << true
                              << std::vector<Probe>{{0, 2, fill}, {0, 8, edge}, {-6, 6, fill}, {-6, -6, none}};
    QTest::newRow("Down triangle") << 3 << true
                                   << std::vector<Probe>{{0, -2, fill}, {0, -8, edge}, {-6, -6, fill}, {-6, 6, none}};
    // Crosses consist of lines alone and take the point's colour, even though the test sets a blue
    // outline for them.
    QTest::newRow("Cross") << 4 << true
                           << std::vector<Probe>{{0, 0, fill}, {-8, 0, fill}, {0, 8, fill}, {-5, -5, none}};
    QTest::newRow("Diagonal cross") << 5 << true
                                    << std::vector<Probe>{{-5, -5, fill}, {5, 5, fill}, {-8, 0, none}, {0, 8, none}};
    // The arms of both crosses together; (-6, 3) lies between two arms and must stay empty.
    QTest::newRow("Star") << 6 << true << std::vector<Probe>{{-5, -5, fill}, {-8, 0, fill}, {0, 8, fill}, {-6, 3, none}};
    // A diamond covers offsets whose |dx| + |dy| is at most 8: (-3, -3) gives 6 and is inside,
    // (-6, -6) gives 12 and is outside.
    QTest::newRow("Diamond") << 7 << true
                             << std::vector<Probe>{{0, 0, fill}, {-8, 0, edge}, {-6, -6, none}, {-3, -3, fill}};
    // The dot is a single pixel whatever size the series has, so its direct neighbours must
    // already be white.
    QTest::newRow("Small dot") << 8 << true << std::vector<Probe>{{0, 0, fill}, {1, 0, none}, {0, -1, none}};
    // An empty pointer has no fill; without an outline colour of its own the edge takes the
    // point's colour.
    QTest::newRow("Rectangle empty") << 0 << false
                                     << std::vector<Probe>{{0, 0, none}, {-8, 0, fill}, {-8, -8, fill}};
    QTest::newRow("Circle empty") << 1 << false << std::vector<Probe>{{0, 0, none}, {8, 0, fill}};
  }

  void pointerShapes() {
    QFETCH(int, style);
    QFETCH(bool, filled);
    QFETCH(std::vector<Probe>, probes);
    KvChart chart;
    plainChart(chart);
    PointSeries& s = chart.model().addPointSeries();
    s.style = pointerStyleFromIndex(style);
    s.width = s.height = 8;
    s.filled = filled;
    // Rows with filled off leave the outline unset, which is what makes the edge fall back to the
    // point's colour.
    if (filled) s.outline = Qt::blue;
    s.add(0, 0, Qt::red);
    const QImage image = chart.toImage();
    const QPoint c = *chart.mapping().pos(0, 0);
    for (const Probe& p : probes) {
      const QPoint at = c + QPoint(p.dx, p.dy);
      // The tolerance of 10 is tight, so a probe must sit on a pixel of one plain colour and not
      // on a blended edge.
      QVERIFY2(near(image.pixel(at), p.colour, 10),
               qPrintable(pointerStyleName(s.style) + QStringLiteral(": expected ") + p.colour.name() +
                          QStringLiteral(", found ") + describe(image, at)));
    }
  }

  void markStandsAtItsDistanceAboveThePointer() {
    KvChart chart;
    plainChart(chart);
    PointSeries& s = chart.model().addPointSeries();
    s.width = s.height = 4;
    s.markDistance = 12;
    s.marksVisible = true;
    s.marksFont = QFont(QStringLiteral("DejaVu Sans"), 14);
    s.add(0, 0, Qt::red, QStringLiteral("HH"));
    const QImage image = chart.toImage();
    const QPoint c = *chart.mapping().pos(0, 0);
    // Upwards from the point come 4 pixels of pointer and then the distance of 12, so the text
    // ends 16 rows above it.
    const int markBottom = c.y() - 4 - 12;
    // Nothing between the pointer and the mark; the text right above the gap, centred.
    QCOMPARE(darkPixels(image, c.x() - 20, c.x() + 20, markBottom + 1, c.y() - 6), 0);
    // Ink is required on both sides of the point's column: with two equal letters, text that
    // starts or ends at the point would leave one side empty.
    QVERIFY(darkPixels(image, c.x() - 20, c.x() - 1, markBottom - 24, markBottom) > 10);
    QVERIFY(darkPixels(image, c.x() + 1, c.x() + 20, markBottom - 24, markBottom) > 10);
    // With the marks hidden the same rows must be empty, which shows that the dark pixels counted
    // above came from the text.
    s.marksVisible = false;
    QCOMPARE(darkPixels(chart.toImage(), c.x() - 20, c.x() + 20, markBottom - 24, markBottom), 0);
  }

  void arrowAndBarAreDrawn() {
    KvChart chart;
    plainChart(chart, {400, 300});
    ArrowSeries& a = chart.model().addArrowSeries();
    a.penWidth = 3;
    a.headWidth = 10;
    a.headLength = 12;
    a.add(-8, -8, -2, -2, Qt::darkGreen);
    BarSeries& b = chart.model().addBarSeries();
    b.marksFont = QFont(QStringLiteral("DejaVu Sans"), 12);
    b.add(4, 6, Qt::blue);
    b.add(6, 3, Qt::blue);
    const QImage image = chart.toImage();
    const ChartMapping map = chart.mapping();
    const QColor green(Qt::darkGreen);
    // The arrow runs from (-8, -8) to (-2, -2), so (-5, -5) is the middle of its shaft, well away
    // from the head.
    const QPoint mid = *map.pos(-5, -5), tip = *map.pos(-2, -2);
    QVERIFY2(near(image.pixel(mid), green), qPrintable(describe(image, mid)));
    // The head is wider than the shaft: 3 pixels beside the line is green just behind the tip,
    // white beside the shaft.
    const QPointF u = QPointF(tip - mid) / std::hypot(tip.x() - mid.x(), tip.y() - mid.y());
    const QPointF n(-u.y(), u.x());
    const QPoint inHead = (QPointF(tip) - 10 * u + 3 * n).toPoint(), besideShaft = (QPointF(mid) + 3 * n).toPoint();
    QVERIFY2(near(image.pixel(inHead), green), qPrintable(describe(image, inHead)));
    QVERIFY2(isWhite(image.pixel(besideShaft)), qPrintable(describe(image, besideShaft)));
    // Bars stand from zero to their value.
    const QPoint inBar = *map.pos(4, 3);
    QVERIFY2(near(image.pixel(inBar), Qt::blue), qPrintable(describe(image, inBar)));
    // Twenty units share less than 300 pixels, so half a unit is at most 7.5 pixels above the
    // bar's top; a bar drawn slightly too high is caught.
    const QPoint aboveBar = *map.pos(4, 6.5);
    QVERIFY(isWhite(image.pixel(aboveBar)));
    QVERIFY(isWhite(image.pixel(*map.pos(4, -1))));
    // Its value mark stands above it.
    const int top = map.yPos(6);
    // The rows stop 2 pixels above the bar because its blue would count as dark. The test sets
    // only the marks' font, so bars must show their values without being told to.
    QVERIFY(darkPixels(image, map.xPos(4) - 8, map.xPos(4) + 8, top - 20, top - 2) > 5);
  }

  void hiddenAxesDrawNothingAndFreeTheirSpace() {
    KvChart chart;
    chart.setChartSize({300, 240});
    ChartModel& m = chart.model();
    // Lines, labels and titles all get a colour that nothing else in the chart uses, so any
    // magenta pixel left later belongs to an axis.
    m.bottomAxis.pen = m.leftAxis.pen = m.bottomAxis.labelColour = m.leftAxis.labelColour = QColor(Qt::magenta);
    m.bottomAxis.title = m.leftAxis.title = {QStringLiteral("Axis"), QFont(), QColor(Qt::magenta)};
    m.addPointSeries().add(1, 1, Qt::red);
    m.series().back()->visible = true;
    // The cast is valid because the last series in the model is the point series added just above.
    static_cast<PointSeries&>(*m.series().back()).add(2, 3, Qt::red);
    const auto magentaPixels = [](const QImage& image) {
      int n = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += near(image.pixel(x, y), Qt::magenta, 60);
      return n;
    };
    const QRectF shown = chart.mapping().plot();
    QVERIFY(magentaPixels(chart.toImage()) > 100);
    m.bottomAxis.visible = m.leftAxis.visible = false;
    QCOMPARE(magentaPixels(chart.toImage()), 0);
    const QRectF hidden = chart.mapping().plot();
    // Hiding the axes must also give their room back: the plot grows to the left and downwards.
    QVERIFY(hidden.left() < shown.left());
    QVERIFY(hidden.bottom() > shown.bottom());
  }

  void degenerateChartsDrawWithoutFault_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<std::vector<double>>("values");  // x, y pairs
    QTest::newRow("empty") << QSize(300, 200) << std::vector<double>{};
    // The pairs mix whole points with ones that have a single bad coordinate: (1, 1), (NaN, 2),
    // (3, inf), (-inf, 0) and (2, 2).
    QTest::newRow("NaN and infinities") << QSize(300, 200)
                                        << std::vector<double>{1, 1, kNaN, 2, 3, kInf, -kInf, 0, 2, 2};
    QTest::newRow("only NaN") << QSize(300, 200) << std::vector<double>{kNaN, kNaN};
    QTest::newRow("one point") << QSize(300, 200) << std::vector<double>{4, 4};
    QTest::newRow("smaller than its margins") << QSize(12, 9) << std::vector<double>{1, 1, 2, 2};
    QTest::newRow("one pixel") << QSize(1, 1) << std::vector<double>{1, 1, 2, 2};
    // The x values lie 2e308 apart, more than the largest double of about 1.8e308, so a plain
    // maximum minus minimum overflows to infinity.
    QTest::newRow("extreme magnitudes") << QSize(300, 200) << std::vector<double>{-1e308, 1e-308, 1e308, 1e300};
  }

  void degenerateChartsDrawWithoutFault() {
    QFETCH(QSize, size);
    QFETCH(std::vector<double>, values);
    KvChart chart;
    chart.setChartSize(size);
    chart.model().title.text = QStringLiteral("Title");
    chart.model().bottomAxis.title.text = QStringLiteral("Axis 1");
    PointSeries& s = chart.model().addPointSeries();
    s.marksVisible = true;
    ArrowSeries& a = chart.model().addArrowSeries();
    BarSeries& b = chart.model().addBarSeries();
    // Takes the values two at a time. The condition adds 1 to i instead of subtracting from
    // size(), which is unsigned and would wrap round for the empty list.
    for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
      s.add(values[i], values[i + 1], Qt::red, QStringLiteral("p"));
      a.add(0, 0, values[i], values[i + 1], Qt::blue);
      b.add(values[i], values[i + 1], Qt::green);
    }
    int hookRuns = 0;
    // The hook must run exactly once even for an empty or one-pixel chart. Its two results are
    // dropped: the calls only have to cope with values that have no proper pixel.
    chart.setAfterDraw([&](QPainter&, const ChartMapping& map) {
      ++hookRuns;
      map.xPos(kNaN);
      map.yPos(kInf);
    });
    const QImage image = chart.toImage();
    QCOMPARE(image.size(), size);
    QCOMPARE(hookRuns, 1);
    const ChartExtremes e = chart.model().extremes();
    // A chart without usable data may report no extremes at all; where it does report them, no NaN
    // or infinity may have got in.
    if (e.valid) QVERIFY(std::isfinite(e.minX) && std::isfinite(e.maxY));
  }

  void finitePointsStillDrawBesideNonFiniteOnes() {
    KvChart chart;
    plainChart(chart);
    PointSeries& s = chart.model().addPointSeries();
    s.width = s.height = 5;
    s.add(kNaN, 0, Qt::red);
    s.add(3, 3, Qt::red);
    s.add(-3, kInf, Qt::red);
    const QImage image = chart.toImage();
    QVERIFY(near(image.pixel(*chart.mapping().pos(3, 3)), Qt::red, 10));
    const ChartExtremes e = chart.model().extremes();
    // Of the three points only (3, 3) is finite in both coordinates. The point (-3, inf) is left
    // out as a whole, or the smallest x would be -3.
    QCOMPARE(e.minX, 3.0);
    QCOMPARE(e.maxY, 3.0);
  }

  void seriesHiddenEmptiedAndRecreated() {
    KvChart chart;
    plainChart(chart);
    // A pointer and not a reference, because the series is removed and replaced further down;
    // between removeSeries() and the new assignment it must not be used.
    PointSeries* s = &chart.model().addPointSeries();
    s->width = s->height = 5;
    s->add(2, 2, Qt::red);
    // One pixel serves the whole test, since the axes and the chart's size stay fixed while the
    // series change.
    const QPoint at = *chart.mapping().pos(2, 2);
    QVERIFY(near(chart.toImage().pixel(at), Qt::red, 10));
    s->visible = false;
    QVERIFY(isWhite(chart.toImage().pixel(at)));
    s->visible = true;
    s->clear();
    QVERIFY(s->isEmpty());
    QVERIFY(isWhite(chart.toImage().pixel(at)));
    chart.model().removeSeries(*s);
    QVERIFY(chart.model().series().empty());
    s = &chart.model().addPointSeries();
    s->width = s->height = 5;
    s->add(2, 2, Qt::blue);
    QVERIFY(near(chart.toImage().pixel(at), Qt::blue, 10));
  }

  void mouseDragZoomsAndReverseDragUndoes() {
    KvChart chart;
    chart.setChartSize({400, 300});
    // Mouse positions are in widget pixels and the mapping in chart pixels. Equal sizes let the
    // test use one for the other.
    chart.resize(400, 300);
    PointSeries& s = chart.model().addPointSeries();
    for (int i = 0; i <= 10; ++i) s.add(i, i * i, Qt::red);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    QSignalSpy zoomed(&chart, &KvChart::zoomed), undone(&chart, &KvChart::zoomUndone);
    // Kept from before the drag, because the zoom changes the axes and the expected limits come
    // from the old mapping.
    const ChartMapping before = chart.mapping();
    const QPoint from(120, 80), to(260, 200);
    QTest::mousePress(&chart, Qt::LeftButton, {}, from);
    QTest::mouseMove(&chart, QPoint(200, 150));
    // The release point decides the zoomed area, not the last move at (200, 150).
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, to);
    QCOMPARE(zoomed.count(), 1);
    QVERIFY(chart.isZoomed());
    const ChartAxis& x = chart.model().bottomAxis;
    const ChartAxis& y = chart.model().leftAxis;
    QVERIFY(!x.automatic && !y.automatic);
    QCOMPARE(x.minimum, before.pixelToX(from.x()));
    QCOMPARE(x.maximum, before.pixelToX(to.x()));
    // The drag goes downwards, so its end has the lower y value and gives the minimum, its start
    // the maximum.
    QCOMPARE(y.minimum, before.pixelToY(to.y()));
    QCOMPARE(y.maximum, before.pixelToY(from.y()));
    // The dragged rectangle now fills the axes.
    const ChartMapping after = chart.mapping();
    QCOMPARE(after.xRange().min, x.minimum);
    QCOMPARE(after.yRange().max, y.maximum);
    // A click is no zoom.
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(50, 50));
    // The sum stays at 1 only if the click sent neither signal.
    QCOMPARE(zoomed.count() + undone.count(), 1);
    // Pressing at the lower right and releasing at the upper left is the undo gesture; it needs no
    // mouse move between.
    QTest::mousePress(&chart, Qt::LeftButton, {}, to);
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, from);
    QCOMPARE(undone.count(), 1);
    QVERIFY(!chart.isZoomed());
    // Undoing hands the axes back to automatic mode instead of fixing them at the old limits, so
    // later data can move them again.
    QVERIFY(chart.model().bottomAxis.automatic && chart.model().leftAxis.automatic);
    QCOMPARE(chart.mapping().xRange().min, before.xRange().min);
    QCOMPARE(chart.mapping().yRange().max, before.yRange().max);
  }

  // The hook draws a square at (5, 5); it must show on the screen, in the image and on paper.
  void afterDrawHookRunsForScreenImageAndPrinter() {
    QTemporaryDir dir;
    KvChart chart;
    plainChart(chart, {320, 240});
    chart.resize(320, 240);
    int runs = 0;
    chart.setAfterDraw([&](QPainter& p, const ChartMapping& map) {
      ++runs;
      // A failed QVERIFY returns from this lambda and not from the test, but the failure is still
      // recorded.
      QVERIFY(map.isValid());
      p.fillRect(QRectF(map.xToPixel(5) - 6, map.yToPixel(5) - 6, 12, 12), Qt::magenta);
    });
    const QPoint at = *chart.mapping().pos(5, 5);
    QVERIFY(near(chart.toImage().pixel(at), Qt::magenta, 10));
    QCOMPARE(runs, 1);
    // grab() paints the widget itself. It was resized to the chart's size, so the pixel found for
    // the image fits here too.
    QVERIFY(near(chart.grab().toImage().pixel(at), Qt::magenta, 10));
    QCOMPARE(runs, 2);
    const QImage printed = printToImage(chart, dir.filePath(QStringLiteral("hook.pdf")));
    QCOMPARE(runs, 3);
    // A null image means that the skip or failure is already recorded. The run count is checked
    // before this, because the hook runs while printing and does not depend on rendering the PDF.
    if (printed.isNull()) return;
    QVERIFY2(near(printed.pixel(at), Qt::magenta, 40), qPrintable(describe(printed, at)));
  }

  void bitmapFileHoldsTheChart() {
    QTemporaryDir dir;
    KvChart chart;
    fillDemoChart(chart);
    chart.setChartSize({500, 380});
    const QString path = dir.filePath(QStringLiteral("chart.bmp"));
    QString error;
    QVERIFY2(chart.saveBitmap(path, &error), qPrintable(error));
    QImage read(path, "BMP");
    QCOMPARE(read.size(), QSize(500, 380));
    // QImage treats pictures of different formats as unequal, so the one read back is converted
    // before the comparison, which then has to match exactly.
    QCOMPARE(read.convertToFormat(QImage::Format_RGB32), chart.toImage());
    // Saving into a folder that does not exist must return false, explain why and leave no file
    // behind.
    QVERIFY(!chart.saveBitmap(dir.filePath(QStringLiteral("missing/chart.bmp")), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing/chart.bmp"))));
  }

  // The demo chart printed to PDF and rendered back by pdftoppm matches the bitmap export at
  // every pointer, bar and the after-draw circle.
  void pdfPrintMatchesBitmap() {
    QTemporaryDir dir;
    KvChart chart;
    fillDemoChart(chart);
    chart.setChartSize({640, 480});
    const QImage bitmap = chart.toImage();
    const QImage printed = printToImage(chart, dir.filePath(QStringLiteral("demo.pdf")));
    if (printed.isNull()) return;
    QCOMPARE(printed.size(), bitmap.size());
    const ChartMapping map = chart.mapping();
    int probes = 0;
    for (const auto& s : chart.model().series()) {
      if (s->kind() == SeriesKind::Point) {
        const auto& ps = static_cast<const PointSeries&>(*s);
        // An unfilled pointer shows the background at its centre, so its point's colour cannot be
        // probed there.
        if (!ps.filled) continue;
        for (const ChartPoint& p : ps.points) {
          const QPoint at = *map.pos(p.x, p.y);
          if (ps.style == PointerStyle::SmallDot) continue;
          // The bitmap is held to 10 and the printed page to the default 48, as the page goes
          // through PDF and a second renderer.
          QVERIFY2(near(bitmap.pixel(at), p.colour, 10), qPrintable(describe(bitmap, at)));
          QVERIFY2(near(printed.pixel(at), p.colour), qPrintable(describe(printed, at)));
          ++probes;
        }
      } else if (s->kind() == SeriesKind::Bar) {
        for (const ChartBar& b : static_cast<const BarSeries&>(*s).bars) {
          // Half the value lies inside the bar whichever sign it has. The print is compared with
          // the bitmap's pixel, not with a colour from the model.
          const QPoint at = *map.pos(b.x, b.value / 2);
          QVERIFY2(near(printed.pixel(at), bitmap.pixel(at)), qPrintable(describe(printed, at)));
          ++probes;
        }
      }
    }
    // Guards against loops that find nothing to probe and so pass. The number depends on the demo
    // chart's filled points and bars and must follow any change to them.
    QCOMPARE(probes, 12);
    // The whole pictures agree but for the edges of antialiased text and lines.
    int differing = 0;
    for (int y = 0; y < bitmap.height(); ++y)
      for (int x = 0; x < bitmap.width(); ++x) differing += !near(bitmap.pixel(x, y), printed.pixel(x, y), 80);
    // At 640 x 480 a fiftieth is 6144 of 307200 pixels, or two percent.
    QVERIFY2(differing < bitmap.width() * bitmap.height() / 50, qPrintable(QString::number(differing)));
  }

 private:
  // Prints the chart on a PDF page of the chart's size at 96 pixels per inch and renders the
  // page back at that resolution. A null image has skipped the test (no pdftoppm) or failed it.
  QImage printToImage(const KvChart& chart, const QString& pdf) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    const QSize px = chart.chartSize();
    // A point is 1/72 inch and a chart pixel 1/96 inch, hence the factor 0.75: a chart of 640 x
    // 480 gets a page of 480 x 360 points.
    printer.setPageSize(QPageSize(QSizeF(px.width() * 0.75, px.height() * 0.75), QPageSize::Point));
    // Without margins and with the full page in use, the chart starts at the paper's corner;
    // otherwise each probe position would be shifted.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    printer.setFullPage(true);
    if (!chart.print(printer, printer.paperRect(QPrinter::DevicePixel).toRect())) {
      // QFAIL contains a plain return and cannot be used in a function that returns an image, so
      // the failure is recorded directly and a null image tells the caller to stop.
      QTest::qFail("the chart was not printed", __FILE__, __LINE__);
      return {};
    }
    // Rendering at 96 pixels per inch gives one image pixel per chart pixel, which lets callers
    // use positions from mapping() unchanged.
    return testing::printedImage(pdf, 96);
  }
};

// Qt Test runs the private slots as tests and takes a slot's rows from the one with the same name
// and _data. printToImage() is no slot, so it is not run. The moc file is included because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(KvChartTest)
#include "kv_chart_qtest.moc"

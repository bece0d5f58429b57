// The chart widget: one render path draws the chart model on the screen, a printer, an image
// and the metafile devices.
#include "kv_chart.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QImageWriter>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QPrinter>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <functional>

#include "installed_fonts.h"

namespace kv::frontend {

namespace {

// The tick lengths and the gap are used twice: layOut reserves room with them and drawAxes places
// lines and text with them, so both must go on using the same values in the same sums.
constexpr double kTickLength = 4;
constexpr double kMinorTickLength = 2;
constexpr double kGap = 2;              // between a tick, its label and the axis title
constexpr double kFarOutside = 1.0e6;   // pixel coordinates are clamped to +-this
constexpr int kZoomDragMinimum = 3;     // a smaller drag is a click

// NaN is caught first because std::clamp would hand it back unchanged; infinities end up at the
// limits.
double clampPixel(double v) {
  if (std::isnan(v)) return 0;
  return std::clamp(v, -kFarOutside, kFarOutside);
}

// Clamping comes before the cast because converting a double beyond the range of int is undefined.
// With the default rounding mode ties go to the even number: 2.5 gives 2 and 3.5 gives 4.
int roundPixel(double v) { return static_cast<int>(std::nearbyint(clampPixel(v))); }

// Text made only of spaces counts as absent, so layOut reserves no room for it and nothing is
// drawn. Other text comes back untrimmed.
QString visibleText(const ChartText& t) { return t.text.trimmed().isEmpty() ? QString() : t.text; }

// Where everything goes for one rendering into one rectangle.
struct Layout {
  QRectF area;
  // The area inside the axes. An empty one makes the ChartMapping built from it invalid, and
  // render then draws neither axes nor series.
  QRectF plot;
  // The ranges after padding, as they span the plot. x keeps its default when layOut returns early
  // for an empty plot.
  AxisRange x, y;
  AxisTicks xTicks, yTicks;
  QFont title, bottomTitle, leftTitle, bottomLabels, leftLabels;
  // Includes the gap below the title; stays 0 without a visible title.
  double titleHeight = 0;
};

// A fixed axis ignores the data altogether; an automatic one follows the extremes, or shows 0 to 1
// when there are none.
AxisRange axisRange(const ChartAxis& axis, double dataMin, double dataMax, bool haveData) {
  if (!axis.automatic) return drawableRange(axis.minimum, axis.maximum);
  if (!haveData) return {0, 1};
  return drawableRange(dataMin, dataMax);
}

// Widens an automatic range so that pad pixels lie between the axis end and the extreme value.
AxisRange padded(AxisRange r, double lengthPx, double pad, bool automatic) {
  // With no more than a pixel left between the pads the division below would blow up or turn
  // negative, so the range stays as it is.
  if (!automatic || pad <= 0 || lengthPx <= 2 * pad + 1) return r;
  // The data gets the length without the two pads, and each pad is then added in axis units. For 0
  // to 10 on 120 pixels with pad 10, one pixel is 10 / 100 = 0.1, the range becomes -1 to 11, and
  // value 0 lies 10 pixels from the end.
  const double perPixel = (r.max - r.min) / (lengthPx - 2 * pad);
  const AxisRange wider{r.min - pad * perPixel, r.max + pad * perPixel};
  // Near the limits of double the widened range can overflow; the unpadded one is kept then.
  return std::isfinite(wider.max - wider.min) ? wider : r;
}

double widestLabel(const AxisTicks& ticks, const QFontMetricsF& fm) {
  double w = 0;
  for (const Tick& t : ticks.major) w = std::max(w, fm.horizontalAdvance(t.label));
  return w;
}

// Ticks for an axis of lengthPx pixels whose labels need `extent` pixels each along the axis.
AxisTicks ticksFor(AxisRange r, double lengthPx, bool wholeSteps,
                   const std::function<double(const AxisTicks&)>& extent) {
  // Starts from one tick per 40 pixels, but at least two.
  int maxTicks = std::max(2, static_cast<int>(lengthPx / 40));
  AxisTicks ticks = niceTicks(r, maxTicks, wholeSteps);
  // Label width depends on the ticks and the number of ticks on the label width, so the count is
  // corrected in at most three rounds. On 400 pixels the first request is for 10 ticks; if 9 come
  // back with labels needing 80 pixels each, only 5 fit, and the next request is for min(9, 5) =
  // 5.
  for (int round = 0; round < 3; ++round) {
    const double each = extent(ticks);
    // No extent means nothing can overlap, and it must not become a divisor.
    if (each <= 0) break;
    const int fit = std::max(2, static_cast<int>(lengthPx / each));
    if (static_cast<int>(ticks.major.size()) <= fit) break;
    // The minus one makes each request smaller than the last, even when niceTicks returned more
    // ticks than it was asked for.
    maxTicks = std::min(maxTicks - 1, fit);
    if (maxTicks < 2) break;
    ticks = niceTicks(r, maxTicks, wholeSteps);
  }
  return ticks;
}

// The plot area of proportional axes: as large as fits in `inner` with one unit as many pixels
// on both axes (the pad pixels at the ends of an automatic axis apart), centred in it. Nothing
// when a range is empty or not finite.
std::optional<QRectF> proportionalPlot(const ChartModel& m, const QRectF& inner, const ChartExtremes& e, double pad) {
  // These ranges are not padded yet: the pads are counted in pixels here, and layOut widens the
  // ranges afterwards for the size found.
  const AxisRange rx = axisRange(m.bottomAxis, e.minX, e.maxX, e.valid);
  const AxisRange ry = axisRange(m.leftAxis, e.minY, e.maxY, e.valid);
  const double padX = m.bottomAxis.automatic ? pad : 0, padY = m.leftAxis.automatic ? pad : 0;
  // Data on one line or in one column has no shape to keep (its automatic axis only widens the
  // empty range so that it can be drawn).
  if (m.bottomAxis.automatic && !(e.valid && e.maxX > e.minX)) return std::nullopt;
  if (m.leftAxis.automatic && !(e.valid && e.maxY > e.minY)) return std::nullopt;
  const double dx = rx.max - rx.min, dy = ry.max - ry.min;
  // Written as negated comparisons so that NaN is refused along with zero and negative lengths.
  if (!(dx > 0) || !(dy > 0) || !std::isfinite(dx) || !std::isfinite(dy)) return std::nullopt;
  // Pixels per axis unit, the smaller of what the two directions allow. With inner 420 by 220, pad
  // 10 on both axes and ranges 20 and 5 long, it is min(400 / 20, 200 / 5) = 20. The plot is then
  // 420 by 120, with 50 pixels free above and below.
  const double unit = std::min((inner.width() - 2 * padX) / dx, (inner.height() - 2 * padY) / dy);
  // Pads larger than the area make the unit negative; layOut then keeps the stretched plot.
  if (!(unit > 0) || !std::isfinite(unit)) return std::nullopt;
  const double w = dx * unit + 2 * padX, h = dy * unit + 2 * padY;
  return QRectF(inner.center().x() - w / 2, inner.center().y() - h / 2, w, h);
}

// The order matters. Heights come first, as they need only font metrics. The y range and its ticks
// follow from the height, the left space from the widest y label, and the x range and ticks only
// from the width that remains. The result depends on nothing but the model and rect, which is why
// mappingFor agrees with what render draws.
Layout layOut(const ChartModel& m, const QRect& rect) {
  Layout l;
  l.area = QRectF(rect);
  l.title = chartFont(m.title.font);
  l.bottomTitle = chartFont(m.bottomAxis.title.font);
  l.leftTitle = chartFont(m.leftAxis.title.font);
  l.bottomLabels = chartFont(m.bottomAxis.labelFont);
  l.leftLabels = chartFont(m.leftAxis.labelFont);
  const QFontMetricsF titleFm(l.title), bottomTitleFm(l.bottomTitle), leftTitleFm(l.leftTitle);
  const QFontMetricsF bottomFm(l.bottomLabels), leftFm(l.leftLabels);

  // Margins are percentages of the whole rectangle: at 5 percent each, a 600 by 400 area loses 30
  // pixels at the left and 20 at the top.
  QRectF inner = l.area.adjusted(l.area.width() * m.marginLeft / 100.0, l.area.height() * m.marginTop / 100.0,
                                 -l.area.width() * m.marginRight / 100.0, -l.area.height() * m.marginBottom / 100.0);
  if (!visibleText(m.title).isEmpty()) {
    l.titleHeight = titleFm.height() + kGap;
    inner.setTop(inner.top() + l.titleHeight);
  }
  const ChartAxis& bx = m.bottomAxis;
  const ChartAxis& ly = m.leftAxis;
  // These sums mirror the offsets drawAxes steps through: tick, gap and labels, gap and title. An
  // element added there needs its room added here.
  double bottomSpace = 0, leftSpace = 0;
  if (bx.visible) {
    if (bx.ticksVisible) bottomSpace += kTickLength;
    if (bx.labelsVisible) bottomSpace += kGap + bottomFm.height();
    if (!visibleText(bx.title).isEmpty()) bottomSpace += kGap + bottomTitleFm.height();
  }
  // Half a label above the top and beside the right end, so that end labels are not cut.
  if (ly.visible && ly.labelsVisible) inner.setTop(inner.top() + leftFm.height() / 2);
  inner.setBottom(inner.bottom() - bottomSpace);

  const ChartExtremes e = m.extremes();
  const double pad = m.pointerMargin();
  l.y = padded(axisRange(ly, e.minY, e.maxY, e.valid), inner.height(), pad, ly.automatic);
  if (ly.visible) {
    if (ly.labelsVisible) {
      // Labels of the left axis are stacked, so each needs a line height and a half, whatever its
      // text.
      l.yTicks = ticksFor(l.y, inner.height(), ly.wholeNumbers,
                          [&](const AxisTicks&) { return leftFm.height() * 1.5; });
    } else {
      l.yTicks = niceTicks(l.y, std::max(2, static_cast<int>(inner.height() / 40)), ly.wholeNumbers);
    }
    if (ly.ticksVisible) leftSpace += kTickLength;
    if (ly.labelsVisible) leftSpace += kGap + widestLabel(l.yTicks, leftFm);
    if (!visibleText(ly.title).isEmpty()) leftSpace += kGap + leftTitleFm.height();
  }
  inner.setLeft(inner.left() + leftSpace);
  if (bx.visible && bx.labelsVisible) inner.setRight(inner.right() - bottomFm.averageCharWidth() * 2);
  // Nothing is left for the plot. The empty rectangle marks the mapping as invalid, and the x
  // range and ticks are not needed.
  if (inner.width() <= 0 || inner.height() <= 0) {
    l.plot = QRectF(inner.topLeft(), QSizeF(0, 0));
    return l;
  }
  if (m.proportionalAxes) {
    if (const std::optional<QRectF> square = proportionalPlot(m, inner, e, pad)) {
      inner = *square;
      // The height may have changed, so the pad pixels now stand for another number of axis units
      // and another number of ticks fits; both are worked out again.
      l.y = padded(axisRange(ly, e.minY, e.maxY, e.valid), inner.height(), pad, ly.automatic);
      if (ly.visible && ly.labelsVisible) {
        l.yTicks = ticksFor(l.y, inner.height(), ly.wholeNumbers, [&](const AxisTicks&) { return leftFm.height() * 1.5; });
      } else if (ly.visible) {
        l.yTicks = niceTicks(l.y, std::max(2, static_cast<int>(inner.height() / 40)), ly.wholeNumbers);
      }
    }
  }
  l.plot = inner;
  // Uses the final width. On proportional axes padded takes off the same pads that
  // proportionalPlot added, which brings x to the same pixels per unit as y.
  l.x = padded(axisRange(bx, e.minX, e.maxX, e.valid), inner.width(), pad, bx.automatic);
  if (bx.visible) {
    if (bx.labelsVisible) {
      // Labels of the bottom axis stand side by side, so each candidate set of ticks is measured
      // by its own widest label plus two average characters of spacing.
      l.xTicks = ticksFor(l.x, inner.width(), bx.wholeNumbers, [&](const AxisTicks& t) {
        return widestLabel(t, bottomFm) + bottomFm.averageCharWidth() * 2;
      });
    } else {
      l.xTicks = niceTicks(l.x, std::max(2, static_cast<int>(inner.width() / 40)), bx.wholeNumbers);
    }
  }
  return l;
}

void drawPointer(QPainter& p, const PointSeries& s, QPoint c, const QColor& colour) {
  // Width and height are half extents, measured from the centre: with width 4 and the centre at x
  // 100, a rectangle reaches from 96 to 104.
  const int w = s.width, h = s.height;
  const QColor outline = s.outline.isValid() ? s.outline : colour;
  // A pen of width 0 is cosmetic in Qt: it stays one device pixel wide even when renderScaled
  // enlarges the painter.
  const QPen areaPen(outline, 0);
  const QPen linePen(colour, 0);  // the line shapes have no area: they take the point's colour
  p.setBrush(s.filled ? QBrush(colour) : Qt::NoBrush);
  p.setPen(areaPen);
  const int x = c.x(), y = c.y();
  switch (s.style) {
    case PointerStyle::Rectangle:
      p.drawRect(QRect(x - w, y - h, 2 * w, 2 * h));
      break;
    case PointerStyle::Circle:
      p.drawEllipse(QRect(x - w, y - h, 2 * w, 2 * h));
      break;
    case PointerStyle::Triangle:
      p.drawPolygon(QPolygon({QPoint(x - w, y + h), QPoint(x + w, y + h), QPoint(x, y - h)}));
      break;
    case PointerStyle::DownTriangle:
      p.drawPolygon(QPolygon({QPoint(x - w, y - h), QPoint(x + w, y - h), QPoint(x, y + h)}));
      break;
    case PointerStyle::Diamond:
      p.drawPolygon(QPolygon({QPoint(x, y - h), QPoint(x + w, y), QPoint(x, y + h), QPoint(x - w, y)}));
      break;
    case PointerStyle::Cross:
    case PointerStyle::DiagonalCross:
    case PointerStyle::Star:
      p.setPen(linePen);
      // Star passes this test and the next one, so it gets the upright and the diagonal cross.
      if (s.style != PointerStyle::DiagonalCross) {
        p.drawLine(x - w, y, x + w, y);
        p.drawLine(x, y - h, x, y + h);
      }
      if (s.style != PointerStyle::Cross) {
        p.drawLine(x - w, y - h, x + w, y + h);
        p.drawLine(x - w, y + h, x + w, y - h);
      }
      break;
    case PointerStyle::SmallDot:
      p.setPen(QPen(s.filled ? colour : outline, 0));
      p.drawPoint(c);
      break;
  }
}

// The marks of one series: font and metrics resolved once, not once per mark.
struct MarkStyle {
  explicit MarkStyle(const Series& s) : series(s), font(chartFont(s.marksFont)), fm(font) {}
  // Only a reference, so the series must outlive the style. The order of the members matters too:
  // font has to be built before fm, which measures it.
  const Series& series;
  QFont font;
  QFontMetricsF fm;
};

// A mark centred on x whose bottom edge (top edge when below) lies at y.
void drawMark(QPainter& p, const MarkStyle& style, const QString& text, double x, double y, bool below,
              const QColor& fill) {
  // Leaves before the background and the frame, so an empty mark shows no empty box.
  if (text.isEmpty()) return;
  const Series& s = style.series;
  const double w = style.fm.horizontalAdvance(text), h = style.fm.height();
  const QRectF box(x - w / 2, below ? y : y - h, w, h);
  if (!s.marksTransparent) p.fillRect(box.adjusted(-1, 0, 1, 0), fill);
  if (s.marksFramed) {
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box.adjusted(-1, 0, 1, 0));
  }
  p.setFont(style.font);
  p.setPen(s.marksColour);
  // Drawing text at a point places its baseline there, hence the ascent added to the top of the
  // box.
  p.drawText(QPointF(box.left(), box.top() + style.fm.ascent()), text);
}

void drawArrow(QPainter& p, const ArrowSeries& s, QPointF a, QPointF b, const QColor& colour) {
  // A negative width would be invalid for a pen and becomes 0, the cosmetic line. The flat cap
  // keeps a thick line from running past the arrow's tip.
  p.setPen(QPen(colour, std::max(0, s.penWidth), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  p.drawLine(a, b);
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double length = std::hypot(dx, dy);
  // Without a length there is no direction, and the division below would fail; the line alone is
  // drawn.
  if (!(length > 0) || s.headLength <= 0 || s.headWidth <= 0) return;
  const double ux = dx / length, uy = dy / length;
  // The head is a triangle with its tip at b and its base headLength back along the line. From (0,
  // 0) to (100, 0) with length 10 and width 6, the base centre is (90, 0) and the corners are (90,
  // 3) and (90, -3).
  const QPointF base(b.x() - ux * s.headLength, b.y() - uy * s.headLength);
  const double half = s.headWidth / 2.0;
  p.setPen(QPen(colour, 0));
  p.setBrush(colour);
  p.drawPolygon(QPolygonF({b, QPointF(base.x() - uy * half, base.y() + ux * half),
                           QPointF(base.x() + uy * half, base.y() - ux * half)}));
}

// Ticks and labels go through xPos and yPos, the same rounding as the data points, so a point at a
// tick's value falls on exactly the tick's pixel.
void drawAxes(QPainter& p, const ChartModel& m, const Layout& l, const ChartMapping& map) {
  const QRectF& plot = l.plot;
  const ChartAxis& bx = m.bottomAxis;
  if (bx.visible) {
    const double y0 = plot.bottom();
    p.setPen(QPen(bx.pen, 0));
    if (bx.lineVisible) p.drawLine(QPointF(plot.left(), y0), QPointF(plot.right(), y0));
    if (bx.ticksVisible) {
      for (const Tick& t : l.xTicks.major) {
        const double x = map.xPos(t.value);
        p.drawLine(QPointF(x, y0), QPointF(x, y0 + kTickLength));
      }
      if (bx.minorTicksVisible) {
        for (double v : l.xTicks.minor) {
          const double x = map.xPos(v);
          p.drawLine(QPointF(x, y0), QPointF(x, y0 + kMinorTickLength));
        }
      }
    }
    double below = y0 + (bx.ticksVisible ? kTickLength : 0) + kGap;
    if (bx.labelsVisible) {
      p.setFont(l.bottomLabels);
      p.setPen(bx.labelColour);
      const QFontMetricsF fm(l.bottomLabels);
      for (const Tick& t : l.xTicks.major) {
        const double x = map.xPos(t.value);
        const double w = fm.horizontalAdvance(t.label);
        // The box is a pixel wider on each side than the measured text, so that rounding does not
        // cut a letter.
        p.drawText(QRectF(x - w / 2 - 1, below, w + 2, fm.height()), Qt::AlignCenter, t.label);
      }
      below += fm.height() + kGap;
    }
    const QString title = visibleText(bx.title);
    if (!title.isEmpty()) {
      p.setFont(l.bottomTitle);
      p.setPen(bx.title.colour);
      const QFontMetricsF fm(l.bottomTitle);
      p.drawText(QRectF(plot.left(), below, plot.width(), fm.height()), Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip,
                 title);
    }
  }
  const ChartAxis& ly = m.leftAxis;
  if (ly.visible) {
    const double x0 = plot.left();
    p.setPen(QPen(ly.pen, 0));
    if (ly.lineVisible) p.drawLine(QPointF(x0, plot.top()), QPointF(x0, plot.bottom()));
    if (ly.ticksVisible) {
      for (const Tick& t : l.yTicks.major) {
        const double y = map.yPos(t.value);
        p.drawLine(QPointF(x0 - kTickLength, y), QPointF(x0, y));
      }
      if (ly.minorTicksVisible) {
        for (double v : l.yTicks.minor) {
          const double y = map.yPos(v);
          p.drawLine(QPointF(x0 - kMinorTickLength, y), QPointF(x0, y));
        }
      }
    }
    double left = x0 - (ly.ticksVisible ? kTickLength : 0) - kGap;
    if (ly.labelsVisible) {
      p.setFont(l.leftLabels);
      p.setPen(ly.labelColour);
      const QFontMetricsF fm(l.leftLabels);
      // Measured over all labels to give one column: they are right-aligned in it, and the title
      // starts beyond it.
      const double widest = widestLabel(l.yTicks, fm);
      for (const Tick& t : l.yTicks.major) {
        const double y = map.yPos(t.value);
        p.drawText(QRectF(left - widest - 1, y - fm.height() / 2, widest + 1, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, t.label);
      }
      left -= widest + kGap;
    }
    const QString title = visibleText(ly.title);
    if (!title.isEmpty()) {
      // Rotated to read upwards, centred on the axis.
      p.setFont(l.leftTitle);
      p.setPen(ly.title.colour);
      const QFontMetricsF fm(l.leftTitle);
      p.save();
      // After the turn by -90 degrees the local x axis runs up the screen and the local y axis
      // runs to the right. A box from y 0 to the font height therefore fills the strip that ends
      // at `left`, and x from minus to plus half the plot height centres it.
      p.translate(left - fm.height(), plot.center().y());
      p.rotate(-90);
      p.drawText(QRectF(-plot.height() / 2, 0, plot.height(), fm.height()),
                 Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, title);
      p.restore();
    }
  }
}

// Shapes are drawn clipped to the plot, marks afterwards without that clip: a label of a point
// near the edge may reach into the panel, as long as its point lies within the axes.
enum class SeriesPass { Shapes, Marks };

// render calls this once per pass. Bar slots and indices are worked out anew each time from the
// same model, so marks land on the bars of the first pass. The casts below rely on kind() telling
// the actual class of the series.
void drawSeries(QPainter& p, const ChartModel& m, const ChartMapping& map, SeriesPass pass, const QRectF& plot) {
  const bool shapes = pass == SeriesPass::Shapes;
  // Allows the same extra pixel as the clip of the shapes pass, so a point on the very edge keeps
  // both its pointer and its mark.
  const auto markable = [&](const QPoint& at) { return !shapes && plot.adjusted(-1, -1, 1, 1).contains(QPointF(at)); };
  int barSeriesCount = 0;
  // Hidden bar series take no share of the slot.
  for (const auto& s : m.series()) barSeriesCount += s->visible && s->kind() == SeriesKind::Bar;
  int barIndex = 0;
  // Bar slot in pixels: the smallest distance between neighbouring bar positions.
  double slotValue = 0;
  {
    std::vector<double> xs;
    for (const auto& s : m.series()) {
      if (!s->visible || s->kind() != SeriesKind::Bar) continue;
      for (const ChartBar& b : static_cast<const BarSeries&>(*s).bars)
        if (std::isfinite(b.x) && std::isfinite(b.value)) xs.push_back(b.x);
    }
    // Positions of all visible bar series are pooled and sorted so that the nearest ones become
    // neighbours. Series sharing an x give a difference of 0, which is skipped: 1, 1, 2, 4 gives a
    // slot of 1.
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 1; i < xs.size(); ++i) {
      const double d = xs[i] - xs[i - 1];
      if (d > 0 && (slotValue == 0 || d < slotValue)) slotValue = d;
    }
    // With a single position there is no distance to measure; the slot is then one axis unit.
    if (slotValue == 0) slotValue = 1;
  }
  const double slotPx = std::fabs(map.xToPixel(slotValue) - map.xToPixel(0));
  // Marks that are not transparent are filled with the colour behind the plot, which is the
  // panel's when no wall colour is set.
  const QColor wall = m.backWallColour.isValid() ? m.backWallColour : m.panelColour;

  for (const auto& holder : m.series()) {
    const Series& s = *holder;
    if (!s.visible) continue;
    switch (s.kind()) {
      case SeriesKind::Arrow: {
        const auto& a = static_cast<const ArrowSeries&>(s);
        const MarkStyle marks(a);
        for (const ChartArrow& arrow : a.arrows) {
          const auto from = map.pos(arrow.x0, arrow.y0), to = map.pos(arrow.x1, arrow.y1);
          // One end that is not finite drops the whole arrow, mark included.
          if (!from || !to) continue;
          if (shapes) drawArrow(p, a, *from, *to, arrow.colour);
          if (a.marksVisible && markable(*to)) drawMark(p, marks, arrow.mark, to->x(), to->y() - 2, false, wall);
        }
        break;
      }
      case SeriesKind::Bar: {
        const auto& b = static_cast<const BarSeries&>(s);
        const MarkStyle marks(b);
        // The slot's used part is split evenly among the bar series and centred on x. With a 60
        // pixel slot, 50 percent and two series, total is 30 and each 15; for a bar position at
        // pixel 100 the first series starts at 85 and the second at 100.
        const double total = slotPx * std::clamp(b.widthPercent, 1, 100) / 100.0;
        const double each = total / std::max(1, barSeriesCount);
        for (const ChartBar& bar : b.bars) {
          if (!std::isfinite(bar.x) || !std::isfinite(bar.value)) continue;
          const double left = map.xToPixel(bar.x) - total / 2 + each * barIndex;
          // Bars grow from value 0. Negative ones hang below it, which is why top and base are
          // ordered by min and max next.
          const double top = map.yToPixel(bar.value), base = map.yToPixel(0);
          const QRect r(QPoint(roundPixel(left), roundPixel(std::min(top, base))),
                        QPoint(roundPixel(left + each) - 1, roundPixel(std::max(top, base))));
          if (shapes) {
            p.setPen(b.outline.isValid() ? QPen(b.outline, 0) : QPen(Qt::NoPen));
            p.setBrush(bar.colour);
            // An outline drawn around a QRect covers one more pixel at the right and the bottom;
            // shrinking it first keeps the outline inside r.
            p.drawRect(r.adjusted(0, 0, -1, -1));
          }
          if (b.marksVisible && markable(QPoint(roundPixel(left + each / 2), roundPixel(map.yToPixel(bar.value))))) {
            // Without a mark text of its own the bar shows its value, with the fewest digits that
            // still read back as the same number.
            const QString text = bar.mark.isEmpty() ? QString::number(bar.value, 'g', QLocale::FloatingPointShortest) : bar.mark;
            const bool below = bar.value < 0;
            drawMark(p, marks, text, left + each / 2, below ? r.bottom() + 2 : r.top() - 2, below, wall);
          }
        }
        ++barIndex;
        break;
      }
      case SeriesKind::Point: {
        const auto& ps = static_cast<const PointSeries&>(s);
        const MarkStyle marks(ps);
        for (const ChartPoint& pt : ps.points) {
          const auto c = map.pos(pt.x, pt.y);
          if (!c) continue;
          if (shapes && ps.pointerVisible) drawPointer(p, ps, *c, pt.colour);
          if (ps.marksVisible && markable(*c)) {
            // The pointer's height is a half extent, so this clears its upper half. With the point
            // at y 100, height 4 and distance 3, the mark's bottom edge is at 93.
            const int above = ps.pointerVisible ? ps.height : 0;
            drawMark(p, marks, pt.mark, c->x(), c->y() - above - ps.markDistance, false, wall);
          }
        }
        break;
      }
    }
  }
}

}  // namespace

// --- ChartMapping ---------------------------------------------------------------------------

double ChartMapping::xToPixel(double x) const {
  // isValid looks at the plot alone, so the range itself must not be empty here. With the plot's
  // left at 50, width 200 and range 0 to 10, x 2.5 gives 50 + 0.25 * 200 = 100.
  if (!isValid()) return plot_.left();
  return plot_.left() + (x - x_.min) / (x_.max - x_.min) * plot_.width();
}

double ChartMapping::yToPixel(double y) const {
  if (!isValid()) return plot_.bottom();
  // Measured up from the bottom, because painter coordinates grow downwards and axis values
  // upwards.
  return plot_.bottom() - (y - y_.min) / (y_.max - y_.min) * plot_.height();
}

double ChartMapping::pixelToX(double px) const {
  if (!isValid()) return x_.min;
  return x_.min + (px - plot_.left()) / plot_.width() * (x_.max - x_.min);
}

double ChartMapping::pixelToY(double py) const {
  if (!isValid()) return y_.min;
  return y_.min + (plot_.bottom() - py) / plot_.height() * (y_.max - y_.min);
}

int ChartMapping::xPos(double x) const { return roundPixel(xToPixel(x)); }
int ChartMapping::yPos(double y) const { return roundPixel(yToPixel(y)); }

std::optional<QPoint> ChartMapping::pos(double x, double y) const {
  // Tested before rounding, since clampPixel would turn NaN into pixel 0 and show a point that
  // does not exist.
  if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
  return QPoint(xPos(x), yPos(y));
}

// --- KvChart --------------------------------------------------------------------------------

KvChart::KvChart(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Chart1"));
  // Without tracking, move events arrive only while a button is held, which is all the zoom drag
  // needs.
  setMouseTracking(false);
}

ChartMapping KvChart::mappingFor(const QRect& rect) const {
  const Layout l = layOut(model_, rect);
  return ChartMapping(l.plot, l.x, l.y);
}

void KvChart::render(QPainter& painter, const QRect& rect) const {
  const Layout l = layOut(model_, rect);
  const ChartMapping map(l.plot, l.x, l.y);
  painter.save();
  painter.fillRect(rect, model_.panelColour);
  // With an empty plot only the panel, the title and the hook are left to draw.
  if (map.isValid()) {
    if (model_.backWallColour.isValid() && model_.backWallColour.alpha() > 0) {
      painter.fillRect(l.plot, model_.backWallColour);
    }
    drawAxes(painter, model_, l, map);
    // Each pass has its own save and restore, since an intersected clip can only shrink: the marks
    // need the plot's clip gone. Intersecting also keeps a clip the caller has set.
    painter.save();
    // One pixel beyond the axes, so that a pointer at the range's end is drawn whole.
    painter.setClipRect(l.plot.adjusted(-1, -1, 1, 1), Qt::IntersectClip);
    drawSeries(painter, model_, map, SeriesPass::Shapes, l.plot);
    painter.restore();
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    drawSeries(painter, model_, map, SeriesPass::Marks, l.plot);
    painter.restore();
  }
  QString title = visibleText(model_.title);
  if (!title.isEmpty()) {
    // A chart made narrow for proportional axes can be narrower than a long title: its end gives
    // way to an ellipsis rather than both ends being cut off at the chart's edges.
    title = QFontMetricsF(l.title).elidedText(title, Qt::ElideRight, l.area.width());
    painter.setFont(l.title);
    painter.setPen(model_.title.colour);
    // The same top that layOut used when it moved the plot down by titleHeight.
    const double top = l.area.top() + l.area.height() * model_.marginTop / 100.0;
    painter.drawText(QRectF(l.area.left(), top, l.area.width(), l.titleHeight),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, title);
  }
  painter.restore();
  // The hook runs after the chart's own state has been undone, so no clip of the chart limits it.
  // It is called for an empty plot too and has to ask the mapping's isValid where it needs the
  // axes.
  if (afterDraw_) {
    painter.save();
    afterDraw_(painter, map);
    painter.restore();
  }
}

void KvChart::setAfterDraw(AfterDraw hook) {
  afterDraw_ = std::move(hook);
  update();
}

void KvChart::setChartSize(const QSize& size) {
  // Never below 1 by 1: renderScaled divides by both sides, and toImage needs an image that can be
  // painted on.
  chartSize_ = size.expandedTo(QSize(1, 1));
  updateGeometry();
  update();
}

QImage KvChart::toImage() const {
  QImage image(chartSize_, QImage::Format_RGB32);
  // A new QImage holds uninitialised memory, and a panel colour that is partly transparent needs
  // something beneath it.
  image.fill(Qt::white);
  QPainter p(&image);
  render(p, chartRect());
  return image;
}

bool KvChart::saveBitmap(const QString& path, QString* error) const {
  // QSaveFile writes to a temporary file and puts it in place of path on commit, so a failure at
  // any step leaves an existing file as it was.
  QSaveFile file(path);
  QString reason;
  if (file.open(QIODevice::WriteOnly)) {
    QImageWriter writer(&file, "bmp");
    if (writer.write(toImage())) {
      if (file.commit()) return true;
      reason = file.errorString();
    } else {
      reason = writer.errorString();
      // Drops the temporary file. The reason is taken from the writer, which knows why encoding
      // failed.
      file.cancelWriting();
    }
  } else {
    reason = file.errorString();
  }
  if (error) *error = reason;
  return false;
}

void KvChart::renderScaled(QPainter& painter, const QRectF& target) const {
  if (target.width() <= 0 || target.height() <= 0) return;
  painter.save();
  // Moving comes before scaling, otherwise the target's corner would be scaled as well. The two
  // factors are independent: a 600 by 400 chart in a 1200 by 1200 target is stretched by 2 across
  // and by 3 down.
  painter.translate(target.topLeft());
  painter.scale(target.width() / chartSize_.width(), target.height() / chartSize_.height());
  render(painter, chartRect());
  painter.restore();
}

bool KvChart::print(QPrinter& printer, const QRect& area) const {
  QPainter p;
  if (!p.begin(&printer)) return false;
  renderScaled(p, QRectF(area));
  // Ending the painter finishes the print job, so its result is part of the success reported.
  return p.end();
}

void KvChart::zoomTo(const QRectF& pixelRect) {
  const ChartMapping map = mapping();
  // A rectangle without area would give an empty range; it is ignored, and no signal is sent.
  if (!map.isValid() || pixelRect.width() <= 0 || pixelRect.height() <= 0) return;
  // Saved at the first zoom only. Further zooms keep these axes, so one undo returns from any
  // depth.
  if (!zoomed_) zoomed_ = AxesBeforeZoom{model_.bottomAxis, model_.leftAxis};
  const double x0 = map.pixelToX(pixelRect.left()), x1 = map.pixelToX(pixelRect.right());
  // The rectangle's bottom edge is the lower axis value, as pixels grow downwards.
  const double y0 = map.pixelToY(pixelRect.bottom()), y1 = map.pixelToY(pixelRect.top());
  model_.bottomAxis.automatic = false;
  model_.bottomAxis.minimum = x0;
  model_.bottomAxis.maximum = x1;
  model_.leftAxis.automatic = false;
  model_.leftAxis.minimum = y0;
  model_.leftAxis.maximum = y1;
  update();
  emit zoomed();
}

void KvChart::undoZoom() {
  if (zoomed_) {
    // Only the ranges come back: other axis settings may have changed while zoomed.
    model_.bottomAxis.automatic = zoomed_->bottom.automatic;
    model_.bottomAxis.minimum = zoomed_->bottom.minimum;
    model_.bottomAxis.maximum = zoomed_->bottom.maximum;
    model_.leftAxis.automatic = zoomed_->left.automatic;
    model_.leftAxis.minimum = zoomed_->left.minimum;
    model_.leftAxis.maximum = zoomed_->left.maximum;
    zoomed_.reset();
  }
  // Runs, with the signal, even when nothing was zoomed, so a receiver must not take the signal as
  // proof of a change.
  update();
  emit zoomUndone();
}

void KvChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The widget can be larger than the chart, which is drawn at its top left corner; the rest shows
  // the window's colour.
  p.fillRect(rect(), palette().window());
  render(p, chartRect());
  if (dragStart_) {
    p.setPen(QPen(Qt::black, 0, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(*dragStart_, dragNow_).normalized());
  }
}

void KvChart::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  // Widget coordinates serve as chart coordinates because chartRect starts at (0, 0); zoomTo
  // relies on that.
  dragStart_ = event->position().toPoint();
  dragNow_ = *dragStart_;
}

void KvChart::mouseMoveEvent(QMouseEvent* event) {
  if (!dragStart_) return QWidget::mouseMoveEvent(event);
  dragNow_ = event->position().toPoint();
  update();
}

void KvChart::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !dragStart_) return QWidget::mouseReleaseEvent(event);
  const QPoint start = *dragStart_, end = event->position().toPoint();
  // Cleared before the zoom so that the repaint no longer shows the dotted rectangle.
  dragStart_.reset();
  update();
  const QPoint d = end - start;
  // Both directions must stay under the minimum to count as a click: (2, 2) does nothing, while
  // (2, 40) is a drag.
  if (std::abs(d.x()) < kZoomDragMinimum && std::abs(d.y()) < kZoomDragMinimum) return;
  // One negative direction is enough to undo, so (40, -5) undoes as well.
  if (d.x() < 0 || d.y() < 0) {
    undoZoom();
  } else {
    // A QRectF from two points is as large as their difference, so a purely horizontal drag such
    // as (40, 0) has height 0 and zoomTo ignores it.
    zoomTo(QRectF(start, end));
  }
}

}  // namespace kv::frontend

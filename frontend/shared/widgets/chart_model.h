// The chart's content: point, arrow and bar series, the axes, the title, colours and margins.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace kv::frontend {

// The pointer shapes in the order the graphics settings number them (0 .. 8).
enum class PointerStyle { Rectangle, Circle, Triangle, DownTriangle, Cross, DiagonalCross, Star, Diamond, SmallDot };
inline constexpr int kPointerStyles = 9;
// "Rectangle", "Circle", ... as the symbol dialogs list them.
QString pointerStyleName(PointerStyle style);
PointerStyle pointerStyleFromIndex(int index);  // out-of-range indices give Rectangle

// A text in a font and a colour (titles, axis labels, marks).
struct ChartText {
  QString text;
  QFont font;
  QColor colour = Qt::black;
};

enum class SeriesKind { Point, Arrow, Bar };

class Series {
 public:
  virtual ~Series() = default;
  virtual SeriesKind kind() const = 0;
  virtual void clear() = 0;
  virtual bool isEmpty() const = 0;
  bool visible = true;
  // Value labels written beside the items.
  bool marksVisible = false;
  QFont marksFont;
  QColor marksColour = Qt::black;
  bool marksFramed = false;       // a frame around each mark
  bool marksTransparent = true;   // otherwise the mark's box is filled with the back wall colour
};

struct ChartPoint {
  double x;
  double y;
  QColor colour;
  QString mark;  // the point's label text
};

// Pointers of one style and size at each point; marks above them.
class PointSeries final : public Series {
 public:
  SeriesKind kind() const override { return SeriesKind::Point; }
  void clear() override { points.clear(); }
  bool isEmpty() const override { return points.empty(); }
  void add(double x, double y, const QColor& colour, const QString& mark = {}) { points.push_back({x, y, colour, mark}); }

  std::vector<ChartPoint> points;
  PointerStyle style = PointerStyle::Rectangle;
  bool pointerVisible = true;
  // Pixels from the centre to the pointer's edge, across and up; the pointer spans 2 x size + 1.
  int width = 3;
  int height = 3;
  bool filled = true;       // a solid brush in the point's colour; else no fill
  QColor outline;           // the pointer's pen; invalid: the point's colour
  int markDistance = 3;     // pixels between the pointer's top and the mark's bottom
  bool enlargesMargins = true;  // the axes leave room for half a pointer at either end
};

struct ChartArrow {
  double x0, y0, x1, y1;
  QColor colour;
  QString mark;
};

// Lines from a start to an end point with a head at the end.
class ArrowSeries final : public Series {
 public:
  SeriesKind kind() const override { return SeriesKind::Arrow; }
  void clear() override { arrows.clear(); }
  bool isEmpty() const override { return arrows.empty(); }
  void add(double x0, double y0, double x1, double y1, const QColor& colour, const QString& mark = {}) {
    arrows.push_back({x0, y0, x1, y1, colour, mark});
  }

  std::vector<ChartArrow> arrows;
  int penWidth = 1;
  int headWidth = 4;   // pixels across the head
  int headLength = 6;  // pixels along the arrow
};

struct ChartBar {
  double x;
  double value;
  QColor colour;
  QString mark;  // empty: the value is written
};

// Bars from zero to each value. Bar series of one chart stand side by side at a common x.
class BarSeries final : public Series {
 public:
  BarSeries() { marksVisible = true; }
  SeriesKind kind() const override { return SeriesKind::Bar; }
  void clear() override { bars.clear(); }
  bool isEmpty() const override { return bars.empty(); }
  void add(double x, double value, const QColor& colour, const QString& mark = {}) {
    bars.push_back({x, value, colour, mark});
  }

  std::vector<ChartBar> bars;
  int widthPercent = 70;  // share of the distance between neighbouring bar positions
  QColor outline = Qt::black;
};

struct ChartAxis {
  bool visible = true;
  bool automatic = true;  // the range follows the series' extreme values
  double minimum = 0;     // the fixed range when not automatic
  double maximum = 1;
  bool lineVisible = true;
  bool labelsVisible = true;
  bool ticksVisible = true;
  bool minorTicksVisible = true;
  // Major ticks and labels only at whole numbers, for axes that count (bar 1, 2, ...).
  bool wholeNumbers = false;
  ChartText title;
  QFont labelFont;
  QColor labelColour = Qt::black;
  QColor pen = Qt::black;  // axis line, ticks and minor ticks
};

struct ChartExtremes {
  bool valid = false;  // no finite value in any visible series
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
};

class ChartModel {
 public:
  PointSeries& addPointSeries();
  ArrowSeries& addArrowSeries();
  BarSeries& addBarSeries();
  // Removes a series of this chart; references to it are invalid afterwards.
  void removeSeries(const Series& series);
  void removeAllSeries() { series_.clear(); }
  const std::vector<std::unique_ptr<Series>>& series() const { return series_; }

  // The smallest and largest finite x and y over the visible series: points, both ends of each
  // arrow, and bars (with zero and half a bar slot either side). Non-finite values are skipped.
  ChartExtremes extremes() const;
  // Pixels the visible point series with enlargesMargins need on each side of the data.
  int pointerMargin() const;

  ChartText title;
  QColor panelColour = Qt::white;     // the whole chart area
  QColor backWallColour = Qt::white;  // behind the axes; invalid or transparent: not filled
  // Space kept free at each side, in percent of the chart's width (left, right) or height (top,
  // bottom); titles, axis labels and the axes lie inside it.
  int marginLeft = 3, marginTop = 4, marginRight = 3, marginBottom = 4;
  // One unit as long on both axes: the plot area keeps the ranges' shape, as large as the chart
  // allows, centred where it would otherwise stand.
  bool proportionalAxes = false;
  ChartAxis bottomAxis;
  ChartAxis leftAxis;

 private:
  std::vector<std::unique_ptr<Series>> series_;
};

}  // namespace kv::frontend

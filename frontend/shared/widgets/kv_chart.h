// The chart widget: one render path draws the chart model on the screen, a printer, an image
// and the metafile devices.
#pragma once

#include <QPoint>
#include <QRectF>
#include <QSize>
#include <QWidget>
#include <functional>
#include <optional>

#include "chart_model.h"
#include "chart_ticks.h"

class QPainter;
class QPrinter;

namespace kv::frontend {

// Axis values to painter coordinates and back, for one rendering into one rectangle.
class ChartMapping {
 public:
  ChartMapping() = default;
  ChartMapping(const QRectF& plot, AxisRange x, AxisRange y) : plot_(plot), x_(x), y_(y) {}

  // False when the area inside the axes is empty (a chart smaller than its margins); the
  // conversions then give the area's corner.
  bool isValid() const { return plot_.width() > 0 && plot_.height() > 0; }
  const QRectF& plot() const { return plot_; }
  AxisRange xRange() const { return x_; }
  AxisRange yRange() const { return y_; }

  double xToPixel(double x) const;
  double yToPixel(double y) const;
  double pixelToX(double px) const;
  double pixelToY(double py) const;
  // Whole pixels: rounded to nearest, ties to even, and clamped far outside the chart so that a
  // huge or non-finite value never becomes an out-of-range integer.
  int xPos(double x) const;
  int yPos(double y) const;
  // The point's pixel, or nothing when x or y is not finite.
  std::optional<QPoint> pos(double x, double y) const;

 private:
  QRectF plot_;
  AxisRange x_, y_;
};

class KvChart : public QWidget {
  Q_OBJECT
 public:
  // Runs after every rendering, on the painter that drew the chart, with the axes' mapping
  // (circles, tree brackets, the ternary frame). The painter's state is restored afterwards.
  using AfterDraw = std::function<void(QPainter&, const ChartMapping&)>;

  explicit KvChart(QWidget* parent = nullptr);

  ChartModel& model() { return model_; }
  const ChartModel& model() const { return model_; }

  // Draws the whole chart into rect: panel, back wall, axes, series, title, then the after-draw
  // hook. Sizes (fonts, pointers, pens) are in the painter's units, so a printer or a metafile
  // gets the chart at the scale its painter sets.
  void render(QPainter& painter, const QRect& rect) const;
  // The mapping render would use for rect.
  ChartMapping mappingFor(const QRect& rect) const;
  // The mapping of the chart as the widget shows it.
  ChartMapping mapping() const { return mappingFor(chartRect()); }

  void setAfterDraw(AfterDraw hook);

  // The chart's own size, apart from the widget's: the widget shows the chart at its top left
  // corner (the windows zoom it and fit it to themselves).
  QSize chartSize() const { return chartSize_; }
  void setChartSize(const QSize& size);
  QRect chartRect() const { return QRect(QPoint(0, 0), chartSize_); }

  // The chart at its size on white.
  QImage toImage() const;
  // A BMP file of toImage(), replacing path only when complete. False with a reason on failure.
  bool saveBitmap(const QString& path, QString* error = nullptr) const;
  // Prints into area (printer pixels) as one job: the chart is laid out at its own size and
  // scaled to the area.
  bool print(QPrinter& printer, const QRect& area) const;
  // Draws the chart laid out at its own size, scaled into target of any painter.
  void renderScaled(QPainter& painter, const QRectF& target) const;

  // Zooming with the mouse: a drag to the right and down zooms into the dragged rectangle, a
  // drag to the left or up undoes the zoom. Both are also commands.
  bool isZoomed() const { return zoomed_.has_value(); }
  void zoomTo(const QRectF& pixelRect);
  void undoZoom();

  QSize sizeHint() const override { return chartSize_; }

 signals:
  void zoomed();
  void zoomUndone();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  struct AxesBeforeZoom {
    ChartAxis bottom;
    ChartAxis left;
  };

  ChartModel model_;
  AfterDraw afterDraw_;
  QSize chartSize_{600, 400};
  std::optional<AxesBeforeZoom> zoomed_;
  std::optional<QPoint> dragStart_;
  QPoint dragNow_;
};

}  // namespace kv::frontend

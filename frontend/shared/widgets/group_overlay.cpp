// The group layer on a chart: polygon edges as an arrow series and circles drawn after rendering.
#include "group_overlay.h"

#include <QPainter>
#include <algorithm>

#include "chart_model.h"
#include "kv_chart.h"

namespace kv::frontend {

// Puts group shapes on a chart: polygon edges go into an arrow series as data coordinates, while
// circles are painted at once through the axis mapping. An edge's two ends are object indexes into
// x and y, so both spans must cover every object the walk names.
void addPolygonEdges(ArrowSeries& series, const PolygonWalk& walk, std::span<const double> x,
                     std::span<const double> y, const QColor& colour) {
  for (const std::vector<PolygonEdge>* chain : {&walk.lower, &walk.upper}) {
    for (const PolygonEdge& e : *chain) {
      const auto a = static_cast<std::size_t>(e.from), b = static_cast<std::size_t>(e.to);
      series.add(x[a], y[a], x[b], y[b], colour);
    }
  }
}

void drawGroupCircle(QPainter& painter, const ChartMapping& map, double cx, double cy, double r,
                     const QColor& colour, int lineWidth) {
  // A negative width becomes 0, which Qt draws as a one-pixel line.
  painter.setPen(QPen(colour, std::max(0, lineWidth)));
  painter.setBrush(Qt::NoBrush);
  const QPoint topLeft(map.xPos(cx - r), map.yPos(cy + r));
  const QPoint bottomRight(map.xPos(cx + r), map.yPos(cy - r));
  painter.drawEllipse(QRectF(topLeft, bottomRight));
}

}  // namespace kv::frontend

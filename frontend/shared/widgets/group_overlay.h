// The group layer on a chart: polygon edges as an arrow series and circles drawn after rendering.
#pragma once

#include <QColor>
#include <span>

#include "group_layer.h"

class QPainter;

namespace kv::frontend {

class ArrowSeries;
class ChartMapping;

// The walk's edges, lower chain first, each from (x, y) of one object to the next, in colour.
void addPolygonEdges(ArrowSeries& series, const PolygonWalk& walk, std::span<const double> x,
                     std::span<const double> y, const QColor& colour);

// The circle of radius r around (cx, cy) in axis units: the ellipse whose corners are the pixels
// of (cx - r, cy + r) and (cx + r, cy - r), so it is round only on proportional axes. No fill.
void drawGroupCircle(QPainter& painter, const ChartMapping& map, double cx, double cy, double r,
                     const QColor& colour, int lineWidth);

}  // namespace kv::frontend

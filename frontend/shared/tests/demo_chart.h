// A chart with every series kind, both axes, titles and marks, for the chart's tests and pictures.
#pragma once

#include <QPainter>
#include <cmath>

#include "kv_chart.h"

namespace kv::frontend {

// Objects as filled circles in two groups, variables as empty triangles with arrows from the
// origin, a bar series, a circle around group 1 drawn after each rendering, axis titles in a
// serif face that settings files name "Times New Roman".
inline void fillDemoChart(KvChart& chart) {
  ChartModel& m = chart.model();
  m.removeAllSeries();
  const QFont serif(QStringLiteral("Times New Roman"), 10);
  m.title = {QStringLiteral("Meadow sites, axes 1 and 2"), QFont(QStringLiteral("Times New Roman"), 12, QFont::Bold),
             Qt::black};
  m.panelColour = QColor(0xF0, 0xF0, 0xF0);
  m.backWallColour = Qt::white;
  m.marginRight = 6;
  m.bottomAxis.title = {QStringLiteral("Axis 1"), serif, Qt::darkBlue};
  m.leftAxis.title = {QStringLiteral("Axis 2"), serif, Qt::darkBlue};
  m.bottomAxis.labelFont = m.leftAxis.labelFont = serif;
  m.bottomAxis.pen = m.leftAxis.pen = Qt::darkGray;

  BarSeries& bars = m.addBarSeries();
  bars.marksFont = serif;
  const double heights[] = {1.4, 0.9, 0.35, -0.4};
  for (int i = 0; i < 4; ++i) bars.add(-1.5 + i * 0.5, heights[i], QColor(0xC8, 0xDC, 0xF0));

  ArrowSeries& arrows = m.addArrowSeries();
  arrows.penWidth = 2;
  arrows.headWidth = 8;
  arrows.headLength = 10;
  PointSeries& variables = m.addPointSeries();
  variables.style = PointerStyle::Triangle;
  variables.width = variables.height = 5;
  variables.filled = false;
  variables.marksVisible = true;
  variables.marksFont = QFont(QStringLiteral("Times New Roman"), 9, QFont::Normal, true);
  variables.marksColour = QColor(0x00, 0x80, 0x00);
  variables.markDistance = 5;
  const struct { double x, y; const char* name; } kVariables[] = {
      {1.2, 1.1, "Festuca"}, {-0.9, 1.3, "Poa"}, {1.5, -0.6, "Carex"}};
  for (const auto& v : kVariables) {
    variables.add(v.x, v.y, QColor(0x00, 0x80, 0x00), QString::fromLatin1(v.name));
    arrows.add(0, 0, v.x, v.y, QColor(0x00, 0x80, 0x00));
  }

  PointSeries& objects = m.addPointSeries();
  objects.style = PointerStyle::Circle;
  objects.width = objects.height = 5;
  objects.outline = Qt::white;
  objects.marksVisible = true;
  objects.marksFont = serif;
  objects.markDistance = 5;
  const struct { double x, y; int group; } kObjects[] = {
      {-1.6, -1.1, 0}, {-1.2, -0.7, 0}, {-0.8, -1.3, 0}, {-1.1, -1.0, 0},
      {0.9, 0.5, 1},   {1.3, 0.2, 1},   {0.6, 0.9, 1},   {1.0, -0.2, 1}};
  int number = 1;
  for (const auto& o : kObjects) {
    objects.add(o.x, o.y, o.group == 0 ? QColor(0xFF, 0x00, 0x00) : QColor(0x00, 0x00, 0xFF),
                QStringLiteral("s%1").arg(number++));
  }

  // Two margin points in the back wall's colour keep 5% free around the data.
  PointSeries& margin = m.addPointSeries();
  margin.style = PointerStyle::SmallDot;
  margin.width = margin.height = 1;
  const ChartExtremes e = m.extremes();
  const double dx = 0.05 * (e.maxX - e.minX), dy = 0.05 * (e.maxY - e.minY);
  margin.add(e.minX - dx, e.minY - dy, Qt::white);
  margin.add(e.maxX + dx, e.maxY + dy, Qt::white);

  chart.setAfterDraw([](QPainter& p, const ChartMapping& map) {
    const double r = 0.55;
    p.setPen(QPen(QColor(0xFF, 0x00, 0x00), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(QPointF(map.xToPixel(-1.175 - r), map.yToPixel(-1.025 + r)),
                         QPointF(map.xToPixel(-1.175 + r), map.yToPixel(-1.025 - r))));
  });
}

}  // namespace kv::frontend

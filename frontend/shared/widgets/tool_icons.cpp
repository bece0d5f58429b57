// Small drawn icons for the main window's tool bar.
#include "tool_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kv::frontend {

namespace {

// Draws the tool bar icons with QPainter at fixed coordinates on a 24 by 24 pixmap. toolIcon picks
// the drawing by kind and builds it from the helpers dots, axes, arrow and sheet, adding lines and
// shapes of its own. The helpers leave their pen and brush set on the shared painter, so whatever
// is drawn after them must set its own, and later shapes cover earlier ones.
constexpr int kSize = 24;
const QColor kInk(40, 60, 90);
const QColor kBlue(40, 110, 200);
const QColor kRed(200, 50, 40);
const QColor kGreen(40, 150, 70);

// Without a pen the circles have exactly the radius r. The brush stays filled on return, which is
// why outlines drawn afterwards set Qt::NoBrush first.
void dots(QPainter& p, const QColor& c, std::initializer_list<QPointF> points, double r = 2.0) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  for (const QPointF& pt : points) p.drawEllipse(pt, r, r);
}

// The y coordinate grows downwards, so the origin of the drawn axes at (3, 21) is at the lower
// left.
void axes(QPainter& p) {
  p.setPen(QPen(kInk, 1.2));
  p.drawLine(QPointF(3, 21), QPointF(22, 21));
  p.drawLine(QPointF(3, 21), QPointF(3, 2));
}

void arrow(QPainter& p, QPointF from, QPointF to, const QColor& c) {
  p.setPen(QPen(c, 1.6));
  p.drawLine(from, to);
  // Running the line from the tip backwards makes the tip the fixed start point that setLength and
  // setAngle keep. For an arrow from (10, 12) to (22, 12) the angle is 180, and the barbs at 210
  // and 150 degrees end near (17.7, 14.5) and (17.7, 9.5).
  const QLineF line(to, from);
  QLineF a = line;
  a.setLength(5);
  a.setAngle(line.angle() + 30);
  QLineF b = line;
  b.setLength(5);
  b.setAngle(line.angle() - 30);
  p.drawLine(a);
  p.drawLine(b);
}

void sheet(QPainter& p, bool triangle) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(250, 250, 240));
  // Half-pixel coordinates centre a pen of width 1 on whole pixels, which keeps the border sharp
  // under antialiasing.
  p.drawRect(QRectF(3.5, 2.5, 17, 19));
  p.setPen(QPen(QColor(150, 160, 180), 1));
  for (int k = 1; k < 4; ++k) {
    const double y = 2.5 + k * 19.0 / 4;
    const double x = 3.5 + k * 17.0 / 4;
    // For the triangle at k = 2, x and y are both 12: the row line starts at (12, 12) and runs
    // right, and the column line comes down from the top edge to (12, 12). Only the part above the
    // diagonal is ruled.
    p.drawLine(QPointF(triangle ? x : 3.5, y), QPointF(20.5, y));
    p.drawLine(QPointF(x, 2.5), QPointF(x, triangle ? y : 21.5));
  }
  if (triangle) {
    p.setPen(QPen(kBlue, 1.5));
    p.drawLine(QPointF(3.5, 2.5), QPointF(20.5, 21.5));
  }
}

}  // namespace

QIcon toolIcon(ToolIcon kind) {
  QPixmap pixmap(kSize, kSize);
  // A new pixmap has undefined contents, so it must be filled before painting.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Each ToolIcon has its case and there is no default, so a new enumerator without a case would
  // give an empty, transparent icon.
  switch (kind) {
    case ToolIcon::OpenData: sheet(p, false); break;
    case ToolIcon::OpenMatrix: sheet(p, true); break;
    case ToolIcon::CloseInput:
      sheet(p, false);
      p.setPen(QPen(kRed, 2.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(12, 12), QPointF(21, 21));
      p.drawLine(QPointF(21, 12), QPointF(12, 21));
      break;
    case ToolIcon::Scatter:
      axes(p);
      dots(p, kBlue, {{7, 16}, {10, 9}, {14, 13}, {17, 6}, {19, 15}, {9, 5}});
      break;
    case ToolIcon::Biplot:
      axes(p);
      dots(p, kBlue, {{8, 15}, {15, 16}, {18, 8}});
      arrow(p, {11, 12}, {19, 4}, kRed);
      arrow(p, {11, 12}, {5, 5}, kRed);
      break;
    case ToolIcon::TwoSets:
      axes(p);
      dots(p, kBlue, {{7, 8}, {10, 14}, {13, 6}});
      dots(p, kGreen, {{16, 16}, {19, 10}, {15, 11}});
      break;
    case ToolIcon::JointPlot:
      axes(p);
      dots(p, kBlue, {{7, 15}, {11, 7}, {18, 12}});
      p.setPen(QPen(kRed, 1.5));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(13, 14, 4, 4));
      p.drawRect(QRectF(6, 4, 4, 4));
      break;
    case ToolIcon::Triplot:
      axes(p);
      dots(p, kBlue, {{7, 16}, {16, 15}});
      arrow(p, {11, 12}, {20, 5}, kRed);
      arrow(p, {11, 12}, {6, 4}, kGreen);
      break;
    case ToolIcon::CanonicalObjects:
      axes(p);
      dots(p, kBlue, {{7, 15}, {9, 12}, {11, 16}});
      dots(p, kRed, {{16, 6}, {19, 9}, {17, 10}});
      break;
    case ToolIcon::GroupScatter:
    case ToolIcon::GroupBiplot:
      axes(p);
      p.setPen(QPen(kBlue, 1));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(9, 13), 4.5, 4.5);
      p.setPen(QPen(kRed, 1));
      p.drawEllipse(QPointF(17, 8), 4.5, 4.5);
      dots(p, kBlue, {{9, 13}}, 1.5);
      dots(p, kRed, {{17, 8}}, 1.5);
      // Both group icons share the circles, and only the biplot adds an arrow.
      if (kind == ToolIcon::GroupBiplot) arrow(p, {6, 19}, {20, 18}, kGreen);
      break;
    // The braces give poly a scope of its own, as later case labels may not jump past its
    // initialization.
    case ToolIcon::Polygons: {
      axes(p);
      QPolygonF poly({{6, 16}, {10, 6}, {17, 8}, {20, 17}, {12, 19}});
      p.setPen(QPen(kGreen, 1.4));
      p.setBrush(QColor(40, 150, 70, 50));
      p.drawPolygon(poly);
      // The first five dots are the polygon's corners, and the sixth lies inside it.
      dots(p, kInk, {{6, 16}, {10, 6}, {17, 8}, {20, 17}, {12, 19}, {13, 12}}, 1.5);
      break;
    }
    case ToolIcon::SpanningTree:
      axes(p);
      p.setPen(QPen(kGreen, 1.4));
      p.drawLine(QPointF(7, 16), QPointF(11, 10));
      p.drawLine(QPointF(11, 10), QPointF(18, 7));
      p.drawLine(QPointF(11, 10), QPointF(16, 16));
      dots(p, kBlue, {{7, 16}, {11, 10}, {18, 7}, {16, 16}});
      break;
    case ToolIcon::RotatingPlot:
      p.setPen(QPen(kInk, 1.2));
      p.drawLine(QPointF(12, 12), QPointF(12, 2));
      p.drawLine(QPointF(12, 12), QPointF(3, 19));
      p.drawLine(QPointF(12, 12), QPointF(21, 19));
      p.setPen(QPen(kRed, 1.4));
      p.setBrush(Qt::NoBrush);
      // Angles count in sixteenths of a degree, anticlockwise from three o'clock: the arc runs
      // from 200 to 340 degrees, through the bottom of the circle.
      p.drawArc(QRectF(4, 4, 16, 16), 200 * 16, 140 * 16);
      dots(p, kBlue, {{8, 8}, {16, 9}, {14, 16}});
      break;
    case ToolIcon::Dendrogram:
      p.setPen(QPen(kInk, 1.4));
      p.drawLine(QPointF(4, 21), QPointF(4, 14));
      p.drawLine(QPointF(9, 21), QPointF(9, 14));
      p.drawLine(QPointF(4, 14), QPointF(9, 14));
      p.drawLine(QPointF(6.5, 14), QPointF(6.5, 6));
      p.drawLine(QPointF(15, 21), QPointF(15, 10));
      p.drawLine(QPointF(20, 21), QPointF(20, 10));
      p.drawLine(QPointF(15, 10), QPointF(20, 10));
      p.drawLine(QPointF(17.5, 10), QPointF(17.5, 6));
      p.drawLine(QPointF(6.5, 6), QPointF(17.5, 6));
      break;
    case ToolIcon::EditText:
      p.setPen(QPen(kInk, 1));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4.5, 2.5, 14, 19));
      p.setPen(QPen(QColor(120, 120, 120), 1));
      for (int y = 6; y < 20; y += 3) p.drawLine(QPointF(7, y), QPointF(16, y));
      p.setPen(QPen(QColor(220, 150, 30), 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(11, 19), QPointF(21, 8));
      break;
    case ToolIcon::Help:
      p.setPen(Qt::NoPen);
      p.setBrush(kBlue);
      p.drawEllipse(QRectF(2, 2, 20, 20));
      p.setPen(Qt::white);
      {
        QFont f = p.font();
        f.setBold(true);
        // A size in pixels fits the glyph to the 20-pixel disc whatever the screen's resolution,
        // which a point size would not.
        f.setPixelSize(15);
        p.setFont(f);
      }
      p.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
      break;
    case ToolIcon::Exit:
      p.setPen(QPen(kInk, 1.2));
      p.setBrush(QColor(230, 220, 200));
      p.drawRect(QRectF(4.5, 2.5, 11, 19));
      arrow(p, {10, 12}, {22, 12}, kRed);
      break;
  }
  return QIcon(pixmap);
}

}  // namespace kv::frontend

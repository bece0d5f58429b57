// Tool-bar icons of Pondrevi's own tree drawings, drawn like the shared tool icons.
#include "pondrevi_icons.h"

#include <QPainter>
#include <QPixmap>

namespace kv::frontend {

namespace {

// Paints two tool-bar icons in code, each as a lambda that drawn() runs on a fresh transparent
// pixmap. Coordinates are pixels in a 24 by 24 square with y growing downwards, so changing kSize
// alone would not scale the drawings.
constexpr int kSize = 24;
const QColor kInk(40, 60, 90);
const QColor kBlue(40, 110, 200);
const QColor kGreen(40, 150, 70);

template <typename Draw>
QIcon drawn(Draw draw) {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  // Painting has to end before the icon takes the pixmap.
  p.end();
  return QIcon(pixmap);
}

}  // namespace

QIcon additiveTreeIcon() {
  return drawn([](QPainter& p) {
    p.setPen(QPen(kInk, 1.4));
    // Leaves at different heights: the branch lengths are the tree's own.
    p.drawLine(QPointF(4, 21), QPointF(4, 13));
    p.drawLine(QPointF(9, 17), QPointF(9, 13));
    p.drawLine(QPointF(4, 13), QPointF(9, 13));
    // Each stem rises from the middle of its crossbar: (4 + 9) / 2 = 6.5 here, and 17.5 for the
    // right pair.
    p.drawLine(QPointF(6.5, 13), QPointF(6.5, 5));
    p.drawLine(QPointF(15, 19), QPointF(15, 9));
    p.drawLine(QPointF(20, 14), QPointF(20, 9));
    p.drawLine(QPointF(15, 9), QPointF(20, 9));
    p.drawLine(QPointF(17.5, 9), QPointF(17.5, 5));
    p.drawLine(QPointF(6.5, 5), QPointF(17.5, 5));
    p.setPen(QPen(kGreen, 1.6));
    p.drawLine(QPointF(12, 5), QPointF(12, 2));
  });
}

QIcon unrootedTreeIcon() {
  return drawn([](QPainter& p) {
    p.setPen(QPen(kGreen, 1.4));
    const QPointF a(9, 12), b(15, 12);
    p.drawLine(a, b);
    for (const QPointF& leaf : {QPointF(3, 5), QPointF(3, 19), QPointF(9, 21)}) p.drawLine(a, leaf);
    for (const QPointF& leaf : {QPointF(21, 4), QPointF(21, 18)}) p.drawLine(b, leaf);
    // The dots come last to cover the line ends; their points must match the leaves above.
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    for (const QPointF& leaf : {QPointF(3, 5), QPointF(3, 19), QPointF(9, 21), QPointF(21, 4), QPointF(21, 18)}) {
      p.drawEllipse(leaf, 1.8, 1.8);
    }
  });
}

}  // namespace kv::frontend

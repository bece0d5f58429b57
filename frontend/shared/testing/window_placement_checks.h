// Check of a program's first window on a small screen: placed on an available area, its frame
// (title bar included) lies inside the area.
#pragma once

#include <QMargins>
#include <QRect>
#include <QString>
#include <QWidget>

#include "window_placement.h"

namespace kv::frontend::testing {

// An 800 x 468 area below a 32-pixel panel: a 1600 x 1000 screen at scale 2.
inline const QRect kSmallScreenArea(0, 32, 800, 468);

// Places window on area as the program does at start; empty when its frame lies inside the area,
// otherwise what went wrong. The frame is the platform's once the window is shown; before, a
// title bar of 32 pixels and borders of 4.
inline QString placedInside(QWidget& window, const QRect& area) {
  placeInArea(window, area);
  const QRect client = window.geometry();
  const QRect frame =
      window.frameGeometry() != client ? window.frameGeometry() : client.marginsAdded(QMargins(4, 32, 4, 4));
  if (area.contains(frame)) return {};
  return QStringLiteral("client %1,%2 %3x%4 (at least %9x%10) does not fit %5,%6 %7x%8")
      .arg(client.x())
      .arg(client.y())
      .arg(client.width())
      .arg(client.height())
      .arg(area.x())
      .arg(area.y())
      .arg(area.width())
      .arg(area.height())
      .arg(window.minimumSizeHint().width())
      .arg(window.minimumSizeHint().height());
}

}  // namespace kv::frontend::testing

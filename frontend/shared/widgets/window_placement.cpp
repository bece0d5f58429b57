// First window geometry fitted to the available screen area.
#include "window_placement.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace kv::frontend {

namespace {

// Before a window is shown its frame is unknown (zero); room is kept for a title bar then.
constexpr QMargins kAssumedFrame{4, 32, 4, 4};

}  // namespace

QRect fittedWindowRect(QSize wanted, QSize minimum, const QRect& available, const QMargins& frame) {
  // At least one pixel each way, so a frame larger than the area cannot give a zero or negative
  // size.
  const QSize room(std::max(1, available.width() - frame.left() - frame.right()),
                   std::max(1, available.height() - frame.top() - frame.bottom()));
  // The order matters: the minimum is applied last and wins over the room. Wanted 1200x900 in a
  // room of 1000x700 with minimum 300x800 gives 1000x800.
  const QSize size = wanted.boundedTo(room).expandedTo(minimum);
  const QPoint inside(available.left() + frame.left(), available.top() + frame.top());
  // Half the space left over: 600 wide in a room of 1000 starts 200 further right. An oversized
  // minimum makes the difference negative, and the zero keeps the left edge in view.
  const int x = inside.x() + std::max(0, (room.width() - size.width()) / 2);
  const int y = inside.y() + std::max(0, (room.height() - size.height()) / 2);
  return QRect(QPoint(x, y), size);
}

void placeInArea(QWidget& window, const QRect& available) {
  const QMargins known(window.geometry().left() - window.frameGeometry().left(),
                       window.geometry().top() - window.frameGeometry().top(),
                       window.frameGeometry().right() - window.geometry().right(),
                       window.frameGeometry().bottom() - window.geometry().bottom());
  const QMargins frame = known.isNull() ? kAssumedFrame : known;
  window.setGeometry(fittedWindowRect(window.size(), window.minimumSizeHint().expandedTo(window.minimumSize()),
                                      available, frame));
}

void placeOnScreen(QWidget& window) {
  // Without a screen the window keeps the geometry it has.
  if (const QScreen* screen = window.screen()) placeInArea(window, screen->availableGeometry());
}

}  // namespace kv::frontend

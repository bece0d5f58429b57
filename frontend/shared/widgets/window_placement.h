// Where a program's first window opens: inside the screen's available area, centred.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace kv::frontend {

// The client rectangle for a window that wants size wanted (and cannot be smaller than minimum)
// on an available area whose window frame takes frame: no larger than the area less the frame,
// centred in it; a minimum that does not fit keeps the frame's top left corner (title bar and
// menu) at the area's top left.
QRect fittedWindowRect(QSize wanted, QSize minimum, const QRect& available, const QMargins& frame);

// Gives window its first geometry on the available area of its screen (see fittedWindowRect).
// The frame is what the window system adds, as far as it is known before the window is shown.
void placeOnScreen(QWidget& window);
// The same on a given area.
void placeInArea(QWidget& window, const QRect& available);

}  // namespace kv::frontend

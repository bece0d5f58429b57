// Closes any real dialog left open during a test, so that a test can never hang on one.
#include "dialog_watchdog.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

namespace kv::frontend {

DialogWatchdog::DialogWatchdog(int intervalMs, QObject* parent) : QObject(parent) {
  connect(&timer_, &QTimer::timeout, this, &DialogWatchdog::sweep);
  timer_.start(intervalMs);
}

void DialogWatchdog::sweep() {
  QWidgetList open;
  if (QWidget* modal = QApplication::activeModalWidget()) open << modal;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<QDialog*>(w) && w->isVisible() && !open.contains(w)) open << w;
  }
  for (QWidget* w : open) {
    closed_ << (w->objectName().isEmpty() ? w->windowTitle() : w->objectName());
    if (auto* dialog = qobject_cast<QDialog*>(w)) {
      dialog->reject();
    } else {
      w->close();
    }
  }
}

}  // namespace kv::frontend

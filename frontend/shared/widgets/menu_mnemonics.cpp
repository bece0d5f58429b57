// A menu bar's mnemonics come before those of the buttons and labels of the same window.
#include "menu_mnemonics.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenuBar>
#include <QShortcutEvent>

namespace kv::frontend {

MenuMnemonicPriority::MenuMnemonicPriority(QMainWindow& window) : QObject(&window), window_(window) {
  // Shortcut events go straight to the widget that owns the shortcut: only the application sees
  // them all before they arrive.
  qApp->installEventFilter(this);
}

bool MenuMnemonicPriority::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Shortcut || !watched->isWidgetType()) return false;
  const auto* shortcut = static_cast<QShortcutEvent*>(event);
  // A shortcut that only one widget holds is no clash.
  if (!shortcut->isAmbiguous()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  QMenuBar* bar = window_.menuBar();
  if (widget == bar || widget->window() != &window_) return false;
  for (QAction* title : bar->actions()) {
    if (!title->isVisible() || title->isSeparator()) continue;
    if (QKeySequence::mnemonic(title->text()) != shortcut->key()) continue;
    // The menu's turn: a disabled title takes the key and opens nothing.
    if (title->isEnabled()) bar->setActiveAction(title);
    return true;
  }
  return false;
}

}  // namespace kv::frontend

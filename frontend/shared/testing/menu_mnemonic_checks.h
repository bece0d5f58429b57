// Checks of a main window's Alt keys: a menu bar title's letter opens its menu at the first press.
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QtTest>

namespace kv::frontend::testing {

// Presses Alt and the underlined letter of every enabled menu bar title of window (shown and
// active); each press must open that title's menu and leave the focus where it was. Returns what
// went wrong, one line a title; empty when every menu opened.
// Shows window and makes it the active one, which its Alt keys need.
inline bool showActive(QMainWindow& window) {
  window.show();
  QApplication::setActiveWindow(&window);
  return QTest::qWaitForWindowActive(&window);
}

// The buttons of window (not of the windows it owns) whose underlined letter is also a menu bar title's: the menu takes the key
// (even a greyed one, which then does nothing), so the underline promises what the key does not
// do. One line a button; empty when every letter is free.
inline QStringList buttonLettersTakenByMenus(QMainWindow& window) {
  QList<QKeySequence> menuKeys;
  for (QAction* title : window.menuBar()->actions()) {
    const QKeySequence key = QKeySequence::mnemonic(title->text());
    if (!key.isEmpty()) menuKeys << key;
  }
  QStringList faults;
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    const QKeySequence key = QKeySequence::mnemonic(button->text());
    if (button->window() == &window && !key.isEmpty() && menuKeys.contains(key)) {
      faults << QStringLiteral("%1 (\"%2\"): %3 opens a menu").arg(button->objectName(), button->text(), key.toString());
    }
  }
  return faults;
}

inline QStringList menusOpenedByTheirAltKeys(QMainWindow& window) {
  QStringList faults;
  if (!showActive(window)) return {QStringLiteral("the window never became active")};
  QMenuBar* bar = window.menuBar();
  for (QAction* title : bar->actions()) {
    if (!title->isVisible() || !title->isEnabled() || !title->menu()) continue;
    const QKeySequence key = QKeySequence::mnemonic(title->text());
    if (key.isEmpty()) continue;
    QWidget* focusBefore = QApplication::focusWidget();
    QTest::keyClick(&window, key[0].key(), Qt::AltModifier);
    if (!title->menu()->isVisible()) {
      faults << QStringLiteral("%1: %2 did not open the menu (focus went to %3)")
                    .arg(title->text(), key.toString(),
                         QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("none"));
    }
    // Escape closes the menu and a second one leaves the menu bar, as the user would.
    QTest::keyClick(title->menu(), Qt::Key_Escape);
    QTest::keyClick(bar, Qt::Key_Escape);
    QApplication::setActiveWindow(&window);
    if (focusBefore && QApplication::focusWidget() != focusBefore) {
      faults << QStringLiteral("%1: the focus moved").arg(title->text());
      focusBefore->setFocus();
    }
  }
  return faults;
}

}  // namespace kv::frontend::testing

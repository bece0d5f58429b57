// A menu bar's mnemonics come before those of the buttons and labels of the same window.
#pragma once

#include <QObject>

class QMainWindow;

namespace kv::frontend {

// Alt and a letter that both a menu bar title and a button (or a label's buddy) of the window
// underline opens the menu at the first press, as on the platform the programs come from;
// without this Qt takes turns between them and the first press only moves the focus to the
// button. A button whose letter no menu title uses keeps its mnemonic.
class MenuMnemonicPriority final : public QObject {
  Q_OBJECT
 public:
  // Watches window's shortcuts from now on; owned by window.
  explicit MenuMnemonicPriority(QMainWindow& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QMainWindow& window_;
};

}  // namespace kv::frontend

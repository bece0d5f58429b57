// A small option dialog: one group of radio buttons and "OK"; the choice stays between showings.
#pragma once

#include <QDialog>

#include "radio_group_box.h"

namespace kv::frontend {

// The caller reads choice() after the dialog closes, however it was closed: the dialogs of this
// kind offer no Cancel, so closing by the window frame keeps the choice made.
class RadioChoiceDialog final : public QDialog {
  Q_OBJECT
 public:
  RadioChoiceDialog(const char* objectName, const QString& title, const QString& groupCaption,
                    const QStringList& items, int initial, const QString& okCaption = QStringLiteral("OK"),
                    QWidget* parent = nullptr);

  int choice() const { return group_->itemIndex(); }
  void setChoice(int index) { group_->setItemIndex(index); }
  RadioGroupBox& group() const { return *group_; }

  // The width a window needs to show title whole in its title bar, beside the bar's buttons, for
  // a window whose text is in font: the least width of these dialogs.
  static int titleWidth(const QString& title, const QFont& font);

 private:
  RadioGroupBox* group_;
};

}  // namespace kv::frontend

// A captioned group of radio buttons chosen by index, as the front-ends' option groups are.
#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace kv::frontend {

// The buttons are named after the group and their index ("RadioGroup1_0", ...), so tests can
// click one; itemIndex() is -1 while none is chosen.
class RadioGroupBox final : public QGroupBox {
  Q_OBJECT
 public:
  RadioGroupBox(const char* objectName, const QString& caption, const QStringList& items, int itemIndex,
                QWidget* parent = nullptr);

  int itemIndex() const;
  // Chooses the item without emitting itemClicked, as a program's own change does.
  void setItemIndex(int index);
  QRadioButton* button(int index) const;
  int count() const;

 signals:
  // The user chose another item (a click on the chosen item changes nothing and says nothing).
  void itemClicked(int index);

 private:
  QButtonGroup* group_;
  int last_ = -1;
};

}  // namespace kv::frontend

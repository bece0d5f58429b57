// A captioned group of radio buttons chosen by index, as the front-ends' option groups are.
#include "radio_group_box.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv::frontend {

RadioGroupBox::RadioGroupBox(const char* objectName, const QString& caption, const QStringList& items, int itemIndex,
                             QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
  setObjectName(QString::fromLatin1(objectName));
  auto* layout = new QVBoxLayout(this);
  for (int k = 0; k < items.size(); ++k) {
    auto* button = new QRadioButton(items[k], this);
    button->setObjectName(QStringLiteral("%1_%2").arg(this->objectName()).arg(k));
    group_->addButton(button, k);
    layout->addWidget(button);
  }
  setItemIndex(itemIndex);
  connect(group_, &QButtonGroup::idClicked, this, [this](int index) {
    if (index == last_) return;
    last_ = index;
    emit itemClicked(index);
  });
}

int RadioGroupBox::itemIndex() const { return group_->checkedId(); }

void RadioGroupBox::setItemIndex(int index) {
  if (QAbstractButton* b = group_->button(index)) {
    b->setChecked(true);
    last_ = index;
  } else if (QAbstractButton* chosen = group_->checkedButton()) {
    // No such item: none is chosen, as a radio group shows an index outside its items.
    group_->setExclusive(false);
    chosen->setChecked(false);
    group_->setExclusive(true);
    last_ = -1;
  }
}

QRadioButton* RadioGroupBox::button(int index) const { return qobject_cast<QRadioButton*>(group_->button(index)); }

int RadioGroupBox::count() const { return static_cast<int>(group_->buttons().size()); }

}  // namespace kv::frontend

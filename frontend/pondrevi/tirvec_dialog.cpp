// "Neighbor joining analysis" (TTirvec): the tree shape and the outgroup object of TIRVEC.
#include "tirvec_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "radio_group_box.h"

namespace kv::frontend {

TirvecDialog::TirvecDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TTirvec"));
  setWindowTitle(tr("Neighbor joining analysis"));
  auto* layout = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  treeShape_ = new RadioGroupBox("Treeshape1", tr("Tree shape"),
                                 {tr("Unrooted"), tr("Outgroup rooting with object "), tr("Midpoint rooting")}, 2, this);
  body->addWidget(treeShape_);

  // The edit reads on from the outgroup item: "Outgroup rooting with object [1] as outgroup".
  auto* outgroupRow = new QHBoxLayout;
  outgroup_ = new QLineEdit(QStringLiteral("1"), this);
  outgroup_->setObjectName(QStringLiteral("OutgroupNo"));
  outgroup_->setMaximumWidth(56);
  auto* after = new QLabel(tr("as outgroup"), this);
  outgroupRow->addWidget(outgroup_);
  outgroupRow->addWidget(after);
  auto* side = new QVBoxLayout;
  side->addStretch();
  side->addLayout(outgroupRow);
  side->addStretch();
  body->addLayout(side);
  layout->addLayout(body);

  auto* ok = new QPushButton(tr("OK"), this);
  ok->setObjectName(QStringLiteral("OKBtn"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignRight);
  // The edit serves outgroup rooting only.
  outgroup_->setEnabled(treeShape_->itemIndex() == 1);
  connect(treeShape_, &RadioGroupBox::itemClicked, this, [this](int item) { outgroup_->setEnabled(item == 1); });
}

void TirvecDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Focus starts on the chosen shape, so that the arrow keys choose another.
  if (QRadioButton* chosen = treeShape_->button(std::max(treeShape_->itemIndex(), 0))) chosen->setFocus();
}

int TirvecDialog::treeShapeCode(int item) {
  switch (item) {
    case 0: return 0;
    case 1: return 2;
    default: return 1;
  }
}

}  // namespace kv::frontend

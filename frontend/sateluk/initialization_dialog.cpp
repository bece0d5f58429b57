// "Initialization" (TYUBEForm): how a partitioning run starts; two groups at one place, one shown.
#include "initialization_dialog.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "radio_group_box.h"

namespace kv::frontend {

// Builds one dialog holding two alternative radio groups, of which showOrdinalGroup() makes
// exactly one visible. Both groups exist for the dialog's lifetime, so switching between them
// keeps the item chosen in each. OK only accepts; the choice is read afterwards from the groups
// through the accessors.
InitializationDialog::InitializationDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TYUBEForm"));
  setWindowTitle(tr("Initialization"));
  auto* layout = new QVBoxLayout(this);
  // The initial index 1 preselects "Randomly generated"; in the other group the random start is
  // item 0, so the two indices are not interchangeable.
  starts_ = new RadioGroupBox("RadioGroup1", tr("Starting partition"),
                              {tr("Input as a group membership vector"), tr("Randomly generated"),
                               tr("From input seeds"), tr("From random seeds"), tr("From farthest seed objects")},
                              1, this);
  ordinal_ = new RadioGroupBox("RadioGroup2", tr("Starting partition"),
                               {tr("Random partition"), tr("Input group membership array")}, 0, this);
  layout->addWidget(starts_);
  layout->addWidget(ordinal_);
  ordinal_->setVisible(false);
  auto* ok = new QPushButton(tr("OK"), this);
  ok->setObjectName(QStringLiteral("OKBtn"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignRight);
}

void InitializationDialog::showOrdinalGroup(bool ordinal) {
  starts_->setVisible(!ordinal);
  ordinal_->setVisible(ordinal);
  // The groups differ in height, so the window is fitted again to the one now visible.
  adjustSize();
}

}  // namespace kv::frontend

// "Warning" (TWarning): asks whether an unusually large number of groups is meant.
#include "warning_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::frontend {

// Both buttons close the dialog through QDialog's own accept and reject, so a caller learns the
// answer from the result code alone. The label question_ is kept as a member because setGroupCount
// rewrites it; until that call the sentence ends without a number.
WarningDialog::WarningDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TWarning"));
  setWindowTitle(tr("Warning"));
  auto* layout = new QVBoxLayout(this);
  auto* first = new QLabel(tr("There maybe an input error. "), this);
  first->setObjectName(QStringLiteral("Label1"));
  question_ = new QLabel(tr("Are you sure that the no. of groups is"), this);
  question_->setObjectName(QStringLiteral("Label2"));
  layout->addWidget(first);
  layout->addWidget(question_);
  auto* row = new QHBoxLayout;
  auto* yes = new QPushButton(tr("YES"), this);
  yes->setObjectName(QStringLiteral("Button1"));
  auto* no = new QPushButton(tr("No, this value not included in file"), this);
  no->setObjectName(QStringLiteral("Button2"));
  connect(yes, &QPushButton::clicked, this, &QDialog::accept);
  connect(no, &QPushButton::clicked, this, &QDialog::reject);
  row->addWidget(yes);
  row->addWidget(no);
  layout->addLayout(row);
}

// Rebuilds the sentence from its translated stem instead of appending to the label, so a second
// call replaces the earlier number.
void WarningDialog::setGroupCount(std::int64_t groups) {
  question_->setText(tr("Are you sure that the no. of groups is") + QLatin1Char(' ') + QString::number(groups));
}

}  // namespace kv::frontend

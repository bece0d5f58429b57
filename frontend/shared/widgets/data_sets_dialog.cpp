// The count dialog of the resampling utilities: one label, one edit and "OK".
#include "data_sets_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::frontend {

// Asks for one line of text under a label the caller can change, and hands the text back as typed,
// without checking that it is a number.
DataSetsDialog::DataSetsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TDatasetno"));
  setWindowTitle(tr("Randomization"));
  auto* layout = new QVBoxLayout(this);
  label_ = new QLabel(tr(kDataSetsLabel), this);
  label_->setObjectName(QStringLiteral("Label1"));
  edit_ = new QLineEdit(this);
  edit_->setObjectName(QStringLiteral("Edit1"));
  label_->setBuddy(edit_);
  auto* ok = new QPushButton(tr("OK"), this);
  ok->setObjectName(QStringLiteral("Button1"));
  // As the default button it also answers Enter in the edit, so the keyboard alone can accept the
  // dialog.
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(label_);
  layout->addWidget(edit_);
  layout->addWidget(ok, 0, Qt::AlignRight);
}

void DataSetsDialog::setLabelText(const QString& text) { label_->setText(text); }
QString DataSetsDialog::labelText() const { return label_->text(); }

void DataSetsDialog::setText(const std::string& text) {
  edit_->setText(QString::fromStdString(text));
  // With the proposed value selected, the first key typed replaces it instead of adding to it.
  edit_->selectAll();
}

std::string DataSetsDialog::text() const { return edit_->text().toStdString(); }

}  // namespace kv::frontend

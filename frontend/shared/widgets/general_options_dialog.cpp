// "General Options" (TGenOpt): the ticks that live while the program runs.
#include "general_options_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::frontend {

// Builds a modal-style options dialog whose check boxes are themselves the storage: the
// constructor sets the starting ticks and the getters read the boxes live. Nothing is copied on
// "OK", so a changed tick counts at once and closing the dialog another way does not undo it. The
// layout has to exist before the first box is added, and the boxes appear in the order of the
// calls.
GeneralOptionsDialog::GeneralOptionsDialog(bool withDetailedOutput, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TGenOpt"));
  setWindowTitle(tr("General Options"));
  auto* layout = new QVBoxLayout(this);
  dataGridShow_ = addBox("DataGridShow", "Data grid shown in main window", true);
  delfiles_ = addBox("Delfiles", "Delete temporary files", true);
  if (withDetailedOutput) detailedOutput_ = addBox("Detailedoutput1", "Detailed output list", false);
  graphSet_ = addBox("GraphSet", "Save graphics settings", true);
  automaticResize_ = addBox("AutomaticResize", "Automatic resize of scattergrams", false);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

// Appends to the dialog's own layout; the cast holds because the constructor installs a
// QVBoxLayout first.
QCheckBox* GeneralOptionsDialog::addBox(const char* name, const char* caption, bool ticked) {
  auto* box = new QCheckBox(tr(caption), this);
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(ticked);
  static_cast<QVBoxLayout*>(layout())->addWidget(box);
  return box;
}

bool GeneralOptionsDialog::dataGridShown() const { return dataGridShow_->isChecked(); }
bool GeneralOptionsDialog::deleteTemporaryFiles() const { return delfiles_->isChecked(); }
// The box exists only when the front-end offers it; without it the pointer stays null and the
// answer is false.
bool GeneralOptionsDialog::detailedOutput() const { return detailedOutput_ && detailedOutput_->isChecked(); }
bool GeneralOptionsDialog::saveGraphicsSettings() const { return graphSet_->isChecked(); }
bool GeneralOptionsDialog::automaticResize() const { return automaticResize_->isChecked(); }

}  // namespace kv::frontend

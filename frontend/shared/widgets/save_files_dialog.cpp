// "Save files" (TSaveFilesDialog1): which result files an analysis launch asks names for.
#include "save_files_dialog.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::frontend {

// Builds a dialog with one check box for each entry of a caller's list and answers questions about
// the boxes by object name. The constructor adds the boxes in list order and keeps them in boxes_.
// The other methods reach them through box(), so a name passed later must be one of those given at
// construction.
SaveFilesDialog::SaveFilesDialog(std::initializer_list<Box> boxes, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TSaveFilesDialog1"));
  setWindowTitle(tr("Save files"));
  auto* layout = new QVBoxLayout(this);
  for (const Box& b : boxes) {
    auto* box = new QCheckBox(tr(b.caption), this);
    box->setObjectName(QString::fromLatin1(b.objectName));
    box->setChecked(b.ticked);
    layout->addWidget(box);
    boxes_ << box;
  }
  auto* ok = new QPushButton(tr("OK"), this);
  ok->setObjectName(QStringLiteral("OKBtn"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignRight);
}

QCheckBox* SaveFilesDialog::box(const char* objectName) const {
  for (QCheckBox* b : boxes_) {
    if (b->objectName() == QLatin1String(objectName)) return b;
  }
  Q_ASSERT_X(false, "SaveFilesDialog::box", objectName);
  return nullptr;
}

bool SaveFilesDialog::ticked(const char* objectName) const { return box(objectName)->isChecked(); }

// Disabling a box keeps its tick, so a box that was ticked and then disabled by setBoxEnabled()
// gives false here but still true from ticked().
bool SaveFilesDialog::tickedAndEnabled(const char* objectName) const {
  const QCheckBox* b = box(objectName);
  return b->isChecked() && b->isEnabled();
}

void SaveFilesDialog::setBoxEnabled(const char* objectName, bool enabled) { box(objectName)->setEnabled(enabled); }

}  // namespace kv::frontend

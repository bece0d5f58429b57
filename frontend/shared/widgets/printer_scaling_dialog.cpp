// "Printer scaling" (TLinewidth): the line width and the printer percentage.
#include "printer_scaling_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kv::frontend {

// Lays out three rows of caption, edit and unit, the middle one hidden, and passes their texts in
// and out in row order. Nothing is converted or checked here, so the caller gets back exactly what
// stands in the edits.
PrinterScalingDialog::PrinterScalingDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TLinewidth"));
  setWindowTitle(tr("Printer scaling"));
  auto* layout = new QGridLayout(this);
  const struct {
    const char* name;
    const char* caption;
    const char* unit;
  } rows[] = {{"MaskEdit1", "Line width: ", "pixels"},
              {"MaskEdit2", "Line width on printer: ", ""},
              {"MaskEdit3", "Printer percentage: ", "%"}};
  for (int k = 0; k < 3; ++k) {
    auto* caption = new QLabel(tr(rows[k].caption), this);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(rows[k].name));
    caption->setBuddy(edit);
    layout->addWidget(caption, k, 0);
    layout->addWidget(edit, k, 1);
    auto* unit = new QLabel(tr(rows[k].unit), this);
    layout->addWidget(unit, k, 2);
    edits_[static_cast<std::size_t>(k)] = edit;
    // The second row is created but hidden: its edit still takes the text from setTexts() and
    // returns it unchanged through texts(), so the array keeps its three places and the stored
    // value survives an "OK".
    if (k == 1) {
      caption->setVisible(false);
      edit->setVisible(false);
      unit->setVisible(false);
    }
  }
  auto* ok = new QPushButton(tr("OK"), this);
  ok->setObjectName(QStringLiteral("Button1"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok, 3, 1, 1, 2, Qt::AlignRight);
}

void PrinterScalingDialog::setTexts(const std::array<std::string, 3>& texts) {
  // Sets the hidden edit too; without that, texts() would return an old or empty second value.
  for (std::size_t k = 0; k < edits_.size(); ++k) edits_[k]->setText(QString::fromStdString(texts[k]));
}

std::array<std::string, 3> PrinterScalingDialog::texts() const {
  return {edits_[0]->text().toStdString(), edits_[1]->text().toStdString(), edits_[2]->text().toStdString()};
}

}  // namespace kv::frontend

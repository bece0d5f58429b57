// "New axes" (TNewaxes): the two axes a scattergram plots, typed as numbers.
#include "new_axes_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "widget_dialogs.h"

namespace kv::frontend {

// Shows two text edits and hands their contents on as typed, without checking that they are
// numbers. askNewAxesWith() wraps the dialog in a function that fills it, runs it modally and
// reads it back, so one dialog object serves every question.
NewAxesDialog::NewAxesDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TNewaxes"));
  setWindowTitle(tr("New axes "));
  auto* layout = new QGridLayout(this);
  // Puts a label and its edit in one grid row and returns the edit, so that the caller can keep
  // the pointer; the parent given to both owns them.
  const auto addEdit = [&](int row, const char* name, const QString& caption) {
    auto* label = new QLabel(caption, this);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    label->setBuddy(edit);
    layout->addWidget(label, row, 0);
    layout->addWidget(edit, row, 1);
    return edit;
  };
  horizontal_ = addEdit(0, "MaskEdit1", tr("Horizontal axis"));
  vertical_ = addEdit(1, "MaskEdit2", tr("Vertical axis"));
  auto* ok = new QPushButton(tr("OK"), this);
  ok->setObjectName(QStringLiteral("Button1"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok, 2, 1, Qt::AlignRight);
}

void NewAxesDialog::setTexts(const AxisTexts& texts) {
  horizontal_->setText(QString::fromStdString(texts.horizontal));
  vertical_->setText(QString::fromStdString(texts.vertical));
}

AxisTexts NewAxesDialog::texts() const { return {horizontal_->text().toStdString(), vertical_->text().toStdString()}; }

AskNewAxes askNewAxesWith(NewAxesDialog& dialog, WidgetDialogs& dialogs) {
  // Both objects are captured by reference and must outlive the returned function.
  return [&dialog, &dialogs](const std::string& caption, const AxisTexts& shown) -> std::optional<AxisTexts> {
    dialog.setWindowTitle(QString::fromStdString(caption));
    // Filling the edits before each run overwrites whatever a cancelled run left in them.
    dialog.setTexts(shown);
    if (dialogs.runModal(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.texts();
  };
}

}  // namespace kv::frontend

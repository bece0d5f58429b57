// "Tree symbol definition" (TSymboldef): size, shape, fill and colour of the spanning-tree symbol.
#include "tree_symbol_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "radio_group_box.h"
#include "value_prompts.h"

namespace kv::frontend {

// Builds a modal editor for the Objects symbol in the shared GraphicsSettings, which the dialog
// only references and which must therefore outlive it. Data goes from the settings into the
// widgets through load(), and back through store() once the typed size has passed badSizeText().
// The OK button merely accepts the dialog, so checking and storing are left to the caller. Colour
// takes a separate path and is written from inside the button handler.
TreeSymbolDialog::TreeSymbolDialog(GraphicsSettings& settings, UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), settings_(settings), dialogs_(dialogs) {
  setObjectName(QStringLiteral("TSymboldef"));
  setWindowTitle(tr("Tree symbol definition"));
  auto* layout = new QVBoxLayout(this);
  auto* sizeRow = new QHBoxLayout;
  auto* sizeLabel = new QLabel(tr("Size"), this);
  size_ = new QLineEdit(this);
  size_->setObjectName(QStringLiteral("MaskEdit1"));
  size_->setMaximumWidth(64);
  sizeLabel->setBuddy(size_);
  sizeRow->addWidget(sizeLabel);
  sizeRow->addWidget(size_);
  sizeRow->addStretch();
  layout->addLayout(sizeRow);
  auto* groups = new QHBoxLayout;
  shape_ = new RadioGroupBox("RadioGroup1", tr("Shape"),
                             {tr("Rectangle"), tr("Circle"), tr("Triangle"), tr("Down triangle"), tr("Cross"),
                              tr("Diagonal cross"), tr("Star"), tr("Diamond"), tr("Small dot")},
                             0, this);
  fill_ = new RadioGroupBox("RadioGroup2", tr("Fill"), {tr("Full"), tr("Empty")}, 0, this);
  groups->addWidget(shape_);
  groups->addWidget(fill_, 0, Qt::AlignTop);
  layout->addLayout(groups);
  auto* buttons = new QHBoxLayout;
  auto* colour = new QPushButton(tr("Color"), this);
  colour->setObjectName(QStringLiteral("Button2"));
  // The reference into the settings is taken at click time, so the chooser starts from the current
  // colour. A choice is written straight through it and survives closing the dialog without OK; an
  // empty result leaves the colour alone.
  connect(colour, &QPushButton::clicked, this, [this] {
    std::int32_t& stored = settings_.symbol(SymbolRole::Objects).colour;
    if (const auto chosen = dialogs_.chooseColour(stored)) stored = *chosen;
  });
  auto* ok = new QPushButton(tr("OK"), this);
  ok->setObjectName(QStringLiteral("Button1"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addWidget(colour);
  buttons->addStretch();
  buttons->addWidget(ok);
  layout->addLayout(buttons);
}

// The size text comes from the caller and not from the stored size, while shape and fill are taken
// from the settings.
void TreeSymbolDialog::load(const std::string& sizeText) {
  const SymbolSetting& s = settings_.symbol(SymbolRole::Objects);
  size_->setText(QString::fromStdString(sizeText));
  shape_->setItemIndex(s.shape);
  fill_->setItemIndex(s.fill);
}

// Test whether the result is present, not whether its text is empty: an empty edit that does not
// parse comes back as a present but empty string.
std::optional<std::string> TreeSymbolDialog::badSizeText() const {
  const std::string text = size_->text().toStdString();
  if (parseIntegerText(text)) return std::nullopt;
  return text;
}

std::string TreeSymbolDialog::store() {
  SymbolSetting& s = settings_.symbol(SymbolRole::Objects);
  const std::string text = size_->text().toStdString();
  // Text that does not parse keeps the stored size, yet the text is still returned exactly as
  // typed.
  s.size = parseIntegerText(text).value_or(s.size);
  // A stored shape or fill outside its group leaves no item chosen; it then stays as stored.
  if (shape_->itemIndex() >= 0) s.shape = shape_->itemIndex();
  if (fill_->itemIndex() >= 0) s.fill = fill_->itemIndex();
  return text;
}

}  // namespace kv::frontend

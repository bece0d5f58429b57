// Sateluk's "Scattergram symbol definition" (TSymboldef): the one symbol kind, the objects.
#include "object_symbol_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "radio_group_box.h"
#include "value_prompts.h"

namespace kv::frontend {

// Builds an editor for the Objects symbol of the shared GraphicsSettings, which is held by
// reference and must outlive the dialog. load() fills the widgets from the settings, badSizeText()
// tests the typed size without changing anything, and store() writes size, shape and fill back. OK
// only accepts the dialog, so the caller has to run the check and then store(). The colour button
// writes to the settings by itself.
ObjectSymbolDialog::ObjectSymbolDialog(GraphicsSettings& settings, UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), settings_(settings), dialogs_(dialogs) {
  setObjectName(QStringLiteral("TSymboldef"));
  setWindowTitle(tr("Scattergram symbol definition"));
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(tr("Objects"), this);
  group->setObjectName(QStringLiteral("Column1"));
  auto* inner = new QVBoxLayout(group);
  auto* sizeRow = new QHBoxLayout;
  auto* sizeLabel = new QLabel(tr("Size"), group);
  size_ = new QLineEdit(group);
  size_->setObjectName(QStringLiteral("MaskEdit1"));
  sizeLabel->setBuddy(size_);
  sizeRow->addWidget(sizeLabel);
  sizeRow->addWidget(size_);
  inner->addLayout(sizeRow);
  shape_ = new RadioGroupBox("RadioGroup1", tr("Shape"),
                             {tr("Rectangle"), tr("Circle"), tr("Triangle"), tr("Down triangle"), tr("Cross"),
                              tr("Diagonal cross"), tr("Star"), tr("Diamond"), tr("Small dot")},
                             0, group);
  fill_ = new RadioGroupBox("RadioGroup4", tr("Fill"), {tr("Full"), tr("Empty")}, 0, group);
  inner->addWidget(shape_);
  inner->addWidget(fill_);
  auto* colour = new QPushButton(tr("Color"), group);
  colour->setObjectName(QStringLiteral("Button2"));
  // The stored colour is looked up at each click and replaced only when the chooser returns one.
  // Since this happens before OK, closing the dialog otherwise does not bring the old colour back.
  connect(colour, &QPushButton::clicked, this, [this] {
    std::int32_t& stored = settings_.symbol(SymbolRole::Objects).colour;
    if (const auto chosen = dialogs_.chooseColour(stored)) stored = *chosen;
  });
  inner->addWidget(colour);
  layout->addWidget(group);
  auto* ok = new QPushButton(tr("OK"), this);
  ok->setObjectName(QStringLiteral("Button1"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignRight);
}

// Call this before showing the dialog again, or the widgets still hold what was typed last time,
// including edits that were never stored.
void ObjectSymbolDialog::load() {
  const SymbolSetting& s = settings_.symbol(SymbolRole::Objects);
  size_->setText(QString::number(s.size));
  shape_->setItemIndex(s.shape);
  fill_->setItemIndex(s.fill);
}

// An empty result means the size can be stored. Otherwise the typed text comes back unchanged, so
// a message can quote it.
std::optional<std::string> ObjectSymbolDialog::badSizeText() const {
  const std::string text = size_->text().toStdString();
  if (parseIntegerText(text)) return std::nullopt;
  return text;
}

void ObjectSymbolDialog::store() {
  SymbolSetting& s = settings_.symbol(SymbolRole::Objects);
  // When the text does not parse, the old size stays and no error is raised here.
  s.size = parseIntegerText(size_->text().toStdString()).value_or(s.size);
  // A negative index means no item is chosen; the stored value is then kept and not overwritten
  // with the index.
  if (shape_->itemIndex() >= 0) s.shape = shape_->itemIndex();
  if (fill_->itemIndex() >= 0) s.fill = fill_->itemIndex();
}

}  // namespace kv::frontend

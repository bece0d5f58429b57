// "Scattergram symbol definition" (TSymboldef): size, shape, fill and colour of the three symbol kinds.
#include "symbol_definition_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "radio_group_box.h"
#include "value_prompts.h"

namespace kv::frontend {

// Edits the symbol settings in one column per symbol role. The constructor only builds the
// widgets; load copies the settings into them, and after "OK" the caller asks badSizeText and then
// calls store to copy them back. "OK" itself checks nothing. Colours bypass this path, as their
// buttons write straight into the settings, which the dialog holds by reference and which must
// outlive it.
SymbolDefinitionDialog::SymbolDefinitionDialog(GraphicsSettings& settings, UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), settings_(settings), dialogs_(dialogs) {
  setObjectName(QStringLiteral("TSymboldef"));
  setWindowTitle(tr("Scattergram symbol definition"));
  const QStringList shapes = {tr("Rectangle"), tr("Circle"),         tr("Triangle"), tr("Down triangle"), tr("Cross"),
                              tr("Diagonal cross"), tr("Star"), tr("Diamond"), tr("Small dot")};
  const QStringList fills = {tr("Full"), tr("Empty")};
  const char* const headings[] = {"Objects", "Variables", "Variables on right"};
  auto* layout = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  for (int k = 0; k < kSymbolRoles; ++k) {
    const auto i = static_cast<std::size_t>(k);
    auto* column = new QGroupBox(tr(headings[k]), this);
    column->setObjectName(QStringLiteral("Column%1").arg(k + 1));
    auto* inner = new QVBoxLayout(column);
    auto* sizeRow = new QHBoxLayout;
    auto* sizeLabel = new QLabel(tr("Size"), column);
    sizes_[i] = new QLineEdit(column);
    sizes_[i]->setObjectName(QStringLiteral("MaskEdit%1").arg(k + 1));
    sizeLabel->setBuddy(sizes_[i]);
    sizeRow->addWidget(sizeLabel);
    sizeRow->addWidget(sizes_[i]);
    inner->addLayout(sizeRow);
    shapes_[i] = new RadioGroupBox(QStringLiteral("RadioGroup%1").arg(k + 1).toLatin1().constData(), tr("Shape"),
                                   shapes, 0, column);
    // Fill groups are numbered after the shape groups: the first column holds RadioGroup1 for
    // shape and RadioGroup4 for fill.
    fills_[i] = new RadioGroupBox(QStringLiteral("RadioGroup%1").arg(k + 4).toLatin1().constData(), tr("Fill"), fills,
                                  0, column);
    inner->addWidget(shapes_[i]);
    inner->addWidget(fills_[i]);
    auto* colour = new QPushButton(tr("Color"), column);
    // Numbering starts at Button2 because "OK" is Button1.
    colour->setObjectName(QStringLiteral("Button%1").arg(k + 2));
    // The colour is stored at once, whether the dialog then ends with "OK" or not.
    connect(colour, &QPushButton::clicked, this, [this, k] {
      // The reference leads into the settings themselves, so a chosen colour needs no later step,
      // and a cancelled choice leaves the stored one. The lambda holds k by value, as the loop is
      // long over when a button is clicked.
      std::int32_t& stored = settings_.symbol(static_cast<SymbolRole>(k)).colour;
      if (const auto chosen = dialogs_.chooseColour(stored)) stored = *chosen;
    });
    inner->addWidget(colour);
    columns->addWidget(column);
    if (k == kSymbolRoles - 1) rightColumn_ = column;
  }
  layout->addLayout(columns);
  auto* ok = new QPushButton(tr("OK"), this);
  ok->setObjectName(QStringLiteral("Button1"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignRight);
}

// Disabling the group box disables the widgets inside it too. That column is still filled here,
// checked by badSizeText and written back by store.
void SymbolDefinitionDialog::load(bool rightColumn) {
  for (std::size_t i = 0; i < sizes_.size(); ++i) {
    const SymbolSetting& s = settings_.symbols[i];
    sizes_[i]->setText(QString::number(s.size));
    shapes_[i]->setItemIndex(s.shape);
    fills_[i]->setItemIndex(s.fill);
  }
  rightColumn_->setEnabled(rightColumn);
}

// Gives the text itself so that the caller can quote it. Test whether the result has a value, not
// whether the string is empty, since a refused text may be an empty one.
std::optional<std::string> SymbolDefinitionDialog::badSizeText() const {
  for (QLineEdit* edit : sizes_) {
    const std::string text = edit->text().toStdString();
    if (!parseIntegerText(text)) return text;
  }
  return std::nullopt;
}

void SymbolDefinitionDialog::store() {
  for (std::size_t i = 0; i < sizes_.size(); ++i) {
    SymbolSetting& s = settings_.symbols[i];
    // A text that does not parse keeps the stored size. Colour is not touched here, as its button
    // has already stored it.
    s.size = parseIntegerText(sizes_[i]->text().toStdString()).value_or(s.size);
    // A stored shape or fill outside its group leaves no item chosen; it then stays as stored.
    if (shapes_[i]->itemIndex() >= 0) s.shape = shapes_[i]->itemIndex();
    if (fills_[i]->itemIndex() >= 0) s.fill = fills_[i]->itemIndex();
  }
}

}  // namespace kv::frontend

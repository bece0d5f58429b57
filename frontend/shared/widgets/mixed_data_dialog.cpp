// "Mixed data" (TMixed): the character counts and the double-zero choice of codes 41 and 42.
#include "mixed_data_dialog.h"

#include <QDialogButtonBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "value_prompts.h"

namespace kv::frontend {

// Builds the form and keeps four whole numbers in kept_ beside the four edits, so that values()
// never has to convert text itself. Typing updates kept_ through the textChanged connections made
// here, while load() sets both the edits and kept_. The double-zero choice is separate: load()
// does not touch the radio buttons, so a caller sets them through restoreDoubleZeros(). One index
// k ties an edit, its row in the table of captions and its number in kept_ together.
MixedDataDialog::MixedDataDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TMixed"));
  setWindowTitle(tr("Mixed data"));
  auto* layout = new QVBoxLayout(this);
  total_ = new QLabel(tr("Total number of variables: "), this);
  total_->setObjectName(QStringLiteral("TotalLabel"));
  layout->addWidget(total_);
  const struct {
    const char* name;
    const char* caption;
  } counts[] = {
      {"BinaryEdit", "Number of binary (presence/absence) variables:"},
      {"MultistateEdit", "Number of multistate (nominal) variables:"},
      {"InterchangeEdit", "Number of ordinal characters to be treated by\nthe interchange measure"},
      {"RankDifferenceEdit", "Number of ordinal characters to be treated by\nin calculating relative rank diff."},
  };
  for (std::size_t k = 0; k < edits_.size(); ++k) {
    auto* caption = new QLabel(tr(counts[k].caption), this);
    auto* edit = new QLineEdit(QStringLiteral("0"), this);
    edit->setObjectName(QString::fromLatin1(counts[k].name));
    // Counts of characters: the edit takes digits only, so a text that is not a count can
    // neither be typed nor stored.
    edit->setValidator(new QIntValidator(0, 2147483647, edit));
    caption->setBuddy(edit);
    layout->addWidget(caption);
    layout->addWidget(edit);
    edits_[k] = edit;
    // Every change is converted at once; an edit left empty keeps its last number.
    connect(edit, &QLineEdit::textChanged, this, [this, k](const QString& text) {
      // The index is captured by value because the loop variable is gone by the time the user
      // types.
      if (const auto v = parseIntegerText(text.toStdString())) kept_[k] = *v;
    });
  }
  excluded_ = new QRadioButton(tr("Double zeros excluded"), this);
  excluded_->setObjectName(QStringLiteral("DoubleZerosExcluded"));
  // Radio buttons with the same parent exclude each other, so checking one clears the other.
  // Starting with this one makes code 0 the choice until restoreDoubleZeros() is called.
  excluded_->setChecked(true);
  included_ = new QRadioButton(tr("Duble zeros included"), this);
  included_->setObjectName(QStringLiteral("DoubleZerosIncluded"));
  layout->addWidget(excluded_);
  layout->addWidget(included_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  // "Cancel" only closes the dialog with a rejected result. The edits, kept_ and the radio buttons
  // hold what was entered until they are set again.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void MixedDataDialog::load(const MixedDataParameters& stored, std::optional<std::int32_t> variables) {
  // This order must match the table in the constructor and the indexes in values(); a swap would
  // put a count under the wrong caption.
  const std::int32_t values[] = {stored.binaryCount, stored.multistateCount, stored.ordinalInterchangeCount,
                                 stored.ordinalRankDifferenceCount};
  for (std::size_t k = 0; k < edits_.size(); ++k) {
    edits_[k]->setText(QString::number(values[k]));
    // An edit signals textChanged only when its text differs from before, so the number is also
    // stored directly instead of relying on the connection.
    kept_[k] = values[k];
  }
  // The whole line is rebuilt with its caption, so repeated loads do not append one number after
  // another.
  if (variables) total_->setText(tr("Total number of variables: ") + QString::number(*variables));
}

MixedDataParameters MixedDataDialog::values() const {
  MixedDataParameters p;
  p.binaryCount = kept_[0];
  p.multistateCount = kept_[1];
  p.ordinalInterchangeCount = kept_[2];
  p.ordinalRankDifferenceCount = kept_[3];
  p.doubleZeros = included_->isChecked() ? 2 : 0;
  return p;
}

// Code 2 selects the included button and every other code the excluded one, matching the 2 or 0
// that values() returns.
void MixedDataDialog::restoreDoubleZeros(std::int32_t code) { (code == 2 ? included_ : excluded_)->setChecked(true); }

}  // namespace kv::frontend

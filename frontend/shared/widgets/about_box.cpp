// "About KAL-VOR" (Taboutbox): the product line and the text of the about file.
#include "about_box.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::frontend {

// Stacks the product line in an enlarged bold font, a read-only text area and an OK button in one
// vertical layout. The constructor does all the work and keeps no pointers: each widget has the
// dialog as its parent, so Qt deletes them together with it.
AboutBox::AboutBox(const QString& productLine, const QString& aboutText, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Taboutbox"));
  setWindowTitle(tr("About KAL-VOR"));
  auto* layout = new QVBoxLayout(this);
  auto* product = new QLabel(productLine, this);
  product->setObjectName(QStringLiteral("ProductName"));
  QFont big = product->font();
  big.setPointSize(big.pointSize() + 4);
  big.setBold(true);
  product->setFont(big);
  layout->addWidget(product);
  auto* text = new QPlainTextEdit(aboutText, this);
  text->setObjectName(QStringLiteral("RichEdit1"));
  text->setReadOnly(true);
  text->setMinimumSize(420, 220);
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
  // The button box only emits a signal; this connection is what closes the dialog, with the result
  // Accepted.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

}  // namespace kv::frontend

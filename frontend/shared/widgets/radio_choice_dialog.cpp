// A small option dialog: one group of radio buttons and "OK"; the choice stays between showings.
#include "radio_choice_dialog.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace kv::frontend {

RadioChoiceDialog::RadioChoiceDialog(const char* objectName, const QString& title, const QString& groupCaption,
                                     const QStringList& items, int initial, const QString& okCaption,
                                     QWidget* parent)
    : QDialog(parent) {
  setObjectName(QString::fromLatin1(objectName));
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  group_ = new RadioGroupBox("RadioGroup1", groupCaption, items, initial, this);
  layout->addWidget(group_);
  auto* ok = new QPushButton(okCaption, this);
  ok->setObjectName(QStringLiteral("OKBtn"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignRight);
  setMinimumWidth(std::max(layout->minimumSize().width(), titleWidth(title, font())));
}

int RadioChoiceDialog::titleWidth(const QString& title, const QFont& font) {
  // Title bars often use a bold face; the buttons and the icon take about five lines' height.
  QFont bold = font;
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  return metrics.horizontalAdvance(title) + 5 * metrics.height() + 24;
}

}  // namespace kv::frontend

// A small option dialog: one group of radio buttons and "OK"; the choice stays between showings.
#include "radio_choice_dialog.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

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
  // The window manager draws the title in a face of its own: bold, and often a quarter larger
  // than the application's (11 points against 9). Many centre it between the bar's buttons, so
  // each side keeps four lines of that face: the icon or up to three square buttons.
  double width = 0;
  for (QFont face : {font, QFontDatabase::systemFont(QFontDatabase::TitleFont)}) {
    face.setBold(true);
    const QFontMetricsF metrics(face);
    width = std::max(width, 1.25 * (metrics.horizontalAdvance(title) + 8 * metrics.height()));
  }
  return static_cast<int>(std::ceil(width));
}

}  // namespace kv::frontend

// "About KAL-VOR" (Taboutbox): the product line and the text of the about file.
#pragma once

#include <QDialog>

namespace kv::frontend {

class AboutBox final : public QDialog {
  Q_OBJECT
 public:
  AboutBox(const QString& productLine, const QString& aboutText, QWidget* parent = nullptr);
};

}  // namespace kv::frontend

// "General Options" (TGenOpt): the ticks that live while the program runs.
#pragma once

#include <QDialog>

class QCheckBox;

namespace kv::frontend {

class GeneralOptionsDialog final : public QDialog {
  Q_OBJECT
 public:
  // withDetailedOutput: whether the front-end offers "Detailed output list".
  explicit GeneralOptionsDialog(bool withDetailedOutput, QWidget* parent = nullptr);

  bool dataGridShown() const;
  bool deleteTemporaryFiles() const;
  bool detailedOutput() const;
  bool saveGraphicsSettings() const;
  bool automaticResize() const;

 private:
  QCheckBox* addBox(const char* name, const char* caption, bool ticked);
  QCheckBox* dataGridShow_;
  QCheckBox* delfiles_;
  QCheckBox* detailedOutput_ = nullptr;
  QCheckBox* graphSet_;
  QCheckBox* automaticResize_;
};

}  // namespace kv::frontend

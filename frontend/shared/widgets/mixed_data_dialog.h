// "Mixed data" (TMixed): the character counts and the double-zero choice of codes 41 and 42.
#pragma once

#include <QDialog>
#include <array>
#include <optional>

#include "mixed_data_parameters.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace kv::frontend {

class MixedDataDialog final : public QDialog {
  Q_OBJECT
 public:
  explicit MixedDataDialog(QWidget* parent = nullptr);

  // Fills the four edits with the stored counts; the total line names the variables when raw
  // data are open and is left as it was otherwise.
  void load(const MixedDataParameters& stored, std::optional<std::int32_t> variables);
  // The last whole number each edit held and the chosen double-zero code (0 or 2).
  MixedDataParameters values() const;
  // After "Cancel": the radio buttons go back to the stored code.
  void restoreDoubleZeros(std::int32_t code);

 private:
  QLabel* total_;
  std::array<QLineEdit*, 4> edits_{};
  std::array<std::int32_t, 4> kept_{};
  QRadioButton* excluded_;
  QRadioButton* included_;
};

}  // namespace kv::frontend

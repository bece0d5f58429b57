// "Printer scaling" (TLinewidth): the line width and the printer percentage.
#pragma once

#include <QDialog>
#include <array>
#include <optional>
#include <string>

class QLineEdit;

namespace kv::frontend {

// Three edits: the line width (MaskEdit1), the line width on the printer (MaskEdit2, hidden:
// it keeps its stored value) and the printer percentage (MaskEdit3).
class PrinterScalingDialog final : public QDialog {
  Q_OBJECT
 public:
  explicit PrinterScalingDialog(QWidget* parent = nullptr);

  // Texts in the order line width, line width on the printer, printer percentage.
  void setTexts(const std::array<std::string, 3>& texts);
  std::array<std::string, 3> texts() const;

 private:
  std::array<QLineEdit*, 3> edits_{};
};

}  // namespace kv::frontend

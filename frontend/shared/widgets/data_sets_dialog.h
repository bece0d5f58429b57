// The count dialog of the resampling utilities: one label, one edit and "OK".
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;

namespace kv::frontend {

inline constexpr const char* kDataSetsLabel = "Number of data sets to generate";

// The caller sets the label and the text, shows the dialog and reads the text back; "OK"
// accepts, any other close rejects.
class DataSetsDialog final : public QDialog {
  Q_OBJECT
 public:
  explicit DataSetsDialog(QWidget* parent = nullptr);

  void setLabelText(const QString& text);
  QString labelText() const;
  void setText(const std::string& text);
  std::string text() const;
  QLineEdit& edit() const { return *edit_; }

 private:
  QLabel* label_;
  QLineEdit* edit_;
};

}  // namespace kv::frontend

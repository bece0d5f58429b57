// "Warning" (TWarning): asks whether an unusually large number of groups is meant.
#pragma once

#include <QDialog>

class QLabel;

namespace kv::frontend {

// Accepted for "YES", rejected for "No, this value not included in file" (and for the frame).
class WarningDialog final : public QDialog {
  Q_OBJECT
 public:
  explicit WarningDialog(QWidget* parent = nullptr);
  void setGroupCount(std::int64_t groups);

 private:
  QLabel* question_;
};

}  // namespace kv::frontend

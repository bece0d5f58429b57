// "Initialization" (TYUBEForm): how a partitioning run starts; two groups at one place, one shown.
#pragma once

#include <QDialog>

namespace kv::frontend {

class RadioGroupBox;

// RadioGroup1 offers the five starts of k-means and global optimization, RadioGroup2 the two of
// ordinal clustering. There is no Cancel: the launch goes on with the item chosen however the
// dialog is closed, and the choices stay for the whole run of the program.
class InitializationDialog final : public QDialog {
  Q_OBJECT
 public:
  explicit InitializationDialog(QWidget* parent = nullptr);

  // Shows RadioGroup2 (ordinal clustering) or RadioGroup1, hiding the other.
  void showOrdinalGroup(bool ordinal);
  RadioGroupBox& startGroup() const { return *starts_; }
  RadioGroupBox& ordinalGroup() const { return *ordinal_; }

 private:
  RadioGroupBox* starts_;
  RadioGroupBox* ordinal_;
};

}  // namespace kv::frontend

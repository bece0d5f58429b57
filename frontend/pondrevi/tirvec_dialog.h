// "Neighbor joining analysis" (TTirvec): the tree shape and the outgroup object of TIRVEC.
#pragma once

#include <QDialog>

class QLineEdit;

namespace kv::frontend {

class RadioGroupBox;

// The group "Tree shape" ("Unrooted", "Outgroup rooting with object ", "Midpoint rooting",
// the last chosen at first), the edit OutgroupNo ("1") with "as outgroup" after it, and "OK".
// The main form acts on every click and edit as it happens; the dialog has no Cancel.
class TirvecDialog final : public QDialog {
  Q_OBJECT
 public:
  explicit TirvecDialog(QWidget* parent = nullptr);

  RadioGroupBox& treeShape() const { return *treeShape_; }
  QLineEdit& outgroup() const { return *outgroup_; }

  // The engine's tree shape code of a group item: 0 unrooted, 2 outgroup, 1 midpoint rooting.
  static int treeShapeCode(int item);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  RadioGroupBox* treeShape_;
  QLineEdit* outgroup_;
};

}  // namespace kv::frontend

// "New axes" (TNewaxes): the two axes a scattergram plots, typed as numbers.
#pragma once

#include <QDialog>

#include "plot_canvas.h"

class QLineEdit;

namespace kv::frontend {
class WidgetDialogs;
}

namespace kv::frontend {

class NewAxesDialog final : public QDialog {
  Q_OBJECT
 public:
  explicit NewAxesDialog(QWidget* parent = nullptr);

  void setTexts(const AxisTexts& texts);
  AxisTexts texts() const;

 private:
  QLineEdit* horizontal_;
  QLineEdit* vertical_;
};

// The canvas window's question for "New axes...": the dialog shown modally with its caption and
// texts; its "OK" gives the texts as typed.
AskNewAxes askNewAxesWith(NewAxesDialog& dialog, WidgetDialogs& dialogs);

}  // namespace kv::frontend

// "Tree symbol definition" (TSymboldef): size, shape, fill and colour of the spanning-tree symbol.
#pragma once

#include <QDialog>
#include <optional>
#include <string>

#include "graphics_settings.h"
#include "user_dialogs.h"

class QLineEdit;

namespace kv::frontend {

class RadioGroupBox;

// "Color" stores the chosen colour in the settings at once; the size, shape and fill are stored
// only by store(), after "OK".
class TreeSymbolDialog final : public QDialog {
  Q_OBJECT
 public:
  TreeSymbolDialog(GraphicsSettings& settings, UserDialogs& dialogs, QWidget* parent = nullptr);

  // Fills the edit with the size text and chooses the stored shape and fill.
  void load(const std::string& sizeText);
  // The size as typed when it is not a whole number.
  std::optional<std::string> badSizeText() const;
  // Stores the size, shape and fill; returns the size text as typed. Call only when
  // badSizeText() is empty.
  std::string store();

 private:
  GraphicsSettings& settings_;
  UserDialogs& dialogs_;
  QLineEdit* size_;
  RadioGroupBox* shape_;
  RadioGroupBox* fill_;
};

}  // namespace kv::frontend

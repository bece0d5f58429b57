// Sateluk's "Scattergram symbol definition" (TSymboldef): the one symbol kind, the objects.
#pragma once

#include <QDialog>
#include <optional>
#include <string>

#include "graphics_settings.h"
#include "user_dialogs.h"

class QLineEdit;

namespace kv::frontend {

class RadioGroupBox;

// Size, shape, fill and colour of the object symbol. "Color" stores the chosen colour at once;
// the size, shape and fill are stored only by store(), after "OK".
class ObjectSymbolDialog final : public QDialog {
  Q_OBJECT
 public:
  ObjectSymbolDialog(GraphicsSettings& settings, UserDialogs& dialogs, QWidget* parent = nullptr);

  void load();
  // The size text when it is not a whole number.
  std::optional<std::string> badSizeText() const;
  void store();

 private:
  GraphicsSettings& settings_;
  UserDialogs& dialogs_;
  QLineEdit* size_;
  RadioGroupBox* shape_;
  RadioGroupBox* fill_;
};

}  // namespace kv::frontend

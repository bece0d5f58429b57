// "Scattergram symbol definition" (TSymboldef): size, shape, fill and colour of the three symbol kinds.
#pragma once

#include <QDialog>
#include <array>
#include <optional>
#include <string>

#include "graphics_settings.h"
#include "user_dialogs.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace kv::frontend {

class RadioGroupBox;

// Columns "Objects", "Variables" and "Variables on right". The "Color" buttons store the chosen
// colour in the settings at once; sizes, shapes and fills are stored only by store(), after "OK".
class SymbolDefinitionDialog final : public QDialog {
  Q_OBJECT
 public:
  SymbolDefinitionDialog(GraphicsSettings& settings, UserDialogs& dialogs, QWidget* parent = nullptr);

  // Refills the dialog from the settings; the right-set column is enabled only with rightColumn.
  void load(bool rightColumn);
  // The first size text that is not a whole number, if any.
  std::optional<std::string> badSizeText() const;
  // Stores the three sizes, shapes and fills; call only when badSizeText() is empty.
  void store();

 private:
  GraphicsSettings& settings_;
  UserDialogs& dialogs_;
  std::array<QLineEdit*, kSymbolRoles> sizes_{};
  std::array<RadioGroupBox*, kSymbolRoles> shapes_{};
  std::array<RadioGroupBox*, kSymbolRoles> fills_{};
  QGroupBox* rightColumn_ = nullptr;
};

}  // namespace kv::frontend

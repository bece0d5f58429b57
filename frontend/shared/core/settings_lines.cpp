// Builders for the front-ends' settings layouts, whose files share runs of lines.
#include "settings_lines.h"

namespace kv::frontend {

// Builds the pieces of a settings layout and joins them into one. The settingsLine overloads turn
// a typed role into the plain index a SettingsLine stores, the run builders return lines in file
// order, and joinedLayout puts the runs one after another. Since the file has no keys, the order
// of entries is the file format: moving, adding or removing one makes existing files read into the
// wrong places. Fallbacks are kept as string views, so their text must outlive the layout, as
// string literals do.
SettingsLine settingsLine(SettingField field, FontRole role, std::string_view fallback) {
  return {field, static_cast<int>(role), fallback};
}

SettingsLine settingsLine(SettingField field, ColourRole role, std::string_view fallback) {
  return {field, static_cast<int>(role), fallback};
}

// The overload fixes only the kind of role. The caller must pair it with a matching field, because
// the codec picks the array by field and uses the index as it stands.
SettingsLine settingsLine(SettingField field, SymbolRole role, std::string_view fallback) {
  return {field, static_cast<int>(role), fallback};
}

SettingsLayout plotFontAndColourLines() {
  using F = SettingField;
  using FR = FontRole;
  // The order of roles differs between runs: AxisCaption comes before VariableLabel among the
  // character sets, but after it among the colours, names and sizes.
  return {
      settingsLine(F::FontCharSet, FR::Title, "1"),
      settingsLine(F::FontCharSet, FR::ObjectLabel, "1"),
      settingsLine(F::FontCharSet, FR::AxisCaption, "1"),
      settingsLine(F::FontCharSet, FR::VariableLabel, "1"),
      settingsLine(F::Colour, ColourRole::Background, "16777215"),
      settingsLine(F::Colour, ColourRole::Panel, "8421504"),
      settingsLine(F::FontColour, FR::Title, "0"),
      settingsLine(F::FontColour, FR::ObjectLabel, "0"),
      settingsLine(F::FontColour, FR::VariableLabel, "16711680"),
      settingsLine(F::FontColour, FR::AxisCaption, "0"),
      settingsLine(F::Colour, ColourRole::Arrows, "255"),
      settingsLine(F::Colour, ColourRole::Axes, "0"),
      settingsLine(F::FontName, FR::Title, "Times New Roman"),
      settingsLine(F::FontName, FR::ObjectLabel, "Times New Roman"),
      settingsLine(F::FontName, FR::VariableLabel, "Times New Roman"),
      settingsLine(F::FontName, FR::AxisCaption, "Times New Roman"),
      settingsLine(F::FontSize, FR::Title, "10"),
      settingsLine(F::FontSize, FR::ObjectLabel, "10"),
      settingsLine(F::FontSize, FR::VariableLabel, "10"),
      settingsLine(F::FontSize, FR::AxisCaption, "10"),
      settingsLine(F::FontColour, FR::ObjectSymbol, "0"),
      settingsLine(F::FontColour, FR::VariableSymbol, "255"),
      settingsLine(F::FontCharSet, FR::ObjectSymbol, "1"),
      settingsLine(F::FontCharSet, FR::VariableSymbol, "1"),
      settingsLine(F::FontName, FR::ObjectSymbol, "Times New Roman"),
      settingsLine(F::FontName, FR::VariableSymbol, "Times New Roman"),
      settingsLine(F::FontSize, FR::ObjectSymbol, "10"),
      settingsLine(F::FontSize, FR::VariableSymbol, "9"),
  };
}

// These fields belong to no role, so the index is 0 and is not used.
SettingsLayout lineWidthLines() {
  return {{SettingField::LineWidth, 0, "1"}, {SettingField::PrinterLineWidth, 0, "3"},
          {SettingField::PrinterPercent, 0, "100"}};
}

// Groups lines by property, not by symbol: kinds A and B give size A, size B, shape A, shape B,
// then the fills and the colours, eight lines in all.
SettingsLayout symbolLines(std::initializer_list<SymbolLineDefaults> kinds) {
  SettingsLayout layout;
  for (const SymbolLineDefaults& k : kinds) layout.push_back(settingsLine(SettingField::SymbolSize, k.role, k.size));
  for (const SymbolLineDefaults& k : kinds) layout.push_back(settingsLine(SettingField::SymbolShape, k.role, k.shape));
  for (const SymbolLineDefaults& k : kinds) layout.push_back(settingsLine(SettingField::SymbolFill, k.role, k.fill));
  for (const SymbolLineDefaults& k : kinds) {
    layout.push_back(settingsLine(SettingField::SymbolColour, k.role, k.colour));
  }
  return layout;
}

SettingsLayout fontStyleLines(std::initializer_list<FontRole> fonts) {
  SettingsLayout layout;
  for (const FontRole f : fonts) layout.push_back(settingsLine(SettingField::FontStyle, f, "N"));
  return layout;
}

SettingsLayout joinedLayout(std::initializer_list<SettingsLayout> parts) {
  SettingsLayout layout;
  for (const SettingsLayout& p : parts) layout.insert(layout.end(), p.begin(), p.end());
  return layout;
}

}  // namespace kv::frontend

// Builders for the front-ends' settings layouts, whose files share runs of lines.
#pragma once

#include <initializer_list>
#include <string_view>

#include "settings_codec.h"

namespace kv::frontend {

// A layout line of one role of a font, a colour or a symbol.
SettingsLine settingsLine(SettingField field, FontRole role, std::string_view fallback);
SettingsLine settingsLine(SettingField field, ColourRole role, std::string_view fallback);
SettingsLine settingsLine(SettingField field, SymbolRole role, std::string_view fallback);

// Lines 1 to 28 of Velku.Ini and Sateluk.Ini: the character sets, window colours, font colours,
// names and sizes of the titles, labels, axis captions and symbols.
SettingsLayout plotFontAndColourLines();

// The screen line width, the printer line width and the printer percentage.
SettingsLayout lineWidthLines();

// The defaults of one symbol kind.
struct SymbolLineDefaults {
  SymbolRole role;
  std::string_view size;
  std::string_view shape;
  std::string_view fill;
  std::string_view colour;
};
inline constexpr SymbolLineDefaults kObjectSymbolDefaults{SymbolRole::Objects, "3", "0", "0", "0"};

// The symbol lines: the sizes of the kinds in the order given, then their shapes, fills and
// colours.
SettingsLayout symbolLines(std::initializer_list<SymbolLineDefaults> kinds);

// One style line a font, in the order given, each regular ("N") by default.
SettingsLayout fontStyleLines(std::initializer_list<FontRole> fonts);

// The parts one after the other.
SettingsLayout joinedLayout(std::initializer_list<SettingsLayout> parts);

}  // namespace kv::frontend

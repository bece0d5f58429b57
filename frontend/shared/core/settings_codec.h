// Settings files of the front-ends: one value a line, no keys; the line layout is per front-end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "graphics_settings.h"

namespace kv::frontend {

// Which value of GraphicsSettings a line holds; index selects the font, colour or symbol role.
enum class SettingField {
  FontCharSet, FontColour, FontName, FontSize, FontStyle,
  Colour,
  SymbolSize, SymbolShape, SymbolFill, SymbolColour,
  LineWidth, PrinterLineWidth, PrinterPercent,
};

struct SettingsLine {
  SettingField field;
  int index;                  // FontRole, ColourRole or SymbolRole as an integer; 0 otherwise
  std::string_view fallback;  // the value when the file is missing or the line cannot be read
};

using SettingsLayout = std::vector<SettingsLine>;

// Settings as the layout's defaults give them; every font style regular.
GraphicsSettings defaultSettings(const SettingsLayout& layout);

// Reads a settings text line by line in layout order. A number line is read as an integer with
// the rest of the line skipped, a name or style line whole. A line that is missing (a truncated
// file) or does not hold what its place needs (a garbled file) takes the layout's default, so a
// damaged file never stops the program. Style lines are decoded onto regular fonts.
GraphicsSettings parseSettings(const std::string& text, const SettingsLayout& layout);

// The layout's lines, each ended by CR LF.
std::string formatSettings(const GraphicsSettings& settings, const SettingsLayout& layout);

// File forms: a missing file gives the defaults; the write is an atomic save (saveFileAtomically),
// so an interrupted write leaves the last complete file. Returns false when the file could not be
// written.
GraphicsSettings loadSettingsFile(const std::string& path, const SettingsLayout& layout);
bool saveSettingsFile(const std::string& path, const GraphicsSettings& settings, const SettingsLayout& layout);

}  // namespace kv::frontend

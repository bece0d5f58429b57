// The plot settings every front-end keeps: fonts, colours, symbols, line widths, printer scaling.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kv::frontend {

// Style bits of a font, as stored in the settings files' style strings.
enum FontStyleBit : std::uint8_t { kBold = 1, kItalic = 2, kUnderline = 4, kStrikeOut = 8 };

struct FontSetting {
  std::uint8_t charSet = 1;
  std::int32_t colour = 0;  // colour reference: red in the low byte, then green, then blue
  std::string name = "Times New Roman";
  std::uint8_t style = 0;   // FontStyleBit set
  std::int32_t size = 10;   // points
};

// The roles cover the three front-ends: Pondrevi's label font is the object label font, its
// symbol font the object symbol font, its tree symbol the object symbol.
enum class FontRole { Title, ObjectLabel, VariableLabel, AxisCaption, ObjectSymbol, VariableSymbol };
enum class ColourRole { Background, Panel, Axes, Arrows, Tree };
enum class SymbolRole { Objects, Variables, RightVariables };

inline constexpr int kFontRoles = 6;
inline constexpr int kColourRoles = 5;
inline constexpr int kSymbolRoles = 3;

struct SymbolSetting {
  std::int32_t size = 3;
  std::int32_t shape = 0;  // 0 "Rectangle" ... 8 "Small dot"
  std::int32_t fill = 0;   // 0 "Full", 1 "Empty"
  std::int32_t colour = 0;
};

struct GraphicsSettings {
  std::array<FontSetting, kFontRoles> fonts{};
  std::array<std::int32_t, kColourRoles> colours{};
  std::array<SymbolSetting, kSymbolRoles> symbols{};
  std::int32_t lineWidth = 1;
  std::int32_t printerLineWidth = 3;
  std::int32_t printerPercent = 100;

  FontSetting& font(FontRole r) { return fonts[static_cast<std::size_t>(r)]; }
  const FontSetting& font(FontRole r) const { return fonts[static_cast<std::size_t>(r)]; }
  std::int32_t& colour(ColourRole r) { return colours[static_cast<std::size_t>(r)]; }
  std::int32_t colour(ColourRole r) const { return colours[static_cast<std::size_t>(r)]; }
  SymbolSetting& symbol(SymbolRole r) { return symbols[static_cast<std::size_t>(r)]; }
  const SymbolSetting& symbol(SymbolRole r) const { return symbols[static_cast<std::size_t>(r)]; }
};

// Adds bit 1 when the string holds "B", 2 for "I", 4 for "U", 8 for "S", wherever the letter
// stands; bits already set stay set.
void DecodeFontStyle(std::uint8_t& style, const std::string& text);

// "N" followed by "B", "I", "U", "S" for the bits set, in this order.
std::string encodeFontStyle(std::uint8_t style);

}  // namespace kv::frontend

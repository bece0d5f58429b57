// Settings files of the front-ends: one value a line, no keys; the line layout is per front-end.
#include "settings_codec.h"

#include <cassert>
#include <fstream>

#include "atomic_save.h"
#include "free_format_text.h"

namespace kv::frontend {

namespace {

// Converts between GraphicsSettings and a text whose lines are known by position alone. The layout
// drives both directions: parsing takes one line of text for each layout entry and stores it
// through applyLine, while formatting writes the entries in the same order through lineText. Both
// find plain integer fields through integerTarget, whose return type requires those fields to
// share the type of lineWidth. Reading starts from the layout's defaults and goes back to them
// line by line, so it needs no error result.
template <typename Settings>  // GraphicsSettings, const or not
auto integerTarget(Settings& s, const SettingsLine& line) -> decltype(&s.lineWidth) {
  const auto i = static_cast<std::size_t>(line.index);
  switch (line.field) {
    case SettingField::FontColour: return &s.fonts.at(i).colour;
    case SettingField::FontSize: return &s.fonts.at(i).size;
    case SettingField::Colour: return &s.colours.at(i);
    case SettingField::SymbolSize: return &s.symbols.at(i).size;
    case SettingField::SymbolShape: return &s.symbols.at(i).shape;
    case SettingField::SymbolFill: return &s.symbols.at(i).fill;
    case SettingField::SymbolColour: return &s.symbols.at(i).colour;
    case SettingField::LineWidth: return &s.lineWidth;
    case SettingField::PrinterLineWidth: return &s.printerLineWidth;
    case SettingField::PrinterPercent: return &s.printerPercent;
    // Names, styles and character sets end here. applyLine and lineText handle those themselves
    // and dereference any other result untested, so a new field needs a case here or in both of
    // them.
    default: return nullptr;
  }
}

std::optional<std::int32_t> leadingInteger(std::string_view text) {
  FreeFormatText in{std::string(text)};
  std::int32_t v = 0;
  if (in.readInt(v) != FreeFormatText::Status::Ok) return std::nullopt;
  return v;
}

// Stores the line's text in its place; false when the text does not hold a value of its kind.
bool applyLine(GraphicsSettings& s, const SettingsLine& line, std::string_view text) {
  const auto i = static_cast<std::size_t>(line.index);
  switch (line.field) {
    case SettingField::FontName:
      // A blank line counts as unreadable, which makes the caller use the default name.
      if (text.empty()) return false;
      s.fonts.at(i).name = std::string(text);
      return true;
    case SettingField::FontStyle:
      // Cleared first, so that nothing of the default already stored remains in the decoded style.
      s.fonts.at(i).style = 0;
      DecodeFontStyle(s.fonts.at(i).style, std::string(text));
      return true;
    case SettingField::FontCharSet: {
      const auto v = leadingInteger(text);
      if (!v) return false;
      // Going through an unsigned type gives negative numbers a defined low byte: -1 becomes 255,
      // and 257 becomes 1.
      s.fonts.at(i).charSet = static_cast<std::uint8_t>(static_cast<std::uint32_t>(*v) & 0xFFu);  // low byte kept
      return true;
    }
    default: {
      const auto v = leadingInteger(text);
      if (!v) return false;
      *integerTarget(s, line) = *v;
      return true;
    }
  }
}

std::string lineText(const GraphicsSettings& s, const SettingsLine& line) {
  const auto i = static_cast<std::size_t>(line.index);
  switch (line.field) {
    case SettingField::FontName: return s.fonts.at(i).name;
    case SettingField::FontStyle: return encodeFontStyle(s.fonts.at(i).style);
    case SettingField::FontCharSet: return std::to_string(s.fonts.at(i).charSet);
    default: return std::to_string(*integerTarget(s, line));
  }
}

void applyFallback(GraphicsSettings& s, const SettingsLine& line) {
  // The call stays outside the assert, whose argument is not evaluated when NDEBUG is defined; ok
  // is then unused.
  [[maybe_unused]] const bool ok = applyLine(s, line, line.fallback);
  assert(ok && "a layout default must be readable");
}

}  // namespace

GraphicsSettings defaultSettings(const SettingsLayout& layout) {
  GraphicsSettings s;
  for (const SettingsLine& line : layout) applyFallback(s, line);
  return s;
}

GraphicsSettings parseSettings(const std::string& text, const SettingsLayout& layout) {
  GraphicsSettings s = defaultSettings(layout);
  FreeFormatText in(text);
  for (const SettingsLine& line : layout) {
    // A bad line still uses up its place, so later lines stay in step. With the defaults 1, 3 and
    // 100, the lines "2" and "abc" give 2, 3 and 100.
    const std::optional<std::string> read = in.readLine();
    if (!read || !applyLine(s, line, *read)) applyFallback(s, line);
  }
  return s;
}

std::string formatSettings(const GraphicsSettings& settings, const SettingsLayout& layout) {
  std::string text;
  for (const SettingsLine& line : layout) {
    text += lineText(settings, line);
    text += "\r\n";
  }
  return text;
}

GraphicsSettings loadSettingsFile(const std::string& path, const SettingsLayout& layout) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return defaultSettings(layout);
  // The extra parentheses keep this from being parsed as a function declaration.
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return parseSettings(text, layout);
}

bool saveSettingsFile(const std::string& path, const GraphicsSettings& settings, const SettingsLayout& layout) {
  try {
    saveFileAtomically(path, formatSettings(settings, layout));
  } catch (const SaveError&) {
    return false;
  }
  return true;
}

}  // namespace kv::frontend

// Font style strings of the settings files.
#include "graphics_settings.h"

namespace kv::frontend {

namespace {
struct StyleLetter {
  char letter;
  std::uint8_t bit;
};
// The order here is the order of the letters encodeFontStyle writes.
constexpr StyleLetter kLetters[] = {{'B', kBold}, {'I', kItalic}, {'U', kUnderline}, {'S', kStrikeOut}};
}  // namespace

void DecodeFontStyle(std::uint8_t& style, const std::string& text) {
  for (const StyleLetter& l : kLetters) {
    // The match is case-sensitive, and "N" sets no bit. Bits are only added, so style must start
    // at 0 to mirror the text alone.
    if (text.find(l.letter) != std::string::npos) style |= l.bit;
  }
}

std::string encodeFontStyle(std::uint8_t style) {
  std::string text = "N";
  for (const StyleLetter& l : kLetters) {
    // Style 5 (1 + 4) gives "NBU".
    if (style & l.bit) text += l.letter;
  }
  return text;
}

}  // namespace kv::frontend

// Conversions between the core's plain values and Qt's: colour references, fonts, file filters.
#include "qt_conversions.h"

namespace kv::frontend {

// Translates settings held as plain numbers and strings into Qt objects and back. Colours are
// packed into one integer, font styles into flag bits, and file filters are split at their pipes.
QColor colourFromRef(std::int32_t ref) {
  const auto u = static_cast<std::uint32_t>(ref);
  return QColor(static_cast<int>(u & 0xFF), static_cast<int>((u >> 8) & 0xFF), static_cast<int>((u >> 16) & 0xFF));
}

std::int32_t refFromColour(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  // The alpha value is dropped. Red 255, green 128 and blue 0 give 255 + 128 * 256 = 33023.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(rgb.red()) | (static_cast<std::uint32_t>(rgb.green()) << 8) |
                                   (static_cast<std::uint32_t>(rgb.blue()) << 16));
}

QFont fontFromSetting(const FontSetting& setting) {
  QFont font(QString::fromStdString(setting.name));
  // Qt accepts only point sizes above zero, so for other values the font keeps its default size.
  if (setting.size > 0) font.setPointSize(setting.size);
  font.setBold(setting.style & kBold);
  font.setItalic(setting.style & kItalic);
  font.setUnderline(setting.style & kUnderline);
  font.setStrikeOut(setting.style & kStrikeOut);
  return font;
}

FontSetting settingFromFont(const QFont& font, FontSetting base) {
  base.name = font.family().toStdString();
  // A font sized in pixels reports -1 here; the size in base then stays.
  if (font.pointSize() > 0) base.size = font.pointSize();
  base.style = static_cast<std::uint8_t>((font.bold() ? kBold : 0) | (font.italic() ? kItalic : 0) |
                                         (font.underline() ? kUnderline : 0) | (font.strikeOut() ? kStrikeOut : 0));
  return base;
}

QStringList nameFiltersFromPipes(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  QStringList result;
  // Steps over pairs of description and patterns; a last part without a partner is ignored.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      patterns << p;
      // A pattern already in lower case, such as *.*, is not listed twice.
      if (p.toLower() != p) patterns << p.toLower();
    }
    result << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return result;
}

}  // namespace kv::frontend

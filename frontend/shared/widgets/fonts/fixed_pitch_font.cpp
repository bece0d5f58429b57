// The font of panes that show fixed-layout text (reports, parameter files, console lines).
#include "fixed_pitch_font.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>

namespace kv {

bool hasEqualAdvances(const QFont& font) {
  const QFontMetricsF metrics(font);
  const qreal width = metrics.horizontalAdvance(QLatin1Char('W'));
  if (width <= 0) return false;
  for (const QChar c : QStringLiteral("i0. "))
    if (metrics.horizontalAdvance(c) != width) return false;
  return true;
}

QFont fixedPitchFont(const QString& preferred, int pixelSize) {
  const auto sized = [pixelSize](QFont font) {
    if (pixelSize > 0) font.setPixelSize(pixelSize);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
  };
  for (const QString& family : {preferred, QStringLiteral("DejaVu Sans Mono")}) {
    // Only an installed face: a missing one would be replaced by whatever the platform likes.
    if (family.isEmpty() || !QFontDatabase::hasFamily(family)) continue;
    QFont font = sized(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    font.setFamilies({family});
    if (hasEqualAdvances(font)) return font;
  }
  return sized(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

}  // namespace kv

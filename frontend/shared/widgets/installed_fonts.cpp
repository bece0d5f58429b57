// Font faces named by settings files (faces of another system) resolved to faces installed here.
#include "installed_fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <algorithm>
#include <cmath>

namespace kv::frontend {

namespace {

enum class FaceKind { Serif, Mono, Sans };

FaceKind kindOf(const QString& family) {
  static const QHash<QString, FaceKind> kKnown = {
      {QStringLiteral("times new roman"), FaceKind::Serif}, {QStringLiteral("times"), FaceKind::Serif},
      {QStringLiteral("georgia"), FaceKind::Serif},         {QStringLiteral("garamond"), FaceKind::Serif},
      {QStringLiteral("book antiqua"), FaceKind::Serif},    {QStringLiteral("century schoolbook"), FaceKind::Serif},
      {QStringLiteral("ms serif"), FaceKind::Serif},        {QStringLiteral("serif"), FaceKind::Serif},
      {QStringLiteral("courier new"), FaceKind::Mono},      {QStringLiteral("courier"), FaceKind::Mono},
      {QStringLiteral("lucida console"), FaceKind::Mono},   {QStringLiteral("consolas"), FaceKind::Mono},
      {QStringLiteral("fixedsys"), FaceKind::Mono},         {QStringLiteral("terminal"), FaceKind::Mono},
      {QStringLiteral("monospace"), FaceKind::Mono}};
  return kKnown.value(family.trimmed().toLower(), FaceKind::Sans);
}

}  // namespace

QString installedFamily(const QString& family) {
  // Asking the font database is slow and a chart asks for every text it draws; the installed
  // faces do not change while a program runs.
  thread_local QHash<QString, bool> installed;
  auto found = installed.constFind(family);
  if (found == installed.constEnd()) found = installed.insert(family, !family.isEmpty() && QFontDatabase::hasFamily(family));
  if (*found) return family;
  switch (kindOf(family)) {
    case FaceKind::Serif:
      return QStringLiteral("DejaVu Serif");
    case FaceKind::Mono:
      return QStringLiteral("DejaVu Sans Mono");
    case FaceKind::Sans:
      break;
  }
  return QStringLiteral("DejaVu Sans");
}

QFont chartFont(const QFont& font) {
  QFont resolved = font;
  resolved.setFamilies({installedFamily(font.family())});
  if (font.pixelSize() <= 0) {
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    resolved.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0))));
  }
  return resolved;
}

}  // namespace kv::frontend

// Conversions between the core's plain values and Qt's: colour references, fonts, file filters.
#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>

#include "graphics_settings.h"

namespace kv::frontend {

// A colour reference holds red in the low byte, then green, then blue.
QColor colourFromRef(std::int32_t ref);
std::int32_t refFromColour(const QColor& colour);

QFont fontFromSetting(const FontSetting& setting);
// Name, size and style from the font; character set and colour kept from base.
FontSetting settingFromFont(const QFont& font, FontSetting base);

// "Description|*.DAT;*.DTA|Any file (*.*)|*.*" -> {"Description (*.DAT *.dat *.DTA *.dta)", ...}.
// Patterns gain their lower-case form, since Linux file names are case-sensitive.
QStringList nameFiltersFromPipes(const std::string& filter);

}  // namespace kv::frontend

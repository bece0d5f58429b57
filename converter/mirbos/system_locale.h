// The regional settings of the system in the form the workbook reader shows values with.
#pragma once

#include <QLocale>

#include "workbook_locale.h"

namespace kv::mirbos {

// Separators, month and day names, the currency and the short date and time formats of the
// locale; Qt's date and time patterns are rewritten in the syntax of number-format texts.
WorkbookLocale workbookLocale(const QLocale& locale);

// A Qt date or time pattern ("dd.MM.yyyy", "h:mm AP") in number-format syntax ("dd.mm.yyyy",
// "h:mm AM/PM"); text in quotes stays literal.
std::string numberFormatFromQtPattern(const QString& pattern);

}  // namespace kv::mirbos

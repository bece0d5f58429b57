// What a grid text becomes in a saved workbook, and what a read workbook cell shows in the grid.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "workbook_locale.h"

namespace kv::mirbos {

// The converter's cell formats in the workbook it writes, one per kind of cell.
enum WorkbookFormat { kFormulaFormat = 0, kNumberFormat = 1, kStringFormat = 2, kBoolFormat = 3 };

// A formula keeps at most this many characters after its "=".
constexpr std::size_t kFormulaLimit = 1024;

struct WorkbookCell {
  enum class Kind { Empty, Number, Formula, Bool, String };
  Kind kind = Kind::Empty;
  double number = 0;
  bool flag = false;
  std::string text;  // the formula without "=", or the string
};

// The grid text trimmed of blanks and control characters, by the first rule that fits: a number
// when it starts with "-" or a digit and is a whole number text; a formula after "="; TRUE or
// FALSE in any letter case; a string otherwise.
WorkbookCell classifyCellText(std::string_view text);

// A number text in the strict form: an optional "-", digits with an optional full stop and
// fraction (at least one digit in all), an optional exponent, and a finite value. Values too
// small for a double become 0.
std::optional<double> strictNumber(std::string_view text);

// A date value (days since 30 December 1899) in the locale's short date format.
std::string shortDateText(double value, const WorkbookLocale& locale);

}  // namespace kv::mirbos

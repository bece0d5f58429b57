// The regional settings that workbook values are shown with, passed in by the caller.
#pragma once

#include <array>
#include <string>

namespace kv {

// Separators and names are UTF-8 texts. The short date and long time formats are written in the
// syntax of number-format texts ("m/d/yyyy", "h:mm:ss AM/PM"), so that one renderer serves them.
// Tests fix the values; the converter window fills them from the system.
struct WorkbookLocale {
  std::string decimalSeparator = ".";
  std::string thousandSeparator = ",";
  std::string dateSeparator = "/";
  std::string timeSeparator = ":";
  std::string shortDateFormat = "m/d/yyyy";
  std::string shortTimeFormat = "h:mm AM/PM";
  std::string longTimeFormat = "h:mm:ss AM/PM";
  std::array<std::string, 12> shortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> longMonthNames = {"January", "February", "March",     "April",
                                                "May",     "June",     "July",      "August",
                                                "September", "October", "November", "December"};
  // Sunday first.
  std::array<std::string, 7> shortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> longDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};
  std::string currencyString = "$";
  // Where the currency string stands: 0 before, 1 after, 2 before with a blank, 3 after with one.
  int currencyPosition = 0;
  // The layout of a negative amount, 0 to 15, in the numbering of the system's regional settings.
  int negativeCurrencyFormat = 0;
};

// United States English: the defaults above.
inline WorkbookLocale englishUnitedStates() { return {}; }

}  // namespace kv

// The cell formats of a workbook being read: XF format numbers, FORMAT masks and display texts.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "excel_mask.h"
#include "workbook_locale.h"

namespace kv {

// Cells name an XF entry; the XF names a format number; a format number is either one of the
// built-in formats 0 to 49 or the number of a FORMAT record. A FORMAT record takes precedence
// over the built-in format of its number, as in the files that spreadsheets write. Formats are
// looked up by number when a value is shown, so a number is never rewritten and a real format
// number of 50 or more is never taken for a mask index.
class NumberFormats {
 public:
  explicit NumberFormats(WorkbookLocale locale = {}) : locale_(std::move(locale)) {}

  void clear();
  void addXF(std::uint16_t formatNumber);
  // Parses the format text; throws WorkbookError "Format string more than 255 characthers".
  // Of several FORMAT records with one number, the first one counts.
  void addFormat(std::uint16_t formatNumber, std::string_view text);

  // The display text of a value under XF entry `formatIndex`. Throws WorkbookError "Format index
  // out of range" for an index outside the XF table.
  std::string FormatValue(int formatIndex, double value) const;
  // Whether that format shows a date or a time; the same error for a bad index.
  bool IsDateFormat(int formatIndex) const;
  // Whether that format shows a day, a month or a year (not only a time); false for an index
  // outside the table.
  bool showsCalendarDate(int formatIndex) const;

  const WorkbookLocale& locale() const { return locale_; }
  std::size_t xfCount() const { return xfFormats_.size(); }

 private:
  std::uint16_t formatNumber(int formatIndex) const;
  std::string builtIn(std::uint16_t number, double value) const;

  WorkbookLocale locale_;
  std::vector<std::uint16_t> xfFormats_;
  std::vector<TExcelMask> masks_;
  std::map<std::uint16_t, std::size_t> maskOfNumber_;
};

}  // namespace kv

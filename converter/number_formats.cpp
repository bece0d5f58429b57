// The cell formats of a workbook being read: built-in formats 0 to 49 and FORMAT masks.
#include "number_formats.h"

#include <array>

#include "cell_values.h"
#include "workbook_error.h"

namespace kv {
namespace {

// Turns a cell's number into text by the format its XF record names. A format index picks a format
// number from xfFormats_; a mask that addFormat stored for that number comes first, and otherwise
// builtIn chooses a locale pattern, a fixed pattern or the general text. The reader fills the
// lists with addXF and addFormat before it asks for values.
TExcelMask mask(std::string_view text) {
  TExcelMask m;
  m.setFormat(text);
  return m;
}

// The built-in formats that are number patterns or fixed date-time patterns, by number. The
// negative sections get the absolute value; an empty text marks the general text. Blanks are
// literal, as are "$", "(" and ")".
const TExcelMask* builtInMask(std::uint16_t number) {
  // Built once, on the first call, and then shared, so the pointers handed out stay valid between
  // calls.
  static const std::array<TExcelMask, 50> kMasks = [] {
    std::array<TExcelMask, 50> m;
    const std::pair<int, const char*> texts[] = {
        {1, "0"},
        {2, "0.00"},
        {3, "#,##0"},
        {4, "#,##0.00"},
        {5, " $#,##0 ;($#,##0)"},
        {6, " $#,##0 ;($#,##0)"},
        {7, " $#,##0.00 ;($#,##0.00)"},
        {8, " $#,##0.00 ;($#,##0.00)"},
        {9, "0%"},
        {10, "0.00%"},
        {11, "0.00E+00"},
        {15, "d-mmmm-yy"},
        {16, "d-mmmm"},
        {17, "mmmm-yy"},
        {18, "h:mm AM/PM"},
        {19, "h:mm:ss AM/PM"},
        {20, "h:mm"},
        {37, " #,##0 ;(#,##0)"},
        {38, " #,##0 ;(#,##0)"},
        {39, " #,##0.00 ;(#,##0.00)"},
        {40, " #,##0.00 ;(#,##0.00)"},
        {41, " #,##0 ;(#,##0); - "},
        {42, " $ #,##0 ;$ (#,##0); $ - "},
        {43, " #,##0.00 ;(#,##0.00); -   "},
        {44, " $ #,##0.00 ; $ (#,##0.00); $ -   "},
        {45, "mm:ss"},
        {46, "[h]:mm:ss"},
        {47, "mm:ss"},
        {48, "##0.0E+0"},
    };
    for (const auto& [n, text] : texts) m[static_cast<std::size_t>(n)].setFormat(text);
    return m;
  }();
  // A number without an entry, such as 0 or 23, has a mask that was never given a format. It
  // yields null like numbers from 50 up, and builtIn then shows the general text.
  if (number >= kMasks.size() || kMasks[number].format().empty()) return nullptr;
  return &kMasks[number];
}

}  // namespace

// maskOfNumber_ holds positions in masks_, so the two must be emptied together.
void NumberFormats::clear() {
  xfFormats_.clear();
  masks_.clear();
  maskOfNumber_.clear();
}

// The position in the list is the format index that cells use, so XF records must be added in
// their index order.
void NumberFormats::addXF(std::uint16_t formatNumber) { xfFormats_.push_back(formatNumber); }

void NumberFormats::addFormat(std::uint16_t formatNumber, std::string_view text) {
  TExcelMask m;
  m.setFormat(text);
  masks_.push_back(std::move(m));
  // emplace leaves an existing entry alone: when a format number comes twice, the first text stays
  // in force.
  maskOfNumber_.emplace(formatNumber, masks_.size() - 1);
}

std::uint16_t NumberFormats::formatNumber(int formatIndex) const {
  if (formatIndex < 0 || static_cast<std::size_t>(formatIndex) >= xfFormats_.size())
    throw WorkbookError("Format index out of range");
  return xfFormats_[static_cast<std::size_t>(formatIndex)];
}

bool NumberFormats::IsDateFormat(int formatIndex) const {
  const std::uint16_t f = formatNumber(formatIndex);
  if (const auto it = maskOfNumber_.find(f); it != maskOfNumber_.end()) return masks_[it->second].isDateTime();
  return f >= 14 && f <= 22;
}

// Checks the range itself instead of calling formatNumber, so an unknown index gives false and no
// exception. Of the built-in numbers 14 to 22, those from 18 to 21 show only a time and are left
// out.
bool NumberFormats::showsCalendarDate(int formatIndex) const {
  if (formatIndex < 0 || static_cast<std::size_t>(formatIndex) >= xfFormats_.size()) return false;
  const std::uint16_t f = xfFormats_[static_cast<std::size_t>(formatIndex)];
  if (const auto it = maskOfNumber_.find(f); it != maskOfNumber_.end()) return masks_[it->second].showsCalendarDate();
  return (f >= 14 && f <= 17) || f == 22;
}

std::string NumberFormats::FormatValue(int formatIndex, double value) const {
  const std::uint16_t f = formatNumber(formatIndex);
  // A workbook's own mask wins even when its number is also a built-in one.
  if (const auto it = maskOfNumber_.find(f); it != maskOfNumber_.end()) return masks_[it->second].render(value, locale_);
  return builtIn(f, value);
}

std::string NumberFormats::builtIn(std::uint16_t number, double value) const {
  switch (number) {
    // Formats 14, 21 and 22 follow the locale of this object, so their masks are made here and not
    // kept in the shared table.
    case 14: return mask(locale_.shortDateFormat).render(value, locale_);
    case 21: return mask(locale_.longTimeFormat).render(value, locale_);
    case 22: {
      const TExcelMask date = mask(locale_.shortDateFormat);
      if (!date.isDateTime()) return generalText(value, locale_);
      const std::string day = date.render(value, locale_);
      const std::string time = mask(locale_.longTimeFormat).render(value, locale_);
      // An invalid date shows its general text once, not twice.
      return day == generalText(value, locale_) ? day : day + " " + time;
    }
    default: break;
  }
  const TExcelMask* m = builtInMask(number);
  if (!m) return generalText(value, locale_);
  std::string text = m->render(value, locale_);
  // Capitals for the AM/PM marker, whatever case the mask renders. Only a to z change, so the
  // bytes of other UTF-8 characters stay whole.
  if (number == 18 || number == 19)
    for (char& c : text) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  return text;
}

}  // namespace kv

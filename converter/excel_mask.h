// A user-defined number format of a workbook: parsed from its text, rendering numbers and dates.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "workbook_locale.h"

namespace kv {

// Up to four sections (positive or general, negative, zero, text), each a list of elements.
// Rendering picks the negative section (with the absolute value) for values below 0, the zero
// section for 0, and the first otherwise; a value below 0 shown by the first section gets a
// leading minus sign unless all its digits are zero.
class TExcelMask {
 public:
  // Parses the text (UTF-8). Throws WorkbookError "Format string more than 255 characthers" for
  // a text of 256 characters or more; the mask then keeps its earlier format.
  void setFormat(std::string_view text);
  const std::string& format() const { return format_; }
  // Whether the first section shows a date or a time.
  bool isDateTime() const;
  // Whether the first section shows a day, a month or a year.
  bool showsCalendarDate() const;
  std::string render(double value, const WorkbookLocale& locale) const;

 private:
  enum class Kind {
    Literal,        // text, copied
    Comma,          // a comma: nothing in numbers, itself in dates
    DigitOptional,  // #
    DigitZero,      // 0
    DigitBlank,     // ?
    Point,
    Percent,
    Exponent,       // E+00: width = least exponent digits, plus = sign always shown
    General,        // the general text of the value
    TextValue,      // @: the section is for text
    NumberStart,
    ElapsedHours,
    ElapsedMinutes,
    ElapsedSeconds,
    Day,            // width 1 to 4
    Month,          // width 1 to 5
    Year,           // width 2 or 4
    Hour,           // width 1 or 2; twelve for a 12-hour clock
    Minute,
    Second,
    AmPm,           // width 0 "AM"/"PM", 1 "am"/"pm", 2 "a"/"p"
  };
  struct Element {
    Kind kind = Kind::Literal;
    int width = 0;
    bool flag = false;  // Hour: 12-hour clock; Exponent: "+" shown
    std::string text;   // Literal
  };
  struct Section {
    std::vector<Element> elements;
    bool thousands = false;
    bool percent = false;
    bool dateTime = false;
    bool zero = false;
    int decimals = 0;
    std::optional<std::size_t> point;
    int scaling = 0;  // thousands scalings, at most 4
  };

  static bool isDigit(Kind k) { return k == Kind::DigitOptional || k == Kind::DigitZero || k == Kind::DigitBlank; }
  static Section parseSection(std::u32string_view text, bool zeroSection);
  // Caps the thousands scalings and marks where the number starts.
  static Section finish(Section& s, int commas);
  std::string renderNumber(const Section& s, double magnitude, bool minus, const WorkbookLocale& locale) const;
  std::string renderDateTime(const Section& s, double value, const WorkbookLocale& locale) const;

  std::string format_;
  std::array<std::optional<Section>, 4> sections_;
};

}  // namespace kv

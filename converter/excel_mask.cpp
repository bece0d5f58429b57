// Number-format texts: parsing into sections and elements, rendering numbers, dates and times.
#include "excel_mask.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "biff_text.h"
#include "cell_values.h"
#include "workbook_error.h"

namespace kv {
namespace {

// 1 January 10000, the first day that has no four-digit year.
constexpr double kFirstDayPastYear9999 = 2958466.0;

std::string utf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) appendUtf8(out, c);
  return out;
}

// Moves only A to Z; any other code point, accented letters included, comes back unchanged.
char32_t lowerAscii(char32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// Compares word with the text from position at, and with anyCase lowers both sides first, so word
// may be given in either case.
bool startsWith(std::u32string_view text, std::size_t at, std::u32string_view word, bool anyCase) {
  // at must not exceed the length of text: the subtraction is unsigned and would wrap to a huge
  // number, letting the loop read past the end.
  if (text.size() - at < word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k)
    if (anyCase ? lowerAscii(text[at + k]) != lowerAscii(word[k]) : text[at + k] != word[k]) return false;
  return true;
}

// The width is a minimum, and longer numbers are kept whole: 7 with width 2 gives "07", 123 gives
// "123". v has to be zero or more, because the zeros go in front of everything, a minus sign
// included.
std::string padded(std::int64_t v, int width) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
  return s;
}

// Days since 30 December 1899 to the civil date (proleptic Gregorian calendar).
void civilDate(std::int64_t days, int& year, int& month, int& day) {
  // Counting years from 1 March puts the leap day at the end of a year, so it disturbs no month
  // start. Day 0 gives z = 693899, era 4, doe 109511, yoe 299, doy 304 and mp 9, which is 30
  // December 1899.
  const std::int64_t z = days - 25569 + 719468;  // days since 1 March of year 0
  // An era is 400 years, or 146097 days, after which the calendar repeats. The correction for
  // negative z makes the division round down instead of towards zero.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365, adding back the one that each full century
  // lacks; the result runs from 0 to 399.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months counted from March as 0. Five months from March on have 153 days together, and this
  // formula with its inverse in the next line reproduces the pattern of 31 and 30 days.
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close a year that began in March, so they belong to the following
  // calendar year.
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// The first character of a UTF-8 text.
std::string firstCharacter(const std::string& text) {
  // Cutting by code points keeps a letter of several bytes whole; an empty text gives an empty
  // result.
  const std::u32string cps = utf8ToCodePoints(text);
  return cps.empty() ? std::string() : utf8(cps.substr(0, 1));
}

}  // namespace

// Splits the text at its semicolons, parses each piece, and stores the result only at the end, so
// an exception on the way leaves the mask as it was.
void TExcelMask::setFormat(std::string_view text) {
  const std::u32string cps = utf8ToCodePoints(text);
  // The limit counts code points, not bytes, so 255 characters pass even when their UTF-8 form is
  // longer.
  if (cps.size() >= 256) throw WorkbookError("Format string more than 255 characthers");
  // Sections end at semicolons outside double quotes (and not escaped by a backslash); text
  // after a fourth semicolon is ignored.
  std::vector<std::u32string_view> pieces;
  // The pieces are views into cps, which has to outlive the parsing; the sections copy the text
  // they keep.
  const std::u32string_view all(cps);
  std::size_t start = 0;
  bool quoted = false;
  bool complete = false;
  for (std::size_t i = 0; i < all.size() && !complete; ++i) {
    if (all[i] == '"') {
      quoted = !quoted;
    } else if (!quoted && all[i] == '\\') {
      // Steps over the escaped character, so an escaped semicolon ends no section and an escaped
      // quote opens no text. Inside quotes a backslash has no such effect.
      ++i;
    } else if (!quoted && all[i] == ';') {
      pieces.push_back(all.substr(start, i - start));
      start = i + 1;
      complete = pieces.size() == 4;
    }
  }
  // The rest after the last semicolon is a piece too, possibly an empty one: "0;" gives "0" and an
  // empty text.
  if (!complete) pieces.push_back(all.substr(std::min(start, all.size())));
  // An empty piece leaves its section unset, which render() treats as absent. With "0;;" negative
  // values and zero are therefore shown by the first section.
  std::array<std::optional<Section>, 4> sections;
  for (std::size_t k = 0; k < pieces.size(); ++k)
    if (!pieces[k].empty()) sections[k] = parseSection(pieces[k], k == 2);
  format_ = std::string(text);
  sections_ = std::move(sections);
}

bool TExcelMask::isDateTime() const { return sections_[0] && sections_[0]->dateTime; }

// Minutes are told from months during parsing, so "hh:mm" and "mm:ss" give false while "m/d" gives
// true.
bool TExcelMask::showsCalendarDate() const {
  if (!isDateTime()) return false;
  return std::any_of(sections_[0]->elements.begin(), sections_[0]->elements.end(), [](const Element& e) {
    return e.kind == Kind::Day || e.kind == Kind::Month || e.kind == Kind::Year;
  });
}

// Reads the section once from left to right and turns it into elements. Date letters are
// interpreted by what stands before them, and two of them may change an earlier element: seconds
// turn a month into minutes, and an AM/PM mark turns an hour into a 12-hour one. Each way out goes
// through finish().
TExcelMask::Section TExcelMask::parseSection(std::u32string_view text, bool zeroSection) {
  Section s;
  s.zero = zeroSection;
  bool digitSeen = false;
  // Whatever is left at the end of the section counts as scaling: "0,," ends with 2, which divides
  // the value by a million.
  int commas = 0;                        // commas since the last digit placeholder
  // Kept as an index because a pointer into the elements would become invalid when the vector
  // grows.
  std::optional<std::size_t> lastDate;   // the last day, hour, minute, month, second or year element
  auto add = [&](Kind kind, int width = 0, std::string literal = {}, bool flag = false) {
    s.elements.push_back(Element{kind, width, flag, std::move(literal)});
    return s.elements.size() - 1;
  };
  auto addDate = [&](Kind kind, int width) {
    lastDate = add(kind, width);
    s.dateTime = true;
  };
  auto run = [&](std::size_t at) {
    std::size_t n = 1;
    while (at + n < text.size() && text[at + n] == text[at]) ++n;
    return n;
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const char32_t c = text[i];
    switch (c) {
      case '"': {
        const auto close = text.find('"', i + 1);
        if (close == std::u32string_view::npos) return finish(s, commas);  // rest dropped
        // The flag marks text to be shown as written. Without it, renderDateTime() would replace a
        // quoted "/" or ":" by the separator of the locale. An empty pair of quotes adds nothing.
        if (close > i + 1) add(Kind::Literal, 0, utf8(text.substr(i + 1, close - i - 1)), true);
        i = close + 1;
        continue;
      }
      case '#': case '0': case '?': {
        // Tests whether a point was seen, not its index, so a point that is the first element,
        // with index 0, counts as well.
        if (s.point) {
          ++s.decimals;
        } else if (commas > 0 && digitSeen) {
          s.thousands = true;  // a comma between digit placeholders groups the thousands
        }
        // Only commas behind the last placeholder may reach finish() as scaling. In "#,##0" the
        // comma groups and is forgotten here.
        commas = 0;
        digitSeen = true;
        add(c == '#' ? Kind::DigitOptional : c == '0' ? Kind::DigitZero : Kind::DigitBlank);
        ++i;
        continue;
      }
      case '.':
        if (s.point) {
          // Only the first point divides the number; further ones, as in "dd.mm.yyyy", are plain
          // text.
          add(Kind::Literal, 0, ".");
        } else {
          s.point = add(Kind::Point);
        }
        ++i;
        continue;
      case ',':
        add(Kind::Comma);
        ++commas;
        ++i;
        continue;
      case '%':
        add(Kind::Percent);
        s.percent = true;
        ++i;
        continue;
      case '[': {
        const auto close = text.find(']', i + 1);
        if (close == std::u32string_view::npos) return finish(s, commas);
        const std::u32string_view inside = text.substr(i + 1, close - i - 1);
        const char32_t first = inside.empty() ? 0 : lowerAscii(inside[0]);
        // Elapsed time is a bracket holding one letter repeated, in either case: "[hh]" gives
        // hours with width 2, whereas "[Red]" fails the test and shows nothing.
        const bool oneLetter = !inside.empty() && std::all_of(inside.begin(), inside.end(),
                                                              [&](char32_t x) { return lowerAscii(x) == first; });
        if (oneLetter && (first == 'h' || first == 'm' || first == 's')) {
          // Going through addDate() makes elapsed hours count as the last date element, so the
          // "mm" in "[h]:mm" is read as minutes.
          addDate(first == 'h' ? Kind::ElapsedHours : first == 'm' ? Kind::ElapsedMinutes : Kind::ElapsedSeconds,
                  static_cast<int>(inside.size()));
        } else if (!inside.empty() && inside[0] == '$') {
          // [$text-code]: a currency or other text with a locale code; the text is shown.
          const std::u32string_view shown = inside.substr(1, inside.find('-') == std::u32string_view::npos
                                                                  ? std::u32string_view::npos
                                                                  : inside.find('-') - 1);
          if (!shown.empty()) add(Kind::Literal, 0, utf8(shown), true);
        }
        // Colours, conditions and bare locale codes change nothing in the text.
        i = close + 1;
        continue;
      }
      case '\\':
        if (i + 1 < text.size()) add(Kind::Literal, 0, utf8(text.substr(i + 1, 1)));
        i += 2;
        continue;
      case '_':
        // An underscore and the character after it stand for a space of that character's width;
        // here it becomes one blank, whatever the character.
        if (i + 1 < text.size()) add(Kind::Literal, 0, " ", true);
        // May step past the end when the underscore comes last; the loop condition then ends the
        // parsing.
        i += 2;
        continue;
      case '*':
        ++i;
        continue;
      case '@':
        add(Kind::TextValue);
        ++i;
        continue;
      case 'd': {
        const std::size_t n = run(i);
        addDate(Kind::Day, static_cast<int>(std::min<std::size_t>(n, 4)));
        i += n;
        continue;
      }
      case 'h': {
        const std::size_t n = run(i);
        addDate(Kind::Hour, n >= 2 ? 2 : 1);
        i += n;
        continue;
      }
      case 'm': {
        const std::size_t n = run(i);
        // "m" means minutes only when the last date element is an hour, whatever text stands
        // between: "h:mm" gives minutes, "dd/mm" a month. In "h:mm mm" the second run is a month,
        // because the last element is by then a minute.
        const bool afterHour = lastDate && (s.elements[*lastDate].kind == Kind::Hour ||
                                            s.elements[*lastDate].kind == Kind::ElapsedHours);
        if (afterHour) addDate(Kind::Minute, n >= 2 ? 2 : 1);
        else addDate(Kind::Month, static_cast<int>(std::min<std::size_t>(n, 5)));
        i += n;
        continue;
      }
      case 's': {
        const std::size_t n = run(i);
        // In "mm:ss" the first run was taken for a month, as no hour came before it; the seconds
        // show that it means minutes. Widths above 2 are month names and stay.
        if (lastDate && s.elements[*lastDate].kind == Kind::Month && s.elements[*lastDate].width <= 2)
          s.elements[*lastDate].kind = Kind::Minute;
        addDate(Kind::Second, n >= 2 ? 2 : 1);
        i += n;
        continue;
      }
      case 'y': {
        const std::size_t n = run(i);
        // One or two letters give the year in two digits, three or more in four.
        addDate(Kind::Year, n <= 2 ? 2 : 4);
        i += n;
        continue;
      }
      default:
        break;
    }
    if (c == 'A' || c == 'a') {
      int style = -1;
      std::size_t length = 0;
      if (startsWith(text, i, U"AM/PM", false)) style = 0, length = 5;
      else if (startsWith(text, i, U"am/pm", false)) style = 1, length = 5;
      else if (startsWith(text, i, U"a/p", false)) style = 2, length = 3;
      if (style >= 0) {
        // Searches backwards, so that only the nearest hour before the mark changes to the 12-hour
        // clock.
        for (std::size_t k = s.elements.size(); k-- > 0;) {
          if (s.elements[k].kind == Kind::Hour) {
            s.elements[k].flag = true;
            break;
          }
        }
        // The style is stored as the width and later selects a row of kMarks in renderDateTime();
        // both orders have to agree.
        add(Kind::AmPm, style);
        i += length;
        continue;
      }
    }
    // A letter E starts an exponent only with a sign and at least one placeholder behind it;
    // otherwise it falls through and becomes text.
    if ((c == 'E' || c == 'e') && i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-')) {
      std::size_t j = i + 2;
      int zeros = 0;
      while (j < text.size() && (text[j] == '0' || text[j] == '#' || text[j] == '?')) zeros += text[j++] == '0';
      if (j > i + 2) {
        // Only zeros count towards the least number of digits: "E+00" writes a power of 5 as
        // "E+05", while "E+##" has width 1 and writes "E+5".
        add(Kind::Exponent, std::max(zeros, 1), c == 'E' ? "E" : "e", text[i + 1] == '+');
        i = j;
        continue;
      }
    }
    if ((c == 'G' || c == 'g') && startsWith(text, i, U"general", true)) {
      add(Kind::General);
      i += 7;
      continue;
    }
    // Left unflagged, so a bare "/" or ":" in a date follows the locale.
    add(Kind::Literal, 0, utf8(text.substr(i, 1)));
    ++i;
  }
  return finish(s, commas);
}

TExcelMask::Section TExcelMask::finish(Section& s, int commas) {
  // At this point commas holds those after the last digit placeholder.
  s.scaling = std::min(commas, 4);
  const auto first = std::find_if(s.elements.begin(), s.elements.end(), [](const Element& e) {
    return isDigit(e.kind) || e.kind == Kind::Point;
  });
  if (first != s.elements.end()) {
    // A digit placeholder ahead of any point makes the section a number even if it has date
    // letters. In "ss.00" the point comes first, so the section stays a time with fractions of a
    // second.
    if (isDigit(first->kind)) s.dateTime = false;
    // Taken before the insertion, which invalidates the iterator.
    const auto at = static_cast<std::size_t>(first - s.elements.begin());
    // renderNumber() writes the integer digits that have no placeholder of their own at this mark,
    // directly left of the first placeholder or point.
    s.elements.insert(first, Element{Kind::NumberStart, 0, false, {}});
    // The insertion moved the point one place to the right, and its stored index has to follow.
    if (s.point && *s.point >= at) ++*s.point;
  }
  // Empties the caller's section, so finish() must be the last use of it, as in parseSection().
  return std::move(s);
}

// Chooses the section by the sign of the value, then hands over to the date or the number path.
std::string TExcelMask::render(double value, const WorkbookLocale& locale) const {
  if (!std::isfinite(value)) return generalText(value, locale);
  const Section* s = nullptr;
  double shown = value;
  if (value < 0 && sections_[1]) {
    s = &*sections_[1];
    // The negative section gets the absolute value because it brings its own sign or brackets; the
    // first section keeps the negative value and gets a minus later.
    shown = -value;
  } else if (value == 0 && sections_[2]) {
    s = &*sections_[2];
  } else if (sections_[0]) {
    s = &*sections_[0];
  }
  // Reached with no usable section or with one that shows nothing, such as "[Red]". The value then
  // gets two decimals, and -0.001 becomes "0.00" without a minus.
  if (!s || s->elements.empty()) {
    const FixedDigits d = fixedDigits(std::fabs(value), 2);
    const bool minus = value < 0 && (d.integer != "0" || d.fraction != "00");
    return (minus ? "-" : "") + d.integer + locale.decimalSeparator + d.fraction;
  }
  if (std::any_of(s->elements.begin(), s->elements.end(), [](const Element& e) { return e.kind == Kind::TextValue; }))
    return generalText(value, locale);  // a text section shows a number as it is
  // A negative value shown by a date in the first section arrives here with its sign and comes out
  // as general text.
  if (s->dateTime) return renderDateTime(*s, shown, locale);
  return renderNumber(*s, std::fabs(shown), shown < 0, locale);
}

// Works in three steps: turns the value into digit strings, decides what each decimal placeholder
// shows, then fills the integer placeholders from right to left and appends everything from the
// point on.
std::string TExcelMask::renderNumber(const Section& s, double magnitude, bool minus, const WorkbookLocale& locale) const {
  const auto& elements = s.elements;
  auto has = [&](Kind k) { return std::any_of(elements.begin(), elements.end(), [&](const Element& e) { return e.kind == k; }); };
  if (has(Kind::General)) {
    std::string out;
    for (const Element& e : elements) {
      if (e.kind == Kind::Literal) out += e.text;
      else if (e.kind == Kind::Percent) out += "%";
      else if (e.kind == Kind::General) out += generalText(magnitude, locale);
    }
    return (minus && magnitude != 0 ? "-" : "") + out;
  }

  // One string for each entry, since a separator of the locale may be longer than one byte.
  // Separators use up placeholders like digits do.
  std::vector<std::string> integer;  // characters of the integer part, separators included
  std::string fraction;
  std::string exponent;
  // In the zero section the digit strings stay empty, so the placeholders alone decide: "0" shows
  // a zero, "?" a blank, "#" nothing.
  if (!s.zero) {
    double v = magnitude / std::pow(1000.0, s.scaling);
    if (s.percent) v *= 100;
    const auto expElement = std::find_if(elements.begin(), elements.end(), [](const Element& e) { return e.kind == Kind::Exponent; });
    std::string digits;
    if (expElement != elements.end()) {
      // Integer digit placeholders before the point (or before the exponent).
      const std::size_t end = s.point ? *s.point : static_cast<std::size_t>(expElement - elements.begin());
      int intPlaces = 0;
      std::optional<Kind> firstPlace;
      for (std::size_t k = 0; k < end; ++k) {
        if (!isDigit(elements[k].kind)) continue;
        ++intPlaces;
        if (!firstPlace) firstPlace = elements[k].kind;
      }
      // "##0.0E+0" keeps exponents that are multiples of the placeholder count (engineering).
      const bool engineering = intPlaces > 1 && firstPlace == Kind::DigitOptional;
      // The number of integer digits aimed at, at least 1 so that a format like ".00E+0" still has
      // one.
      const int wanted = std::max(intPlaces, 1);
      int power = 0;
      // The result for zero, which has no leading digit to take a power from; power stays 0.
      FixedDigits d{"0", std::string(static_cast<std::size_t>(s.decimals), '0')};
      if (v > 0) {
        SignificantDigits sig = significantDigits(v);
        // A second pass is needed when rounding adds a digit: 9.996 in "0.00E+00" first gives
        // "10.00", then starts again as 1 with the next exponent and ends as "1.00E+01". A lone 1
        // cannot carry again.
        for (int pass = 0; pass < 2; ++pass) {
          const int e = sig.exponent;
          // Engineering rounds the exponent down to a multiple of wanted, for negative ones too:
          // with 3 places, 4 becomes 3 and -4 becomes -6. So 12345 in "##0.0E+0" is "12.3E+3".
          // Otherwise the power leaves exactly wanted digits before the point.
          power = engineering ? (e >= 0 ? e / wanted : -((-e + wanted - 1) / wanted)) * wanted : e - (wanted - 1);
          SignificantDigits shifted = sig;
          shifted.exponent = e - power;
          d = fixedDigits(shifted, s.decimals);
          if (d.integer.size() <= static_cast<std::size_t>(wanted)) break;
          sig = SignificantDigits{"1", e + 1};  // rounding carried into a new digit
        }
      }
      digits = d.integer;
      fraction = d.fraction;
      exponent = expElement->text + (power < 0 ? "-" : expElement->flag ? "+" : "") + padded(std::abs(power), expElement->width);
      for (char ch : d.integer) integer.emplace_back(1, ch);
    } else {
      const FixedDigits d = fixedDigits(v, s.decimals);
      digits = d.integer;
      fraction = d.fraction;
      for (std::size_t k = 0; k < d.integer.size(); ++k) {
        // Puts a separator where a multiple of three digits remains: 1234567 gets one before the 2
        // and one before the 5.
        if (s.thousands && k > 0 && (d.integer.size() - k) % 3 == 0) integer.push_back(locale.thousandSeparator);
        integer.emplace_back(1, d.integer[k]);
      }
    }
    if (minus && digits.find_first_not_of('0') == std::string::npos && fraction.find_first_not_of('0') == std::string::npos)
      minus = false;  // a value that rounds to zero is shown without a sign
  } else {
    minus = false;
  }

  // Decimal places: a "#" or "?" at the end of the fraction shows nothing (or a blank) for a
  // zero digit, since such a digit is not significant.
  std::vector<std::string> places;
  if (s.point) {
    std::vector<Kind> kinds;
    for (std::size_t k = *s.point; k < elements.size(); ++k)
      if (isDigit(elements[k].kind)) kinds.push_back(elements[k].kind);
    places.resize(kinds.size());
    bool significant = false;
    // Runs from the last place to the first, because a zero matters only if a shown digit follows
    // it. With "0.0##", 1.5 has the digits 500 and shows "1.5"; with "0.##", 1.05 keeps its zero
    // thanks to the 5.
    for (std::size_t k = kinds.size(); k-- > 0;) {
      const bool has = k < fraction.size();
      if (has && (fraction[k] != '0' || kinds[k] == Kind::DigitZero)) significant = true;
      if (has && significant) places[k] = std::string(1, fraction[k]);
      else places[k] = kinds[k] == Kind::DigitZero ? "0" : kinds[k] == Kind::DigitBlank ? " " : "";
    }
  }

  std::vector<std::string> left;  // built from the right
  std::size_t remaining = integer.size();
  const std::size_t end = s.point ? *s.point : elements.size();
  // Going from the right gives the lowest digit to the last placeholder and keeps text between
  // them in place: 5551234 in "000-0000" becomes "555-1234".
  for (std::size_t k = end; k-- > 0;) {
    const Element& e = elements[k];
    if (isDigit(e.kind)) {
      if (remaining > 0) left.push_back(integer[--remaining]);
      else left.push_back(e.kind == Kind::DigitZero ? "0" : e.kind == Kind::DigitBlank ? " " : "");
    } else if (e.kind == Kind::NumberStart) {
      std::string all;
      // Digits beyond the placeholders come out here together, so no number is cut: 12345 in "0"
      // stays "12345". Nothing may remain afterwards, hence the reset.
      for (std::size_t j = 0; j < remaining; ++j) all += integer[j];
      remaining = 0;
      left.push_back(all);
    } else if (e.kind == Kind::Literal) {
      left.push_back(e.text);
    } else if (e.kind == Kind::Percent) {
      left.push_back("%");
    } else if (e.kind == Kind::Exponent) {
      left.push_back(exponent);
    }
  }
  // The sign goes before all text of the section: -5 in "$0" is "-$5".
  std::string out = minus ? "-" : "";
  for (auto it = left.rbegin(); it != left.rend(); ++it) out += *it;
  // The part from the point on is written left to right. The separator appears even when no
  // decimals follow it, as in "0.".
  if (s.point) {
    std::size_t place = 0;
    for (std::size_t k = *s.point; k < elements.size(); ++k) {
      const Element& e = elements[k];
      if (e.kind == Kind::Point) out += locale.decimalSeparator;
      else if (isDigit(e.kind)) out += places[place++];
      else if (e.kind == Kind::Literal) out += e.text;
      else if (e.kind == Kind::Percent) out += "%";
      else if (e.kind == Kind::Exponent) out += exponent;
    }
  }
  return out;
}

// Rounds the value once to whole units of the shown precision and derives every field from that
// one integer, so a carry reaches seconds, minutes, hours and the date alike.
std::string TExcelMask::renderDateTime(const Section& s, double value, const WorkbookLocale& locale) const {
  // Dates before the epoch, past the year 9999 or not numbers have no calendar date.
  if (!(value >= 0) || value >= kFirstDayPastYear9999) return generalText(value, locale);
  const auto& elements = s.elements;
  // Digit placeholders right after the point show fractions of a second.
  int subDigits = 0;
  if (s.point)
    for (std::size_t k = *s.point + 1; k < elements.size() && isDigit(elements[k].kind) && subDigits < 3; ++k) ++subDigits;
  std::int64_t scale = 1;
  for (int k = 0; k < subDigits; ++k) scale *= 10;
  // Rounded to the shown precision, so 0.99999999 is the next midnight, not 23:59:59.
  const auto units = static_cast<std::int64_t>(std::llround(value * 86400.0 * static_cast<double>(scale)));
  // With two places, 1.234 seconds are 123 units: 1 second and 23 hundredths.
  const std::int64_t totalSeconds = units / scale;
  const std::int64_t sub = units % scale;
  const std::int64_t days = totalSeconds / 86400;
  // Checked again because rounding can lift the last moment of the year 9999 to the following
  // midnight.
  if (static_cast<double>(days) >= kFirstDayPastYear9999) return generalText(value, locale);
  const std::int64_t secondOfDay = totalSeconds % 86400;
  const int hour = static_cast<int>(secondOfDay / 3600);
  const int minute = static_cast<int>(secondOfDay / 60 % 60);
  const int second = static_cast<int>(secondOfDay % 60);
  int year = 0, month = 0, day = 0;
  civilDate(days, year, month, day);
  // Day 0 gives index 6, so the name lists of the locale have to start with Sunday.
  const auto weekday = static_cast<std::size_t>((days + 6) % 7);  // 30 December 1899 was a Saturday

  // Tells whether an elapsed unit is followed by a finer one, which then shows the remainder. For
  // hours that is minutes or seconds, for minutes only seconds.
  auto smallerFollows = [&](std::size_t at, Kind unit) {
    for (std::size_t k = at + 1; k < elements.size(); ++k) {
      const Kind kind = elements[k].kind;
      if (kind == Kind::Second || kind == Kind::ElapsedSeconds) return true;
      if (unit == Kind::ElapsedHours && (kind == Kind::Minute || kind == Kind::ElapsedMinutes)) return true;
    }
    return false;
  };
  std::string out;
  int subPlace = 0;
  bool afterPoint = false;
  for (std::size_t k = 0; k < elements.size(); ++k) {
    const Element& e = elements[k];
    switch (e.kind) {
      case Kind::Literal:
        if (!e.flag && e.text == "/") out += locale.dateSeparator;
        else if (!e.flag && e.text == ":") out += locale.timeSeparator;
        else out += e.text;
        break;
      case Kind::Comma: out += ","; break;
      case Kind::Point:
        // Without fraction digits the point is a date separator, as in "dd.mm.yyyy", and must not
        // turn into a decimal comma.
        out += subDigits > 0 ? locale.decimalSeparator : ".";
        afterPoint = true;
        break;
      case Kind::DigitOptional: case Kind::DigitZero: case Kind::DigitBlank:
        // Placeholders beyond the third one after the point write nothing.
        if (afterPoint && subPlace < subDigits) {
          std::int64_t div = 1;
          // Picks the digits from the highest down: for sub = 234 the divisors are 100, 10 and 1,
          // giving 2, 3 and 4.
          for (int j = subPlace + 1; j < subDigits; ++j) div *= 10;
          out += static_cast<char>('0' + sub / div % 10);
          ++subPlace;
        }
        break;
      case Kind::Day:
        if (e.width <= 2) out += padded(day, e.width);
        else out += e.width == 3 ? locale.shortDayNames[weekday] : locale.longDayNames[weekday];
        break;
      case Kind::Month: {
        const auto m = static_cast<std::size_t>(month - 1);
        if (e.width <= 2) out += padded(month, e.width);
        else if (e.width == 3) out += locale.shortMonthNames[m];
        else if (e.width == 4) out += locale.longMonthNames[m];
        else out += firstCharacter(locale.longMonthNames[m]);
        break;
      }
      case Kind::Year: out += e.width == 2 ? padded(year % 100, 2) : padded(year, 4); break;
      case Kind::Hour: {
        // On the 12-hour clock midnight and noon both show 12, and 13 shows 1.
        const int h = e.flag ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
        out += padded(h, e.width);
        break;
      }
      case Kind::Minute: out += padded(minute, e.width); break;
      case Kind::Second: out += padded(second, e.width); break;
      case Kind::AmPm: {
        static const char* const kMarks[3][2] = {{"AM", "PM"}, {"am", "pm"}, {"a", "p"}};
        out += kMarks[e.width][hour < 12 ? 0 : 1];
        break;
      }
      case Kind::ElapsedHours: case Kind::ElapsedMinutes: case Kind::ElapsedSeconds: {
        // 0.99 days are 85536 seconds: "[h]" alone shows 24, the nearest hour to 23.76, while
        // "[h]:mm" shows 23:45. Elapsed units do not wrap, so 1.5 days are 36 hours.
        const std::int64_t unit = e.kind == Kind::ElapsedHours ? 3600 : e.kind == Kind::ElapsedMinutes ? 60 : 1;
        // Followed by a smaller unit, the whole units passed; alone, the nearest whole unit.
        const std::int64_t n = smallerFollows(k, e.kind) || unit == 1
                                   ? totalSeconds / unit
                                   : std::llround(value * 86400.0 / static_cast<double>(unit));
        out += padded(n, e.width);
        break;
      }
      // Elements that mean something only in numbers, the number start mark among them, write
      // nothing in a date.
      default: break;
    }
  }
  return out;
}

}  // namespace kv

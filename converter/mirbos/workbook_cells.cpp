// What a grid text becomes in a saved workbook, and what a read workbook cell shows in the grid.
#include "workbook_cells.h"

#include <charconv>
#include <cmath>

#include "excel_mask.h"

namespace kv::mirbos {

namespace {

// Sorts grid text into the kinds of workbook cell and renders dates for display. classifyCellText
// trims the text and tries number, formula and Boolean in that order before it settles on a
// string; strictNumber checks the whole syntax before it converts. Digits and letter case are
// compared as plain ASCII, so the C locale has no influence.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The casts matter where char is signed: a UTF-8 byte from 0x80 up would be negative, count as a
// blank and be trimmed away.
std::string_view trimmedControls(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

// Folds only the text, so the word must be given in capitals.
bool equalsIgnoringCase(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != word[i]) return false;
  }
  return true;
}

// The formula text cut at `limit` characters, never inside a UTF-8 sequence.
std::string_view firstCharacters(std::string_view text, std::size_t limit) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Continuation bytes belong to the character already counted. With a limit of 1, the bytes C3
    // A9 31 are cut before 31, which keeps both bytes of the first character.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters == limit) return text.substr(0, i);
    ++characters;
  }
  return text;
}

}  // namespace

std::optional<double> strictNumber(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  std::size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  }
  // Digits on both sides of the point count together, so "7." and "-.5" pass while "-" and "-." do
  // not.
  if (digits == 0) return std::nullopt;
  bool negativeExponent = false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    std::size_t exponentDigits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  double value = 0;
  // from_chars would also take "inf" and "nan"; the syntax check above has already turned them
  // away.
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Too large is not a number here; too small is a zero of its sign.
    if (!negativeExponent) return std::nullopt;
    return text.front() == '-' ? -0.0 : 0.0;
  }
  if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

WorkbookCell classifyCellText(std::string_view raw) {
  const std::string_view text = trimmedControls(raw);
  WorkbookCell cell;
  if (text.empty()) return cell;
  // strictNumber would accept ".5", but this test of the first character sends it on to become a
  // string.
  if (text.front() == '-' || isDigit(text.front())) {
    if (const auto value = strictNumber(text)) {
      cell.kind = WorkbookCell::Kind::Number;
      cell.number = *value;
      return cell;
    }
  }
  if (text.front() == '=') {
    cell.kind = WorkbookCell::Kind::Formula;
    cell.text = std::string(firstCharacters(text.substr(1), kFormulaLimit));
    return cell;
  }
  if (equalsIgnoringCase(text, "TRUE") || equalsIgnoringCase(text, "FALSE")) {
    cell.kind = WorkbookCell::Kind::Bool;
    cell.flag = equalsIgnoringCase(text, "TRUE");
    return cell;
  }
  cell.kind = WorkbookCell::Kind::String;
  cell.text = std::string(text);
  return cell;
}

std::string shortDateText(double value, const WorkbookLocale& locale) {
  TExcelMask mask;
  mask.setFormat(locale.shortDateFormat);
  return mask.render(value, locale);
}

}  // namespace kv::mirbos

// Fixed-layout and list-directed output of text records.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "record_sink.h"

namespace kv {

// One output item. A float stays a float so that list-directed output prints the float's own
// shortest round-trip text and fixed fields convert the exactly widened value. A text item refers
// to characters the caller keeps alive for the duration of the call.
using FormatItem = std::variant<std::int32_t, std::int64_t, float, double, std::string_view>;

// A parsed layout such as "(8F10.3)" or "5(2X,'ROW',I3/(5F12.5))": an optional numeric label
// (never written), then the parenthesised descriptor list. Letters are read without regard to
// case and blanks outside texts are ignored. Descriptors: 'text' (a doubled apostrophe is one),
// nHtext, nX, Iw, Fw.d, Ew.d, Dw.d, A, Aw, / and parenthesised groups, each with an optional
// repeat count (rF10.3, r/, r(...)); commas separate descriptors and may be left out next to a
// text, a slash or a parenthesis.
//
// Writing follows the layout, one item per data descriptor (I, F, E, D, A):
// - output ends at the first data descriptor that finds no item left; texts, skips and slashes
//   before it are still written, and the record in progress is handed over;
// - when items remain at the end of the list, a new record begins and writing resumes at the
//   last parenthesised group of the top level (with its repeat count), or at the start;
// - nX moves n columns on; the blanks appear only when something follows in the same record;
// - numbers are right-aligned in their fields. A number that does not fit, or that would fill its
//   field exactly right after another number, is written in the least width that holds it after
//   one blank (never asterisks), so two numbers are always apart. The zero before the point of a
//   value below one is left out when only that makes the value fit ("-.5000E+00" in E10.4);
// - reals are converted from their exact binary value (a float is widened exactly), rounded to
//   the field's digits with ties away from zero; a value that rounds to zero has no minus sign;
//   infinities and NaN are written "Infinity", "-Infinity" and "NaN". Exponents beyond two digits
//   keep their letter ("0.1000E+100");
// - Aw writes the first w characters of a longer text and right-aligns a shorter one; A writes
//   the whole text.
class Layout {
 public:
  // Throws EngineError on a malformed layout (a program fault, not a user one).
  static Layout parse(std::string_view text);
  // The parsed layout for a text, parsed once per thread and kept for later calls.
  static std::shared_ptr<const Layout> cached(std::string_view text);
  ~Layout();
  Layout(Layout&&) noexcept;
  Layout& operator=(Layout&&) noexcept;

  // The layout as written, for messages.
  const std::string& text() const;

  struct Impl;
  const Impl& impl() const { return *impl_; }

 private:
  explicit Layout(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Formats items under a layout and hands each finished record to the sink. Throws EngineError
// when an item's kind does not suit its descriptor (a number for A, a text or real for I, a text
// or integer for F/E/D) or when items remain but the part of the layout that is repeated has no
// data descriptor; records completed before the fault have been handed over.
void writeFormatted(RecordSink& sink, const Layout& layout, std::span<const FormatItem> items);
void writeFormatted(RecordSink& sink, const Layout& layout, std::initializer_list<FormatItem> items);
// The same with the layout's text (parsed once, see Layout::cached).
void writeFormatted(RecordSink& sink, std::string_view layout, std::span<const FormatItem> items);
void writeFormatted(RecordSink& sink, std::string_view layout, std::initializer_list<FormatItem> items);

// Convenience for tests and small callers: the records as strings (no line ends).
std::vector<std::string> formatRecords(const Layout& layout, std::span<const FormatItem> items);
std::vector<std::string> formatRecords(std::string_view layout, std::initializer_list<FormatItem> items);
std::vector<std::string> formatRecords(std::string_view layout, std::span<const FormatItem> items);

// A list-directed record: a leading blank, numbers separated from their neighbours by one blank,
// texts run together, reals in the shortest text that reads back the same value of their own
// type (float or double), infinities and NaN as in fixed fields. No items gives an empty record.
std::string listDirectedRecord(std::span<const FormatItem> items);
std::string listDirectedRecord(std::initializer_list<FormatItem> items);
void writeListDirected(RecordSink& sink, std::span<const FormatItem> items);
void writeListDirected(RecordSink& sink, std::initializer_list<FormatItem> items);

// One file line of a report's heading, list-directed: the caption, then the file name blank-padded
// to at least 100 characters and never cut (reportPath in text_fields.h).
void writeFileLine(RecordSink& sink, std::string_view caption, std::string_view path);

}  // namespace kv

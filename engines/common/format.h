// Fixed-layout and list-directed output of text records.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "record_sink.h"

namespace kv {

// One output item. A float stays a float so that list-directed output prints the float's own
// shortest round-trip text and fixed fields convert the exactly widened value.
using FormatItem = std::variant<std::int32_t, std::int64_t, float, double, std::string_view>;

// A parsed layout such as "(8F10.3)" or "5(2X,'ROW',I3/(5F12.5))": an optional numeric label,
// then the parenthesised descriptor list. Parse once (the parse is the expensive part) and reuse.
class Layout {
 public:
  // Throws EngineError on a malformed layout (a program fault, not a user one).
  static Layout parse(std::string_view text);
  ~Layout();
  Layout(Layout&&) noexcept;
  Layout& operator=(Layout&&) noexcept;

  struct Impl;
  const Impl& impl() const { return *impl_; }

 private:
  explicit Layout(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Formats items under a layout and hands each finished record to the sink.
void writeFormatted(RecordSink& sink, const Layout& layout, std::span<const FormatItem> items);
void writeFormatted(RecordSink& sink, const Layout& layout, std::initializer_list<FormatItem> items);

// Convenience for tests and small callers: the records as strings (no line ends).
std::vector<std::string> formatRecords(const Layout& layout, std::span<const FormatItem> items);
std::vector<std::string> formatRecords(std::string_view layout, std::initializer_list<FormatItem> items);

// A list-directed record: a leading blank, numbers separated by blanks, texts run together,
// reals with enough digits to read back the same value. No items gives an empty record.
std::string listDirectedRecord(std::span<const FormatItem> items);
void writeListDirected(RecordSink& sink, std::initializer_list<FormatItem> items);

}  // namespace kv

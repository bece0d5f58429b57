// libFuzzer target: a number-format text and a value, parsed and rendered as a display text.
// Input: 8 bytes of an IEEE double (little-endian), then the format text. Any outcome but a
// WorkbookError is a fault.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "excel_mask.h"
#include "number_formats.h"
#include "workbook_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  double value = 0;
  std::memcpy(&value, data, size < sizeof value ? size : sizeof value);
  const std::size_t skip = size < sizeof value ? size : sizeof value;
  const std::string_view text(reinterpret_cast<const char*>(data) + skip, size - skip);

  kv::WorkbookLocale other;
  other.decimalSeparator = "\xC2\xA0,";  // multi-byte separators must not be split
  other.thousandSeparator = "\xE2\x80\xAF";
  other.dateSeparator = "";
  other.shortDateFormat = text.substr(0, 40);
  try {
    kv::TExcelMask mask;
    mask.setFormat(text);
    mask.isDateTime();
    const kv::WorkbookLocale usual;
    for (double v : {value, -value, 0.0, value / 86400}) {
      mask.render(v, usual);
      mask.render(v, other);
    }
  } catch (const kv::WorkbookError&) {
  }
  try {
    kv::NumberFormats formats(other);
    formats.addFormat(164, text);
    formats.addXF(164);
    formats.addXF(static_cast<std::uint16_t>(size > 8 ? data[8] % 64 : 14));
    for (int xf = 0; xf < 2; ++xf) {
      formats.FormatValue(xf, value);
      formats.IsDateFormat(xf);
    }
  } catch (const kv::WorkbookError&) {
  }
  return 0;
}

// libFuzzer target: the workbook reader on arbitrary bytes, as a plain record file and as the
// "Workbook" stream of a compound file, with handlers that show every number through the cell's
// format as the converter window does, under the error level that ignores failing records.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compound_writer.h"
#include "workbook_error.h"
#include "xls_read.h"

namespace {

void read(std::vector<std::uint8_t> bytes, bool allSheets) {
  kv::TXLSRead reader;
  reader.ErrorLevel = kv::TXLSErrorLevel::xelIgnore;
  std::size_t shown = 0;
  auto number = [&](kv::TXLSRead& r, int, int, int formatIndex, double value, bool) {
    if (formatIndex < 0) return;
    shown += r.IsDateFormat(formatIndex) + r.FormatValue(formatIndex, value).size();
  };
  reader.OnNumberCell = number;
  reader.OnDateTimeCell = number;
  reader.OnStringCell = [&](kv::TXLSRead&, int, int, int, const std::string& v, bool) { shown += v.size(); };
  reader.OnRichCell = [&](kv::TXLSRead&, int, int, int, const std::string& v, std::span<const kv::FormatRun> runs) {
    shown += v.size() + runs.size();
  };
  reader.OnFormulaCell = [&](kv::TXLSRead&, int, int, const std::string& f) { shown += f.size(); };
  reader.OnBlankCell = [&](kv::TXLSRead&, int, int, int) { ++shown; };
  reader.OnBoolCell = [&](kv::TXLSRead&, int, int, int, bool, bool) { ++shown; };
  if (allSheets) reader.OnSheet = [](kv::TXLSRead&, const std::string&, int, bool& readIt) { readIt = true; };
  try {
    reader.ReadWorkbook(std::make_shared<kv::MemorySource>(std::move(bytes), "fuzz.xls"));
  } catch (const kv::WorkbookError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  const bool allSheets = size > 0 && (data[size - 1] & 1);
  read(bytes, allSheets);
  try {
    read(kv::buildCompoundFile("Workbook", bytes), allSheets);
  } catch (const kv::WorkbookError&) {
  }
  return 0;
}

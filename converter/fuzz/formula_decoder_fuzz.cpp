// libFuzzer target: arbitrary token bytes decoded as a formula of every BIFF version and for a
// base cell taken from the input. Input: 4 bytes of base row and column, 1 byte splitting the
// rest into tokens and extra data. Any outcome but a WorkbookError is a fault.
#include <cstddef>
#include <cstdint>
#include <span>

#include "formula_decoder.h"
#include "workbook_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const int baseRow = data[0] | (data[1] << 8);
  const int baseColumn = data[2];
  const std::span<const std::uint8_t> rest(data + 5, size - 5);
  const std::size_t split = rest.empty() ? 0 : data[4] % (rest.size() + 1);
  kv::FormulaContext context;
  context.sheets = {"Sheet1", "Sheet2", "Sheet3"};
  context.names.push_back("Total");
  context.externNames.push_back("MYFUNC");
  for (int version : {1, 2, 3, 5, 6}) {
    context.versionCode = version;
    context.externSheets.clear();
    if (data[3] & 1) context.externSheets = {{0, 0}, {1, 2}, {7, 7}};
    try {
      kv::DecodeFormula(rest.first(split), rest.subspan(split), baseRow, baseColumn, context);
    } catch (const kv::WorkbookError&) {
    }
  }
  return 0;
}

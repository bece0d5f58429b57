// Formula text compiled into the parsed tokens of a FORMULA record.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kv {

// A recursive-descent compiler with a hand-written tokenizer. Operators are written after their
// operands; references A to GZ in upper case; function calls are checked against the function
// table. Errors are WorkbookError with the message texts of the workbook writer.
class TEncodeFormula {
 public:
  // 3: BIFF4 (xls40), 4: BIFF5 (xls50), 6: BIFF8 (xls97).
  int formatVersion = 4;
  std::string argSeparator = ",";
  std::string strTrue = "TRUE";
  std::string strFalse = "FALSE";
  // Supplied by the writer. externalName: the 0-based position of an add-in function's name in
  // the writer's external-name list, appending it; definedName: the 1-based number of a defined
  // name; sheet: the position of a sheet name (compared without regard to case).
  std::function<std::optional<int>(const std::string&)> externalName;
  std::function<std::optional<int>(const std::string&)> definedName;
  std::function<std::optional<int>(const std::string&)> sheet;

  // Compiles `formula` (without "=") into `out`; returns the number of bytes written. Nothing is
  // written past out.size(). Text left after a complete expression is ignored.
  std::size_t EncodeFormulaText(std::string_view formula, std::span<std::uint8_t> out);
};

}  // namespace kv

// Formula text from the parsed tokens of FORMULA, SHRFMLA and NAME records.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "workbook_locale.h"

namespace kv {

// The workbook tables and settings a formula's tokens refer to.
struct FormulaContext {
  // 1 to 3: BIFF2 to BIFF4 (plain files), 4 and 5: BIFF5, 6: BIFF8, as the reader's version code.
  int versionCode = 6;
  std::vector<std::string> names{"<Np0>"};          // 1-based name indexes map directly
  std::vector<std::string> externNames{"<Ep0>"};
  std::vector<std::string> sheets;
  // BIFF8: the sheets of each EXTERNSHEET entry (first, last); empty when the workbook has no
  // such table, and then a 3-D token's index is the sheet's own position.
  struct SheetRange {
    std::uint16_t first, last;
  };
  std::vector<SheetRange> externSheets;
  std::string funcArgSeparator = ";";
  std::string strTrue = "TRUE";
  std::string strFalse = "FALSE";
  WorkbookLocale locale;  // for the general text of numbers
};

// The text of a formula (without "="). `extra` is the record's data after the token stream,
// where array constants keep their values. Tokens the decoder does not know end the text with
// "Unknown ptg[hh]"; operators without operands give "<Val missing>"; an empty result
// "[ERROR]". Throws WorkbookError when a token runs past the tokens or the extra data, a name or
// sheet index is outside its list, or a function wants more operands than were pushed.
std::string DecodeFormula(std::span<const std::uint8_t> tokens, std::span<const std::uint8_t> extra, int baseRow,
                          int baseColumn, const FormulaContext& context);

// The text of a cell reference: column letters and row number, "$" before absolute parts.
std::string cellReferenceText(int row, int column, bool rowRelative, bool columnRelative);

}  // namespace kv

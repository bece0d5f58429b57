// Blocks of cells in clipboard form: texts separated by TAB, rows ended by CR LF.
#pragma once

#include <string>
#include <string_view>

#include "cell_grid.h"

namespace kv::mirbos {

// The clipboard buffer holds this many characters and a terminating zero.
constexpr std::size_t kPasteLimit = 65529;

// Each row of the rectangle, top to bottom: its texts left to right joined by TAB, then CR LF.
std::string copyBlock(const CellGrid& grid, const CellRect& rect);

// The first kPasteLimit characters (code points) of a clipboard text.
std::string_view limitPasteText(std::string_view text);

// Writes a block into the grid from (col, row): TAB moves one column right, LF to column `col`
// of the next row, CR is ignored, the grid grows by one column or row whenever the cursor passes
// its edge. Every token is stored trimmed of blanks, the last one (when the text does not end in
// LF) as it stands. When `undo` is given it receives the old texts of the cells visited, in the
// same block form, so that pasting it at (col, row) puts them back.
enum class LastToken {
  Pasted,    // a text that ends in LF leaves the cell after it alone
  Restored,  // an undo record: its last text, empty after a final LF, is the cell's old one too
};
void pasteBlock(CellGrid& grid, std::string_view text, int col, int row, std::string* undo,
                LastToken last = LastToken::Pasted);

}  // namespace kv::mirbos

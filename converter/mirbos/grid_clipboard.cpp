// Blocks of cells in clipboard form: copying a rectangle and pasting a block.
#include "grid_clipboard.h"

namespace kv::mirbos {

namespace {

// Takes off spaces at both ends. A text of nothing but spaces gives an empty one; without the
// early return, substr would throw on that position.
std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

std::string copyBlock(const CellGrid& grid, const CellRect& rect) {
  std::string block;
  for (int r = rect.top; r <= rect.bottom; ++r) {
    for (int c = rect.left; c <= rect.right; ++c) {
      if (c > rect.left) block += '\t';
      block += grid.cell(c, r);
    }
    block += "\r\n";
  }
  return block;
}

// The cut falls on the first byte of a character, so no UTF-8 sequence is split.
std::string_view limitPasteText(std::string_view text) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A UTF-8 continuation byte belongs to the character before it.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters == kPasteLimit) return text.substr(0, i);
    ++characters;
  }
  return text;
}

void pasteBlock(CellGrid& grid, std::string_view text, int col, int row, std::string* undo, LastToken lastToken) {
  int x = col;
  int y = row;
  std::string token;
  char last = 0;
  for (const char ch : text) {
    last = ch;
    if (ch == '\t') {
      // The old text must be recorded before setCell replaces it.
      if (undo) (*undo).append(grid.cell(x, y)).append("\t");
      grid.setCell(x, y, trimmed(token));
      token.clear();
      ++x;
      if (x >= grid.columnCount()) grid.addColumn();
    } else if (ch == '\n') {
      if (undo) (*undo).append(grid.cell(x, y)).append("\r\n");
      grid.setCell(x, y, trimmed(token));
      token.clear();
      x = col;
      ++y;
      // A final LF in the last row adds a row too, so the cell read for the undo record below
      // exists.
      if (y >= grid.rowCount()) grid.addRow();
    } else if (ch != '\r') {
      token += ch;
    }
  }
  if (undo) undo->append(grid.cell(x, y));
  // Pasting "1", TAB, "2", CR LF at (1, 1) ends with the cursor on (1, 2). Pasted leaves that cell
  // alone, while Restored writes the record's last text back to it.
  if (last != '\n' || lastToken == LastToken::Restored) grid.setCell(x, y, std::move(token));
}

}  // namespace kv::mirbos

// The converter's grid of text cells.
#include "cell_grid.h"

#include <algorithm>
#include <cstdio>

namespace kv::mirbos {

namespace {
// Stores the texts in rows that may be shorter than the grid is wide: setCell lengthens a row on
// demand, and cell reads whatever is missing as empty.
const std::string kEmpty;
}

void CellGrid::resize(int columns, int rows) {
  columns_ = std::max(columns, 1);
  rows_ = std::max(rows, 1);
  // The fixed row has no storage, so grid row r is cells_[r - 1].
  cells_.resize(static_cast<std::size_t>(rows_ - 1));
  const auto width = static_cast<std::size_t>(columns_ - 1);
  for (auto& row : cells_) {
    // Rows are only cut here; a short one stays short.
    if (row.size() > width) row.resize(width);
  }
}

void CellGrid::addRow() {
  ++rows_;
  cells_.emplace_back();
}

void CellGrid::clearData() {
  for (auto& row : cells_) {
    row.clear();
    row.shrink_to_fit();
  }
}

const std::string& CellGrid::cell(int col, int row) const {
  // The result is a reference, so it needs a string that outlives the call.
  if (!isDataCell(col, row)) return kEmpty;
  const auto& cells = cells_[static_cast<std::size_t>(row - 1)];
  const auto at = static_cast<std::size_t>(col - 1);
  return at < cells.size() ? cells[at] : kEmpty;
}

void CellGrid::setCell(int col, int row, std::string text) {
  if (!isDataCell(col, row)) return;
  auto& cells = cells_[static_cast<std::size_t>(row - 1)];
  const auto at = static_cast<std::size_t>(col - 1);
  if (at >= cells.size()) {
    // An empty text past the row's end already reads as empty.
    if (text.empty()) return;
    cells.resize(at + 1);
  }
  cells[at] = std::move(text);
}

std::string CellGrid::headerText(int number) {
  char text[16];
  std::snprintf(text, sizeof text, "%12d", number);
  return text;
}

}  // namespace kv::mirbos

// The converter's grid of text cells: one fixed column and one fixed row around the data cells.
#pragma once

#include <string>
#include <vector>

namespace kv::mirbos {

// Counts include the fixed column 0 and the fixed row 0; data cell (c, r) has c >= 1 and r >= 1.
// Rows hold only the texts up to their last one written, so that adding a column costs nothing
// and a large sheet needs no storage for its empty cells.
class CellGrid {
 public:
  static constexpr int kInitialSize = 5;

  int columnCount() const { return columns_; }
  int rowCount() const { return rows_; }

  // Texts inside the new size stay; counts below 1 are taken as 1.
  void resize(int columns, int rows);
  void addColumn() { ++columns_; }
  void addRow();
  void clearData();

  bool isDataCell(int col, int row) const { return col >= 1 && row >= 1 && col < columns_ && row < rows_; }
  // The text of a data cell; empty for every other position.
  const std::string& cell(int col, int row) const;
  // Outside the data cells nothing happens.
  void setCell(int col, int row, std::string text);

  // A fixed cell's text: the number right-aligned in 12 characters ("%12d").
  static std::string headerText(int number);

 private:
  int columns_ = kInitialSize;
  int rows_ = kInitialSize;
  std::vector<std::vector<std::string>> cells_ = std::vector<std::vector<std::string>>(kInitialSize - 1);
};

// A rectangle of data cells, both corners included.
struct CellRect {
  int left = 1, top = 1, right = 1, bottom = 1;
};

}  // namespace kv::mirbos

// The suite's data files in the converter: a title line, the counts, then the values as tokens.
#pragma once

#include <optional>
#include <string>

#include "cell_grid.h"

namespace kv::mirbos {

enum class DataLoad {
  Loaded,
  BadCounts,  // missing, not integers, below 0, or more cells than the file can hold: grid untouched
  ShortFile,  // fewer tokens than rows x columns: the cells read stay
};

// Reads the text of a data file (UTF-8, else Windows-1252) into the grid. The title is set as
// soon as its line is read. With good counts n and m the grid becomes n + 1 rows by m + 1
// columns with every data cell emptied, then takes the tokens row by row: tokens are separated
// by blanks, TABs and line ends, so the file's line structure does not matter; tokens beyond
// n x m are ignored.
DataLoad loadDataFile(const std::string& bytes, CellGrid& grid, std::string& title);

// The rectangle Save DAT writes: m the non-empty cells of data row 1 from column 1 on, n the
// non-empty cells of column m from row 1 on; m = 0 when cell (1, 1) is empty.
struct DataExtent {
  int rows = 0;
  int columns = 0;
};
DataExtent dataExtent(const CellGrid& grid);

// Why the rectangle cannot be saved as tokens (a cell with no text, or a text with a blank
// inside would make the file hold another number of values than its counts say), naming the
// first such cell; nothing when it can.
std::optional<std::string> dataExtentFault(const CellGrid& grid, const DataExtent& extent);

// The file's text: the title; three blanks, n, a blank and m; then each row's texts, every one
// followed by a blank. Lines end in CR LF.
std::string dataFileText(const CellGrid& grid, const std::string& title, const DataExtent& extent);

}  // namespace kv::mirbos

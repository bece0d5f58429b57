// The texts of the data, full matrix and semimatrix files the data utilities write.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "input_data.h"

namespace kv::frontend {

// One data set: the title line, the row and column counts right-aligned in 10 characters, then
// the values row by row, one a line, fixed with 4 decimals in 14 characters; CR LF line ends.
// Several data sets follow one another in one file.
std::string dataFileText(std::string_view title, const DataMatrix& values);

// The title of data set s of a resampling file: s right-aligned in 10 characters, then rest.
std::string numberedTitle(std::int32_t s, std::string_view rest);

// The full matrix file: " Full matrix from " and the title, n twice, then d(i, j) for i = 1 to
// n and, within each i, j = 1 to n, one value a line.
std::string fullMatrixText(std::string_view title, const SemiMatrix& d);

// The semimatrix file of the conversion: " Semimatrix from " and the full matrix file's title, n,
// then the lower triangle with the diagonal row by row (d(1,1); d(2,1), d(2,2); ...).
std::string semimatrixText(std::string_view fullMatrixTitle, const SemiMatrix& d);

struct FullMatrixFile {
  std::string title;
  SemiMatrix values;
};

// Any text of the full matrix file's shape: a title line, n as the first number of the second
// line (the rest of that line skipped), then n x n reals in free format, row by row. Each value
// goes to the packed position of (i, j), so where the matrix is not symmetric the value below
// the diagonal, read later, wins. InputFileError "Error in input file!" for a missing or
// non-positive n, "Error in input file! Row i Col j" for the first value that cannot be read.
FullMatrixFile parseFullMatrix(std::string text);

}  // namespace kv::frontend

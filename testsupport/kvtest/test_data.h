// Data and semimatrix files as the engines read them, with values a reference reads back exactly.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvtest {

// Writes a raw data file: the title line, the counts line "nrow ncol", then nrow rows of ncol
// values (row t at rows[t * ncol]), CR LF line ends. Every value is written with 17 significant
// digits: a float reader gets the same float, a double reader its exact value. Reference scripts
// read it by skipping 2 lines (numpy.loadtxt(skiprows=2), R read.table(skip=2)).
void writeDataFile(const std::filesystem::path& file, std::string_view title, std::int32_t nrow,
                   std::int32_t ncol, std::span<const float> rows);

// Writes a semimatrix file: title, n, then the packed lower triangle row by row.
void writeSemimatrixDataFile(const std::filesystem::path& file, std::string_view title,
                             std::int32_t n, std::span<const float> packed);

// The ncol x nrow matrix of an nrow x ncol one, both row by row (element (i, j) at i * ncol + j).
std::vector<float> transposed(std::span<const float> rows, std::int32_t nrow, std::int32_t ncol);

// City-block distances of the objects of a variables x objects matrix (variable t's values at
// t * objects), packed lower triangle with its diagonal, row by row.
std::vector<float> cityBlockSemimatrix(std::span<const float> rows, std::int32_t variables, std::int32_t objects);

// The text of a semimatrix file of n objects, every pair at 1: the title "Equidistant", n, then
// the rows of the lower triangle. Every pair ties.
std::string equidistantSemimatrix(int n);

}  // namespace kvtest

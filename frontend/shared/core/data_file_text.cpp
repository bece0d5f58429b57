// The texts of the data, full matrix and semimatrix files the data utilities write.
#include "data_file_text.h"

#include <algorithm>
#include <vector>

#include "free_format_text.h"
#include "input_files.h"
#include "parameter_fields.h"

namespace kv::frontend {

namespace {

// Writes matrices as fixed-width text and reads a full matrix back into a packed lower triangle.
// The writers build one string, a title and counts first, then one value a line through a shared
// helper. The parser runs in two passes: it collects the whole square in file order, then folds it
// onto the triangle.
void appendValue(std::string& out, double v) {
  out += fieldF(v, 14, 4);
  out += "\r\n";
}

void appendCounts(std::string& out, std::int64_t rows, std::int64_t columns) {
  out += fieldI(rows, 10);
  out += fieldI(columns, 10);
  out += "\r\n";
}

}  // namespace

std::string dataFileText(std::string_view title, const DataMatrix& values) {
  std::string out;
  // The 24 covers the title's CR LF, two 10-character counts and their CR LF; each value takes 14
  // characters and CR LF, 16 in all. A 2 x 3 matrix with a 5-character title reserves 5 + 24 + 96
  // = 125.
  out.reserve(title.size() + 24 + static_cast<std::size_t>(values.rows()) * static_cast<std::size_t>(values.columns()) * 16);
  out += title;
  out += "\r\n";
  appendCounts(out, values.rows(), values.columns());
  for (std::int32_t i = 1; i <= values.rows(); ++i) {
    for (std::int32_t j = 1; j <= values.columns(); ++j) appendValue(out, values.at(i, j));
  }
  return out;
}

std::string numberedTitle(std::int32_t s, std::string_view rest) { return fieldI(s, 10) + std::string(rest); }

std::string fullMatrixText(std::string_view title, const SemiMatrix& d) {
  const std::int32_t n = d.size();
  std::string out = " Full matrix from " + std::string(title) + "\r\n";
  appendCounts(out, n, n);
  for (std::int32_t i = 1; i <= n; ++i) {
    for (std::int32_t j = 1; j <= n; ++j) appendValue(out, d.at(i, j));
  }
  return out;
}

std::string semimatrixText(std::string_view fullMatrixTitle, const SemiMatrix& d) {
  const std::int32_t n = d.size();
  std::string out = " Semimatrix from " + std::string(fullMatrixTitle) + "\r\n";
  out += fieldI(n, 10);
  out += "\r\n";
  for (std::int32_t i = 1; i <= n; ++i) {
    // Stopping at the diagonal gives n(n + 1) / 2 values: 6 for n = 3, where fullMatrixText writes
    // 9.
    for (std::int32_t j = 1; j <= i; ++j) appendValue(out, d.at(i, j));
  }
  return out;
}

FullMatrixFile parseFullMatrix(std::string text) {
  FreeFormatText in(std::move(text));
  FullMatrixFile result;
  result.title = in.readLine().value_or("");
  std::int32_t n = 0;
  if (in.readInt(n) != FreeFormatText::Status::Ok || n < 1) throw InputFileError("Error in input file!");
  in.skipLine();
  // The values are read before the triangle is sized: a count the file cannot hold then fails at
  // its first missing value without allocating for the count.
  const auto size = static_cast<std::size_t>(n);
  std::vector<double> square;
  // A value needs a character and a separator, except the last: 5 characters such as "1 2 3" hold
  // at most 3.
  square.reserve(std::min(size * size, (in.remaining() + 1) / 2));
  for (std::size_t i = 1; i <= size; ++i) {
    for (std::size_t j = 1; j <= size; ++j) {
      double v = 0;
      if (in.readReal(v) != FreeFormatText::Status::Ok) {
        throw InputFileError("Error in input file! Row " + std::to_string(i) + " Col " + std::to_string(j));
      }
      square.push_back(v);
    }
  }
  std::vector<double> packed(SemiMatrix::packedSize(n), 0.0);
  for (std::size_t i = 1; i <= size; ++i) {
    for (std::size_t j = 1; j <= size; ++j) {
      const std::size_t hi = std::max(i, j);
      const std::size_t lo = std::min(i, j);
      // Rows before hi take (hi * hi - hi) / 2 places. Both (2, 3) and (3, 2) land at 3 + 2 - 1 =
      // 4, so the pass must stay in row order for (3, 2) to overwrite (2, 3).
      packed[(hi * hi - hi) / 2 + lo - 1] = square[(i - 1) * size + (j - 1)];
    }
  }
  result.values = SemiMatrix(n, std::move(packed));
  return result;
}

}  // namespace kv::frontend

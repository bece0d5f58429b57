// The suite's data files in the converter: reading tokens into the grid and writing a rectangle.
#include "data_matrix_file.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "free_format_text.h"
#include "text_encoding.h"

namespace kv::mirbos {

namespace {

// The rows and columns above which a grid of no cells (one count 0) is refused all the same: the
// window would show that many empty headers.
constexpr std::int64_t kEmptyExtentLimit = 65535;

// Loading and the check before saving share this set of separators. They must agree, or a text
// that passes the check could be read back as two tokens.
bool isTokenBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Tokens of the text from `pos`, across line ends.
class TokenStream {
 public:
  // Keeps a view, so the text must outlive the stream and the tokens taken from it.
  TokenStream(std::string_view text, std::size_t pos) : text_(text), pos_(pos) {}
  std::optional<std::string_view> next() {
    while (pos_ < text_.size() && isTokenBlank(text_[pos_])) ++pos_;
    if (pos_ >= text_.size()) return std::nullopt;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !isTokenBlank(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }

 private:
  std::string_view text_;
  std::size_t pos_;
};

std::string cellName(int col, int row) {
  return "Column " + std::to_string(col) + ", row " + std::to_string(row);
}

}  // namespace

// Everything that can give BadCounts is tested before the grid is touched. The title is assigned
// earlier, so it can be new while the cells are still the old ones.
DataLoad loadDataFile(const std::string& bytes, CellGrid& grid, std::string& title) {
  const std::string text = frontend::utf8FromFileText(bytes);
  frontend::FreeFormatText reader(text);
  const auto titleLine = reader.readLine();
  if (!titleLine) return DataLoad::BadCounts;
  title = *titleLine;
  std::int32_t n = 0;
  std::int32_t m = 0;
  if (reader.readInt(n) != frontend::FreeFormatText::Status::Ok ||
      reader.readInt(m) != frontend::FreeFormatText::Status::Ok)
    return DataLoad::BadCounts;
  reader.skipLine();
  const std::size_t pos = text.size() - reader.remaining();
  // Every token but the last takes at least two characters, itself and a separator.
  const std::int64_t capacity = static_cast<std::int64_t>((text.size() - pos + 1) / 2);
  // Multiplied in 64 bits: 70000 x 70000 would overflow a 32-bit integer. For the capacity, 11
  // characters such as "1 2 3 4 5 6" can hold (11 + 1) / 2 = 6 tokens.
  const std::int64_t cells = std::int64_t{n} * m;
  // The signs are tested as well because two negative counts have a positive product. The last
  // test catches 0 x 70000, which asks for no cells and so passes the capacity test.
  if (n < 0 || m < 0 || cells > capacity || std::max(n, m) > std::max(capacity, kEmptyExtentLimit))
    return DataLoad::BadCounts;

  // One more each way for the header row and column: n = 3 and m = 2 make 3 columns by 4 rows.
  // Clearing first leaves the cells a short file does not reach empty instead of holding old
  // texts.
  grid.resize(m + 1, n + 1);
  grid.clearData();
  TokenStream tokens(text, pos);
  for (int r = 1; r <= n; ++r) {
    for (int c = 1; c <= m; ++c) {
      const auto token = tokens.next();
      if (!token) return DataLoad::ShortFile;
      grid.setCell(c, r, std::string(*token));
    }
  }
  return DataLoad::Loaded;
}

DataExtent dataExtent(const CellGrid& grid) {
  DataExtent e;
  while (e.columns + 1 < grid.columnCount() && !grid.cell(e.columns + 1, 1).empty()) ++e.columns;
  // Without this, the next loop would measure column 0, which holds the row headers.
  if (e.columns == 0) return e;
  while (e.rows + 1 < grid.rowCount() && !grid.cell(e.columns, e.rows + 1).empty()) ++e.rows;
  return e;
}

// Blanks around a text pass, since reading skips them; blanks inside do not. "12 " is one token,
// but "1 2" would be read as two and shift every value after it.
std::optional<std::string> dataExtentFault(const CellGrid& grid, const DataExtent& extent) {
  const std::string counts = std::to_string(extent.rows) + " x " + std::to_string(extent.columns);
  for (int r = 1; r <= extent.rows; ++r) {
    for (int c = 1; c <= extent.columns; ++c) {
      const std::string& text = grid.cell(c, r);
      const auto first = std::find_if_not(text.begin(), text.end(), isTokenBlank);
      if (first == text.end())
        return cellName(c, r) + " is empty: the file would not hold " + counts + " values. Nothing saved.";
      const auto last = std::find_if_not(text.rbegin(), text.rend(), isTokenBlank).base();
      if (std::any_of(first, last, isTokenBlank))
        return cellName(c, r) + " holds blanks inside its text: the file would not hold " + counts +
               " values. Nothing saved.";
    }
  }
  return std::nullopt;
}

// Rows come before columns, the order in which loadDataFile reads the counts. Texts go out
// unchanged, so dataExtentFault has to be asked first.
std::string dataFileText(const CellGrid& grid, const std::string& title, const DataExtent& extent) {
  std::string out = title + "\r\n";
  out += "   " + std::to_string(extent.rows) + " " + std::to_string(extent.columns) + "\r\n";
  for (int r = 1; r <= extent.rows; ++r) {
    for (int c = 1; c <= extent.columns; ++c) out.append(grid.cell(c, r)).append(" ");
    out += "\r\n";
  }
  return out;
}

}  // namespace kv::mirbos

// The matrix printer in parts of ten columns.
#include "print_matrix_in_parts.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine_error.h"
#include "format.h"

namespace kv {

// Cuts the columns into slices of ten and prints all n rows again under each slice, so order 23
// gives columns 1-10, 11-20 and 21-23. An order below 1 writes nothing, and a short x throws
// before any record goes out.
void PrintMatrixInParts(RecordSink& out, std::int32_t n, std::span<const float> x) {
  if (n < 1) return;
  const auto nn = static_cast<std::int64_t>(n);
  if (static_cast<std::int64_t>(x.size()) < nn * nn) {
    throw EngineError("MATRIX PRINTOUT: " + std::to_string(x.size()) +
                      " VALUES DO NOT HOLD A MATRIX OF ORDER " + std::to_string(n));
  }
  static const Layout kPartHeading = Layout::parse("17(/' PART ',I3/)");
  static const Layout kColumnHeading = Layout::parse("27(/'     ',3X,10I7)");
  static const Layout kRow = Layout::parse("30(I5,4X,10(F7.4))");

  std::vector<FormatItem> items;
  std::int32_t part = 0;
  for (std::int32_t first = 1; first <= n; first += 10) {
    const std::int32_t last = std::min(first + 9, n);
    ++part;
    // A matrix of order ten or less has a single part and so shows no part number.
    if (part > 1) writeFormatted(out, kPartHeading, {part});
    items.clear();
    for (std::int32_t j = first; j <= last; ++j) items.emplace_back(j);
    writeFormatted(out, kColumnHeading, items);
    for (std::int32_t i = 1; i <= n; ++i) {
      items.clear();
      items.emplace_back(i);
      for (std::int32_t j = first; j <= last; ++j) {
        // Column-major, and 64-bit through nn: with n = 23, row 2 of column 11 is x[231].
        items.emplace_back(x[static_cast<std::size_t>((j - 1) * nn + (i - 1))]);
      }
      writeFormatted(out, kRow, items);
    }
  }
}

}  // namespace kv

// The twenty standardizations and transformations of the "Utilities" dialog, over raw data.
#include "standardize_data.h"

#include <cmath>
#include <string>
#include <vector>

namespace kv::frontend {

// Applies one of twenty numbered methods to a matrix and returns a new matrix of the same size.
// Methods 5 to 8 and 18 work from the entry alone, through byValue; the others first gather the
// statistics of rows or columns with lineStats and hand them to byLine, except double centring
// (17), which needs both and is computed in place. The numbers in the switches are the positions
// in this list counted from 1, so reordering a name here means changing the cases too. Results can
// hold NaN or infinities, so a caller runs firstNonFinite before it writes.
const std::array<const char*, kUtilityMethods> kUtilityMethodNames = {
    "Standard deviation of rows",
    "Standard deviation of columns",
    "Range of rows",
    "Range of columns",
    "Logarithmic",
    "Clymo",
    "Power",
    "Arc sin - sqrt",
    "Division by row total",
    "Division by row total, multiplied by 100",
    "Division by column total",
    "Division by column total, multiplied by 100",
    "Division by row maximum",
    "Division by column maximum",
    "Centring about row means",
    "Centring about column means",
    "Double centring",
    "Binarization",
    "Adjustment to unit row length",
    "Adjustment to unit column length",
};

const char* utilityConstantPrompt(int method) {
  switch (method) {
    case 5: return "Enter base of logarithm";
    case 6: return "Enter exponent";
    case 7: return "Enter c in exponent 1/c";
    default: return nullptr;
  }
}

// Method 5 gives 3, 6 gives 4 and 7 gives 5, the codes transformationConstantRefusal tests; the
// result has a meaning just for these three methods.
std::int32_t utilityConstantCode(int method) { return method - 2; }

namespace {

// The statistics of one row or one column, over its count values.
struct LineStats {
  double total = 0;
  double sumOfSquares = 0;  // of the values themselves
  double deviations = 0;    // sum of squared deviations from the mean
  double min = 0;
  double max = 0;
  std::int32_t count = 0;

  // Needs a count of at least 1; a default LineStats would give 0/0.
  double mean() const { return total / count; }
  bool constant() const { return !(max > min); }
};

// get(k) is value k (from 1) of the line. Minimum and maximum start from the first value.
template <typename Get>
LineStats lineStats(std::int32_t count, Get get) {
  LineStats s;
  s.count = count;
  s.min = s.max = get(1);
  for (std::int32_t k = 1; k <= count; ++k) {
    const double v = get(k);
    s.total += v;
    s.sumOfSquares += v * v;
    if (v < s.min) s.min = v;
    if (v > s.max) s.max = v;
  }
  const double mean = s.mean();
  // A second pass, because the mean is known only after the whole total. For 2, 4, 6 the mean is 4
  // and the deviations add up to 8.
  for (std::int32_t k = 1; k <= count; ++k) {
    const double d = get(k) - mean;
    s.deviations += d * d;
  }
  return s;
}

// The value of one entry given the statistics of its line (row or column, as the method asks).
double byLine(int method, double x, const LineStats& s) {
  switch (method) {
    case 1:
    case 2:
      // The divisor is count - 1; a line of one value or of equal values has no spread.
      if (s.constant() || !(s.deviations > 0)) return 0;
      // With 2, 4, 6 the divisor is sqrt(8 / 2) = 2, so 6 becomes 1. The check above has already
      // removed a count of 1, which would divide by zero here.
      return (x - s.mean()) / std::sqrt(s.deviations / (s.count - 1));
    case 3:
    case 4: return s.constant() ? 0 : (x - s.min) / (s.max - s.min);
    case 9:
    // A total of zero or below turns the whole line into zeros instead of dividing; the maximum
    // and the sum of squares below are guarded alike.
    case 11: return s.total > 0 ? x / s.total : 0;
    case 10:
    case 12: return s.total > 0 ? 100 * x / s.total : 0;
    case 13:
    case 14: return s.max > 0 ? x / s.max : 0;
    case 15:
    case 16: return x - s.mean();
    case 19:
    // Makes the squares of the line add up to 1: 3, 4 has the sum 25 and becomes 0.6, 0.8.
    case 20: return s.sumOfSquares > 0 ? x / std::sqrt(s.sumOfSquares) : 0;
    default: return 0;
  }
}

double byValue(int method, double x, double c) {
  switch (method) {
    // Adding 1 keeps a zero entry at 0; with base 10, 99 becomes 2. An entry of -1 or less gives
    // an infinity or NaN.
    case 5: return std::log(x + 1) / std::log(c);
    // The divisor scales the curve so that 0 stays 0 and 1 stays 1. A constant of 0 makes it 0/0,
    // a NaN.
    case 6: return (1 - std::exp(-c * x)) / (1 - std::exp(-c));
    case 7: return std::pow(x, 1 / c);
    // In radians: 0.25 becomes asin(0.5), about 0.524. Entries above 1 give NaN, so proportions
    // are expected, not percentages.
    case 8: return x > 0 ? std::asin(std::sqrt(x)) : 0;
    case 18: return x > 0 ? 1 : 0;
    default: return 0;
  }
}

// Double centring (17) is listed because it needs the column statistics as well as those of the
// rows. The main loop therefore has to test for 17 before it asks this function.
bool isColumnMethod(int method) {
  switch (method) {
    case 2:
    case 4:
    case 11:
    case 12:
    case 14:
    case 16:
    case 17:
    case 20: return true;
    default: return false;
  }
}

bool isValueMethod(int method) { return (method >= 5 && method <= 8) || method == 18; }

}  // namespace

DataMatrix StandardizeDataMatrix(const DataMatrix& x, int method, double constant) {
  const std::int32_t n = x.rows();
  const std::int32_t m = x.columns();
  // Widening before the multiplication keeps a large n x m from overflowing 32 bits. An unknown
  // method or an empty matrix gets this zero matrix back as it is.
  DataMatrix out(n, m, std::vector<double>(static_cast<std::size_t>(n) * static_cast<std::size_t>(m), 0.0));
  if (method < 1 || method > kUtilityMethods || n < 1 || m < 1) return out;

  if (isValueMethod(method)) {
    for (std::int32_t i = 1; i <= n; ++i) {
      for (std::int32_t j = 1; j <= m; ++j) out.at(i, j) = byValue(method, x.at(i, j), constant);
    }
    return out;
  }

  std::vector<LineStats> columns;
  if (isColumnMethod(method)) {
    columns.reserve(static_cast<std::size_t>(m));
    // Matrix indices start at 1 but this vector starts at 0, hence the j - 1 wherever a column is
    // looked up.
    for (std::int32_t j = 1; j <= m; ++j) columns.push_back(lineStats(n, [&](std::int32_t i) { return x.at(i, j); }));
  }
  double grandMean = 0;
  if (method == 17) {
    // The column totals together cover the whole matrix, so no further pass over the data is
    // needed.
    for (const LineStats& c : columns) grandMean += c.total;
    grandMean /= static_cast<double>(n) * static_cast<double>(m);
  }
  for (std::int32_t i = 1; i <= n; ++i) {
    LineStats row;
    // Skipped for the pure column methods, which leave row at its defaults and do not read it.
    if (!isColumnMethod(method) || method == 17) row = lineStats(m, [&](std::int32_t j) { return x.at(i, j); });
    for (std::int32_t j = 1; j <= m; ++j) {
      const double v = x.at(i, j);
      if (method == 17) {
        // The grand mean is added back because both subtractions remove it. For the rows 1 2 and 3
        // 6 the first entry is 1 - 1.5 - 2 + 3 = 0.5 and its neighbour -0.5, so the row sums to
        // zero, as do the columns.
        out.at(i, j) = v - row.mean() - columns[static_cast<std::size_t>(j - 1)].mean() + grandMean;
      } else if (isColumnMethod(method)) {
        out.at(i, j) = byLine(method, v, columns[static_cast<std::size_t>(j - 1)]);
      } else {
        out.at(i, j) = byLine(method, v, row);
      }
    }
  }
  return out;
}

std::optional<MatrixCell> firstNonFinite(const DataMatrix& m) {
  for (std::int32_t i = 1; i <= m.rows(); ++i) {
    for (std::int32_t j = 1; j <= m.columns(); ++j) {
      if (!std::isfinite(m.at(i, j))) return MatrixCell{i, j};
    }
  }
  return std::nullopt;
}

std::string nonFiniteMessage(const MatrixCell& cell) {
  return "The transformation has no real result in row " + std::to_string(cell.row) + ", column " +
         std::to_string(cell.column) + ". Nothing was written.";
}

}  // namespace kv::frontend

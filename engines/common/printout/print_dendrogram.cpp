// The sideways text dendrogram: leaf order, chart of "*" cells, level scale and sequence file.
#include "print_dendrogram.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine_error.h"
#include "format.h"
#include "text_fields.h"

namespace kv {

namespace {

// Turns a list of fusions into a sideways text tree. PrintDendrogram checks its input and swaps
// branches, dendrogramOrder works down from the last fusion to give each object a position, and
// the chart is then drawn from the first fusion up, with levelColumn turning levels into columns.
// The merge matrix and the leaf levels belong to the caller and are changed in place. Labels and
// positions count from 1, and the tables are indexed with one less.
std::string rowText(std::int32_t k) { return "merge matrix, fusion " + std::to_string(k); }

// Checks every label of the rows against 1..n before any of them indexes a table.
void checkLabels(const MergeMatrix& merge, std::int32_t fusions) {
  const std::int32_t n = merge.objectCount;
  // The sizes are tested first because the loop below reads rows 1 to fusions; surplus rows are
  // accepted.
  if (std::int32_t(merge.rows.size()) < fusions || std::int32_t(merge.levels.size()) < fusions) {
    throw EngineError("merge matrix: " + std::to_string(fusions) + " fusions needed for " +
                      std::to_string(n) + " objects, " + std::to_string(merge.rows.size()) +
                      " recorded");
  }
  for (std::int32_t k = 1; k <= fusions; ++k) {
    const MergeRow& r = merge.row(k);
    if (r.first < 1 || r.first > n || r.second < 1 || r.second > n) {
      throw EngineError(rowText(k) + ": cluster label outside 1.." + std::to_string(n));
    }
  }
}

// The caller must have made sure that a label exists for this object.
std::string label8(std::span<const std::string> labels, std::int32_t object) {
  return fixedText(labels[std::size_t(object - 1)], kLabelLength);
}

void writeSequenceFile(RecordSink& file, SequenceLayout layout, std::string_view title,
                       const std::vector<std::int32_t>& leafOrder) {
  static const Layout kText = Layout::parse("(A)");
  static const Layout kTwenty = Layout::parse("(20I4)");
  const std::string header = resultHeader("Sequence from ", title);
  writeFormatted(file, kText, {std::string_view(header)});
  writeListDirected(file, {std::int32_t(leafOrder.size())});
  std::vector<FormatItem> items(leafOrder.begin(), leafOrder.end());
  if (layout == SequenceLayout::TwentyPerLine) {
    writeFormatted(file, kTwenty, items);
  } else {
    file.writeRecord(listDirectedRecord(items));
  }
}

}  // namespace

// The sum is formed in 64 bits so that a large n cannot overflow before the clamp. Without extra
// width, 5 objects give 20 columns, 30 give 60 and 100 give 90.
std::int32_t dendrogramWidth(std::int32_t n, std::int32_t extraWidth) {
  const std::int64_t width = 2 * std::int64_t(n) + extraWidth;
  return std::int32_t(std::clamp<std::int64_t>(width, 20, 90));
}

// Adding one unit puts the minimum in column 1. With minimum 0, unit 0.5 and width 20, level 3
// gives 3.5 / 0.5 = 7, while level 10 gives 21 and is clamped to 20.
std::int32_t levelColumn(float level, float minimum, float unit, std::int32_t width) {
  const double column = (double(level) - double(minimum) + double(unit)) / double(unit);
  // When all levels are equal the unit can be 0 and the quotient 0/0, which goes to column 1. The
  // clamp comes before the integer conversion, which is undefined for values out of range.
  if (std::isnan(column)) return 1;
  return std::int32_t(std::clamp(std::trunc(column), 1.0, double(width)));
}

// Code 1 puts the larger cluster first, code 2 the smaller, and other nonzero codes swap each row.
// Equal sizes stay as they are under codes 1 and 2.
void applyBranchOrder(MergeMatrix& merge, std::int32_t branchOrder) {
  if (branchOrder == 0) return;
  for (MergeRow& r : merge.rows) {
    const bool swap = branchOrder == 1   ? r.firstSize < r.secondSize
                      : branchOrder == 2 ? r.firstSize > r.secondSize
                                         : true;
    // The sizes must move with their labels, because dendrogramOrder uses firstSize as the offset
    // of the second branch.
    if (swap) r = MergeRow{r.second, r.first, r.secondSize, r.firstSize};
  }
}

// A cluster is named by one of its objects, and that object's position marks where the cluster's
// block starts. Splitting the blocks from the last fusion back to the first leaves each object in
// its own place. Rows (1,2), (3,4), (1,3) put 1 at position 1 and 3 at 3, then 4 at 4 and 2 at 2.
DendrogramOrder dendrogramOrder(const MergeMatrix& merge) {
  const std::int32_t n = merge.objectCount;
  DendrogramOrder order{std::vector<std::int32_t>(std::size_t(std::max(n, 0)), 0),
                        std::vector<std::int32_t>(std::size_t(std::max(n, 0)), 0)};
  if (n < 1) return order;
  if (n == 1) {
    order.leafOrder[0] = order.positions[0] = 1;
    return order;
  }
  checkLabels(merge, n - 1);
  auto& pos = order.positions;
  auto& seq = order.leafOrder;
  // Places object x at position p (from 1); every position must lie in 1..n.
  const auto place = [&](std::int32_t k, std::int32_t x, std::int64_t p) {
    if (p < 1 || p > n) {
      throw EngineError(rowText(k) + ": cluster sizes do not fit " + std::to_string(n) +
                        " objects");
    }
    pos[std::size_t(x - 1)] = std::int32_t(p);
    seq[std::size_t(p - 1)] = x;
  };
  const MergeRow& root = merge.row(n - 1);
  place(n - 1, root.first, 1);
  place(n - 1, root.second, std::int64_t(root.firstSize) + 1);
  for (std::int32_t k = n - 2; k >= 1; --k) {
    const MergeRow& r = merge.row(k);
    const std::int32_t pb = pos[std::size_t(r.second - 1)];
    // Position 0 means the block was known by its first label, so the second is set behind it.
    // Otherwise it was known by the second label, as after a swap: the first takes over the start
    // and the second moves back by firstSize.
    if (pb == 0) {
      place(k, r.second, std::int64_t(pos[std::size_t(r.first - 1)]) + r.firstSize);
    } else {
      place(k, r.first, pb);
      place(k, r.second, std::int64_t(pb) + r.firstSize);
    }
  }
  // A sound hierarchy places every object exactly once; anything else would draw outside the
  // chart or print an object twice.
  for (std::int32_t p = 1; p <= n; ++p) {
    const std::int32_t x = seq[std::size_t(p - 1)];
    // The test for 0 must come first, since 0 is no object and cannot index pos. The other test
    // catches an object that was later moved elsewhere.
    if (x == 0 || pos[std::size_t(x - 1)] != p) {
      throw EngineError("merge matrix: the fusions do not join all " + std::to_string(n) +
                        " objects into one hierarchy");
    }
  }
  return order;
}

DendrogramOrder PrintDendrogram(MergeMatrix& merge, RecordSink& console,
                                const DendrogramPrintOptions& options) {
  const std::int32_t n = merge.objectCount;
  const bool withLabels = !options.labels.empty();
  if (withLabels && std::int64_t(options.labels.size()) < n) {
    throw EngineError("label file: " + std::to_string(n) + " labels needed, " +
                      std::to_string(options.labels.size()) + " read");
  }
  if (!options.leafLevels.empty() && std::int64_t(options.leafLevels.size()) < n) {
    throw EngineError("leaf levels: " + std::to_string(n) + " needed, " +
                      std::to_string(options.leafLevels.size()) + " given");
  }
  if (n >= 2) checkLabels(merge, n - 1);
  // The swap must precede the ordering, which reads the swapped rows. Input rejected up to the
  // next line has written nothing, though the rows may already be swapped.
  applyBranchOrder(merge, options.branchOrder);
  DendrogramOrder order = dendrogramOrder(merge);

  writeFormatted(console, Layout::parse(options.headingLayout), std::span<const FormatItem>());
  if (options.sequenceFile != nullptr) {
    writeSequenceFile(*options.sequenceFile, options.sequenceLayout, options.title,
                      order.leafOrder);
  }
  // One object has no fusion to draw.
  if (n < 2) return order;

  const std::int32_t fusions = n - 1;
  const std::int32_t width = dendrogramWidth(n, options.extraWidth);
  // Columns are still computed for the full width; in mode 2 the last one is drawn but not
  // printed.
  const std::int32_t shown = options.mode == 2 ? width - 1 : width;

  // Level range: the minimum starts at (2n)^2 and the maximum at 0, and only levels beyond them
  // move them (a NaN level moves neither).
  float minimum = options.scaleFromZero ? 0.0f : float(4.0 * double(n) * double(n));
  float maximum = 0.0f;
  for (std::int32_t k = 1; k <= fusions; ++k) {
    const float level = merge.level(k);
    if (level > maximum) maximum = level;
    if (!options.scaleFromZero && level < minimum) minimum = level;
  }
  const float unit = (maximum - minimum) / float(width);

  // Chart of 2n rows: object at position p on row 2p - 1, row 2p below it (rows from 1).
  const std::size_t rowLength = std::size_t(width);
  std::vector<char> chart(2 * std::size_t(n) * rowLength, ' ');
  const auto mark = [&](std::int32_t row, std::int32_t column) {
    chart[std::size_t(row - 1) * rowLength + std::size_t(column - 1)] = '*';
  };
  // A tip is the chart cell where a cluster's stem currently ends, looked up by label. Tips start
  // in column 1 on the object's own row.
  std::vector<std::int32_t> tipColumn(std::size_t(n), 1);
  std::vector<std::int32_t> tipRow(static_cast<std::size_t>(n));
  for (std::int32_t i = 1; i <= n; ++i) {
    tipRow[std::size_t(i - 1)] = 2 * order.positions[std::size_t(i - 1)] - 1;
  }

  // Fusions must be drawn in order, because each one starts from the tips left by earlier ones.
  for (std::int32_t k = 1; k <= fusions; ++k) {
    const MergeRow& r = merge.row(k);
    const std::int32_t c = levelColumn(merge.level(k), minimum, unit, width);
    const std::size_t a = std::size_t(r.first - 1);
    const std::size_t b = std::size_t(r.second - 1);
    for (const std::size_t x : {a, b}) {
      // A fusion below the level of an earlier one lies to the left of the tip, so the bounds are
      // sorted.
      for (std::int32_t col = std::min(tipColumn[x], c); col <= std::max(tipColumn[x], c); ++col) {
        mark(tipRow[x], col);
      }
    }
    const std::int32_t top = std::min(tipRow[a], tipRow[b]);
    const std::int32_t bottom = std::max(tipRow[a], tipRow[b]);
    for (std::int32_t row = top; row <= bottom; ++row) mark(row, c);
    const std::int32_t middle = top + (bottom - top) / 2;
    // Both labels get the new tip, since a later row may name the merged cluster by either. Its
    // row is the middle of the bar, rounded toward the top: rows 2 and 5 give 3.
    tipColumn[a] = tipColumn[b] = c;
    tipRow[a] = tipRow[b] = middle;
  }

  // No object is drawn beyond the first node it joins: the search runs from the last row to the
  // first, so the lowest-numbered row that names the object decides.
  std::vector<std::int32_t> leafColumn(std::size_t(n), 1);
  if (!options.leafLevels.empty()) {
    for (std::int32_t m = 1; m <= n; ++m) {
      float& leaf = options.leafLevels[std::size_t(m - 1)];
      for (std::int32_t k = 1; k <= fusions; ++k) {
        const MergeRow& r = merge.row(k);
        if (r.first == m || r.second == m) {
          // This lowers the caller's own leaf level, not a copy.
          if (merge.level(k) < leaf) leaf = merge.level(k);
          break;
        }
      }
      leafColumn[std::size_t(m - 1)] = levelColumn(leaf, minimum, unit, width);
    }
  }

  static const Layout kLevels =
      Layout::parse("7(/3X,'Min. level= ',E10.4/        3X,'Max. level= ',E10.4//)");
  static const Layout kGapPlain = Layout::parse("4(7X,A)");
  static const Layout kGapLabelled = Layout::parse("554(10X,A)");
  static const Layout kObjectPlain = Layout::parse("5(I6,1X,A)");
  static const Layout kObjectLabelled = Layout::parse("555(1X,A8,1X,A)");
  // The indents match the object lines: 6+1 = 7 columns with numbers, 1+8+1 = 10 with labels.
  const Layout& gap = withLabels ? kGapLabelled : kGapPlain;

  writeFormatted(console, kLevels, {minimum, maximum});
  const std::string scale(std::size_t(shown), 'I');
  writeFormatted(console, gap, {std::string_view(scale)});
  std::string line;
  for (std::int32_t p = 1; p <= n; ++p) {
    const std::int32_t object = order.leafOrder[std::size_t(p - 1)];
    const char* objectRow = &chart[std::size_t(2 * p - 2) * rowLength];
    line.assign(objectRow, std::size_t(shown));
    // Cells left of the leaf's column are blanked: column 4 clears three cells, and column 1, the
    // default without leaf levels, clears none.
    const std::int32_t blankTo = std::min(leafColumn[std::size_t(object - 1)] - 1, shown);
    std::fill(line.begin(), line.begin() + blankTo, ' ');
    if (withLabels) {
      const std::string name = label8(options.labels, object);
      writeFormatted(console, kObjectLabelled, {std::string_view(name), std::string_view(line)});
    } else {
      writeFormatted(console, kObjectPlain, {object, std::string_view(line)});
    }
    // The row below the object carries the parts of the bars that run between two objects.
    line.assign(objectRow + rowLength, std::size_t(shown));
    writeFormatted(console, gap, {std::string_view(line)});
  }
  return order;
}

}  // namespace kv

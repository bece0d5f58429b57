// Writers of the score file's three parts.
#include "score_file.h"

#include <cassert>
#include <memory>
#include <string>
#include <vector>

#include "format.h"
#include "text_fields.h"

namespace kv {

void writeScoreHeader(RecordSink& out, std::string_view caption, std::string_view title,
                      ScoreHeaderStyle style) {
  // The caption and title are joined once, so both styles carry the same text and differ only in
  // how the record is written.
  const std::string record = resultHeader(caption, title);
  if (style == ScoreHeaderStyle::ListDirected) {
    writeListDirected(out, {std::string_view(record)});
  } else {
    out.writeRecord(record);
  }
}

void writeScoreCounts(RecordSink& out, std::span<const std::int32_t> counts) {
  // The integers become format items in their given order, which is the order in which a reader
  // meets them.
  std::vector<FormatItem> items(counts.begin(), counts.end());
  writeListDirected(out, items);
}

void writeScoreRows(RecordSink& out, std::int32_t rows, std::int32_t perRow, const ScoreValue& value,
                    std::string_view rowLayout) {
  std::vector<FormatItem> items;
  // A negative perRow would turn into a huge size when cast, hence the guard; the loop over the
  // columns then adds nothing.
  items.reserve(perRow > 0 ? static_cast<std::size_t>(perRow) : 0);
  std::shared_ptr<const Layout> layout;
  // Fetched once for all rows. The pointer stays null for an empty layout, and that is what
  // selects list-directed output below.
  if (!rowLayout.empty()) layout = Layout::cached(rowLayout);
  for (std::int32_t r = 0; r < rows; ++r) {
    // One vector serves every row; clearing it keeps the values of the previous row out of this
    // record.
    items.clear();
    for (std::int32_t c = 0; c < perRow; ++c) items.emplace_back(value(r, c));
    if (layout) {
      // A row without values still takes its record: the layout hands over the empty record in
      // progress when it meets its first data descriptor with nothing to write.
      writeFormatted(out, *layout, items);
    } else {
      writeListDirected(out, items);
    }
  }
}

void writeScoreRows(RecordSink& out, std::int32_t rows, std::int32_t perRow, std::span<const float> matrix,
                    std::int64_t leadingDimension, std::string_view rowLayout) {
  assert(leadingDimension >= rows);
  // The last column needs only its rows, not the full leading dimension: 5 rows, 3 columns and a
  // leading dimension of 8 need 2 * 8 + 5 = 21 values.
  assert(perRow <= 0 || static_cast<std::int64_t>(matrix.size()) >= (perRow - 1) * leadingDimension + rows);
  writeScoreRows(
      out, rows, perRow,
      [&](std::int32_t r, std::int32_t c) { return matrix[static_cast<std::size_t>(c * leadingDimension + r)]; },
      rowLayout);
}

void writeScoreFile(RecordSink& out, std::string_view caption, std::string_view title, std::int32_t rows,
                    std::int32_t perRow, std::span<const float> matrix, std::int64_t leadingDimension,
                    std::string_view rowLayout) {
  // The three parts go to the sink in the order of the file, so a file without rows still has its
  // header and counts.
  writeScoreHeader(out, caption, title);
  const std::int32_t counts[] = {rows, perRow};
  writeScoreCounts(out, counts);
  writeScoreRows(out, rows, perRow, matrix, leadingDimension, rowLayout);
}

}  // namespace kv

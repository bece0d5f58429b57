// Recording fusions, canonical relabelling and the dendrogram file.
#include "merge_matrix.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "format.h"
#include "text_fields.h"

namespace kv {

void RecordFusion(MergeMatrix& merge, std::int32_t k, std::int32_t a, std::int32_t b,
                  std::int32_t na, std::int32_t nb) {
  assert(k >= 1 && k <= merge.fusionCount());
  merge.row(k) = a <= b ? MergeRow{a, b, na, nb} : MergeRow{b, a, nb, na};
}

void relabelMergeMatrix(MergeMatrix& merge) {
  // Quadratic in the number of fusions, as the substitution is defined; the engines that call it
  // spend at least that much on their own agglomeration.
  const std::size_t fusions = merge.rows.size();
  for (std::size_t r = 0; r + 1 < fusions; ++r) {
    const std::int32_t lo = std::min(merge.rows[r].first, merge.rows[r].second);
    const std::int32_t hi = std::max(merge.rows[r].first, merge.rows[r].second);
    for (std::size_t t = r + 1; t < fusions; ++t) {
      MergeRow& later = merge.rows[t];
      if (later.first == hi) later.first = lo;
      if (later.second == hi) later.second = lo;
    }
  }
}

void WriteDendrogramFile(MergeMatrix& merge, std::string_view title, RecordSink& file) {
  relabelMergeMatrix(merge);
  static const Layout kText = Layout::parse("(A)");
  const std::string header = resultHeader("Dendrogram from ", title);
  writeFormatted(file, kText, {std::string_view(header)});
  writeListDirected(file, {merge.objectCount});
  for (std::size_t r = 0; r < merge.rows.size(); ++r) {
    const MergeRow& row = merge.rows[r];
    writeListDirected(file, {row.first, row.second, row.firstSize, row.secondSize, merge.levels.at(r)});
  }
}

}  // namespace kv

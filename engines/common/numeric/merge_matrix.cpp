// Recording fusions and canonical relabelling of a merge matrix.
#include "merge_matrix.h"

#include <algorithm>
#include <cassert>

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

}  // namespace kv

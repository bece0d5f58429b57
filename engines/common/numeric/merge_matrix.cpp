// Recording fusions and canonical relabelling of a merge matrix.
#include "merge_matrix.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>
#include <vector>

namespace kv {

void RecordFusion(MergeMatrix& merge, std::int32_t k, std::int32_t a, std::int32_t b,
                  std::int32_t na, std::int32_t nb) {
  assert(k >= 1 && k <= merge.fusionCount());
  merge.row(k) = a <= b ? MergeRow{a, b, na, nb} : MergeRow{b, a, nb, na};
}

void relabelMergeMatrix(MergeMatrix& merge) {
  // One pass over the rows: each row's labels first take the substitutions of the rows before it,
  // then its larger label is noted as standing for its smaller one in the rows after it. A label
  // put in for another may itself be replaced by a later row, so a label is followed along its
  // substitutions to the last (and then points straight at it).
  std::unordered_map<std::int32_t, std::int32_t> replaced;
  std::vector<std::int32_t> chain;
  const auto current = [&](std::int32_t label) {
    chain.clear();
    for (auto at = replaced.find(label); at != replaced.end(); at = replaced.find(label)) {
      chain.push_back(label);
      label = at->second;
    }
    for (const std::int32_t passed : chain) replaced[passed] = label;
    return label;
  };
  for (MergeRow& row : merge.rows) {
    row.first = current(row.first);
    row.second = current(row.second);
    const std::int32_t lo = std::min(row.first, row.second);
    const std::int32_t hi = std::max(row.first, row.second);
    if (hi != lo) replaced[hi] = lo;
  }
}

}  // namespace kv

// Disagreement counts over pairs, from partitions read as label vectors or object sequences.
#include "consensus_semimatrix.h"

#include <algorithm>
#include <cassert>
#include <numeric>
#include <string>

#include "packed_triangle.h"
#include "partition_files.h"

namespace kv {

DisagreementSemimatrix::DisagreementSemimatrix(std::int32_t objects, std::int32_t partitions)
    : n_(objects),
      packed_(static_cast<std::size_t>(packedLength(objects)), static_cast<float>(partitions)),
      order_(static_cast<std::size_t>(objects)) {
  assert(objects >= 1 && partitions >= 1);
}

void DisagreementSemimatrix::add(std::span<const std::int32_t> labels) {
  assert(static_cast<std::int64_t>(labels.size()) == n_);
  // The objects grouped by label, each group in object order: the pairs to count are those
  // within a group, Σ g² of them rather than n² comparisons.
  std::iota(order_.begin(), order_.end(), 0);
  std::stable_sort(order_.begin(), order_.end(), [&](std::int32_t a, std::int32_t b) {
    return labels[static_cast<std::size_t>(a)] < labels[static_cast<std::size_t>(b)];
  });
  std::size_t start = 0;
  while (start < order_.size()) {
    std::size_t end = start + 1;
    const std::int32_t label = labels[static_cast<std::size_t>(order_[start])];
    while (end < order_.size() && labels[static_cast<std::size_t>(order_[end])] == label) ++end;
    for (std::size_t b = start + 1; b < end; ++b) {
      float* row = packed_.data() + packedRowStart(order_[b]);
      for (std::size_t a = start; a < b; ++a) row[order_[a]] -= 1.0f;
    }
    start = end;
  }
}

std::vector<float> readDisagreementSemimatrix(std::string_view text, PartitionForm form, std::int32_t objects,
                                              std::int32_t clusters, std::int32_t partitions) {
  FreeFormatCursor cursor(text);
  DisagreementSemimatrix counts(objects, partitions);
  for (std::int32_t p = 1; p <= partitions; ++p) {
    if (form == PartitionForm::ObjectSequences) {
      counts.add(readObjectSequence(cursor, objects, clusters));
    } else {
      counts.add(cursor.readIntegers(static_cast<std::size_t>(objects), [p](std::size_t item) {
        return "cluster label of object " + std::to_string(item + 1) + " in partition " + std::to_string(p);
      }));
    }
  }
  return counts.take();
}

}  // namespace kv

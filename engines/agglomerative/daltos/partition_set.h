// DALTOS's partition set file, read into the consensus semimatrix of disagreement counts, and the
// bare form in which that semimatrix is saved.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "record_sink.h"

namespace kv {

// How each block of a partition set file gives its partition.
enum class PartitionSetForm {
  ClassNumbers,  // n integers, the class of objects 1..n; only equal numbers matter
  ClassLists,    // n object numbers class by class, then the class sizes one a record until they
                 // add up to n; class t is the t-th run of the list
};

// The fewest values a file of `partitions` blocks can hold (every value takes at least one byte).
std::int64_t partitionSetValues(PartitionSetForm form, std::int32_t objects, std::int32_t partitions);

// Reads `partitions` blocks of `text`, each starting on a new line, and returns the packed
// semimatrix (SemimatrixPosition from 1) of n objects: d(i, j) the number of partitions that put
// i and j in different classes, the diagonal 0. Every block is checked before it counts: a class
// list must name each object 1..n once and its sizes (none negative) must add up to exactly n;
// nothing beyond the n numbers and the sizes of a block is read or written. A fault is a
// PartitionFileError naming the line, the partition and the item.
// Counts are exact while partitions <= 2^24.
std::vector<float> readConsensusSemimatrix(std::string_view text, PartitionSetForm form, std::int32_t objects,
                                           std::int32_t partitions);

// The saved consensus semimatrix: all n(n+1)/2 values in packed order in "(8F10.3)", eight a line
// running on from one row of the triangle to the next, with no title and no count.
void writeBareSemimatrix(RecordSink& out, std::span<const float> packed);

}  // namespace kv

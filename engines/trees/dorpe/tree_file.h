// DORPE's tree file: the divisions as fusion records in the dendrogram-file layout.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "channel.h"
#include "merge_matrix.h"
#include "monothetic_division.h"
#include "record_sink.h"

namespace kv {

// One fusion record: the clusters labelled `first` and `second` (smallest object numbers) join,
// of the sizes given, at `level`. Chain records, which add the objects of an undivided part one
// by one at level 0, write their level as the integer 0.
struct TreeRecord {
  std::int32_t first = 0;
  std::int32_t second = 0;
  std::int32_t firstSize = 0;
  std::int32_t secondSize = 0;
  float level = 0.0f;
  bool chain = false;
};

// The n - 1 records of a tree of n objects, from the last division down to the first: for each
// division, first the chain records of its parts (in record order) that were never divided and
// hold two or more objects o1 < o2 < ... < os (o1, oi, i - 1, 1, 0 for i = 2..s), then the
// division's own record. When no division was made, the whole set is one such part, so every
// object joins at level 0 and the file still holds n - 1 records.
std::vector<TreeRecord> treeRecords(const std::vector<Division>& divisions,
                                    const std::vector<std::int32_t>& undividedWhole);

// "Tree from " followed by the 100-character title, n in free format, then one free-format record
// per tree record.
void writeTreeFile(RecordSink& file, std::string_view title, std::int32_t n, const std::vector<TreeRecord>& records);

// Reads a tree (or dendrogram) file from its start: the title record, the count, then n - 1
// records of four integers and a level, record i into row i. The count must be `n`.
MergeMatrix readTreeFile(Channel& file, std::int32_t n);

}  // namespace kv

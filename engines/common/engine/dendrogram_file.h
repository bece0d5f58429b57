// The dendrogram file: the merge matrix of a hierarchy as the front-ends read it.
#pragma once

#include <string_view>

#include "merge_matrix.h"
#include "record_sink.h"

namespace kv {

// Relabels the matrix (relabelMergeMatrix), then writes the dendrogram file to `file`:
// "Dendrogram from " followed by the title blank-padded (or cut) to 100 characters, a list-directed record with n,
// and one list-directed record per fusion with its four entries and its level. Closing the file
// is the caller's step once this returns.
void WriteDendrogramFile(MergeMatrix& merge, std::string_view title, RecordSink& file);

}  // namespace kv

// Building, writing and reading DORPE's tree file.
#include "tree_file.h"

#include <string>

#include "engine_error.h"
#include "format.h"
#include "text_fields.h"

namespace kv {

namespace {

// Turns a tree of successive divisions into the fusion records of a dendrogram file, then writes
// or reads such files. treeRecords walks the divisions backwards, and appendChain supplies the
// fusions inside parts that were never split: the part {2, 5, 9} gives (2, 5, 1, 1) and (2, 9, 2,
// 1), while an empty or one-object part gives none. writeTreeFile puts out title, count and
// records in the order in which readTreeFile takes them back.
void appendChain(std::vector<TreeRecord>& out, const std::vector<std::int32_t>& part) {
  for (std::size_t i = 1; i < part.size(); ++i) {
    out.push_back({part.front(), part[i], static_cast<std::int32_t>(i), 1, 0.0f, true});
  }
}

}  // namespace

std::vector<TreeRecord> treeRecords(const std::vector<Division>& divisions,
                                    const std::vector<std::int32_t>& undividedWhole) {
  std::vector<TreeRecord> out;
  if (divisions.empty()) {
    appendChain(out, undividedWhole);
    return out;
  }
  // The index is unsigned, so it is tested before it is decremented; the body sees size - 1 down
  // to 0 and k never wraps inside it.
  for (std::size_t k = divisions.size(); k-- > 0;) {
    const Division& d = divisions[k];
    for (const std::vector<std::int32_t>& part : d.undividedParts) appendChain(out, part);
    const DivisionRecord& r = d.record;
    out.push_back({r.first, r.second, r.firstSize, r.secondSize, r.level, false});
  }
  return out;
}

void writeTreeFile(RecordSink& file, std::string_view title, std::int32_t n, const std::vector<TreeRecord>& records) {
  writeResultHeader(file, "Tree from ", title);
  writeListDirected(file, {n});
  for (const TreeRecord& r : records) {
    if (r.chain) {
      writeListDirected(file, {r.first, r.second, r.firstSize, r.secondSize, std::int32_t{0}});
    } else {
      writeListDirected(file, {r.first, r.second, r.firstSize, r.secondSize, r.level});
    }
  }
}

MergeMatrix readTreeFile(Channel& file, std::int32_t n) {
  file.rewind();
  file.skipRecord();
  const std::int32_t count = file.readInteger();
  // Checked before any fusion record is read, because the loop below takes its number of records
  // from n and not from the file.
  if (count != n) {
    throw EngineError(file.name() + ", record 2: the tree file holds " + std::to_string(count) + " objects, not " +
                      std::to_string(n));
  }
  MergeMatrix merge(n);
  for (std::int32_t k = 1; k < n; ++k) {
    MergeRow& row = merge.row(k);
    file.readList({&row.first, &row.second, &row.firstSize, &row.secondSize, &merge.level(k)});
  }
  return merge;
}

}  // namespace kv

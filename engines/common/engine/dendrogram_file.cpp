// The dendrogram file: the merge matrix of a hierarchy as the front-ends read it.
#include "dendrogram_file.h"

#include <string>

#include "format.h"
#include "text_fields.h"

namespace kv {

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

// Writer of the eigenvalue file: a count record, then the percentages in free format.
#include "eigenvalue_file.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "format.h"

namespace kv {

void writeEigenvalueFile(RecordSink& out, std::span<const float> percentages) {
  writeListDirected(out, {static_cast<std::int32_t>(percentages.size())});
  if (percentages.empty()) {
    writeListDirected(out, std::span<const FormatItem>{});
    return;
  }
  std::vector<FormatItem> items;
  for (std::size_t start = 0; start < percentages.size(); start += kEigenvaluesPerRecord) {
    const std::size_t end = std::min(percentages.size(), start + kEigenvaluesPerRecord);
    items.assign(percentages.begin() + static_cast<std::ptrdiff_t>(start),
                 percentages.begin() + static_cast<std::ptrdiff_t>(end));
    writeListDirected(out, items);
  }
}

}  // namespace kv

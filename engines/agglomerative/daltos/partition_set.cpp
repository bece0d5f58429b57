// Reading DALTOS's partition set file into disagreement counts; the bare saved semimatrix.
#include "partition_set.h"

#include <algorithm>
#include <cassert>
#include <numeric>
#include <string>

#include "format.h"
#include "packed_triangle.h"
#include "partition_files.h"

namespace kv {
namespace {

std::string partitionName(std::int32_t block) { return "partition " + std::to_string(block); }

// The class number (1..k) of each object from a class list and its sizes.
std::vector<std::int32_t> readClassList(FreeFormatCursor& cursor, std::int32_t n, std::int32_t block) {
  const std::vector<std::int32_t> list = cursor.readIntegers(static_cast<std::size_t>(n), [block](std::size_t item) {
    return partitionName(block) + ", object " + std::to_string(item + 1) + " of the class list";
  });
  const std::vector<std::int64_t> listLines = cursor.lines();
  std::vector<std::int32_t> place(static_cast<std::size_t>(n), 0);  // where each object is listed, from 1
  for (std::size_t item = 0; item < list.size(); ++item) {
    const std::int32_t object = list[item];
    const std::string where = partitionName(block) + ", object " + std::to_string(item + 1) + " of the class list";
    if (object < 1 || object > n) {
      throw PartitionFileError(listLines[item], where + " is " + std::to_string(object) + ", outside 1 to " +
                                                    std::to_string(n));
    }
    std::int32_t& seen = place[static_cast<std::size_t>(object - 1)];
    if (seen != 0) {
      throw PartitionFileError(listLines[item], where + ": object " + std::to_string(object) +
                                                    " is listed twice, as items " + std::to_string(seen) + " and " +
                                                    std::to_string(item + 1));
    }
    seen = static_cast<std::int32_t>(item + 1);
  }
  // n distinct numbers in 1..n name every object once.

  std::vector<std::int32_t> classes(static_cast<std::size_t>(n), 0);
  std::int64_t listed = 0;
  for (std::int32_t t = 1; listed < n; ++t) {
    // Each size is a read of its own: the rest of its record is skipped.
    const std::int32_t size = cursor.readIntegers(1, [block, t](std::size_t) {
      return partitionName(block) + ", size of class " + std::to_string(t);
    })[0];
    const std::int64_t line = cursor.lines()[0];
    const std::string what = partitionName(block) + ", size of class " + std::to_string(t);
    if (size < 0) throw PartitionFileError(line, what + " is " + std::to_string(size) + ", below 0");
    if (listed + size > n) {
      throw PartitionFileError(line, what + " is " + std::to_string(size) + ": the sizes add up to " +
                                         std::to_string(listed + size) + ", beyond the " + std::to_string(n) +
                                         " objects");
    }
    for (std::int64_t at = listed; at < listed + size; ++at) {
      const std::int32_t object = list[static_cast<std::size_t>(at)];
      classes[static_cast<std::size_t>(object - 1)] = t;
    }
    listed += size;
  }
  return classes;
}

// Lowers d(i, j) by one for every pair i < j that shares a class, the diagonal included: objects
// are grouped by class number so that only pairs within a class are visited.
void countAgreements(std::vector<float>& d, std::span<const std::int32_t> classes,
                     std::vector<std::int32_t>& order) {
  const auto n = static_cast<std::int32_t>(classes.size());
  order.resize(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 1);
  std::stable_sort(order.begin(), order.end(), [&classes](std::int32_t a, std::int32_t b) {
    return classes[static_cast<std::size_t>(a - 1)] < classes[static_cast<std::size_t>(b - 1)];
  });
  for (std::size_t start = 0; start < order.size();) {
    const std::int32_t c = classes[static_cast<std::size_t>(order[start] - 1)];
    std::size_t end = start;
    while (end < order.size() && classes[static_cast<std::size_t>(order[end] - 1)] == c) ++end;
    for (std::size_t a = start; a < end; ++a)
      for (std::size_t b = start; b <= a; ++b)
        d[static_cast<std::size_t>(SemimatrixPosition(order[a], order[b]) - 1)] -= 1.0f;
    start = end;
  }
}

}  // namespace

std::int64_t partitionSetValues(PartitionSetForm form, std::int32_t objects, std::int32_t partitions) {
  const std::int64_t perBlock = std::int64_t{objects} + (form == PartitionSetForm::ClassLists ? 1 : 0);
  return perBlock * std::max(partitions, 0);
}

std::vector<float> readConsensusSemimatrix(std::string_view text, PartitionSetForm form, std::int32_t objects,
                                           std::int32_t partitions) {
  assert(objects >= 0 && partitions >= 0);
  std::vector<float> d(static_cast<std::size_t>(packedLength(objects)), static_cast<float>(partitions));
  FreeFormatCursor cursor(text);
  std::vector<std::int32_t> order;
  for (std::int32_t block = 1; block <= partitions; ++block) {
    std::vector<std::int32_t> classes;
    if (form == PartitionSetForm::ClassLists) {
      classes = readClassList(cursor, objects, block);
    } else {
      classes = cursor.readIntegers(static_cast<std::size_t>(objects), [block](std::size_t item) {
        return partitionName(block) + ", class number of object " + std::to_string(item + 1);
      });
    }
    countAgreements(d, classes, order);
  }
  return d;
}

void writeBareSemimatrix(RecordSink& out, std::span<const float> packed) {
  // Whole records at a time, so that the layout's eight fields a line run on across calls.
  constexpr std::size_t kChunk = 8 * 512;
  std::vector<FormatItem> items;
  items.reserve(std::min(kChunk, packed.size()));
  for (std::size_t from = 0; from < packed.size(); from += kChunk) {
    items.clear();
    for (std::size_t p = from; p < std::min(packed.size(), from + kChunk); ++p) items.emplace_back(packed[p]);
    writeFormatted(out, "(8F10.3)", std::span<const FormatItem>(items));
  }
}

}  // namespace kv

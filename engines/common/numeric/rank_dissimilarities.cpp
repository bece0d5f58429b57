// Mid-ranks of the dissimilarities of a packed semimatrix, by one sort of the values with their
// positions.
#include "rank_dissimilarities.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

#include "packed_triangle.h"

namespace kv {

std::int64_t RankDissimilarities(std::int32_t n, std::span<float> d) {
  assert(n >= 0 && static_cast<std::int64_t>(d.size()) >= packedLength(n));
  struct Entry {
    float value;
    std::int64_t position;
  };
  std::vector<Entry> entries;
  entries.reserve(static_cast<std::size_t>(packedLength(n) - n));
  std::int64_t unranked = 0;
  for (std::int64_t w = 1; w < n; ++w) {
    const std::int64_t start = packedRowStart(w);
    for (std::int64_t h = 0; h < w; ++h) {
      const float v = d[static_cast<std::size_t>(start + h)];
      if (std::isnan(v)) {
        ++unranked;
      } else {
        entries.push_back({v, start + h});
      }
    }
  }
  // Positions break no ties: equal values get one rank whatever their order.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.value < b.value; });
  const auto count = static_cast<std::int64_t>(entries.size());
  for (std::int64_t first = 0; first < count;) {
    std::int64_t end = first + 1;
    while (end < count && entries[static_cast<std::size_t>(end)].value == entries[static_cast<std::size_t>(first)].value) {
      ++end;
    }
    // The mean of the ranks first + 1 to end.
    const auto rank = static_cast<float>((static_cast<double>(first) + 1.0 + static_cast<double>(end)) / 2.0);
    for (std::int64_t k = first; k < end; ++k) d[static_cast<std::size_t>(entries[static_cast<std::size_t>(k)].position)] = rank;
    first = end;
  }
  for (std::int64_t w = 0; w < n; ++w) d[static_cast<std::size_t>(packedRowStart(w) + w)] = 0.0f;
  return unranked;
}

}  // namespace kv

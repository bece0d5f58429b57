// Shell sort carrying the pair lists, and the tie runs of the sorted dissimilarities.
#include "pair_order.h"

#include <cassert>
#include <utility>

namespace kv {

std::int64_t shellSortFirstGap(std::int64_t n) {
  if (n < 2) return 0;
  std::int64_t power = 1;
  while (power <= n) power *= 2;
  return power / 2 - 1;
}

void ShellSortWithIndices(std::int32_t companions, std::int32_t direction, std::span<float> values,
                          std::span<std::int32_t> first, std::span<std::int32_t> second) {
  const auto n = static_cast<std::int64_t>(values.size());
  const bool moveFirst = companions != 0;
  const bool moveSecond = companions != 0 && companions != 1;
  assert(!moveFirst || first.size() == values.size());
  assert(!moveSecond || second.size() == values.size());
  const bool ascending = direction > 0;
  for (std::int64_t gap = shellSortFirstGap(n); gap >= 1; gap /= 2) {
    for (std::int64_t i = 0; i + gap < n; ++i) {
      for (std::int64_t j = i; j >= 0; j -= gap) {
        const float a = values[j];
        const float b = values[j + gap];
        if (ascending ? a <= b : a >= b) break;
        values[j] = b;
        values[j + gap] = a;
        if (moveFirst) std::swap(first[j], first[j + gap]);
        if (moveSecond) std::swap(second[j], second[j + gap]);
      }
    }
  }
}

void CountTieBlocks(std::span<const float> values, std::span<std::int32_t> runs) {
  assert(runs.size() == values.size());
  const auto n = static_cast<std::int64_t>(values.size());
  // Each position holds the length of its run from there to the run's end, as counting forward
  // from every position would give, but in one pass: a run of a million tied pairs must not cost
  // a million squared comparisons. The positions after the start of a run that reaches the end
  // keep 1, as that forward count stops there.
  std::int64_t s = 0;
  while (s < n) {
    std::int64_t e = s + 1;
    while (e < n && values[e] == values[s]) ++e;
    if (e == n) {
      runs[s] = static_cast<std::int32_t>(e - s);
      for (std::int64_t t = s + 1; t < n; ++t) runs[t] = 1;
    } else {
      for (std::int64_t t = s; t < e; ++t) runs[t] = static_cast<std::int32_t>(e - t);
    }
    s = e;
  }
}

}  // namespace kv

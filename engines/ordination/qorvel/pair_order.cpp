// Shell sort carrying the pair lists, and the tie runs of the sorted dissimilarities.
#include "pair_order.h"

#include <cassert>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

#include "large_array.h"

namespace kv {

std::int64_t shellSortFirstGap(std::int64_t n) {
  if (n < 2) return 0;
  std::int64_t power = 1;
  while (power <= n) power *= 2;
  return power / 2 - 1;
}

namespace {

// One pass of Shell's method per gap over `items`, read through value(item). Each step of the
// method swaps entry j with entry j + gap while they are out of order and goes on from j - gap;
// here the entry that moves down is held aside and the larger ones shift up by one gap, which
// leaves every entry where the swaps leave it (the same comparisons, in the same order).
template <bool Ascending, class Item, class Value>
void shellPasses(std::span<Item> items, Value value) {
  const auto n = static_cast<std::int64_t>(items.size());
  for (std::int64_t gap = shellSortFirstGap(n); gap >= 1; gap /= 2) {
    for (std::int64_t i = 0; i + gap < n; ++i) {
      const Item moving = items[i + gap];
      const float b = value(moving);
      std::int64_t j = i;
      for (; j >= 0; j -= gap) {
        const float a = value(items[j]);
        if (Ascending ? a <= b : a >= b) break;
        items[j + gap] = items[j];
      }
      items[j + gap] = moving;
    }
  }
}

// A value with the position it came from: the sort moves one 8-byte entry where it would move a
// value and two list entries, and the lists follow the positions once at the end.
struct Placed {
  float value;
  std::int32_t from;
};

template <bool Ascending>
void sortWithCompanions(bool moveSecond, std::span<float> values, std::span<std::int32_t> first,
                        std::span<std::int32_t> second) {
  const std::size_t n = values.size();
  std::vector<Placed, ZeroedPagesAllocator<Placed>> placed(n);
  for (std::size_t k = 0; k < n; ++k) placed[k] = {values[k], static_cast<std::int32_t>(k)};
  shellPasses<Ascending>(std::span<Placed>(placed), [](const Placed& p) { return p.value; });
  for (std::size_t k = 0; k < n; ++k) values[k] = placed[k].value;
  // Each list through the value slots, which are free now: first the entries in their new order,
  // then back into the list.
  const auto follow = [&](std::span<std::int32_t> list) {
    for (std::size_t k = 0; k < n; ++k) {
      const std::int32_t entry = list[static_cast<std::size_t>(placed[k].from)];
      std::memcpy(&placed[k].value, &entry, sizeof entry);
    }
    for (std::size_t k = 0; k < n; ++k) std::memcpy(&list[k], &placed[k].value, sizeof list[k]);
  };
  follow(first);
  if (moveSecond) follow(second);
}

}  // namespace

void ShellSortWithIndices(std::int32_t companions, std::int32_t direction, std::span<float> values,
                          std::span<std::int32_t> first, std::span<std::int32_t> second) {
  const bool moveFirst = companions != 0;
  const bool moveSecond = companions != 0 && companions != 1;
  assert(!moveFirst || first.size() == values.size());
  assert(!moveSecond || second.size() == values.size());
  assert(values.size() <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()));
  const bool ascending = direction > 0;
  const auto itself = [](float v) { return v; };
  if (!moveFirst) {
    if (ascending) shellPasses<true>(values, itself);
    else shellPasses<false>(values, itself);
  } else if (ascending) {
    sortWithCompanions<true>(moveSecond, values, first, second);
  } else {
    sortWithCompanions<false>(moveSecond, values, first, second);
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

std::int64_t LastRunStart(std::span<const float> values) {
  auto start = static_cast<std::int64_t>(values.size());
  if (start == 0) return 0;
  --start;
  while (start > 0 && values[static_cast<std::size_t>(start - 1)] == values[static_cast<std::size_t>(start)]) --start;
  return start;
}

}  // namespace kv

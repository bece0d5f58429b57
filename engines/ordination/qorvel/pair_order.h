// The fixed order of the object pairs: Shell sort by dissimilarity and the runs of tied values.
#pragma once

#include <cstdint>
#include <span>

namespace kv {

// The first gap of ShellSortWithIndices for n values: 2^(k-1) - 1 for the smallest power of two
// 2^k above n (n = 10 gives 7, n = 7 gives 3, n = 2 gives 1); 0 for n below 2 (no pass).
std::int64_t shellSortFirstGap(std::int64_t n);

// Sorts `values` in place by Shell's method with the gaps shellSortFirstGap(n), then each gap
// halved down to 1; ascending when direction > 0, descending otherwise. companions 0 moves no
// list, 1 moves `first`, any other value moves `first` and `second`, each entry staying with its
// value (a moved list must be as long as `values`).
//
// Not stable, and deliberately kept so: the order it leaves inside a run of equal values decides
// the order in which every later sum over the pairs is formed. With companions the values are
// sorted together with their positions (8 bytes of work space a value, for the duration of the
// call) and the lists are moved once at the end, into the places the swaps would have left them.
// At most 2^31 - 1 values.
void ShellSortWithIndices(std::int32_t companions, std::int32_t direction, std::span<float> values,
                          std::span<std::int32_t> first, std::span<std::int32_t> second);

// Tie runs of a sorted vector: runs[i] = the number of consecutive entries from i on that equal
// values[i] exactly (at most 2^31 - 1 values). Only the value at the first position of a run is meaningful; the positions
// after it inside a run that reaches the end keep 1. runs must be as long as values.
void CountTieBlocks(std::span<const float> values, std::span<std::int32_t> runs);

// The first position of the run of equal values that ends a sorted vector (0 when empty).
std::int64_t LastRunStart(std::span<const float> values);

}  // namespace kv

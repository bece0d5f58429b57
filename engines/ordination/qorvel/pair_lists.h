// The pair lists of non-metric scaling: one entry per object pair, in increasing dissimilarity.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "large_array.h"

namespace kv {

// The most pairs the lists hold: tie runs and block lengths are 32-bit counts (65,536 objects).
inline constexpr std::int64_t kMaxScalingPairs = std::numeric_limits<std::int32_t>::max();

// The blocks of the last fit carried to its end, which the next fit of the same pairs tries
// first: the trials of a descent differ little, and a stretch of pairs that still pools into one
// block is then taken as one block, where the stack would take it pair by pair.
struct RegressionGuide {
  std::span<std::int32_t> blockLengths;  // as long as the lists; its first `blocks` entries hold the blocks
  std::int64_t blocks = 0;               // 0: no fit yet
  std::int64_t finalRunStart = 0;        // the first position of the tie run that ends the lists
};

// Work space of MonotoneRegression, one entry per pair. Block sums stay in double and block
// lengths (which are also the block counts) are integers: a float count stops at 2^24 and a float
// sum of a large block drops whole terms.
// guide: none (nullptr), or the guide of these pairs' tie runs, which each fit carried to its end
// replaces.
struct RegressionWork {
  std::span<std::int32_t> blockLengths;
  std::span<double> blockSums;
  RegressionGuide* guide = nullptr;
};

// Views of the caller's pair vectors in the fixed (sorted) order. Separate arrays, so that each
// loop over the pairs streams only what it reads.
struct PairLists {
  std::span<const std::int32_t> first;   // object index (from 0) of the pair's first object
  std::span<const std::int32_t> second;  // object index of its second object
  std::span<const std::int32_t> runs;    // tie runs of the sorted dissimilarities
  std::span<float> distances;            // configuration distances
  std::span<float> fitted;               // fitted values of the monotone regression
  // A second vector of fitted values (or empty): the step search keeps the fit of its lowest
  // stress in one of this and `fitted` and fits each trial into the other, so that the fit of the
  // step it accepts, which may lie two trials before its last, is kept.
  std::span<float> spareFitted;
  RegressionWork work;
  std::int64_t size() const { return static_cast<std::int64_t>(distances.size()); }
};

// Owns the pair vectors of n objects: the pairs (i, j), i < j, with their dissimilarities taken
// from the packed semimatrix (lower triangle with the diagonal, row by row), sorted once by
// increasing dissimilarity with ShellSortWithIndices and marked with their tie runs; its lists
// share one guide, so that each fit starts from the blocks of the last.
class PairStore {
 public:
  // Requires n >= 0, n(n-1)/2 <= kMaxScalingPairs and n(n+1)/2 packed values.
  PairStore(std::int32_t n, std::span<const float> packed);
  // The guide holds a view of the store's own vector.
  PairStore(const PairStore&) = delete;
  PairStore& operator=(const PairStore&) = delete;

  std::int64_t size() const { return static_cast<std::int64_t>(dissimilarities.size()); }
  PairLists lists();

  // Each vector is one large array of its own: fresh zeroed pages, huge pages where the system
  // gives them (a page fault per 4 KB of a 2,000-object run's 60 MB was a tenth of the run).
  template <class T>
  using Pairs = std::vector<T, ZeroedPagesAllocator<T>>;
  Pairs<float> dissimilarities;
  Pairs<std::int32_t> first;
  Pairs<std::int32_t> second;
  Pairs<std::int32_t> runs;
  Pairs<std::int32_t> blockLengths;
  Pairs<double> blockSums;
  Pairs<float> distances;
  Pairs<float> fitted;
  Pairs<float> spareFitted;
  Pairs<std::int32_t> guideLengths;
  RegressionGuide guide;
};

}  // namespace kv

// Building the sorted pair lists from a packed semimatrix.
#include "pair_lists.h"

#include <cassert>

#include "pair_order.h"
#include "packed_triangle.h"

namespace kv {

// Lists the pairs row by row, sorts them by dissimilarity, then derives the tie runs and the
// guide's last run from the sorted values; lists() hands out views of the result.
PairStore::PairStore(std::int32_t n, std::span<const float> packed) {
  // Held in 64 bits: 65,536 * 65,535 overflows 32 bits before it is halved.
  const std::int64_t objects = n > 0 ? n : 0;
  const std::int64_t m = objects * (objects - 1) / 2;
  assert(m <= kMaxScalingPairs);
  assert(static_cast<std::int64_t>(packed.size()) >= packedLength(objects));
  const auto size = static_cast<std::size_t>(m > 0 ? m : 0);
  dissimilarities.resize(size);
  first.resize(size);
  second.resize(size);
  std::size_t k = 0;
  for (std::int64_t i = 1; i < objects; ++i) {
    for (std::int64_t j = i + 1; j <= objects; ++j, ++k) {
      first[k] = static_cast<std::int32_t>(i - 1);
      second[k] = static_cast<std::int32_t>(j - 1);
      dissimilarities[k] = packed[static_cast<std::size_t>(SemimatrixPosition(i, j) - 1)];
    }
  }
  // Must come before the tie runs, which compare neighbours only.
  ShellSortWithIndices(2, 1, dissimilarities, first, second);
  runs.resize(size);
  CountTieBlocks(dissimilarities, runs);
  blockLengths.resize(size);
  blockSums.resize(size);
  distances.resize(size);
  fitted.resize(size);
  spareFitted.resize(size);
  guideLengths.resize(size);
  guide.blockLengths = guideLengths;
  // Sorted values 1, 2, 2 give runs 1, 2, 1 and start 1; the closing 1 alone doesn't show that its
  // position lies inside a run.
  guide.finalRunStart = LastRunStart(dissimilarities);
}

PairLists PairStore::lists() {
  // Valid only while this store lives and its vectors keep their size.
  return PairLists{first, second, runs, distances, fitted, spareFitted, RegressionWork{blockLengths, blockSums, &guide}};
}

}  // namespace kv

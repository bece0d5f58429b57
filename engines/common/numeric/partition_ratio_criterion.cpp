// The partition ratio criterion in single and double width.
#include "partition_ratio_criterion.h"

#include <cassert>

#include "packed_triangle.h"

namespace kv {

// Visits each pair of objects once and adds up only the within-cluster dissimilarities. The
// between side is never summed: it is what remains of the caller's total and pairCount, so both
// must describe the same pairs as memberships. The ratio of the two means comes last.
template <typename Real>
PartitionRatio<Real> PartitionRatioCriterion(std::int32_t p, std::int32_t q, std::int64_t pairCount,
                                             Real total, std::span<const float> dissimilarities,
                                             std::span<const std::int32_t> memberships) {
  const std::int64_t n = std::int64_t(memberships.size());
  assert(std::int64_t(dissimilarities.size()) >= packedLength(n));
  PartitionRatio<Real> result;
  // Pairs in the engines' order (i ascending, then j), which fixes the rounding of a float sum.
  for (std::int64_t i = 1; i < n; ++i) {
    const std::int32_t ci = memberships[std::size_t(i - 1)];
    for (std::int64_t j = i + 1; j <= n; ++j) {
      const std::int32_t cj = memberships[std::size_t(j - 1)];
      // Merging is by comparison alone, memberships stay untouched: with clusters {1, 2, 3, 2}, p
      // = 1 and q = 3, pairs (1,3) and (2,4) are within.
      const bool within = ci == cj || (ci == p && cj == q) || (ci == q && cj == p);
      if (!within) continue;
      // Positions count from 1, the span from 0: objects 3 and 5 give 13, hence element 12.
      result.withinSum += Real(dissimilarities[std::size_t(SemimatrixPosition(i, j) - 1)]);
      ++result.withinCount;
    }
  }
  if (result.withinCount >= 1) result.withinMean = result.withinSum / Real(result.withinCount);
  // Tested after withinMean is set, so that mean is still returned; it also keeps the next divisor
  // from being zero, including for fewer than two objects with pairCount 0.
  if (result.withinCount == pairCount) return result;  // ratio and between mean stay 0
  result.betweenMean = (total - result.withinSum) / Real(pairCount - result.withinCount);
  result.ratio = result.withinMean / result.betweenMean;
  return result;
}

// The header declares these two instantiations extern, so their code must be emitted here.
template PartitionRatio<float> PartitionRatioCriterion<float>(std::int32_t, std::int32_t,
                                                              std::int64_t, float,
                                                              std::span<const float>,
                                                              std::span<const std::int32_t>);
template PartitionRatio<double> PartitionRatioCriterion<double>(std::int32_t, std::int32_t,
                                                                std::int64_t, double,
                                                                std::span<const float>,
                                                                std::span<const std::int32_t>);

}  // namespace kv

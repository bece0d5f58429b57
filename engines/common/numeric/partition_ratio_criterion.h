// Within-cluster to between-cluster mean dissimilarity ratio of a partition, optionally with two
// clusters counted as one.
#pragma once

#include <cstdint>
#include <span>

namespace kv {

template <typename Real>
struct PartitionRatio {
  Real ratio = 0;        // withinMean / betweenMean; 0 when every pair is within
  std::int64_t withinCount = 0;
  Real withinSum = 0;
  Real withinMean = 0;   // 0 when no pair is within
  Real betweenMean = 0;  // 0 when every pair is within
};

// Scores the partition `memberships` (cluster number of objects 1..n) as if clusters p and q were
// one (p == q scores the partition as it is). `dissimilarities` is the packed semimatrix of the n
// objects (diagonal never read); `pairCount` (n(n-1)/2) and `total` (the sum over all pairs) come
// from the caller. Real is the width of every sum and mean: float rounds the within sum after
// each addition, double adds each single-precision dissimilarity to a double sum.
// Between pairs whose dissimilarities sum to 0 give a between mean of 0 and an undefined ratio.
template <typename Real>
PartitionRatio<Real> PartitionRatioCriterion(std::int32_t p, std::int32_t q, std::int64_t pairCount,
                                             Real total, std::span<const float> dissimilarities,
                                             std::span<const std::int32_t> memberships);

extern template PartitionRatio<float> PartitionRatioCriterion<float>(
    std::int32_t, std::int32_t, std::int64_t, float, std::span<const float>,
    std::span<const std::int32_t>);
extern template PartitionRatio<double> PartitionRatioCriterion<double>(
    std::int32_t, std::int32_t, std::int64_t, double, std::span<const float>,
    std::span<const std::int32_t>);

}  // namespace kv

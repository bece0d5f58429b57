// What the report derives from final fuzzy weights: the partition by the highest weight, the five
// partition coefficients and the pairwise separation of the clusters.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kv {

// Each object's cluster (from 1): the first cluster holding its largest weight, or 0 when two or
// more clusters hold that largest weight exactly (weights differing in the last bit are not
// equal). weights: object i's weight in cluster c at i * k + c.
std::vector<std::int32_t> highestWeightPartition(std::span<const float> weights, std::int32_t objects,
                                                 std::int32_t clusters);

// With S = sum over objects and clusters of u^2 and n objects, k clusters:
struct PartitionCoefficients {
  float overallSeparation = 0.0f;          // S
  float partitionCoefficient = 0.0f;       // F = S / n (Bezdek)
  float normalizedPartitionCoefficient = 0.0f;  // (k F - 1) / (k - 1)
  float partitionEntropy = 0.0f;           // H = -(1/n) sum of u ln u over u > 0
  float normalizedPartitionEntropy = 0.0f;  // H / (1 - k/n)
};
// The sums in double, every other operation in float. The divisors are not guarded: k = n gives
// the normalized entropy H / 0 (Infinity, or NaN when H = 0), which the report prints as such.
PartitionCoefficients partitionCoefficients(std::span<const float> weights, std::int32_t objects,
                                            std::int32_t clusters);

// The symmetric k x k table (row a at a * k) with 0 on the diagonal: for clusters a != b, the
// squared Euclidean distance between their centroids divided by R(a) + R(b), R(c) the largest
// u(i, c) * D(c, i) over the objects. distances: object i's distance to centroid c at i * k + c;
// centroids: cluster c's p values at c * p. R(a) + R(b) = 0 is not guarded (Infinity or NaN).
std::vector<float> pairwiseSeparation(std::span<const float> weights, std::span<const float> distances,
                                      std::span<const float> centroids, std::int32_t objects, std::int32_t variables,
                                      std::int32_t clusters);

}  // namespace kv

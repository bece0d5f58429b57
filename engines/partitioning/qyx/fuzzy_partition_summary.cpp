// The highest-weight partition, the partition coefficients and the pairwise separation table.
#include "fuzzy_partition_summary.h"

#include <cassert>
#include <cmath>

#include "matrix_view.h"

namespace kv {

std::vector<std::int32_t> highestWeightPartition(std::span<const float> weights, std::int32_t objects,
                                                 std::int32_t clusters) {
  assert(static_cast<std::int64_t>(weights.size()) >= std::int64_t{objects} * clusters && clusters >= 1);
  const auto k = static_cast<std::size_t>(clusters);
  const ConstColumnMajorView<float> byObject(weights.data(), clusters, objects);
  std::vector<std::int32_t> partition(static_cast<std::size_t>(objects), 0);
  for (std::size_t i = 0; i < partition.size(); ++i) {
    const float* u = byObject.column(static_cast<Index>(i)).data();
    std::size_t best = 0;
    bool unique = true;
    for (std::size_t c = 1; c < k; ++c) {
      if (u[c] > u[best]) {
        best = c;
        // A new maximum cancels any tie among smaller weights: 0.2, 0.2, 0.6 gives cluster 3,
        // while 0.4, 0.4, 0.2 stays tied and gives 0.
        unique = true;
      } else if (u[c] == u[best]) {
        unique = false;
      }
    }
    // Cluster numbers start at 1, which leaves 0 free to mean a tie. With a single cluster the
    // inner loop doesn't run and each object gets 1.
    partition[i] = unique ? static_cast<std::int32_t>(best) + 1 : 0;
  }
  return partition;
}

PartitionCoefficients partitionCoefficients(std::span<const float> weights, std::int32_t objects,
                                            std::int32_t clusters) {
  const auto cells = static_cast<std::size_t>(std::int64_t{objects} * clusters);
  assert(weights.size() >= cells && objects >= 1 && clusters >= 2);
  double squares = 0.0;
  double entropy = 0.0;
  for (std::size_t i = 0; i < cells; ++i) {
    const float u = weights[i];
    // The square is rounded to float before it enters the double sum; widening u first could
    // change the last digits of the result.
    squares += static_cast<double>(u * u);
    // Zero weights are left out because log(0) is minus infinity and 0 times that is NaN, which
    // would spoil the whole sum.
    if (u > 0.0f) entropy += static_cast<double>(u * std::log(u));
  }
  const auto n = static_cast<float>(objects);
  const auto k = static_cast<float>(clusters);
  PartitionCoefficients c;
  c.overallSeparation = static_cast<float>(squares);
  c.partitionCoefficient = c.overallSeparation / n;
  // Maps F from the range 1/k to 1 onto 0 to 1: equal weights give 0 and hard weights give 1. If
  // each object has weights 0.8 and 0.2, F is 0.68 and the result is (2 * 0.68 - 1) / 1 = 0.36.
  c.normalizedPartitionCoefficient = (k * c.partitionCoefficient - 1.0f) / (k - 1.0f);
  c.partitionEntropy = -static_cast<float>(entropy) / n;
  // With 2 clusters and 10 objects the entropy is divided by 1 - 0.2 = 0.8.
  c.normalizedPartitionEntropy = c.partitionEntropy / (1.0f - k / n);
  return c;
}

// First finds each cluster's largest weighted distance in one pass over the objects, then compares
// the centroids pair by pair. The distances must have been measured to these same centroids, or
// the numerator and denominator describe different clusterings.
std::vector<float> pairwiseSeparation(std::span<const float> weights, std::span<const float> distances,
                                      std::span<const float> centroids, std::int32_t objects, std::int32_t variables,
                                      std::int32_t clusters) {
  const ConstColumnMajorView<float> weight(weights, clusters, objects);
  const ConstColumnMajorView<float> distance(distances, clusters, objects);
  const ConstColumnMajorView<float> centroid(centroids, variables, clusters);
  // Starting at 0 is enough, as neither weights nor distances are negative.
  std::vector<float> reach(static_cast<std::size_t>(clusters), 0.0f);
  for (Index i = 0; i < objects; ++i)
    for (Index c = 0; c < clusters; ++c) {
      const float r = weight(c, i) * distance(c, i);
      if (r > reach[c]) reach[c] = r;
    }
  // The zero fill supplies the diagonal, which the loops below never write.
  std::vector<float> entries(reach.size() * reach.size(), 0.0f);
  const ColumnMajorView<float> table(std::span<float>(entries), clusters, clusters);
  for (Index a = 0; a < clusters; ++a)
    for (Index b = a + 1; b < clusters; ++b) {
      float d2 = 0.0f;
      for (Index v = 0; v < variables; ++v) {
        const float t = centroid(v, a) - centroid(v, b);
        d2 = d2 + t * t;
      }
      // Each pair is computed once and stored on both sides of the diagonal. Centroids (0, 0) and
      // (3, 4) with reaches 2 and 3 give 25 / 5 = 5.
      table(b, a) = table(a, b) = d2 / (reach[a] + reach[b]);
    }
  return entries;
}

}  // namespace kv

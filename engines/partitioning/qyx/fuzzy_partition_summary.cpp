// The highest-weight partition, the partition coefficients and the pairwise separation table.
#include "fuzzy_partition_summary.h"

#include <cassert>
#include <cmath>

namespace kv {

std::vector<std::int32_t> highestWeightPartition(std::span<const float> weights, std::int32_t objects,
                                                 std::int32_t clusters) {
  assert(static_cast<std::int64_t>(weights.size()) >= std::int64_t{objects} * clusters && clusters >= 1);
  const auto k = static_cast<std::size_t>(clusters);
  std::vector<std::int32_t> partition(static_cast<std::size_t>(objects), 0);
  for (std::size_t i = 0; i < partition.size(); ++i) {
    const float* u = weights.data() + i * k;
    std::size_t best = 0;
    bool unique = true;
    for (std::size_t c = 1; c < k; ++c) {
      if (u[c] > u[best]) {
        best = c;
        unique = true;
      } else if (u[c] == u[best]) {
        unique = false;
      }
    }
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
    squares += static_cast<double>(u * u);
    if (u > 0.0f) entropy += static_cast<double>(u * std::log(u));
  }
  const auto n = static_cast<float>(objects);
  const auto k = static_cast<float>(clusters);
  PartitionCoefficients c;
  c.overallSeparation = static_cast<float>(squares);
  c.partitionCoefficient = c.overallSeparation / n;
  c.normalizedPartitionCoefficient = (k * c.partitionCoefficient - 1.0f) / (k - 1.0f);
  c.partitionEntropy = -static_cast<float>(entropy) / n;
  c.normalizedPartitionEntropy = c.partitionEntropy / (1.0f - k / n);
  return c;
}

std::vector<float> pairwiseSeparation(std::span<const float> weights, std::span<const float> distances,
                                      std::span<const float> centroids, std::int32_t objects, std::int32_t variables,
                                      std::int32_t clusters) {
  const auto k = static_cast<std::size_t>(clusters);
  const auto p = static_cast<std::size_t>(variables);
  assert(weights.size() >= static_cast<std::size_t>(objects) * k && distances.size() >= static_cast<std::size_t>(objects) * k);
  assert(centroids.size() >= k * p);
  std::vector<float> reach(k, 0.0f);
  for (std::size_t i = 0; i < static_cast<std::size_t>(objects); ++i)
    for (std::size_t c = 0; c < k; ++c) {
      const float r = weights[i * k + c] * distances[i * k + c];
      if (r > reach[c]) reach[c] = r;
    }
  std::vector<float> table(k * k, 0.0f);
  for (std::size_t a = 0; a < k; ++a)
    for (std::size_t b = a + 1; b < k; ++b) {
      float d2 = 0.0f;
      for (std::size_t v = 0; v < p; ++v) {
        const float t = centroids[a * p + v] - centroids[b * p + v];
        d2 = d2 + t * t;
      }
      table[a * k + b] = table[b * k + a] = d2 / (reach[a] + reach[b]);
    }
  return table;
}

}  // namespace kv

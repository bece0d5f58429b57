// Random partitions, random seeds and the nearest-seed assignment.
#include "starting_partition.h"

#include <cassert>
#include <cmath>
#include <limits>

#include "uniform_random.h"

namespace kv {
namespace {

// The integer part of a non-negative finite float below 2^31, as the draws take it.
std::int32_t integerPart(float x) { return static_cast<std::int32_t>(std::trunc(x)); }

}  // namespace

std::vector<std::int32_t> randomPartition(std::int32_t objects, std::int32_t clusters, std::int32_t& seed) {
  assert(objects >= 1 && clusters >= 1);
  std::vector<std::int32_t> membership(static_cast<std::size_t>(objects), 0);
  const auto k = static_cast<float>(clusters);
  for (std::int32_t& m : membership) {
    // u lies in [0, 1], so u K + 1 lies in [1, K + 1]: one value out of range, met rarely.
    do m = integerPart(UniformRandom(seed) * k + 1.0f);
    while (m > clusters);
  }
  return membership;
}

std::vector<std::int32_t> nearestSeedPartition(std::span<const float> values, std::int32_t variables,
                                               std::int32_t objects, std::span<const std::int32_t> seeds) {
  std::vector<std::int32_t> membership(static_cast<std::size_t>(objects), 0);
  for (std::size_t c = 0; c < seeds.size(); ++c) {
    assert(seeds[c] >= 1 && seeds[c] <= objects);
    membership[static_cast<std::size_t>(seeds[c] - 1)] = static_cast<std::int32_t>(c + 1);
  }
  for (std::int32_t j = 0; j < objects; ++j) {
    std::int32_t& m = membership[static_cast<std::size_t>(j)];
    if (m != 0) continue;
    const float* x = values.data() + std::int64_t{j} * variables;
    // From infinity rather than 5.0E30: an object whose distances all overflow still joins a seed
    // (the last one); below 5.0E30 the choice is the same.
    float nearest = std::numeric_limits<float>::infinity();
    for (std::size_t c = 0; c < seeds.size(); ++c) {
      const float* s = values.data() + std::int64_t{seeds[c] - 1} * variables;
      float d = 0.0f;
      for (std::int32_t v = 0; v < variables; ++v) {
        const float t = x[v] - s[v];
        d = d + t * t;
      }
      if (d <= nearest) {
        nearest = d;
        m = static_cast<std::int32_t>(c + 1);
      }
    }
  }
  return membership;
}

}  // namespace kv

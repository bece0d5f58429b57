// Random partitions and the nearest-seed assignment on a semimatrix.
#include "foskam_starts.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "packed_triangle.h"
#include "uniform_random.h"

namespace kv {

std::vector<std::int32_t> randomClusterPartition(std::int32_t objects, std::int32_t clusters, std::int32_t& seed) {
  assert(objects >= 1 && clusters >= 1);
  std::vector<std::int32_t> membership(static_cast<std::size_t>(objects), 0);
  const auto k = static_cast<float>(clusters);
  for (std::int32_t& m : membership) {
    // u k + 1 lies in [1, k + 1]: a non-negative float below 2^31, whose integer part is defined.
    m = std::min(static_cast<std::int32_t>(std::trunc(UniformRandom(seed) * k + 1.0f)), clusters);
  }
  return membership;
}

std::vector<std::int32_t> nearestSeedPartition(std::span<const float> packed, std::int32_t objects,
                                               std::span<const std::int32_t> seeds) {
  assert(static_cast<std::int64_t>(packed.size()) >= packedLength(objects));
  std::vector<std::int32_t> membership(static_cast<std::size_t>(objects), 0);
  for (std::size_t c = 0; c < seeds.size(); ++c) {
    assert(seeds[c] >= 1 && seeds[c] <= objects);
    membership[static_cast<std::size_t>(seeds[c] - 1)] = static_cast<std::int32_t>(c + 1);
  }
  for (std::int32_t j = 0; j < objects; ++j) {
    std::int32_t& m = membership[static_cast<std::size_t>(j)];
    if (m != 0) continue;
    // From infinity rather than 5.0E30: an object whose dissimilarities all lie beyond it still
    // joins a seed (the last one); below 5.0E30 the choice is the same.
    float nearest = std::numeric_limits<float>::infinity();
    for (std::size_t c = 0; c < seeds.size(); ++c) {
      const float d = packed[static_cast<std::size_t>(packedIndex(j, seeds[c] - 1))];
      if (d <= nearest) {
        nearest = d;
        m = static_cast<std::int32_t>(c + 1);
      }
    }
  }
  return membership;
}

}  // namespace kv

// Random seed objects, distinct, drawn with the engines' generator.
#include "random_seeds.h"

#include <cassert>
#include <cmath>

#include "uniform_random.h"

namespace kv {

std::optional<std::vector<std::int32_t>> randomSeeds(std::int32_t objects, std::int32_t clusters,
                                                     std::int32_t& seed, std::int64_t drawsPerSeed) {
  assert(clusters >= 1 && clusters <= objects);
  std::vector<char> taken(static_cast<std::size_t>(objects) + 1, 0);
  std::vector<std::int32_t> seeds;
  const auto n = static_cast<float>(objects);
  for (std::int32_t c = 0; c < clusters; ++c) {
    std::int32_t j = 0;
    for (std::int64_t draw = 0;; ++draw) {
      if (draw == drawsPerSeed) return std::nullopt;
      // u lies in [0, 1], so u n + 0.9999 is a non-negative float below 2^31: its integer part is
      // defined.
      j = static_cast<std::int32_t>(std::trunc(UniformRandom(seed) * n + 0.9999f));
      if (j >= 1 && j <= objects && taken[static_cast<std::size_t>(j)] == 0) break;
    }
    taken[static_cast<std::size_t>(j)] = 1;
    seeds.push_back(j);
  }
  return seeds;
}

}  // namespace kv

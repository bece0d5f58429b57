// PUTHAL's starting partitions drawn at random or grown from seed objects.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "random_seeds.h"

namespace kv {

// Each object in turn joins cluster floor(u K + 1), u = UniformRandom(seed), drawn again while
// that exceeds K (u may be 1). Clusters may stay empty. Precondition: n >= 1, k >= 1.
std::vector<std::int32_t> randomPartition(std::int32_t objects, std::int32_t clusters, std::int32_t& seed);

// The starting partition of seed c's cluster c: every other object joins the seed nearest to it
// by squared Euclidean distance (single precision, variables in order), the seeds tried from 1 to
// k, an equal distance taking the later seed. values: object j's p values
// at j * p. Precondition: distinct seeds in 1..n.
std::vector<std::int32_t> nearestSeedPartition(std::span<const float> values, std::int32_t variables,
                                               std::int32_t objects, std::span<const std::int32_t> seeds);

}  // namespace kv

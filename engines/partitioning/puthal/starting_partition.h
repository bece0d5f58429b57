// PUTHAL's starting partitions drawn at random or grown from seed objects.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kv {

// Each object in turn joins cluster floor(u K + 1), u = UniformRandom(seed), drawn again while
// that exceeds K (u may be 1). Clusters may stay empty. Precondition: n >= 1, k >= 1.
std::vector<std::int32_t> randomPartition(std::int32_t objects, std::int32_t clusters, std::int32_t& seed);

// K distinct seed objects (from 1): for each cluster in turn, draws j = floor(u n + 0.9999) until
// 1 <= j <= n and j is not yet a seed. Nothing when some cluster finds no seed within
// `drawsPerSeed` draws (a generator caught in a short cycle would otherwise draw for ever).
// Precondition: 1 <= k <= n.
std::optional<std::vector<std::int32_t>> randomSeeds(std::int32_t objects, std::int32_t clusters,
                                                     std::int32_t& seed, std::int64_t drawsPerSeed);

// The starting partition of seed c's cluster c: every other object joins the seed nearest to it
// by squared Euclidean distance (single precision, variables in order), the seeds tried from 1 to
// k, an equal distance taking the later seed. values: object j's p values
// at j * p. Precondition: distinct seeds in 1..n.
std::vector<std::int32_t> nearestSeedPartition(std::span<const float> values, std::int32_t variables,
                                               std::int32_t objects, std::span<const std::int32_t> seeds);

}  // namespace kv

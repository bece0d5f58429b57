// Seed objects drawn at random for the relocation engines' seeded starts.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace kv {

// K distinct seed objects (from 1): for each cluster in turn, draws j = floor(u n + 0.9999),
// u = UniformRandom(seed), until 1 <= j <= n and j is not yet a seed. Nothing when some cluster
// finds no seed within `drawsPerSeed` draws (a generator caught in a short cycle would otherwise
// draw for ever). Precondition: 1 <= k <= n.
std::optional<std::vector<std::int32_t>> randomSeeds(std::int32_t objects, std::int32_t clusters,
                                                     std::int32_t& seed, std::int64_t drawsPerSeed);

}  // namespace kv

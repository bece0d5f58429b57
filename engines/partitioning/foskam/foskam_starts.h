// FOSKAM's starting partitions drawn at random or grown from seed objects on the semimatrix.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kv {

// Each object in turn joins cluster floor(u k + 1), u = UniformRandom(seed), and cluster k when
// that exceeds k (u may be 1). Clusters may stay empty. Precondition: n >= 1, k >= 1.
std::vector<std::int32_t> randomClusterPartition(std::int32_t objects, std::int32_t clusters, std::int32_t& seed);

// Seed c (from 1) takes cluster c; every other object joins the seed at the least dissimilarity,
// the seeds tried from 1 to k and an equal dissimilarity taking the later seed. packed: the
// semimatrix of the n objects (d(i, j) at packedIndex), every value finite. Precondition: distinct
// seeds in 1..n.
std::vector<std::int32_t> nearestSeedPartition(std::span<const float> packed, std::int32_t objects,
                                               std::span<const std::int32_t> seeds);

}  // namespace kv

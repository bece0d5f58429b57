// Seed objects that lie far apart: the farthest pair first, then each further seed the object
// farthest from the seeds already chosen.
#pragma once

#include <cstdint>
#include <span>

namespace kv {

// Seeds for k clusters among the n objects of a raw data matrix, by squared Euclidean distance d2
// over the p variables (summed in single precision, variables in order):
//  - seeds 1 and 2 are the pair i < j (i outer, j inner) with the strictly largest d2, the first
//    such pair in scan order winning;
//  - seed c = 3..k is the object with the strictly largest sum over seeds 1..c-1 of d2^0.15
//    (the sum in single precision, seeds in order), objects scanned from 1.
// Objects already chosen are never chosen again. When no candidate lies at a positive distance
// (identical objects), the first object not yet chosen is taken, so the k seeds are always k
// distinct objects.
// values: object j's (from 0) p values at j * p ... j * p + p - 1. seeds: k entries, filled with
// object numbers from 1, seed of cluster c at index c - 1. Precondition: 2 <= k <= n, p >= 1.
void farthestPointSeeds(std::span<const float> values, std::int32_t variables, std::int32_t objects,
                        std::span<std::int32_t> seeds);

// The same rule on a packed semimatrix of dissimilarities (d(i, j), i <= j, from 1, at position
// j(j - 1)/2 + i - 1): the pair with the largest dissimilarity, then each further seed the object
// with the largest plain sum of dissimilarities to the seeds chosen (summed in single precision).
void farthestPointSeedsFromSemimatrix(std::span<const float> packed, std::int32_t objects,
                                      std::span<std::int32_t> seeds);

}  // namespace kv

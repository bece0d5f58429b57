// WIXOR's dissimilarity of objects to one seed, by its own formulas in single precision.
//
// These are not the common coefficients: codes 38 to 40 differ, 21 is not clamped, and 25 takes
// log2 as x 0.6931472. One seed is swept over blocks of 64 objects held variable by variable, one
// lane an object doing that object's scalar operations in variable order (the correlation's sums in
// double), so a lane's value is the value of the plain loop.
#pragma once

#include <cstdint>
#include <span>

namespace kv {

// Objects are swept in blocks of this many lanes; the variable-major arrays handed to
// seedDissimilarities have rows (strides) that are whole numbers of blocks.
inline constexpr std::int64_t kSeedBlock = 64;

inline std::int64_t seedBlockCeiling(std::int64_t count) {
  return (count + kSeedBlock - 1) / kSeedBlock * kSeedBlock;
}

// The dissimilarities of `count` objects to one seed of p = seed.size() values. The objects are
// held variable by variable: object k's value of variable v at columns[v * stride + k], stride a
// multiple of kSeedBlock and at least seedBlockCeiling(count). out[k] receives object k's value
// for k below seedBlockCeiling(count) (the lanes past `count` are computed from whatever the
// columns hold there and mean nothing). `code` must have a formula (hasSeedFormula).
//
// Each lane does the scalar operations of one object in variable order, so the value of an object
// does not depend on the block or the lane it is computed in. Sums are single precision, except
// the correlation's (code 21), which are double and rounded to float once. A denominator of zero
// gives what IEEE arithmetic gives (an infinity or NaN): an undefined value stays NaN.
void seedDissimilarities(std::int32_t code, std::span<const float> seed, const float* columns, std::int64_t stride,
                         std::int64_t count, float* out);

// The dissimilarity of one object (its p values) to one seed (p values), through the same sweep.
float ObjectSeedDissimilarity(std::int32_t code, std::span<const float> seed, std::span<const float> object);

}  // namespace kv

// Mid-ranks of the dissimilarities of a packed semimatrix, in place. `RankDissimilarities` ranks
// the off-diagonal values by one sort: negatives and infinities are ranked like any value, NaN is
// left out and counted. The kernel writes no line; the engine writes its own progress line.
#pragma once

#include <cstdint>
#include <span>

namespace kv {

// Replaces every off-diagonal value of the packed semimatrix d of n objects (packedLength(n)
// values, lower triangle with its diagonal, row by row) by its rank among all off-diagonal
// values in ascending order; equal values (exact single-precision equality, so 0 and -0 are
// one value) share their mid-rank, the mean of the ranks they occupy. Every value that is a
// number is ranked, negatives and infinities included. The diagonal becomes 0.
//
// The ranks are worked in double and rounded to float once: they are exact while
// n(n-1)/2 < 2^23 (a mid-rank is a half-integer), about 4,100 objects.
//
// A NaN takes no part: it stays NaN and the other values are ranked among themselves. Returns
// the number of NaN left, 0 when every value was ranked.
std::int64_t RankDissimilarities(std::int32_t n, std::span<float> d);

}  // namespace kv

// The one power-of-two scaling of the engines: when a computation on single-precision values is
// moved to units nearer 1, by how much, and what that does to the values.
//
// Contract
// - A computation declares what it forms from the values: the degree of its largest intermediate
//   in them (1 for sums of values, 2 for squares and products, 4 for a product of two sums of
//   squares), how many such terms it may add up, and the fraction of M^degree down to which its
//   smallest intermediate that matters may reach (1 unless it says otherwise). M is the largest
//   finite magnitude among the values; infinite and undefined values are ignored here and left
//   for the computation to find.
// - It scales only when needed: while terms x M^degree <= 2^120 and floor x M^degree >= 2^-120 the
//   exponent is 0 and the values are taken as read, so at every ordinary scale the floats are those
//   of the plain formulas. A zero or empty set is never scaled.
// - Otherwise the values are multiplied by 2^e, e chosen so that M 2^e lies in [1/2, 2): in [1, 2)
//   when e may be any integer, in [1/2, 1) when e must be a multiple of 2 (so that a result of
//   degree 1/2, a square root, scales back exactly).
// - Multiplying by 2^e is exact for every value whose product stays normal. A value more than about
//   2^125 below M falls below the normal range: it keeps fewer bits or becomes 0. A computation in
//   which such a small value matters beside a large one of another variable (a ratio per term, as
//   in Canberra's distance) must not share one scale across them.
// - A result of degree k in the values is brought back by multiplying by 2^(-k e)
//   (scaleByPowerOfTwo with -k e); a result that itself lies beyond single precision then becomes
//   infinite, which the caller refuses.
#pragma once

#include <span>

namespace kv {

struct ScalingNeed {
  int degree = 1;       // of the largest intermediate, in the values
  double terms = 1.0;   // how many of them one sum may hold
  int multipleOf = 1;   // the exponent is a multiple of this (2 for a result under a square root)
  double floor = 1.0;   // the smallest intermediate that must stay normal, as a fraction of M^degree
};

// The exponent e by which the computation multiplies its values (2^e), 0 in range; see above.
int powerOfTwoScaleExponent(std::span<const float> values, const ScalingNeed& need);

// The exponent that brings M into [1/2, 2) as above whatever the range, 0 for a zero or empty set:
// for a computation that has already found the values out of its range.
int powerOfTwoUnitExponent(std::span<const float> values, int multipleOf = 1);

// Every value times 2^e, in place: exact but for values that leave the normal range.
void scaleByPowerOfTwo(std::span<float> values, int e);

}  // namespace kv

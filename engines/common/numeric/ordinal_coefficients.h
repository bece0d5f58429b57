// Rank-based dissimilarities between objects that order their variables: Goodman-Kruskal, Kendall tau-b, discordance.
#pragma once

#include <cstdint>
#include <span>

#include "packed_triangle.h"

namespace kv {

// The ordinal kinds as SULVI and RAUNEK number them; QORVEL's codes 44 to 46 are kind + 44.
enum class OrdinalKind : std::int32_t { GoodmanKruskal = 0, KendallTau = 1, Discordance = 2 };

// Fills the off-diagonal positions of the packed semimatrix d (ncol(ncol+1)/2 values) with the
// dissimilarity of every two objects, comparing how each orders every pair of variables. `a` is
// the nrow x ncol data matrix (variables by objects) column by column, as readDataMatrix delivers
// it: object j's values (from 0) at a[j*nrow .. j*nrow + nrow). The diagonal positions are left
// as the caller set them. With fewer than two objects nothing happens.
//
// With C concordant and Q discordant variable pairs (both objects order the pair strictly):
//   GoodmanKruskal: 1 - (C - Q)/(C + Q); pairs tied in either object are ignored.
//   KendallTau: 1 - tau-b, tau-b = (C - Q)/sqrt(n1 n2), n1 and n2 the variable pairs not tied in
//     the first and in the second object.
//   Discordance: 1 - 2F/(nrow(nrow-1)), F the concordant minus the discordant pairs, where a pair
//     tied in exactly one object is discordant when one of its four values is zero (a negative
//     value met first leaves it out), and a pair tied in both objects counts by the signs of its
//     sums (see the source).
// Pair counts are exact integers; a pair of objects whose denominator is zero (no untied variable
// pair, fewer than two variables) gets the IEEE result of the division (NaN for 0/0).
void ComputeOrdinalCoefficients(std::span<const float> a, std::int32_t nrow, std::int32_t ncol,
                                OrdinalKind kind, std::span<float> d);

}  // namespace kv

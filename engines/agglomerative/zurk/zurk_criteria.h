// ZURK's eight homogeneity criteria: their names, the starting values, the six-term update of the
// criterion values after a fusion and the heterogeneity of the new cluster.
//
// `ZurkUpdateAfterFusion` writes the criterion of every active cluster against the new one (the
// coefficients and the sum in double, stored as float) and the new cluster's heterogeneity on the
// diagonal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kv {

// The names of strategies 1 to 8, and the width of the field the report header prints them in
// (cut to its first 30 characters when longer).
inline constexpr std::string_view kZurkStrategyNames[] = {
    "LAMBDA FLEXIBLE", "MIN.AVG.DIST. IN NEW CLUSTERS", "MIN. SSQ. IN NEW CLUSTERS", "MIN. VAR. IN NEW CLUSTERS",
    "MIN. INC. OF AVG. DIST. (UNWEIGHTED)", "MIN. INC. SSQ (WARD)", "MIN. INC. VAR.", "MIN. INC. AVG. DIST. (WEIGHTED)"};
inline constexpr std::size_t kZurkStrategyNameWidth = 30;

inline constexpr bool isZurkStrategy(std::int32_t strategy) { return strategy >= 1 && strategy <= 8; }

inline constexpr std::string_view zurkStrategyName(std::int32_t strategy) {
  return kZurkStrategyNames[static_cast<std::size_t>(strategy - 1)];
}

// Strategies 5 to 8 measure the increase a fusion brings (the report shows it as the change beside
// the new heterogeneity); 1 to 4 measure the new cluster itself.
inline constexpr bool measuresIncrease(std::int32_t strategy) { return strategy >= 5 && strategy <= 8; }

// The sum-of-squares and variance strategies (3, 4, 6, 7), which square Euclidean-type values.
inline constexpr bool measuresSquares(std::int32_t strategy) {
  return strategy == 3 || strategy == 4 || strategy == 6 || strategy == 7;
}

// The starting values from the dissimilarities of coefficient `code` (n objects, packed): the
// squares of Euclidean-type values for strategies 3, 4, 6 and 7, then every value that is not 0
// halved for 3 and 6 and quartered for 4 and 7, whatever the code. A pair of objects at d so
// starts at d, d^2/2 or d^2/4. The diagonal, which holds the heterogeneities from here on, becomes
// 0 (a semimatrix file may hold other values there).
void ZurkPrepareValues(std::span<float> semimatrix, std::int32_t n, std::int32_t strategy, std::int32_t code);

// The six coefficients of D(k, p u q) = aP D(k,p) + aQ D(k,q) + b D(p,q) + gP H(p) + gQ H(q) +
// gK H(k), in double from the sizes before the fusion. A strategy outside 2 to 8 takes those of
// strategy 1 (lambda flexible).
struct ZurkCoefficients {
  double alphaP = 0.0;
  double alphaQ = 0.0;
  double beta = 0.0;
  double gammaP = 0.0;
  double gammaQ = 0.0;
  double gammaK = 0.0;
};
ZurkCoefficients zurkCoefficients(std::int32_t strategy, float lambda, float nk, float np, float nq);

// D(k, p u q) into the position of the pair (k, p): the six terms summed in double from the values
// and heterogeneities (diagonal) before the fusion, stored as float. `value` is D(p, q).
void ZurkPairCriterion(std::span<float> semimatrix, std::int32_t p, std::int32_t q, std::int32_t k,
                       std::span<const float> sizes, float value, std::int32_t strategy, float lambda);

// The heterogeneity of p u q from D(p, q) and the parts' sizes and heterogeneities, in float:
// D itself for 1 to 4; D plus the parts' heterogeneities carried forward for 5 to 8 (weighted by
// their pair counts, not at all, by their sizes, equally).
float zurkHeterogeneity(std::int32_t strategy, float value, float np, float nq, float hp, float hq);

// After p absorbs q (p keeps its label): the criterion value of every active cluster k (size at
// least 1) against p u q, in increasing k; the heterogeneity of p u q on p's diagonal, also
// returned in `value` (in: D(p, q)); the size of p becomes newSize and that of q 0. Labels from 1,
// sizes[i - 1] is cluster i's size.
void ZurkUpdateAfterFusion(std::int32_t p, std::int32_t q, std::span<float> semimatrix, std::span<float> sizes,
                           float& value, float newSize, std::int32_t strategy, float lambda);

}  // namespace kv

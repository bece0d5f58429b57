// The Lance-Williams recurrence of the eight sorting strategies: one new value, and the update of a
// whole row after a fusion.
#pragma once

#include <cstdint>
#include <span>

namespace kv {

// The sorting strategies, numbered as the parameter files write them. Any other number updates as
// single link.
enum class SortingStrategy : std::int32_t {
  SingleLink = 1,
  CompleteLink = 2,
  AverageLink = 3,      // UPGMA
  Centroid = 4,
  BetaFlexible = 5,
  Median = 6,
  SimpleAverage = 7,    // WPGMA
  FlexibleUpgma = 8,
};

// d(k, p u q) from the old values dkp, dkq, d(p,q) and the sizes np, nq of p and q (n = np + nq,
// passed in). Coefficients of strategies 3 to 7 are rounded to float first and combined in double,
// the result stored as float; strategy 8 keeps np/((1 - beta) n) and nq/((1 - beta) n) in double.
// Strategy 8 has no beta d(p,q) term and divides by (1 - beta): with beta = 0 it is strategy 3.
float LanceWilliamsValue(std::int32_t strategy, float beta, float dkp, float dkq, float dpq, float np,
                         float nq, float n);

// Writes d(k, p u q) over d(k, p) for every cluster k other than p and q whose size is at least 1
// (the active clusters), at SemimatrixPosition(k, p) of the packed semimatrix; d(k, q) is left as it
// is. Then the size of p becomes n and the size of q 0, so that the new values are all formed from
// the sizes before the fusion. Labels and positions count from 1; sizes[i - 1] is cluster i's size.
void LanceWilliamsUpdate(std::int32_t p, std::int32_t q, std::span<float> semimatrix,
                         std::span<float> sizes, float dpq, float n, std::int32_t strategy, float beta);

// One entry: replaces semimatrix[kp - 1] by d(k, p u q), with dkq at semimatrix[kq - 1] and the sizes
// of p and q from `sizes` (positions kp and kq count from 1).
void LanceWilliamsFormula(std::int32_t p, std::int32_t q, std::int64_t kp, std::int64_t kq,
                          std::span<const float> sizes, std::span<float> semimatrix, float dpq,
                          float n, std::int32_t strategy, float beta);

}  // namespace kv

// The gradient of Kruskal's stress formula 1 with respect to the coordinates.
#pragma once

#include <cstdint>
#include <span>

#include "kruskal_stress.h"
#include "pair_lists.h"

namespace kv {

// gradient (n x d, column by column like the configuration) = the derivative of S / T with
// respect to every coordinate, the fitted values held fixed. Pair m with objects i, j and distance
// d_m != 0 adds c = factor_m * (x(i,k) - x(j,k)) to gradient (i, k) and subtracts it from
// gradient (j, k), in pair order, with factor_m = -((d_m b - (d_m - fitted_m) a) / d_m),
// a = 1 / (S T), b = S / T^3; pairs at distance 0 add nothing. S and T are KruskalStress's parts
// for the same distances and fitted values; with S = 0 the gradient is not defined.
//
// The factors are formed four pairs at a time, each with the scalar operations; the float sums
// into the gradient keep the pair order.
void StressGradient(std::int32_t n, std::int32_t d, std::span<const float> configuration,
                    const StressParts& parts, std::span<const std::int32_t> first,
                    std::span<const std::int32_t> second, std::span<const float> distances,
                    std::span<const float> fitted, std::span<float> gradient);

// The Euclidean norm of the n x d gradient, its squares summed in float.
float gradientNorm(std::int32_t n, std::int32_t d, std::span<const float> gradient);

}  // namespace kv

// Kruskal's stress formula 1 of configuration distances against their fitted values.
#pragma once

#include <span>

namespace kv {

// S = sqrt(sum (distance - fitted)^2), T = sqrt(sum distance^2), stress = S / T (formula 1: the
// denominator is the raw sum of squared distances, not of their deviations from the mean).
struct StressParts {
  float stress = 0.0f;
  float s = 0.0f;
  float t = 0.0f;
};

// Both sums of squares are formed in double (a float running sum over millions of pairs stalls)
// and rounded to float once, as their square roots. fitted is as long as distances.
StressParts KruskalStress(std::span<const float> distances, std::span<const float> fitted);

}  // namespace kv

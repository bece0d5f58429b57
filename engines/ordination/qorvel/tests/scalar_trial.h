// Plain one-pair-at-a-time forms of the trial kernels: the reference the vectorised ones must
// equal float for float, and the baseline of the benchmark.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "kruskal_stress.h"

namespace kv::scalar {

// Turns coordinates into pair distances, distances and the caller's fitted values into the stress
// parts, and those parts into a gradient, so the calls go in that order. Coordinates lie column by
// column: with n = 3, object 1 on axis 1 is x[4]. The length of distances sets the pair count, so
// the other pair lists must be at least as long.
inline void configDistances(std::int32_t n, std::int32_t d, std::span<const float> x,
                            std::span<const std::int32_t> first,
                            std::span<const std::int32_t> second, std::span<float> distances) {
  for (std::size_t m = 0; m < distances.size(); ++m) {
    float sum = 0.0f;
    for (std::int32_t k = 0; k < d; ++k) {
      const float diff = x[static_cast<std::size_t>(k) * n + first[m]] -
                         x[static_cast<std::size_t>(k) * n + second[m]];
      sum += diff * diff;
    }
    distances[m] = std::sqrt(sum);
  }
}

// Sums in double in pair order.
inline StressParts stress(std::span<const float> distances, std::span<const float> fitted) {
  double misfit = 0.0;
  double squares = 0.0;
  for (std::size_t m = 0; m < distances.size(); ++m) {
    const double dm = distances[m];
    const double r = dm - static_cast<double>(fitted[m]);
    misfit += r * r;
    squares += dm * dm;
  }
  StressParts p;
  p.s = static_cast<float>(std::sqrt(misfit));
  p.t = static_cast<float>(std::sqrt(squares));
  // Divides the already rounded floats, not the double roots; the last bit can depend on this.
  p.stress = p.s / p.t;
  return p;
}

inline void gradient(std::int32_t n, std::int32_t d, std::span<const float> x, const StressParts& parts,
                     std::span<const std::int32_t> first, std::span<const std::int32_t> second,
                     std::span<const float> distances, std::span<const float> fitted,
                     std::span<float> g) {
  for (std::size_t e = 0; e < static_cast<std::size_t>(n) * d; ++e) g[e] = 0.0f;
  // Needs s and t both above 0.
  const float a = 1.0f / (parts.s * parts.t);
  const float b = parts.s / (parts.t * parts.t * parts.t);
  for (std::size_t m = 0; m < distances.size(); ++m) {
    const float dm = distances[m];
    // Coincident objects have no direction to move in, and the division by dm below would fail.
    if (dm == 0.0f) continue;
    // With s = 1, t = 5, dm = 5 and fitted 4: a = 0.2, b = 0.008, factor = 0.032.
    const float factor = -((dm * b - (dm - fitted[m]) * a) / dm);
    for (std::int32_t k = 0; k < d; ++k) {
      const std::size_t i = static_cast<std::size_t>(k) * n + first[m];
      const std::size_t j = static_cast<std::size_t>(k) * n + second[m];
      const float c = factor * (x[i] - x[j]);
      g[i] += c;
      g[j] -= c;
    }
  }
}

}  // namespace kv::scalar

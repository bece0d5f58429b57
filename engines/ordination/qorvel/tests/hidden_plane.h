// Dissimilarities with a known solution: the distances of points hidden in the unit square,
// perturbed, for the step search and descent tests.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "packed_triangle.h"

namespace kv {

struct HiddenPlane {
  std::vector<float> hidden;  // n points drawn uniformly, x column then y column
  std::vector<float> packed;  // their perturbed distances, rounded, as a packed semimatrix
};

// The points are drawn first from gen (uniform on 0 to 1); then, pair by pair (j = 2..n, i < j),
// perturb(distance) and, when rounding is above 0, the nearest multiple of rounding.
template <class Perturb>
HiddenPlane hiddenPlane(std::int32_t n, float rounding, std::mt19937& gen, Perturb&& perturb) {
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  HiddenPlane p;
  p.hidden.resize(static_cast<std::size_t>(n) * 2);
  for (float& h : p.hidden) h = u(gen);
  p.packed.assign(static_cast<std::size_t>(packedLength(n)), 0.0f);
  const auto at = [&](std::int32_t k, std::int32_t i) { return p.hidden[static_cast<std::size_t>(k) * n + i]; };
  for (std::int32_t j = 1; j <= n; ++j) {
    for (std::int32_t i = 1; i < j; ++i) {
      float v = perturb(std::hypot(at(0, i - 1) - at(0, j - 1), at(1, i - 1) - at(1, j - 1)));
      if (rounding > 0.0f) v = std::round(v / rounding) * rounding;
      p.packed[static_cast<std::size_t>(SemimatrixPosition(i, j) - 1)] = v;
    }
  }
  return p;
}

}  // namespace kv

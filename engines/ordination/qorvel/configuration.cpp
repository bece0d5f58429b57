// Pair distances of a configuration (four pairs at a time) and its centring and scaling.
#include "configuration.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#if defined(__SSE__)
#include <immintrin.h>
#endif

#include "matrix_view.h"
#include "power_of_two_scaling.h"

namespace kv {
namespace {

using Float4 = float __attribute__((vector_size(16)));

inline Float4 squareRoot(Float4 v) {
#if defined(__SSE__)
  return reinterpret_cast<Float4>(_mm_sqrt_ps(reinterpret_cast<__m128>(v)));
#else
  for (int l = 0; l < 4; ++l) v[l] = std::sqrt(v[l]);
  return v;
#endif
}

// D > 0: the dimensionality fixed at compile time (the common 2 and 3 unroll); D = 0: any d.
template <int D>
void distancesOf(std::size_t n, int d, const float* x, const std::int32_t* first,
                 const std::int32_t* second, float* out, std::size_t m) {
  const int dims = D > 0 ? D : d;
  const ConstColumnMajorView<float> coordinates(x, static_cast<Index>(n), dims);
  std::size_t p = 0;
  for (; p + 4 <= m; p += 4) {
    const std::size_t i0 = first[p], i1 = first[p + 1], i2 = first[p + 2], i3 = first[p + 3];
    const std::size_t j0 = second[p], j1 = second[p + 1], j2 = second[p + 2], j3 = second[p + 3];
    Float4 sum{0.0f, 0.0f, 0.0f, 0.0f};
    for (int k = 0; k < dims; ++k) {
      const float* c = coordinates.column(k).data();
      const Float4 a{c[i0], c[i1], c[i2], c[i3]};
      const Float4 b{c[j0], c[j1], c[j2], c[j3]};
      const Float4 diff = a - b;
      sum += diff * diff;
    }
    const Float4 root = squareRoot(sum);
    std::memcpy(out + p, &root, sizeof root);
  }
  for (; p < m; ++p) {
    const std::size_t i = first[p];
    const std::size_t j = second[p];
    float sum = 0.0f;
    for (int k = 0; k < dims; ++k) {
      const float* c = coordinates.column(k).data();
      const float diff = c[i] - c[j];
      sum += diff * diff;
    }
    out[p] = std::sqrt(sum);
  }
}

}  // namespace

void ComputeConfigDistances(std::int32_t n, std::int32_t d, std::span<const float> configuration,
                            std::span<const std::int32_t> first,
                            std::span<const std::int32_t> second, std::span<float> distances) {
  assert(n >= 0 && d >= 1);
  assert(configuration.size() >= static_cast<std::size_t>(n) * static_cast<std::size_t>(d));
  assert(first.size() == distances.size() && second.size() == distances.size());
  const auto objects = static_cast<std::size_t>(n);
  const std::size_t m = distances.size();
  switch (d) {
    case 2:
      distancesOf<2>(objects, d, configuration.data(), first.data(), second.data(), distances.data(), m);
      break;
    case 3:
      distancesOf<3>(objects, d, configuration.data(), first.data(), second.data(), distances.data(), m);
      break;
    default:
      distancesOf<0>(objects, d, configuration.data(), first.data(), second.data(), distances.data(), m);
      break;
  }
}

namespace {

NormalizeStatus normalizeAsGiven(std::int32_t n, std::int32_t d, std::span<float> configuration) {
  const auto objects = static_cast<std::size_t>(n);
  assert(configuration.size() >= objects * static_cast<std::size_t>(d));
  const float count = static_cast<float>(n);
  const ColumnMajorView<float> coordinates(configuration, n, d);
  // Means and total first, so that a configuration that cannot be scaled is left as it was; the
  // centred values written afterwards are the same float operations.
  float means[kMaxScalingDimensions];
  float total = 0.0f;
  for (std::int32_t k = 0; k < d; ++k) {
    const float* c = coordinates.column(k).data();
    float sum = 0.0f;
    for (std::size_t i = 0; i < objects; ++i) sum += c[i];
    const float mean = sum / count;
    means[static_cast<std::size_t>(k)] = mean;
    for (std::size_t i = 0; i < objects; ++i) {
      const float centred = c[i] - mean;
      total += centred * centred;
    }
  }
  const float scale = std::sqrt(1.0f / total);
  if (!(total > 0.0f) || !std::isfinite(total) || !std::isfinite(scale)) return NormalizeStatus::Degenerate;
  for (std::int32_t k = 0; k < d; ++k) {
    float* c = coordinates.column(k).data();
    const float mean = means[static_cast<std::size_t>(k)];
    for (std::size_t i = 0; i < objects; ++i) c[i] = (c[i] - mean) * scale;
  }
  return NormalizeStatus::Ok;
}

}  // namespace

NormalizeStatus NormalizeConfiguration(std::int32_t n, std::int32_t d, std::span<float> configuration) {
  assert(n >= 1 && d >= 1 && d <= kMaxScalingDimensions);
  if (normalizeAsGiven(n, d, configuration) == NormalizeStatus::Ok) return NormalizeStatus::Ok;
  // Coordinates so large that their sums or squares overflow a float, or so small that the squares
  // vanish, still describe a configuration: it is brought to a largest magnitude between 1 and 2
  // by a power of two (power_of_two_scaling.h: exact, but for values that fall below the normal
  // range beside the largest) and normalised from there. Only coordinates that are not all finite, or all equal, are
  // degenerate. Ordinary configurations never come here, so their floats are those of the plain
  // normalisation.
  const std::size_t entries = static_cast<std::size_t>(n) * static_cast<std::size_t>(d);
  float largest = 0.0f;
  for (std::size_t e = 0; e < entries; ++e) {
    if (!std::isfinite(configuration[e])) return NormalizeStatus::Degenerate;
    largest = std::max(largest, std::fabs(configuration[e]));
  }
  if (largest == 0.0f) return NormalizeStatus::Degenerate;
  std::vector<float> scaled(configuration.begin(), configuration.begin() + static_cast<std::ptrdiff_t>(entries));
  scaleByPowerOfTwo(scaled, powerOfTwoUnitExponent(scaled));
  if (normalizeAsGiven(n, d, scaled) != NormalizeStatus::Ok) return NormalizeStatus::Degenerate;
  std::copy(scaled.begin(), scaled.end(), configuration.begin());
  return NormalizeStatus::Ok;
}

}  // namespace kv

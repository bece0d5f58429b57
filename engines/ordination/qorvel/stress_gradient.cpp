// Stress gradient: per-pair factors four at a time, then the pair-ordered sums into the gradient.
#include "stress_gradient.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "matrix_view.h"

namespace kv {
namespace {

using Float4 = float __attribute__((vector_size(16)));
using Mask4 = std::int32_t __attribute__((vector_size(16)));

// Pairs whose factors are formed before they are added in: small enough for the stack and L1.
constexpr std::size_t kChunk = 256;

// factor[p] for pairs [0, count) of the chunk; 0 for a pair at distance 0, whose scalar form
// skips it: adding c = 0 * difference (a signed zero) leaves every gradient entry as it was.
void factorsOf(const float* dist, const float* fit, std::size_t count, float a, float b,
               float* factor) {
  std::size_t p = 0;
  const Float4 av{a, a, a, a};
  const Float4 bv{b, b, b, b};
  const Float4 zero{0.0f, 0.0f, 0.0f, 0.0f};
  // Whole groups of four only. kChunk is a multiple of four, so just the last chunk of a run can
  // leave one to three pairs for the scalar loop below.
  for (; p + 4 <= count; p += 4) {
    Float4 dv, fv;
    // Copying through memcpy lets dist and fit start at any float address, where a direct Float4
    // load would need 16-byte alignment.
    std::memcpy(&dv, dist + p, sizeof dv);
    std::memcpy(&fv, fit + p, sizeof fv);
    // With S = 1 and T = 2, a is 0.5 and b is 0.125; a pair at distance 2 fitted at 1 gets -((0.25
    // - 0.5) / 2) = 0.125. A positive factor means a step against the gradient draws the two
    // objects together.
    const Float4 f = -((dv * bv - (dv - fv) * av) / dv);
    const Mask4 nonzero = dv != zero;
    // A lane with distance 0 has divided by zero, so its infinity or NaN must be replaced here
    // before it can reach the gradient sums.
    const Float4 kept = nonzero ? f : zero;
    std::memcpy(factor + p, &kept, sizeof kept);
  }
  for (; p < count; ++p) {
    const float dm = dist[p];
    factor[p] = dm != 0.0f ? -((dm * b - (dm - fit[p]) * a) / dm) : 0.0f;
  }
}

// D above 0 fixes the number of dimensions at compile time, so the inner loop can be unrolled; D =
// 0 takes it from d at run time.
template <int D>
void scatter(std::size_t n, int d, const float* x, const std::int32_t* first,
             const std::int32_t* second, const float* factor, std::size_t count, float* g) {
  const int dims = D > 0 ? D : d;
  const ConstColumnMajorView<float> coordinates(x, static_cast<Index>(n), dims);
  const ColumnMajorView<float> gradient(g, static_cast<Index>(n), dims);
  for (std::size_t p = 0; p < count; ++p) {
    const std::size_t i = first[p];
    const std::size_t j = second[p];
    const float f = factor[p];
    for (int k = 0; k < dims; ++k) {
      const float* xk = coordinates.column(k).data();
      float* gk = gradient.column(k).data();
      const float c = f * (xk[i] - xk[j]);
      // Consecutive pairs may share an object, so these updates run one pair at a time; float
      // addition depends on order, and regrouping them could change the last bits.
      gk[i] += c;
      gk[j] -= c;
    }
  }
}

}  // namespace

void StressGradient(std::int32_t n, std::int32_t d, std::span<const float> configuration,
                    const StressParts& parts, std::span<const std::int32_t> first,
                    std::span<const std::int32_t> second, std::span<const float> distances,
                    std::span<const float> fitted, std::span<float> gradient) {
  assert(n >= 0 && d >= 1);
  const auto objects = static_cast<std::size_t>(n);
  const std::size_t entries = objects * static_cast<std::size_t>(d);
  assert(configuration.size() >= entries && gradient.size() >= entries);
  assert(first.size() == distances.size() && second.size() == distances.size() &&
         fitted.size() == distances.size());
  // scatter only adds to the gradient, so it must start at zero; elements past n * d are left
  // alone.
  std::fill(gradient.begin(), gradient.begin() + static_cast<std::ptrdiff_t>(entries), 0.0f);
  const float s = parts.s;
  const float t = parts.t;
  const float a = 1.0f / (s * t);
  const float b = s / (t * t * t);
  const std::size_t m = distances.size();
  float factor[kChunk];
  for (std::size_t start = 0; start < m; start += kChunk) {
    // 300 pairs give chunks of 256 and 44.
    const std::size_t count = std::min(kChunk, m - start);
    factorsOf(distances.data() + start, fitted.data() + start, count, a, b, factor);
    const std::int32_t* fi = first.data() + start;
    const std::int32_t* se = second.data() + start;
    switch (d) {
      case 2: scatter<2>(objects, d, configuration.data(), fi, se, factor, count, gradient.data()); break;
      case 3: scatter<3>(objects, d, configuration.data(), fi, se, factor, count, gradient.data()); break;
      default: scatter<0>(objects, d, configuration.data(), fi, se, factor, count, gradient.data()); break;
    }
  }
}

float gradientNorm(std::int32_t n, std::int32_t d, std::span<const float> gradient) {
  const std::size_t entries = static_cast<std::size_t>(n) * static_cast<std::size_t>(d);
  assert(gradient.size() >= entries);
  // No dimensions or objects matter here, only the entries; an all-zero gradient returns 0, which
  // StepSearch does not accept as its divisor.
  float sum = 0.0f;
  for (std::size_t e = 0; e < entries; ++e) sum += gradient[e] * gradient[e];
  return std::sqrt(sum);
}

}  // namespace kv

// The Lance-Williams recurrence of the eight sorting strategies.
#include "lance_williams.h"

#include <algorithm>
#include <cassert>

#include "fusion_walk.h"
#include "packed_triangle.h"

namespace kv {

// Computes the value between a cluster k and the union of p and q from the three old values and
// the cluster sizes. LanceWilliamsValue does this for one set of numbers, and LanceWilliamsFormula
// applies it to one entry of the semimatrix. LanceWilliamsUpdate treats a whole fusion: it chooses
// the strategy once, lets forEachOtherCluster visit the other active clusters, and changes the
// sizes last. Both paths must keep the same rounding, or their results would differ in the last
// bits.
float LanceWilliamsValue(std::int32_t strategy, float beta, float dkp, float dkq, float dpq, float np,
                         float nq, float n) {
  // Coefficients rounded to float, then one sum in double: what the recurrence gives when its
  // coefficients are float variables and the expression is evaluated at higher precision.
  const auto combine = [&](float a, float b, float c) {
    return static_cast<float>(double{a} * dkp + double{b} * dkq + double{c} * dpq);
  };
  switch (static_cast<SortingStrategy>(strategy)) {
    case SortingStrategy::CompleteLink:
      return std::max(dkp, dkq);
    case SortingStrategy::AverageLink:
      // With np = 1, nq = 3 and n = 4 the weights are 0.25 and 0.75, so values 2 and 4 give 3.5.
      return combine(np / n, nq / n, 0.0f);
    case SortingStrategy::Centroid:
      // Two single clusters give 0.5, 0.5 and -0.25, so three values of 4 give 3: the result can
      // be smaller than both old values.
      return combine(np / n, nq / n, -(np * nq) / (n * n));
    case SortingStrategy::BetaFlexible: {
      // The three coefficients add up to 1: beta = -0.25 gives a = 0.625.
      const float a = (1.0f - beta) * 0.5f;
      return combine(a, a, beta);
    }
    case SortingStrategy::Median:
      return combine(0.5f, 0.5f, -0.25f);
    case SortingStrategy::SimpleAverage:
      return combine(0.5f, 0.5f, 0.0f);
    case SortingStrategy::FlexibleUpgma: {
      // With beta = -0.25 and n = 4 the divisor is 5, so sizes 1 and 3 weigh 0.2 and 0.6.
      const double divisor = (1.0 - double{beta}) * double{n};
      return static_cast<float>(double{np} / divisor * dkp + double{nq} / divisor * dkq);
    }
    case SortingStrategy::SingleLink:
    default:
      return std::min(dkp, dkq);
  }
}

void LanceWilliamsFormula(std::int32_t p, std::int32_t q, std::int64_t kp, std::int64_t kq,
                          std::span<const float> sizes, std::span<float> semimatrix, float dpq,
                          float n, std::int32_t strategy, float beta) {
  // A reference, so the assignment below overwrites the entry; the old value is passed by value
  // before that. The sizes are left alone, so they must still be those before the fusion.
  float& dkp = semimatrix[static_cast<std::size_t>(kp - 1)];
  const float dkq = semimatrix[static_cast<std::size_t>(kq - 1)];
  dkp = LanceWilliamsValue(strategy, beta, dkp, dkq, dpq, sizes[static_cast<std::size_t>(p - 1)],
                           sizes[static_cast<std::size_t>(q - 1)], n);
}

void LanceWilliamsUpdate(std::int32_t p, std::int32_t q, std::span<float> semimatrix,
                         std::span<float> sizes, float dpq, float n, std::int32_t strategy, float beta) {
  const auto count = static_cast<std::int32_t>(sizes.size());
  assert(p >= 1 && p <= count && q >= 1 && q <= count && p != q);
  assert(static_cast<std::int64_t>(semimatrix.size()) >= packedLength(count));
  const float np = sizes[static_cast<std::size_t>(p - 1)];
  const float nq = sizes[static_cast<std::size_t>(q - 1)];
  // The coefficients as LanceWilliamsValue forms them, once per fusion: the same floats and the
  // same double sums, so every value comes out to the bit as one call per pair gives it.
  const auto updateEach = [&](auto value) {
    // The walk decides where dkp lives: in the triangle itself, or in a block buffer that it
    // stores back after the call. The lambda therefore only assigns through the reference.
    forEachOtherCluster(p, q, semimatrix, sizes,
                        [&value](std::int32_t, float& dkp, float dkq) { dkp = value(dkp, dkq); });
  };
  // The float parameters do the rounding: each coefficient is narrowed here before the sum is
  // formed in double.
  const auto linear = [&](float a, float b, float c) {
    updateEach([a, b, c, dpq](float dkp, float dkq) {
      return static_cast<float>(double{a} * dkp + double{b} * dkq + double{c} * dpq);
    });
  };
  switch (static_cast<SortingStrategy>(strategy)) {
    case SortingStrategy::CompleteLink:
      updateEach([](float dkp, float dkq) { return std::max(dkp, dkq); });
      break;
    case SortingStrategy::AverageLink:
      linear(np / n, nq / n, 0.0f);
      break;
    case SortingStrategy::Centroid:
      linear(np / n, nq / n, -(np * nq) / (n * n));
      break;
    case SortingStrategy::BetaFlexible: {
      const float a = (1.0f - beta) * 0.5f;
      linear(a, a, beta);
      break;
    }
    case SortingStrategy::Median:
      linear(0.5f, 0.5f, -0.25f);
      break;
    case SortingStrategy::SimpleAverage:
      linear(0.5f, 0.5f, 0.0f);
      break;
    // Kept out of linear, whose float parameters would round these two double coefficients.
    case SortingStrategy::FlexibleUpgma: {
      const double divisor = (1.0 - double{beta}) * double{n};
      const double a = double{np} / divisor;
      const double b = double{nq} / divisor;
      updateEach([a, b](float dkp, float dkq) { return static_cast<float>(a * dkp + b * dkq); });
      break;
    }
    case SortingStrategy::SingleLink:
    default:
      updateEach([](float dkp, float dkq) { return std::min(dkp, dkq); });
      break;
  }
  // Done after the walk, which reads sizes to find the active clusters. The size 0 makes later
  // walks pass over q, whose old values stay in the triangle.
  sizes[static_cast<std::size_t>(p - 1)] = n;
  sizes[static_cast<std::size_t>(q - 1)] = 0.0f;
}

}  // namespace kv

// ZURK's homogeneity criteria and their update after a fusion.
#include "zurk_criteria.h"

#include <array>
#include <cassert>

#include "fusion_walk.h"
#include "packed_triangle.h"
#include "squared_codes.h"

namespace kv {
namespace {

float& at(std::span<float> d, std::int32_t i, std::int32_t j) {
  return d[static_cast<std::size_t>(SemimatrixPosition(i, j) - 1)];
}

}  // namespace

void ZurkPrepareValues(std::span<float> semimatrix, std::int32_t n, std::int32_t strategy, std::int32_t code) {
  assert(static_cast<std::int64_t>(semimatrix.size()) >= packedLength(n));
  if (measuresSquares(strategy)) {
    const bool square = isSquaredCode(code);
    // Halving and quartering by a product: the factors are powers of two, so each quotient is the
    // same float, without a division per value.
    const float factor = strategy == 3 || strategy == 6 ? 0.5f : 0.25f;
    for (float& v : semimatrix) {
      if (square) v *= v;
      if (v != 0.0f) v *= factor;
    }
  }
  for (std::int32_t i = 1; i <= n; ++i) at(semimatrix, i, i) = 0.0f;
}

ZurkCoefficients zurkCoefficients(std::int32_t strategy, float lambda, float nk32, float np32, float nq32) {
  const double nk = nk32;
  const double np = np32;
  const double nq = nq32;
  const double n = nk + np + nq;
  const double t = n * (n - 1.0);
  const auto pairs = [](double x) { return x * (x - 1.0); };
  const double pkp = pairs(nk + np);
  const double pkq = pairs(nk + nq);
  const double ppq = pairs(np + nq);
  const double pk = pairs(nk);
  const double pp = pairs(np);
  const double pq = pairs(nq);
  const double n2 = n * n;
  switch (strategy) {
    case 2:
      return {pkp / t, pkq / t, ppq / t, -pp / t, -pq / t, -pk / t};
    case 3:
      return {(nk + np) / n, (nk + nq) / n, (np + nq) / n, -np / n, -nq / n, -nk / n};
    case 4:
      return {(nk + np) * (nk + np) / n2, (nk + nq) * (nk + nq) / n2, (np + nq) * (np + nq) / n2,
              -np * np / n2, -nq * nq / n2, -nk * nk / n2};
    case 5: {
      // A group of one object has no pairs: its terms vanish, which keeps every divisor positive.
      const double gk = pk > 1.0 ? pkp / t * pk / (pk + pp) + pkq / t * pk / (pk + pq) - pk / (pk + ppq) - pk / t : 0.0;
      const double gp =
          pp > 1.0 ? ppq / t * pp / (pp + pq) + pkp / t * pp / (pk + pp) - ppq / (ppq + pk) * pp / (pp + pq) - pp / t
                   : 0.0;
      const double gq =
          pq > 1.0 ? ppq / t * pq / (pp + pq) + pkq / t * pq / (pk + pq) - ppq / (ppq + pk) * pq / (pp + pq) - pq / t
                   : 0.0;
      return {pkp / t, pkq / t, ppq / t - ppq / (pk + ppq), gp, gq, gk};
    }
    case 6:
      return {(nk + np) / n, (nk + nq) / n, -nk / n, 0.0, 0.0, 0.0};
    case 7:
      return {(nk + np) * (nk + np) / n2, (nk + nq) * (nk + nq) / n2, -nk * (np + nq) / n2, 0.0, 0.0, 0.0};
    case 8:
      return {pkp / t,
              pkq / t,
              ppq / t - 0.5,
              (t - 2.0 * pp - 4.0 * nk * nq) / (4.0 * t),
              (t - 2.0 * pq - 4.0 * nk * np) / (4.0 * t),
              -(pk + 2.0 * np * nq) / (2.0 * t)};
    default: {
      const double a = (1.0 - 3.0 * double{lambda}) / 3.0;
      return {a, a, a, lambda, lambda, lambda};
    }
  }
}

void ZurkPairCriterion(std::span<float> semimatrix, std::int32_t p, std::int32_t q, std::int32_t k,
                       std::span<const float> sizes, float value, std::int32_t strategy, float lambda) {
  const auto size = [&](std::int32_t i) { return sizes[static_cast<std::size_t>(i - 1)]; };
  const ZurkCoefficients c = zurkCoefficients(strategy, lambda, size(k), size(p), size(q));
  float& dkp = at(semimatrix, k, p);
  double sum = c.alphaP * dkp + c.alphaQ * at(semimatrix, k, q) + c.beta * value;
  // Ward and the increase of variance weigh no heterogeneity: k's diagonal, one more memory line
  // per cluster, is not read for them.
  if (strategy != 6 && strategy != 7) {
    sum += c.gammaP * at(semimatrix, p, p) + c.gammaQ * at(semimatrix, q, q) + c.gammaK * at(semimatrix, k, k);
  }
  dkp = static_cast<float>(sum);
}

float zurkHeterogeneity(std::int32_t strategy, float value, float np, float nq, float hp, float hq) {
  switch (strategy) {
    case 5: {
      if (np == 1.0f && nq == 1.0f) return value;
      const float pp = np * (np - 1.0f);
      const float pq = nq * (nq - 1.0f);
      return value + (pp * hp + pq * hq) / (pp + pq);
    }
    case 6:
      return value + hp + hq;
    case 7:
      return value + (np * hp + nq * hq) / (np + nq);
    case 8:
      return value + (hp + hq) / 2.0f;
    default:
      return value;
  }
}

void ZurkUpdateAfterFusion(std::int32_t p, std::int32_t q, std::span<float> semimatrix, std::span<float> sizes,
                           float& value, float newSize, std::int32_t strategy, float lambda) {
  const auto count = static_cast<std::int32_t>(sizes.size());
  assert(p >= 1 && p <= count && q >= 1 && q <= count && p != q);
  assert(static_cast<std::int64_t>(semimatrix.size()) >= packedLength(count));
  // ZurkPairCriterion for every active k, with the rows walked in memory order; p's and q's
  // heterogeneities stay as they are until the walk ends.
  const float np = sizes[static_cast<std::size_t>(p - 1)];
  const float nq = sizes[static_cast<std::size_t>(q - 1)];
  const float hpOld = at(semimatrix, p, p);
  const float hqOld = at(semimatrix, q, q);
  const bool weighsHeterogeneities = strategy != 6 && strategy != 7;
  // The coefficients depend on k through its size alone: those of the small sizes, which most
  // clusters have, are formed once per fusion.
  constexpr std::int32_t kKeptSizes = 64;
  std::array<ZurkCoefficients, kKeptSizes + 1> kept;
  std::array<bool, kKeptSizes + 1> formed{};
  const auto coefficients = [&](float nk) {
    const bool small = nk >= 1.0f && nk <= static_cast<float>(kKeptSizes);
    if (!small || nk != static_cast<float>(static_cast<std::int32_t>(nk))) {
      return zurkCoefficients(strategy, lambda, nk, np, nq);
    }
    const auto i = static_cast<std::size_t>(nk);
    if (!formed[i]) {
      kept[i] = zurkCoefficients(strategy, lambda, nk, np, nq);
      formed[i] = true;
    }
    return kept[i];
  };
  // Inlined into the walk: the call would cost as much as the arithmetic.
  const auto pairCriterion = [&](std::int32_t k, float& dkp, float dkq) __attribute__((always_inline)) {
    const ZurkCoefficients c = coefficients(sizes[static_cast<std::size_t>(k - 1)]);
    double sum = c.alphaP * dkp + c.alphaQ * dkq + c.beta * value;
    if (weighsHeterogeneities) {
      sum += c.gammaP * hpOld + c.gammaQ * hqOld + c.gammaK * at(semimatrix, k, k);
    }
    dkp = static_cast<float>(sum);
  };
  forEachOtherCluster(p, q, semimatrix, sizes, pairCriterion);
  float& hp = at(semimatrix, p, p);
  hp = zurkHeterogeneity(strategy, value, sizes[static_cast<std::size_t>(p - 1)],
                         sizes[static_cast<std::size_t>(q - 1)], hp, at(semimatrix, q, q));
  value = hp;
  sizes[static_cast<std::size_t>(p - 1)] = newSize;
  sizes[static_cast<std::size_t>(q - 1)] = 0.0f;
}

}  // namespace kv

// Farthest-point seeds: the farthest pair vectorised over objects, then the power sums.
#include "farthest_point_seeds.h"

#include <cassert>
#include <cmath>
#include <cstring>
#include <vector>

#include "packed_triangle.h"

namespace kv {
namespace {

// Objects are taken in blocks of 16; rows of the variable-major copy are padded to whole blocks.
constexpr std::int64_t kBlock = 16;

using Vec4 = float __attribute__((vector_size(16)));
using Vec8 = float __attribute__((vector_size(32)));

struct PairArgs {
  const float* values;  // variable v of object j at v * stride + j
  std::int64_t stride;
  std::int32_t variables;
  std::int32_t objects;
};

struct Pair {
  std::int32_t first = -1;  // objects from 0; -1 while no pair lies at a positive distance
  std::int32_t second = -1;
  float distance = 0.0f;
};

// The first pair i < j in scan order with the strictly largest d2. Each lane sums its d2 exactly
// as the scalar loop does (variables in order, each step rounded to float, no contraction); a
// block whose lanes all lie at or below the best so far cannot hold a new best and is skipped,
// the others are scanned lane by lane in order, so the scan order decides ties as in the plain
// double loop.
template <class V>
[[gnu::always_inline]] inline Pair farthestPairLanes(const PairArgs& a) {
  constexpr std::int64_t kLanes = sizeof(V) / sizeof(float);
  static_assert(kBlock % (2 * kLanes) == 0);
  Pair best;
  alignas(32) float d[2 * kLanes];
  for (std::int32_t i = 0; i + 1 < a.objects; ++i) {
    const std::int64_t from = (std::int64_t{i} + 1) / (2 * kLanes) * (2 * kLanes);
    for (std::int64_t j0 = from; j0 < a.objects; j0 += 2 * kLanes) {
      V d0{};
      V d1{};
      for (std::int32_t v = 0; v < a.variables; ++v) {
        const float* row = a.values + v * a.stride;
        const float xi = row[i];
        V x0;
        V x1;
        std::memcpy(&x0, row + j0, sizeof(V));
        std::memcpy(&x1, row + j0 + kLanes, sizeof(V));
        const V t0 = x0 - xi;
        const V t1 = x1 - xi;
        d0 = d0 + t0 * t0;
        d1 = d1 + t1 * t1;
      }
      bool any = false;
      for (std::int64_t l = 0; l < kLanes; ++l) any = any || d0[l] > best.distance || d1[l] > best.distance;
      if (!any) continue;
      std::memcpy(d, &d0, sizeof(V));
      std::memcpy(d + kLanes, &d1, sizeof(V));
      for (std::int64_t l = 0; l < 2 * kLanes; ++l) {
        const std::int64_t j = j0 + l;
        if (j <= i || j >= a.objects) continue;
        if (d[l] > best.distance) best = {i, static_cast<std::int32_t>(j), d[l]};
      }
    }
  }
  return best;
}

Pair farthestPairSse(const PairArgs& a) { return farthestPairLanes<Vec4>(a); }
[[gnu::target("avx2")]] Pair farthestPairAvx2(const PairArgs& a) { return farthestPairLanes<Vec8>(a); }

Pair farthestPair(const PairArgs& a) {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? farthestPairAvx2(a) : farthestPairSse(a);
}

// Seeds 3..k: the unchosen object with the strictly largest sum of contributions from the seeds
// chosen so far, else the first unchosen object. contribution(s, j) is seed s's term for object j
// (objects from 0); sums are kept in float, seeds added in order.
template <class Contribution>
void furtherSeeds(std::int32_t objects, std::span<std::int32_t> seeds, Contribution&& contribution) {
  std::vector<float> sums(static_cast<std::size_t>(objects), 0.0f);
  std::vector<char> chosen(static_cast<std::size_t>(objects), 0);
  chosen[static_cast<std::size_t>(seeds[0] - 1)] = 1;
  chosen[static_cast<std::size_t>(seeds[1] - 1)] = 1;
  for (std::size_t c = 2; c < seeds.size(); ++c) {
    const std::int32_t added = seeds[c - 1] - 1;
    for (std::int32_t j = 0; j < objects; ++j) {
      if (c == 2) sums[static_cast<std::size_t>(j)] += contribution(seeds[0] - 1, j);
      sums[static_cast<std::size_t>(j)] += contribution(added, j);
    }
    std::int32_t pick = -1;
    std::int32_t firstFree = -1;
    float best = 0.0f;
    for (std::int32_t j = 0; j < objects; ++j) {
      if (chosen[static_cast<std::size_t>(j)] != 0) continue;
      if (firstFree < 0) firstFree = j;
      if (sums[static_cast<std::size_t>(j)] > best) {
        best = sums[static_cast<std::size_t>(j)];
        pick = j;
      }
    }
    if (pick < 0) pick = firstFree;
    assert(pick >= 0);
    seeds[c] = pick + 1;
    chosen[static_cast<std::size_t>(pick)] = 1;
  }
}

}  // namespace

void farthestPointSeeds(std::span<const float> values, std::int32_t variables, std::int32_t objects,
                        std::span<std::int32_t> seeds) {
  const auto k = static_cast<std::int32_t>(seeds.size());
  assert(k >= 2 && k <= objects && variables >= 1);
  assert(static_cast<std::int64_t>(values.size()) >= std::int64_t{objects} * variables);
  const std::int64_t stride = (std::int64_t{objects} + kBlock - 1) / kBlock * kBlock;
  std::vector<float> byVariable(static_cast<std::size_t>(stride * variables), 0.0f);
  for (std::int64_t j = 0; j < objects; ++j)
    for (std::int64_t v = 0; v < variables; ++v)
      byVariable[static_cast<std::size_t>(v * stride + j)] = values[static_cast<std::size_t>(j * variables + v)];

  const Pair pair = farthestPair({byVariable.data(), stride, variables, objects});
  seeds[0] = pair.first >= 0 ? pair.first + 1 : 1;
  seeds[1] = pair.first >= 0 ? pair.second + 1 : 2;

  const auto squaredDistance = [&](std::int32_t s, std::int32_t j) {
    const float* xs = values.data() + std::int64_t{s} * variables;
    const float* xj = values.data() + std::int64_t{j} * variables;
    float d = 0.0f;
    for (std::int32_t v = 0; v < variables; ++v) {
      const float t = xj[v] - xs[v];
      d = d + t * t;
    }
    return d;
  };
  furtherSeeds(objects, seeds, [&](std::int32_t s, std::int32_t j) { return std::pow(squaredDistance(s, j), 0.15f); });
}

void farthestPointSeedsFromSemimatrix(std::span<const float> packed, std::int32_t objects,
                                      std::span<std::int32_t> seeds) {
  const auto k = static_cast<std::int32_t>(seeds.size());
  assert(k >= 2 && k <= objects);
  assert(static_cast<std::int64_t>(packed.size()) >= packedLength(objects));
  Pair best;
  for (std::int32_t i = 0; i + 1 < objects; ++i)
    for (std::int32_t j = i + 1; j < objects; ++j) {
      const float d = packed[static_cast<std::size_t>(packedIndex(i, j))];
      if (d > best.distance) best = {i, j, d};
    }
  seeds[0] = best.first >= 0 ? best.first + 1 : 1;
  seeds[1] = best.first >= 0 ? best.second + 1 : 2;
  furtherSeeds(objects, seeds, [&](std::int32_t s, std::int32_t j) {
    return s == j ? 0.0f : packed[static_cast<std::size_t>(packedIndex(s, j))];
  });
}

}  // namespace kv

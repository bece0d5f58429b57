// Farthest-point seeds: the farthest pair vectorised over objects and pruned by the triangle
// inequality, then the power sums.
#include "farthest_point_seeds.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "packed_triangle.h"

namespace kv {
namespace {

// Objects are taken in blocks of 16; rows of the variable-major copy are padded to whole blocks.
constexpr std::int64_t kBlock = 16;

using Vec4 = float __attribute__((vector_size(16)));
using Vec8 = float __attribute__((vector_size(32)));

// The pair i < j with the strictly largest d2, the first in scan order (i outer, j inner) among
// equals; no pair while every d2 is zero. Each lane sums its d2 exactly as the scalar loop does
// (variables in order, each step rounded to float, no contraction), and d2(i, j) = d2(j, i) bit
// for bit (x - y = -(y - x) in float), so the pairs may be visited in any order: a pair replaces
// the best when it lies farther, or equally far and earlier in scan order.
//
// Objects are visited by falling distance r from the centroid, so the first rows find a pair near
// the diameter; by the triangle inequality no pair lies farther apart than r_a + r_b, so a row
// stops at the first object whose bound lies strictly below the best, and the search at the first
// row whose 2r does. The bound is enlarged for the rounding of the float sums and of r (it only
// decides what is skipped; every candidate's d2 is the float sum itself), and a pair whose bound
// equals the best is still scanned, since it may win the tie.
struct PairArgs {
  const float* values;  // variable v of the object at position s at v * stride + s
  std::int64_t stride;
  std::int32_t variables;
  std::int32_t objects;
  const std::int32_t* object;  // object (from 0) at each position
  const double* reach;         // bound on the float d2 of the pair at positions a, b: (reach[a] + reach[b])^2;
                               // null for the full scan of positions in object order
  double relative;             // with the bound enlarged by this factor
  double absolute;             // and this term
};

struct Pair {
  std::int32_t first = -1;  // objects from 0; -1 while no pair lies at a positive distance
  std::int32_t second = -1;
  float distance = 0.0f;
};

// Whether the pair (i, j), i < j, at d2 d replaces the best.
inline bool replaces(const Pair& best, std::int32_t i, std::int32_t j, float d) {
  if (d > best.distance) return true;
  return d == best.distance && best.first >= 0 && (i < best.first || (i == best.first && j < best.second));
}

template <class V>
[[gnu::always_inline]] inline Pair farthestPairLanes(const PairArgs& a) {
  constexpr std::int64_t kLanes = sizeof(V) / sizeof(float);
  static_assert(kBlock % (2 * kLanes) == 0);
  Pair best;
  alignas(32) float d[2 * kLanes];
  // Whether a pair whose float d2 is at most the bound for reach sum r may still win.
  // With no pair yet any positive d2 wins, and a zero bound on the exact distance means d2 = 0.
  const auto mayWin = [&](double r) { return best.first < 0 ? r > 0.0 : r * r * a.relative + a.absolute >= best.distance; };
  for (std::int32_t s = 0; s + 1 < a.objects; ++s) {
    std::int64_t to = a.objects;
    if (a.reach != nullptr) {
      if (!mayWin(2.0 * a.reach[s])) break;
      // Reaches fall along the positions: the row ends at the first one that cannot win.
      std::int64_t lo = s + 1;
      std::int64_t hi = a.objects;
      while (lo < hi) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (mayWin(a.reach[s] + a.reach[mid])) lo = mid + 1;
        else hi = mid;
      }
      to = lo;
    }
    const std::int32_t is = a.object[s];
    const std::int64_t from = (std::int64_t{s} + 1) / (2 * kLanes) * (2 * kLanes);
    for (std::int64_t j0 = from; j0 < to; j0 += 2 * kLanes) {
      V d0{};
      V d1{};
      for (std::int32_t v = 0; v < a.variables; ++v) {
        const float* row = a.values + v * a.stride;
        const float xi = row[s];
        V x0;
        V x1;
        std::memcpy(&x0, row + j0, sizeof(V));
        std::memcpy(&x1, row + j0 + kLanes, sizeof(V));
        const V t0 = x0 - xi;
        const V t1 = x1 - xi;
        d0 = d0 + t0 * t0;
        d1 = d1 + t1 * t1;
      }
      // A lane below the best cannot win; one at the best may, by scan order.
      const float least = best.first < 0 ? std::numeric_limits<float>::denorm_min() : best.distance;
      bool any = false;
      for (std::int64_t l = 0; l < kLanes; ++l) any = any || d0[l] >= least || d1[l] >= least;
      if (!any) continue;
      std::memcpy(d, &d0, sizeof(V));
      std::memcpy(d + kLanes, &d1, sizeof(V));
      for (std::int64_t l = 0; l < 2 * kLanes; ++l) {
        const std::int64_t t = j0 + l;
        if (t <= s || t >= to) continue;
        const std::int32_t it = a.object[t];
        const std::int32_t i = std::min(is, it);
        const std::int32_t j = std::max(is, it);
        if (replaces(best, i, j, d[l])) best = {i, j, d[l]};
      }
    }
  }
  return best;
}

Pair farthestPairSse(const PairArgs& a) { return farthestPairLanes<Vec4>(a); }
[[gnu::target("avx2")]] Pair farthestPairAvx2(const PairArgs& a) { return farthestPairLanes<Vec8>(a); }

Pair farthestPairOf(const PairArgs& a) {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? farthestPairAvx2(a) : farthestPairSse(a);
}

// The farthest pair of the raw data matrix (object by object), by the pruned search; the full scan
// when a value is not finite or a d2 could overflow float, where the bounds do not hold.
Pair farthestPair(std::span<const float> values, std::int32_t variables, std::int32_t objects) {
  const auto p = static_cast<std::size_t>(variables);
  const auto n = static_cast<std::size_t>(objects);
  // Float d2 = D^2 (1 + e) with |e| <= (1 + u)^(p + 3) - 1 (the difference, its square and p - 1
  // sums each rounded, u = 2^-24), plus at most 2^-150 a step where a term underflows; r carries a
  // relative error near p 2^-53. Both slacks are taken several times over.
  const double relative = std::exp(4.0 * (variables + 4.0) * 0x1p-24) * (1.0 + (variables + 4.0) * 0x1p-48);
  const double absolute = (variables + 1.0) * 0x1p-120;
  const auto bound = [&](double r) { return r * r * relative + absolute; };

  bool prune = n > 0;
  for (std::size_t e = 0; e < n * p; ++e) prune = prune && std::isfinite(values[e]);
  std::vector<double> r;
  std::size_t top = 0;  // the first object farthest from the centroid
  if (prune) {
    std::vector<double> centroid(p, 0.0);
    for (std::size_t j = 0; j < n; ++j)
      for (std::size_t v = 0; v < p; ++v) centroid[v] += values[j * p + v];
    for (double& c : centroid) c /= static_cast<double>(n);
    r.resize(n);
    for (std::size_t j = 0; j < n; ++j) {
      double s = 0.0;
      for (std::size_t v = 0; v < p; ++v) {
        const double t = values[j * p + v] - centroid[v];
        s += t * t;
      }
      r[j] = std::sqrt(s);
      if (r[j] > r[top]) top = j;
    }
    // Beyond float's range the float sums may overflow: the full scan then decides.
    prune = bound(2.0 * r[top]) < 0.5 * std::numeric_limits<float>::max();
  }

  std::vector<std::int32_t> object;
  std::vector<double> reach;
  if (prune) {
    // The row of the object farthest from the centroid gives a d2 the best reaches at least; an
    // object whose bound with it (the largest reach) lies strictly below cannot be in the best pair.
    float floor = 0.0f;
    for (std::size_t j = 0; j < n; ++j) {
      float d = 0.0f;
      for (std::size_t v = 0; v < p; ++v) {
        const float t = values[j * p + v] - values[top * p + v];
        d = d + t * t;
      }
      if (d > floor) floor = d;
    }
    for (std::size_t j = 0; j < n; ++j)
      if (bound(r[j] + r[top]) >= floor) object.push_back(static_cast<std::int32_t>(j));
    std::stable_sort(object.begin(), object.end(), [&](std::int32_t x, std::int32_t y) { return r[static_cast<std::size_t>(x)] > r[static_cast<std::size_t>(y)]; });
    for (const std::int32_t j : object) reach.push_back(r[static_cast<std::size_t>(j)]);
  } else {
    object.resize(n);
    for (std::size_t j = 0; j < n; ++j) object[j] = static_cast<std::int32_t>(j);
  }

  const auto m = static_cast<std::int32_t>(object.size());
  const std::int64_t stride = (std::int64_t{m} + kBlock - 1) / kBlock * kBlock;
  std::vector<float> byVariable(static_cast<std::size_t>(stride * variables), 0.0f);
  for (std::size_t s = 0; s < object.size(); ++s)
    for (std::size_t v = 0; v < p; ++v)
      byVariable[v * static_cast<std::size_t>(stride) + s] = values[static_cast<std::size_t>(object[s]) * p + v];
  return farthestPairOf({byVariable.data(), stride, variables, m, object.data(),
                         reach.empty() ? nullptr : reach.data(), relative, absolute});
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
  const Pair pair = farthestPair(values, variables, objects);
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

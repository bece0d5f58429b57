// The relocation: cluster sums in double, distances vectorised over objects, the move cache.
#include "kmeans_relocation.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>

namespace kv {
namespace {

constexpr std::int64_t kBlock = 16;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// A change counts only below -(kRelative * (join + leave) + floor). The rounding of a change is a
// few units in the last place of its two terms, plus, for an object near a centroid, the rounding
// of the centroid against the data's magnitude M: about p * 1e-16 * M * |x - c| <= the floor
// p * 1e-20 * M^2 whenever |x - c| < 1e-4 M, and below kRelative times the terms otherwise. Moves
// that gain less than this are not real for single-precision data (whose own resolution is about
// 1e-7 M).
constexpr double kRelative = 1e-10;
constexpr double kFloor = 1e-20;

using Float4 = float __attribute__((vector_size(16)));
using Double4 = double __attribute__((vector_size(32)));

// d2 of every object (lanes) to one centroid: each lane adds (x_v - c_v)^2 over v in order in
// double, each operation rounded (no contraction), exactly as the scalar distance() does.
[[gnu::always_inline]] inline void distanceLanes(const float* values, std::int64_t stride, std::int32_t variables,
                                                 const double* centroid, double* out) {
  for (std::int64_t j0 = 0; j0 < stride; j0 += 8) {
    Double4 d0{};
    Double4 d1{};
    for (std::int32_t v = 0; v < variables; ++v) {
      const float* row = values + v * stride + j0;
      Float4 f0;
      Float4 f1;
      std::memcpy(&f0, row, sizeof f0);
      std::memcpy(&f1, row + 4, sizeof f1);
      const Double4 t0 = __builtin_convertvector(f0, Double4) - centroid[v];
      const Double4 t1 = __builtin_convertvector(f1, Double4) - centroid[v];
      d0 = d0 + t0 * t0;
      d1 = d1 + t1 * t1;
    }
    std::memcpy(out + j0, &d0, sizeof d0);
    std::memcpy(out + j0 + 4, &d1, sizeof d1);
  }
}

void distancesDefault(const float* values, std::int64_t stride, std::int32_t variables, const double* centroid,
                      double* out) {
  distanceLanes(values, stride, variables, centroid, out);
}
[[gnu::target("avx2")]] void distancesAvx2(const float* values, std::int64_t stride, std::int32_t variables,
                                           const double* centroid, double* out) {
  distanceLanes(values, stride, variables, centroid, out);
}

using DistancePass = void (*)(const float*, std::int64_t, std::int32_t, const double*, double*);

DistancePass distancePass() {
  static const DistancePass pass = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? distancesAvx2 : distancesDefault;
  }();
  return pass;
}

}  // namespace

KMeansRelocation::KMeansRelocation(std::span<const float> values, std::int32_t variables, std::int32_t objects,
                                   std::int32_t clusters, std::span<const std::int32_t> membership,
                                   MoveSearch search)
    : p_(variables),
      n_(objects),
      k_(clusters),
      search_(search),
      stride_((std::int64_t{objects} + kBlock - 1) / kBlock * kBlock),
      byVariable_(static_cast<std::size_t>(stride_ * variables), 0.0f),
      membership_(membership.begin(), membership.end()),
      sizes_(static_cast<std::size_t>(clusters), 0),
      sums_(static_cast<std::size_t>(clusters) * static_cast<std::size_t>(variables), 0.0),
      centroids_(sums_.size(), 0.0) {
  assert(objects >= 1 && variables >= 1 && clusters >= 1);
  assert(static_cast<std::int64_t>(values.size()) >= std::int64_t{objects} * variables);
  assert(static_cast<std::int64_t>(membership.size()) == objects);
  const auto p = static_cast<std::size_t>(p_);
  double largest = 0.0;
  for (std::int64_t j = 0; j < n_; ++j) {
    const std::int32_t c = membership_[static_cast<std::size_t>(j)];
    assert(c >= 1 && c <= k_);
    ++sizes_[static_cast<std::size_t>(c - 1)];
    double* s = sums_.data() + static_cast<std::size_t>(c - 1) * p;
    double norm = 0.0;
    for (std::int64_t v = 0; v < p_; ++v) {
      const float x = values[static_cast<std::size_t>(j * p_ + v)];
      byVariable_[static_cast<std::size_t>(v * stride_ + j)] = x;
      s[v] += x;
      norm += static_cast<double>(x) * x;
    }
    largest = std::max(largest, norm);
  }
  floor_ = kFloor * p_ * largest;
  for (std::int32_t c = 0; c < k_; ++c) updateCentroid(c);
  ssq_ = withinSumOfSquares();
  if (search_ == MoveSearch::Cached) buildCache();
}

void KMeansRelocation::updateCentroid(std::int32_t cluster) {
  const auto p = static_cast<std::size_t>(p_);
  const std::int32_t size = sizes_[static_cast<std::size_t>(cluster)];
  const double* s = sums_.data() + static_cast<std::size_t>(cluster) * p;
  double* c = centroids_.data() + static_cast<std::size_t>(cluster) * p;
  for (std::size_t v = 0; v < p; ++v) c[v] = size > 0 ? s[v] / size : 0.0;
}

double KMeansRelocation::distance(std::int32_t object, std::int32_t cluster) const {
  const double* c = centroids_.data() + static_cast<std::size_t>(cluster) * static_cast<std::size_t>(p_);
  double d = 0.0;
  for (std::int32_t v = 0; v < p_; ++v) {
    const double t = static_cast<double>(byVariable_[static_cast<std::size_t>(v * stride_ + object)]) - c[v];
    d = d + t * t;
  }
  return d;
}

void KMeansRelocation::distances(std::int32_t cluster, std::vector<double>& out) const {
  out.resize(static_cast<std::size_t>(stride_));
  distancePass()(byVariable_.data(), stride_, p_,
                 centroids_.data() + static_cast<std::size_t>(cluster) * static_cast<std::size_t>(p_), out.data());
}

double KMeansRelocation::joinTerm(std::int32_t cluster, double d2) const {
  const std::int32_t size = sizes_[static_cast<std::size_t>(cluster)];
  return size == 0 ? 0.0 : static_cast<double>(size) / static_cast<double>(size + 1) * d2;
}

double KMeansRelocation::leaveTerm(std::int32_t cluster, double d2) const {
  const std::int32_t size = sizes_[static_cast<std::size_t>(cluster)];
  return static_cast<double>(size) / static_cast<double>(size - 1) * d2;
}

bool KMeansRelocation::lowers(const Candidate& c) const {
  return c.object >= 0 && c.change < -(kRelative * (c.join + c.leave) + floor_);
}

double KMeansRelocation::withinSumOfSquares() const {
  double total = 0.0;
  for (std::int32_t j = 0; j < n_; ++j) total += distance(j, membership_[static_cast<std::size_t>(j)] - 1);
  return total;
}

void KMeansRelocation::buildCache() {
  const auto n = static_cast<std::size_t>(n_);
  const auto k = static_cast<std::size_t>(k_);
  join_.assign(n * k, 0.0);
  leave_.assign(n, 0.0);
  bestChange_.assign(n, kInfinity);
  bestTo_.assign(n, -1);
  for (std::int32_t c = 0; c < k_; ++c) {
    if (sizes_[static_cast<std::size_t>(c)] == 0) continue;  // join terms stay 0
    distances(c, distA_);
    for (std::size_t j = 0; j < n; ++j) {
      join_[j * k + static_cast<std::size_t>(c)] = joinTerm(c, distA_[j]);
      if (membership_[j] == c + 1 && sizes_[static_cast<std::size_t>(c)] >= 2) leave_[j] = leaveTerm(c, distA_[j]);
    }
  }
  for (std::int32_t j = 0; j < n_; ++j) rescan(j);
}

// The object's best move among all other clusters, the first of equal changes.
void KMeansRelocation::rescan(std::int32_t object) {
  const auto j = static_cast<std::size_t>(object);
  const std::int32_t a = membership_[j] - 1;
  double best = kInfinity;
  std::int32_t to = -1;
  if (sizes_[static_cast<std::size_t>(a)] >= 2) {
    const double* join = join_.data() + j * static_cast<std::size_t>(k_);
    for (std::int32_t b = 0; b < k_; ++b) {
      if (b == a) continue;
      const double change = join[b] - leave_[j];
      if (change < best) {
        best = change;
        to = b;
      }
    }
  }
  bestChange_[j] = best;
  bestTo_[j] = to;
}

// After a move from a to b: the join terms of a and b change for every object, the leave terms of
// the members of a and b. An object elsewhere whose best move went to neither keeps it unless a
// or b now beats it (compared by change, then by cluster number, as the scan order would).
void KMeansRelocation::refreshCache(std::int32_t a, std::int32_t b) {
  const auto k = static_cast<std::size_t>(k_);
  distances(a, distA_);
  distances(b, distB_);
  // The factors of joinTerm and leaveTerm, formed once: the same products as calls per object.
  const std::int32_t sizeA = sizes_[static_cast<std::size_t>(a)];
  const std::int32_t sizeB = sizes_[static_cast<std::size_t>(b)];
  const double joinA = static_cast<double>(sizeA) / static_cast<double>(sizeA + 1);
  const double joinB = static_cast<double>(sizeB) / static_cast<double>(sizeB + 1);
  const double leaveA = sizeA >= 2 ? static_cast<double>(sizeA) / static_cast<double>(sizeA - 1) : 0.0;
  const double leaveB = sizeB >= 2 ? static_cast<double>(sizeB) / static_cast<double>(sizeB - 1) : 0.0;
  const std::int32_t low = std::min(a, b);
  const std::int32_t high = std::max(a, b);
  for (std::int32_t object = 0; object < n_; ++object) {
    const auto j = static_cast<std::size_t>(object);
    double* join = join_.data() + j * k;
    join[a] = joinA * distA_[j];  // a and b are not empty after a move
    join[b] = joinB * distB_[j];
    const std::int32_t own = membership_[j] - 1;
    if (own == a || own == b) {
      if (own == a && sizeA >= 2) leave_[j] = leaveA * distA_[j];
      if (own == b && sizeB >= 2) leave_[j] = leaveB * distB_[j];
      rescan(object);
      continue;
    }
    std::int32_t& to = bestTo_[j];
    if (to < 0) continue;  // alone in its cluster: never moves
    if (to == a || to == b) {
      rescan(object);
      continue;
    }
    double& best = bestChange_[j];
    for (const std::int32_t c : {low, high}) {
      const double change = join[c] - leave_[j];
      if (change < best || (change == best && c < to)) {
        best = change;
        to = c;
      }
    }
  }
}

KMeansRelocation::Candidate KMeansRelocation::bestCached() const {
  Candidate best;
  double lowest = kInfinity;
  for (std::int32_t j = 0; j < n_; ++j) {
    if (bestChange_[static_cast<std::size_t>(j)] < lowest) {
      lowest = bestChange_[static_cast<std::size_t>(j)];
      best.object = j;
    }
  }
  if (best.object < 0) return best;
  const auto j = static_cast<std::size_t>(best.object);
  best.to = bestTo_[j];
  best.change = lowest;
  best.join = join_[j * static_cast<std::size_t>(k_) + static_cast<std::size_t>(best.to)];
  best.leave = leave_[j];
  return best;
}

KMeansRelocation::Candidate KMeansRelocation::bestByFullScan() const {
  Candidate best;
  best.change = kInfinity;
  for (std::int32_t j = 0; j < n_; ++j) {
    const std::int32_t a = membership_[static_cast<std::size_t>(j)] - 1;
    if (sizes_[static_cast<std::size_t>(a)] < 2) continue;
    const double leave = leaveTerm(a, distance(j, a));
    for (std::int32_t b = 0; b < k_; ++b) {
      if (b == a) continue;
      const double join = sizes_[static_cast<std::size_t>(b)] == 0 ? 0.0 : joinTerm(b, distance(j, b));
      const double change = join - leave;
      if (change < best.change) best = {j, b, change, join, leave};
    }
  }
  return best;
}

std::optional<Move> KMeansRelocation::step() {
  const Candidate c = search_ == MoveSearch::Cached ? bestCached() : bestByFullScan();
  if (!lowers(c)) return std::nullopt;
  const auto p = static_cast<std::size_t>(p_);
  const std::int32_t a = membership_[static_cast<std::size_t>(c.object)] - 1;
  const std::int32_t b = c.to;
  double* sa = sums_.data() + static_cast<std::size_t>(a) * p;
  double* sb = sums_.data() + static_cast<std::size_t>(b) * p;
  for (std::size_t v = 0; v < p; ++v) {
    const float x = byVariable_[static_cast<std::size_t>(static_cast<std::int64_t>(v) * stride_ + c.object)];
    sa[v] -= x;
    sb[v] += x;
  }
  --sizes_[static_cast<std::size_t>(a)];
  ++sizes_[static_cast<std::size_t>(b)];
  membership_[static_cast<std::size_t>(c.object)] = b + 1;
  updateCentroid(a);
  updateCentroid(b);
  ssq_ += c.change;
  if (search_ == MoveSearch::Cached) refreshCache(a, b);
  return Move{c.object + 1, a + 1, b + 1, c.change};
}

}  // namespace kv

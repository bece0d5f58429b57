// The relocation: cluster sums in double, distances vectorised over objects, the move cache.
#include "kmeans_relocation.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>

#include <immintrin.h>

#include "byte_counts.h"
#include "relocation_bounds.h"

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
// An object is set aside only when its margin would last this many moves at the clock's recent
// pace, so that it does not come straight back (8 to 32 cost about the same on overlapping
// groups).
constexpr double kFollowTurns = 16.0;
// An object whose best change is well short of the best move's (above kBarShare times it) is set
// aside too, its bound then proving its changes above that bar; it comes back when the best move
// gains no more than the bar.
constexpr double kBarShare = 0.9;
// Up to this many clusters a followed object's best move is found by scanning them all in one
// vector pass after every move; beyond, only objects the move can have changed that for. Beyond
// kBoundedClusters the clusters are small, their centroids shift by much at every move and few
// bounds would last: every object is followed (in object order) and none is set aside.
constexpr std::int32_t kWholeScan = 24;
constexpr std::int32_t kBoundedClusters = 48;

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

// The followed objects after a move from a to b, lanes over objects: each one's join terms for a
// and b, the leave term of a member of a or b, the first best change over all clusters but its
// own, and the smallest of those join terms. Each lane does the scalar code's operations in its
// order (distances as distance(), products as joinTerm and leaveTerm, changes as rescan), so the
// values are the same to the last bit. Lanes from count up to the padding hold no object.
// This is for a few clusters (up to kWholeScan), where every lane scans them all.
struct LaneView {
  const float* values;  // variable v of lane i at v * cap + i
  double* join;         // cluster c of lane i at c * cap + i
  double* leave;
  const double* own;    // cluster numbers from 0, held as doubles to blend with the changes
  double* best;
  double* to;           // -1 for none
  double* nearest;      // the smallest join term over the other clusters
  std::int64_t cap;
  std::int64_t count;
  std::int32_t variables;
  std::int32_t clusters;
};

struct MoveFactors {
  const double* centroidA;
  const double* centroidB;
  std::int32_t a;
  std::int32_t b;
  double joinA;
  double joinB;
  double leaveA;  // 0 when the cluster has a single member
  double leaveB;
};

[[gnu::always_inline]] inline void refreshLanes(const LaneView& f, const MoveFactors& m) {
  using Long4 = long long __attribute__((vector_size(32)));
  const Double4 infinity = Double4{} + kInfinity;
  const Double4 clusterA = Double4{} + static_cast<double>(m.a);
  const Double4 clusterB = Double4{} + static_cast<double>(m.b);
  for (std::int64_t i = 0; i < f.count; i += 4) {
    Double4 dA{};
    Double4 dB{};
    for (std::int32_t v = 0; v < f.variables; ++v) {
      Float4 x;
      std::memcpy(&x, f.values + v * f.cap + i, sizeof x);
      const Double4 xd = __builtin_convertvector(x, Double4);
      const Double4 tA = xd - m.centroidA[v];
      const Double4 tB = xd - m.centroidB[v];
      dA = dA + tA * tA;
      dB = dB + tB * tB;
    }
    const Double4 joinA = m.joinA * dA;
    const Double4 joinB = m.joinB * dB;
    std::memcpy(f.join + m.a * f.cap + i, &joinA, sizeof joinA);
    std::memcpy(f.join + m.b * f.cap + i, &joinB, sizeof joinB);
    Double4 own;
    Double4 leave;
    std::memcpy(&own, f.own + i, sizeof own);
    std::memcpy(&leave, f.leave + i, sizeof leave);
    const Long4 inA = own == clusterA;
    const Long4 inB = own == clusterB;
    if (m.leaveA > 0.0) leave = inA ? m.leaveA * dA : leave;
    if (m.leaveB > 0.0) leave = inB ? m.leaveB * dB : leave;
    std::memcpy(f.leave + i, &leave, sizeof leave);
    Double4 best = infinity;
    Double4 to = Double4{} - 1.0;
    Double4 nearest = infinity;
    for (std::int32_t c = 0; c < f.clusters; ++c) {
      Double4 join;
      std::memcpy(&join, f.join + c * f.cap + i, sizeof join);
      const Double4 cluster = Double4{} + static_cast<double>(c);
      const Double4 change = join - leave;
      const Long4 other = own != cluster;
      const Long4 take = other & (change < best);
      best = take ? change : best;
      to = take ? cluster : to;
      nearest = (other & (join < nearest)) ? join : nearest;
    }
    // A cluster with a single member (a left with one, or b filled for the first time): it
    // cannot move.
    if (m.leaveA == 0.0) {
      best = inA ? infinity : best;
      to = inA ? Double4{} - 1.0 : to;
    }
    if (m.leaveB == 0.0) {
      best = inB ? infinity : best;
      to = inB ? Double4{} - 1.0 : to;
    }
    std::memcpy(f.best + i, &best, sizeof best);
    std::memcpy(f.to + i, &to, sizeof to);
    std::memcpy(f.nearest + i, &nearest, sizeof nearest);
  }
}

// With many clusters only the d2 of the followed objects (lanes) to the centroids of a and b, each
// lane as distance() computes it.
[[gnu::always_inline]] inline void pairLanes(const LaneView& f, const MoveFactors& m, double* toA, double* toB) {
  for (std::int64_t i = 0; i < f.count; i += 4) {
    Double4 dA{};
    Double4 dB{};
    for (std::int32_t v = 0; v < f.variables; ++v) {
      Float4 x;
      std::memcpy(&x, f.values + v * f.cap + i, sizeof x);
      const Double4 xd = __builtin_convertvector(x, Double4);
      const Double4 tA = xd - m.centroidA[v];
      const Double4 tB = xd - m.centroidB[v];
      dA = dA + tA * tA;
      dB = dB + tB * tB;
    }
    std::memcpy(toA + i, &dA, sizeof dA);
    std::memcpy(toB + i, &dB, sizeof dB);
  }
}

void pairDefault(const LaneView& f, const MoveFactors& m, double* toA, double* toB) { pairLanes(f, m, toA, toB); }
[[gnu::target("avx2")]] void pairAvx2(const LaneView& f, const MoveFactors& m, double* toA, double* toB) {
  pairLanes(f, m, toA, toB);
}

using PairPass = void (*)(const LaneView&, const MoveFactors&, double*, double*);

PairPass pairPass() {
  static const PairPass pass = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? pairAvx2 : pairDefault;
  }();
  return pass;
}

void refreshDefault(const LaneView& f, const MoveFactors& m) { refreshLanes(f, m); }
[[gnu::target("avx2")]] void refreshAvx2(const LaneView& f, const MoveFactors& m) { refreshLanes(f, m); }

using RefreshPass = void (*)(const LaneView&, const MoveFactors&);

RefreshPass refreshPass() {
  static const RefreshPass pass = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? refreshAvx2 : refreshDefault;
  }();
  return pass;
}

// d2 of one object to every centroid (variable v of cluster c at v * lanes + c), lanes over
// clusters, each lane as distance() computes it.
[[gnu::always_inline]] inline void toAllLanes(const float* x, std::int32_t variables, const double* byCluster,
                                              std::int64_t lanes, double* out) {
  for (std::int64_t c0 = 0; c0 < lanes; c0 += 4) {
    Double4 d{};
    for (std::int32_t v = 0; v < variables; ++v) {
      Double4 c;
      std::memcpy(&c, byCluster + v * lanes + c0, sizeof c);
      const Double4 t = static_cast<double>(x[v]) - c;
      d = d + t * t;
    }
    std::memcpy(out + c0, &d, sizeof d);
  }
}

void toAllDefault(const float* x, std::int32_t variables, const double* byCluster, std::int64_t lanes, double* out) {
  toAllLanes(x, variables, byCluster, lanes, out);
}
[[gnu::target("avx2")]] void toAllAvx2(const float* x, std::int32_t variables, const double* byCluster,
                                       std::int64_t lanes, double* out) {
  toAllLanes(x, variables, byCluster, lanes, out);
}

using ToAllPass = void (*)(const float*, std::int32_t, const double*, std::int64_t, double*);

ToAllPass toAllPass() {
  static const ToAllPass pass = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? toAllAvx2 : toAllDefault;
  }();
  return pass;
}

}  // namespace

void FollowedObjects::start(std::int32_t objects, std::int32_t variables, std::int32_t clusters, std::int64_t lanes,
                            bool wholeScan) {
  p = variables;
  k = clusters;
  whole = wholeScan;
  cap = lanes;
  count = 0;
  const auto c = static_cast<std::size_t>(cap);
  const auto kk = static_cast<std::size_t>(k);
  lane.assign(static_cast<std::size_t>(objects), -1);
  values.assign(static_cast<std::size_t>(p) * c, 0.0f);
  join.assign(kk * c, 0.0);
  toA.assign(whole ? 0 : c, 0.0);
  toB.assign(whole ? 0 : c, 0.0);
  leave.assign(c, 0.0);
  own.assign(c, 0.0);
  best.assign(c, kInfinity);
  to.assign(c, -1.0);
  nearest.assign(c, kInfinity);
  nearTo.assign(c, -1.0);
  object.assign(c, -1);
}

std::size_t FollowedObjects::add(std::int32_t followed, const float* x, const double* joinTerms, double leaveTerm,
                                 std::int32_t cluster) {
  const auto j = static_cast<std::size_t>(followed);
  assert(lane[j] < 0);
  const Index i = count++;
  lane[j] = static_cast<std::int32_t>(i);
  object[i] = followed;
  const ColumnMajorView<float> byLane = laneValues();
  for (Index v = 0; v < p; ++v) byLane(i, v) = x[v];
  for (std::size_t b = 0; b < static_cast<std::size_t>(k); ++b) join[joinAt(i, b)] = joinTerms[b];
  leave[i] = leaveTerm;
  own[i] = cluster;
  return i;
}

void FollowedObjects::remove(std::int32_t followed, double* joinTerms, double& leaveTerm) {
  const auto j = static_cast<std::size_t>(followed);
  const std::int32_t s = lane[j];
  assert(s >= 0);
  const auto i = static_cast<std::size_t>(s);
  const auto last = static_cast<std::size_t>(--count);
  for (std::size_t b = 0; b < static_cast<std::size_t>(k); ++b) {
    joinTerms[b] = join[joinAt(i, b)];
    join[joinAt(i, b)] = join[joinAt(last, b)];
  }
  leaveTerm = leave[i];
  const ColumnMajorView<float> byLane = laneValues();
  for (Index v = 0; v < p; ++v) byLane(s, v) = byLane(count, v);
  leave[i] = leave[last];
  own[i] = own[last];
  best[i] = best[last];
  to[i] = to[last];
  nearest[i] = nearest[last];
  nearTo[i] = nearTo[last];
  object[i] = object[last];
  lane[static_cast<std::size_t>(object[i])] = s;
  lane[j] = -1;
}

KMeansRelocation::KMeansRelocation(std::span<const float> values, std::int32_t variables, std::int32_t objects,
                                   std::int32_t clusters, std::span<const std::int32_t> membership,
                                   MoveSearch search)
    : p_(variables),
      n_(objects),
      k_(clusters),
      search_(search),
      stride_((std::int64_t{objects} + kBlock - 1) / kBlock * kBlock),
      byVariable_(static_cast<std::size_t>(stride_ * variables), 0.0f),
      values_(values.begin(), values.begin() + std::int64_t{objects} * variables),
      membership_(membership.begin(), membership.end()),
      sizes_(static_cast<std::size_t>(clusters), 0),
      sums_(static_cast<std::size_t>(clusters) * static_cast<std::size_t>(variables), 0.0),
      centroids_(sums_.size(), 0.0),
      lanesK_((std::int64_t{clusters} + 3) / 4 * 4),
      byCluster_(static_cast<std::size_t>(lanesK_ * variables), 0.0),
      toAll_(static_cast<std::size_t>(lanesK_), 0.0) {
  assert(objects >= 1 && variables >= 1 && clusters >= 1);
  assert(static_cast<std::int64_t>(values.size()) >= std::int64_t{objects} * variables);
  assert(static_cast<std::int64_t>(membership.size()) == objects);
  const auto p = static_cast<std::size_t>(p_);
  double largest = 0.0;
  std::vector<double> low(p, kInfinity);
  std::vector<double> high(p, -kInfinity);
  const ConstColumnMajorView<float> byObject = objectValues();
  const ColumnMajorView<float> byVariable = variableColumns();
  const ColumnMajorView<double> sums = clusterSums();
  for (Index j = 0; j < n_; ++j) {
    const std::int32_t c = membership_[static_cast<std::size_t>(j)];
    assert(c >= 1 && c <= k_);
    ++sizes_[static_cast<std::size_t>(c - 1)];
    double norm = 0.0;
    for (Index v = 0; v < p_; ++v) {
      const float x = byObject(v, j);
      byVariable(j, v) = x;
      sums(v, c - 1) += x;
      norm += static_cast<double>(x) * x;
      low[static_cast<std::size_t>(v)] = std::min(low[static_cast<std::size_t>(v)], static_cast<double>(x));
      high[static_cast<std::size_t>(v)] = std::max(high[static_cast<std::size_t>(v)], static_cast<double>(x));
    }
    largest = std::max(largest, norm);
  }
  floor_ = kFloor * p_ * largest;
  // Centroids lie in the data's bounding box, up to the rounding of their sums.
  double diagonal = 0.0;
  for (std::size_t v = 0; v < p; ++v) diagonal += (high[v] - low[v]) * (high[v] - low[v]);
  const double reach = (std::sqrt(diagonal) + 1e-6 * std::sqrt(largest)) * (1.0 + 1e-6);
  for (std::int32_t c = 0; c < k_; ++c) updateCentroid(c);
  ssq_ = withinSumOfSquares();
  if (search_ == MoveSearch::Cached) buildCache(reach);
}

std::uint64_t KMeansRelocation::workBytes(std::int32_t objects, std::int32_t variables, std::int32_t clusters) {
  if (objects < 1 || variables < 1 || clusters < 1) return 0;
  // In floating point: counts read from a file may give more bytes than 64 bits hold.
  const double n = static_cast<double>(objects) + kBlock;  // the lanes of whole blocks
  const double p = variables;
  const double k = clusters;
  const double lanes = k + 4;
  const double values = 3.0 * n * p * sizeof(float);  // by variable, by object, and the followed ones
  // Sums, centroids and their lanes, a distance and three drifts a cluster; a move's two old centroids.
  const double byCluster = (lanes * (3.0 * p + 4.0) + 2.0 * p) * sizeof(double) + lanes * sizeof(std::int32_t);
  // Two join terms (set aside and followed), a bound place, and a bound (reading and object) in a
  // list with up to twice its room.
  const double pairs = n * k * (2.0 * sizeof(double) + sizeof(std::int32_t) + 2.0 * (sizeof(float) + sizeof(std::int32_t)));
  const double lists = k * k * (2.0 * sizeof(std::vector<float>) + sizeof(double));
  // The leave term, a distance and eight lane columns in double; the object's lane, the lane's
  // object, a ticket, an expiry place and the membership; the heap of objects set aside, up to
  // twice the objects, and as much again while it grows.
  const double perObject =
      n * (10.0 * sizeof(double) + 5.0 * sizeof(std::int32_t) + 4.0 * sizeof(BarredObjects::Entry));
  const double bytes = values + byCluster + pairs + lists + perObject;
  return saturatedBytes(bytes);
}

void KMeansRelocation::updateCentroid(std::int32_t cluster) {
  const std::int32_t size = sizes_[static_cast<std::size_t>(cluster)];
  const ColumnMajorView<double> sums = clusterSums();
  const ColumnMajorView<double> centroids = centroidColumns();
  const ColumnMajorView<double> byVariable = centroidsByVariable();
  for (Index v = 0; v < p_; ++v) {
    centroids(v, cluster) = size > 0 ? sums(v, cluster) / size : 0.0;
    byVariable(cluster, v) = centroids(v, cluster);
  }
}

void KMeansRelocation::distancesToAll(std::int32_t object) {
  toAllPass()(objectValues().column(object).data(), p_, byCluster_.data(), lanesK_, toAll_.data());
}

double KMeansRelocation::distance(std::int32_t object, std::int32_t cluster) const {
  const double* c = centroidColumns().column(cluster).data();
  const float* x = objectValues().column(object).data();
  double d = 0.0;
  for (std::int32_t v = 0; v < p_; ++v) {
    const double t = static_cast<double>(x[v]) - c[v];
    d = d + t * t;
  }
  return d;
}

void KMeansRelocation::distances(std::int32_t cluster, std::vector<double>& out) const {
  out.resize(static_cast<std::size_t>(stride_));
  distancePass()(byVariable_.data(), stride_, p_, centroidColumns().column(cluster).data(), out.data());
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

void KMeansRelocation::buildCache(double reach) {
  const auto n = static_cast<std::size_t>(n_);
  join_.assign(n * static_cast<std::size_t>(k_), 0.0);
  leave_.assign(n, 0.0);
  barred_.start(n_);
  drift_.start(k_, reach);
  bounds_.start(n_, k_);
  lanes_.start(n_, p_, k_, stride_, k_ <= kWholeScan);
  for (std::int32_t c = 0; c < k_; ++c) {
    if (sizes_[static_cast<std::size_t>(c)] == 0) continue;  // join terms stay 0
    distances(c, distA_);
    const ColumnMajorView<double> join = joinTerms();
    for (std::size_t j = 0; j < n; ++j) {
      join(c, static_cast<Index>(j)) = joinTerm(c, distA_[j]);
      if (membership_[j] == c + 1 && sizes_[static_cast<std::size_t>(c)] >= 2) leave_[j] = leaveTerm(c, distA_[j]);
    }
  }
  recentBest_ = 0.0;
  for (std::int32_t j = 0; j < n_; ++j) recentBest_ = std::min(recentBest_, rescan(j).change);
  bounded_ = k_ <= kBoundedClusters;
  for (std::int32_t j = 0; j < n_; ++j) {
    if (!bounded_) {
      follow(j);
      continue;
    }
    if (sizes_[static_cast<std::size_t>(membership_[static_cast<std::size_t>(j)] - 1)] < 2) continue;  // alone
    if (!trySetAside(j)) follow(j);
  }
}

// The object's best move among all other clusters from its terms in join_ and leave_, the first
// of equal changes; to = -1 for an object alone in its cluster.
KMeansRelocation::Candidate KMeansRelocation::rescan(std::int32_t object) const {
  const auto j = static_cast<std::size_t>(object);
  const std::int32_t a = membership_[j] - 1;
  Candidate best;
  best.change = kInfinity;
  if (sizes_[static_cast<std::size_t>(a)] >= 2) {
    const double* join = joinTerms().column(object).data();
    for (std::int32_t b = 0; b < k_; ++b) {
      if (b == a) continue;
      const double change = join[b] - leave_[j];
      if (change < best.change) {
        best.change = change;
        best.to = b;
      }
    }
  }
  return best;
}

// Every term of an object not followed afresh, then followed, set aside or, alone in its cluster,
// neither.
void KMeansRelocation::evaluate(std::int32_t object) {
  const auto j = static_cast<std::size_t>(object);
  assert(lanes_.lane[j] < 0);
  const std::int32_t own = membership_[j] - 1;
  double* join = joinTerms().column(object).data();
  barred_.renew(object);
  distancesToAll(object);
  for (std::int32_t c = 0; c < k_; ++c) {
    const std::int32_t size = sizes_[static_cast<std::size_t>(c)];
    const double d2 = toAll_[static_cast<std::size_t>(c)];
    if (c == own) {
      leave_[j] = size >= 2 ? leaveTerm(c, d2) : 0.0;
    } else {
      join[c] = size == 0 ? 0.0 : joinTerm(c, d2);
    }
  }
  if (sizes_[static_cast<std::size_t>(own)] >= 2 && trySetAside(object)) return;
  bounds_.drop(object, own);
  if (sizes_[static_cast<std::size_t>(own)] >= 2) follow(object);
}

// Sets the object aside when a margin outlasts kFollowTurns moves at the clock's pace: above a
// change of 0 if it can, else above the bar.
bool KMeansRelocation::trySetAside(std::int32_t object) {
  const double release = kFollowTurns * drift_.pace();
  if (boundMargins(object, 0.0, release)) {
    setAside(object, 0.0);
    return true;
  }
  const double bar = kBarShare * recentBest_;
  if (bar < 0.0 && boundMargins(object, bar, release)) {
    setAside(object, bar);
    return true;
  }
  return false;
}

// Each other cluster's margin of an object (into the bound lists' margins) from its terms in join_ and leave_
// above a bar; whether all of them exceed release and outlast the rounding of their clocks.
bool KMeansRelocation::boundMargins(std::int32_t object, double bar, double release) {
  const auto j = static_cast<std::size_t>(object);
  const std::int32_t own = membership_[j] - 1;
  const double* join = joinTerms().column(object).data();
  bool holds = true;
  for (std::int32_t c = 0; c < k_; ++c) {
    if (c == own) continue;
    const double m = boundMargin(join[c], leave_[j], bar);
    bounds_.margin(c) = m;
    const double now = drift_.pair(own, c);
    holds = holds && m > release && (m == kInfinity || clockUntil(now, m) > now);
  }
  return holds;
}

// Into the lanes, its terms from join_ and leave_.
void KMeansRelocation::follow(std::int32_t object) {
  const auto j = static_cast<std::size_t>(object);
  scanLane(lanes_.add(object, objectValues().column(object).data(), joinTerms().column(object).data(), leave_[j],
                      membership_[j] - 1));
}

// A lane's best move and nearest cluster from its own columns, as rescan does from the rows.
void KMeansRelocation::scanLane(std::size_t lane) {
  const auto own = static_cast<std::int32_t>(lanes_.own[lane]);
  const double leave = lanes_.leave[lane];
  double best = kInfinity;
  std::int32_t to = -1;
  double nearest = kInfinity;
  std::int32_t nearTo = -1;
  for (std::int32_t c = 0; c < k_; ++c) {
    if (c == own) continue;
    const double join = lanes_.join[lanes_.joinAt(lane, static_cast<std::size_t>(c))];
    const double change = join - leave;
    if (change < best) {
      best = change;
      to = c;
    }
    if (join < nearest) {
      nearest = join;
      nearTo = c;
    }
  }
  if (sizes_[static_cast<std::size_t>(own)] < 2) {
    best = kInfinity;
    to = -1;
  }
  lanes_.best[lane] = best;
  lanes_.to[lane] = to;
  lanes_.nearest[lane] = nearest;
  lanes_.nearTo[lane] = nearTo;
}

// Out of the lanes, its terms back in join_ and leave_.
void KMeansRelocation::unfollow(std::int32_t object) {
  const auto j = static_cast<std::size_t>(object);
  lanes_.remove(object, joinTerms().column(object).data(), leave_[j]);
}

// Its bound over each other cluster holds while that pair's clock has advanced less than its margin
// (boundMargins has just computed them).
void KMeansRelocation::setAside(std::int32_t object, double bar) {
  if (bar < 0.0) barred_.add(object, bar);
  bounds_.place(object, membership_[static_cast<std::size_t>(object)] - 1, drift_);
}

// The bounds whose clocks a move from a to b has advanced: those of the members of a and b, and
// those over a or b; the others' clocks stand still. An entry moved into a freed place is one
// looked at already or one placed since, beyond the present reading, as the pass runs from the last.
void KMeansRelocation::expireBounds(std::int32_t a, std::int32_t b) {
  for (std::int32_t c = 0; c < k_; ++c) {
    expireList(a, c);
    if (b != a) expireList(b, c);
    if (c != a && c != b) {
      expireList(c, a);
      expireList(c, b);
    }
  }
}

// The bounds of the members of own over other that ran out, each object evaluated afresh.
void KMeansRelocation::expireList(std::int32_t own, std::int32_t other) {
  if (own == other) return;
  bounds_.expire(own, other, drift_.pair(own, other), [this](std::int32_t object) { evaluate(object); });
}

// After a move from a to b: the join terms of a and b change for every followed object, the leave
// terms of the members of a and b, and so each one's best move (refreshLanes). Then an object
// left alone in its cluster is dropped, and one whose margin has grown well beyond the clock's
// pace is set aside.
void KMeansRelocation::refreshCache(std::int32_t a, std::int32_t b) {
  const std::int32_t sizeA = sizes_[static_cast<std::size_t>(a)];
  const std::int32_t sizeB = sizes_[static_cast<std::size_t>(b)];
  MoveFactors m;
  m.centroidA = centroidColumns().column(a).data();
  m.centroidB = centroidColumns().column(b).data();
  m.a = a;
  m.b = b;
  // The factors of joinTerm and leaveTerm, formed once: the same products as calls per object.
  m.joinA = static_cast<double>(sizeA) / static_cast<double>(sizeA + 1);
  m.joinB = static_cast<double>(sizeB) / static_cast<double>(sizeB + 1);
  m.leaveA = sizeA >= 2 ? static_cast<double>(sizeA) / static_cast<double>(sizeA - 1) : 0.0;
  m.leaveB = sizeB >= 2 ? static_cast<double>(sizeB) / static_cast<double>(sizeB - 1) : 0.0;
  const LaneView view{lanes_.values.data(), lanes_.join.data(), lanes_.leave.data(), lanes_.own.data(),
                      lanes_.best.data(),   lanes_.to.data(),   lanes_.nearest.data(), lanes_.cap,
                      lanes_.count,         p_,                 k_};
  if (lanes_.whole) {
    refreshPass()(view, m);
  } else {
    pairPass()(view, m, lanes_.toA.data(), lanes_.toB.data());
    refreshRows(a, b, m.joinA, m.joinB, m.leaveA, m.leaveB);
  }
  if (!bounded_) return;
  const double bar = std::min(0.0, kBarShare * recentBest_);
  const double release = kFollowTurns * drift_.pace();
  // From the end, so that the lane moved into a freed place has been looked at already.
  for (std::int64_t i = lanes_.count - 1; i >= 0; --i) {
    const auto s = static_cast<std::size_t>(i);
    const std::int32_t object = lanes_.object[s];
    if (lanes_.to[s] < 0.0) {
      unfollow(object);  // alone in its cluster: never moves until another object joins it
    } else if (lanes_.best[s] > bar) {
      const double nearest = lanes_.nearest[s];
      const double leave = lanes_.leave[s];
      // Without roots first: the squares of both sides of the test below, the right one shrunk.
      const double shrink = (1.0 - kMarginRounding) * (1.0 - kMarginRounding);
      const double grow = (1.0 + kMarginRounding) * (1.0 + kMarginRounding);
      if ((nearest - bar) * shrink <= leave * grow + release * release) continue;
      if (boundMargin(nearest, leave, bar) > release) {
        unfollow(object);
        if (!trySetAside(object)) follow(object);
      }
    }
  }
}

// With many clusters, the followed objects' terms for a and b into their rows, and their best moves
// and nearest clusters: an object in neither cluster whose best move and nearest cluster are
// neither weighs a and b against them (the lower cluster first on equal changes, as the scan
// would); the others scan their rows afresh.
void KMeansRelocation::refreshRows(std::int32_t a, std::int32_t b, double joinA, double joinB, double leaveA,
                                   double leaveB) {
  const auto k = static_cast<std::size_t>(k_);
  const std::int32_t low = std::min(a, b);
  const std::int32_t high = std::max(a, b);
  for (std::int64_t i = 0; i < lanes_.count; ++i) {
    const auto s = static_cast<std::size_t>(i);
    double* join = lanes_.join.data() + s * k;
    join[a] = joinA * lanes_.toA[s];
    join[b] = joinB * lanes_.toB[s];
    const auto own = static_cast<std::int32_t>(lanes_.own[s]);
    if (own == a && leaveA > 0.0) lanes_.leave[s] = leaveA * lanes_.toA[s];
    if (own == b && leaveB > 0.0) lanes_.leave[s] = leaveB * lanes_.toB[s];
    const auto to = static_cast<std::int32_t>(lanes_.to[s]);
    const auto nearTo = static_cast<std::int32_t>(lanes_.nearTo[s]);
    if (own == a || own == b || to == a || to == b || nearTo == a || nearTo == b) {
      scanLane(s);
      continue;
    }
    if (to < 0) continue;  // alone in its cluster (followed when nothing is set aside): never moves
    for (const std::int32_t c : {low, high}) {
      const double change = join[c] - lanes_.leave[s];
      if (change < lanes_.best[s] || (change == lanes_.best[s] && c < lanes_.to[s])) {
        lanes_.best[s] = change;
        lanes_.to[s] = c;
      }
      if (join[c] < lanes_.nearest[s]) {
        lanes_.nearest[s] = join[c];
        lanes_.nearTo[s] = c;
      }
    }
  }
}

// The best followed move, once no object set aside above a bar can match it: those whose bar lies
// below it (or below 0, when it lowers nothing) are evaluated afresh, and followed if need be.
// A bar set meanwhile is kBarShare times the best so far, which only falls, so the loop ends.
KMeansRelocation::Candidate KMeansRelocation::bestFollowedOrBarred() {
  for (;;) {
    const Candidate c = bestCached();
    recentBest_ = std::min(c.object >= 0 ? c.change : kInfinity, 0.0);
    if (!barred_.evaluateBelow(recentBest_, [this](std::int32_t object) { evaluate(object); })) return c;
  }
}

KMeansRelocation::Candidate KMeansRelocation::bestCached() const {
  Candidate best;
  best.change = kInfinity;
  std::int64_t lane = -1;
  for (std::int64_t i = 0; i < lanes_.count; ++i) {
    const auto s = static_cast<std::size_t>(i);
    const double change = lanes_.best[s];
    if (change < best.change || (change == best.change && lane >= 0 && lanes_.object[s] < best.object)) {
      best.change = change;
      best.object = lanes_.object[s];
      lane = i;
    }
  }
  if (lane < 0) return best;
  const auto s = static_cast<std::size_t>(lane);
  best.to = static_cast<std::int32_t>(lanes_.to[s]);
  best.join = lanes_.join[lanes_.joinAt(s, static_cast<std::size_t>(best.to))];
  best.leave = lanes_.leave[s];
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
  const Candidate c = search_ == MoveSearch::Cached ? bestFollowedOrBarred() : bestByFullScan();
  if (!lowers(c)) return std::nullopt;
  const std::int32_t a = membership_[static_cast<std::size_t>(c.object)] - 1;
  const std::int32_t b = c.to;
  const std::int32_t sizeA = sizes_[static_cast<std::size_t>(a)];
  const std::int32_t sizeB = sizes_[static_cast<std::size_t>(b)];
  if (search_ == MoveSearch::Cached) {
    const std::span<const double> oldA = centroidColumns().column(a);
    const std::span<const double> oldB = centroidColumns().column(b);
    before_.assign(oldA.begin(), oldA.end());
    before_.insert(before_.end(), oldB.begin(), oldB.end());
  }
  const ColumnMajorView<double> sums = clusterSums();
  const ColumnMajorView<float> byVariable = variableColumns();
  for (Index v = 0; v < p_; ++v) {
    const float x = byVariable(c.object, v);
    sums(v, a) -= x;
    sums(v, b) += x;
  }
  --sizes_[static_cast<std::size_t>(a)];
  ++sizes_[static_cast<std::size_t>(b)];
  membership_[static_cast<std::size_t>(c.object)] = b + 1;
  updateCentroid(a);
  updateCentroid(b);
  ssq_ += c.change;
  if (search_ == MoveSearch::Cached) {
    const auto shift = [&](std::int32_t cluster, const double* old) {
      const std::span<const double> now = centroidColumns().column(cluster);
      double d = 0.0;
      for (std::size_t v = 0; v < now.size(); ++v) d += (now[v] - old[v]) * (now[v] - old[v]);
      return std::sqrt(d);
    };
    drift_.advance(a, b, sizeA, sizeB, shift(a, before_.data()), shift(b, before_.data() + p_));
    lanes_.own[static_cast<std::size_t>(lanes_.lane[static_cast<std::size_t>(c.object)])] = b;
    refreshCache(a, b);
    // b's single member could not move before; now it can.
    if (sizeB == 1) {
      for (std::int32_t j = 0; j < n_; ++j)
        if (j != c.object && membership_[static_cast<std::size_t>(j)] == b + 1 && lanes_.lane[static_cast<std::size_t>(j)] < 0) evaluate(j);
    }
    // The objects whose bounds no longer hold. Objects set aside keep their clusters.
    expireBounds(a, b);
  }
  return Move{c.object + 1, a + 1, b + 1, c.change};
}

RelocationResult relocateToEnd(std::span<const float> values, std::int32_t variables, std::int32_t objects,
                               std::int32_t clusters, std::span<const std::int32_t> membership, bool keepSteps) {
  KMeansRelocation relocation(values, variables, objects, clusters, membership);
  RelocationResult result;
  result.startSumOfSquares = relocation.sumOfSquares();
  while (const std::optional<Move> move = relocation.step()) {
    if (keepSteps) result.steps.push_back({*move, relocation.sumOfSquares()});
  }
  result.membership = relocation.membership();
  result.withinSumOfSquares = relocation.withinSumOfSquares();
  return result;
}

}  // namespace kv

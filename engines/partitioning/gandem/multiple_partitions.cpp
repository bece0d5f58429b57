// The k-means series: seeds, splits and Lloyd's passes vectorised over objects.
#include "multiple_partitions.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstring>
#include <limits>

#include "byte_counts.h"

namespace kv {
namespace {

// Objects are taken in blocks of two vectors; rows of the variable-major copy are padded to a
// whole number of blocks of the widest kernel, the padding objects never read back.
constexpr std::int64_t kBlock = 16;

using Vec4 = float __attribute__((vector_size(16)));
using Int4 = std::int32_t __attribute__((vector_size(16)));
using Vec8 = float __attribute__((vector_size(32)));
using Int8 = std::int32_t __attribute__((vector_size(32)));

// The pointers are borrowed for one call. Since assignLanes stores whole vectors, nearest and own
// need stride entries just as current does, and relocate sizes all three that way.
struct PassArgs {
  const float* values;         // variable v of object j at v * stride + j
  std::int64_t stride;         // a multiple of kBlock
  std::int32_t variables;
  const float* centroids;      // cluster c (from 0) at c * variables
  std::int32_t clusters;
  const std::int32_t* current; // cluster of each object, 0 for none; stride entries
  std::int32_t* nearest;       // out: the nearest cluster (from 1)
  float* own;                  // out: the distance from the current cluster's centroid
};

// One lane per object: d = sum over v in order of (x_v - c_v)^2, each step rounded to float (the
// build forbids contraction), exactly what the scalar loop computes. Cluster 1 is the first best;
// a later cluster replaces it only when strictly nearer, so the lowest number wins a tie.
template <class V, class I>
[[gnu::always_inline]] inline void assignLanes(const PassArgs& a) {
  constexpr std::int64_t kLanes = sizeof(V) / sizeof(float);
  static_assert(kBlock % (2 * kLanes) == 0);
  // No remainder loop is needed because the stride is a multiple of 16. With 20 objects the stride
  // is 32, so eight lanes take two rounds of 16 objects and four lanes take four rounds of 8, the
  // last objects in each case being padding.
  for (std::int64_t j0 = 0; j0 < a.stride; j0 += 2 * kLanes) {
    I current0;
    I current1;
    // memcpy loads and stores whole vectors without requiring the arrays to be aligned to the
    // vector size; a std::vector of float or int32 does not promise that.
    std::memcpy(&current0, a.current + j0, sizeof(I));
    std::memcpy(&current1, a.current + j0 + kLanes, sizeof(I));
    // An object with current cluster 0 matches no number below, so its own distance stays 0. That
    // is a placeholder, which is why relocate checks the membership for 0 itself.
    V best0{}, best1{}, own0{}, own1{};
    I nearest0{}, nearest1{};
    for (std::int32_t c = 0; c < a.clusters; ++c) {
      const float* centroid = a.centroids + static_cast<std::int64_t>(c) * a.variables;
      V d0{};
      V d1{};
      for (std::int32_t v = 0; v < a.variables; ++v) {
        const float* row = a.values + v * a.stride + j0;
        V x0;
        V x1;
        std::memcpy(&x0, row, sizeof(V));
        std::memcpy(&x1, row + kLanes, sizeof(V));
        const V t0 = x0 - centroid[v];
        const V t1 = x1 - centroid[v];
        d0 = d0 + t0 * t0;
        d1 = d1 + t1 * t1;
      }
      const I number = I{} + (c + 1);
      if (c == 0) {
        best0 = d0;
        best1 = d1;
        nearest0 = number;
        nearest1 = number;
      } else {
        // A vector comparison yields a mask per lane, and the conditional operator then picks per
        // lane, so each object decides without a branch. Distances 4, 4, 1 to clusters 1, 2, 3
        // leave nearest at 1 after the second cluster and move it to 3 after the third.
        const I closer0 = d0 < best0;
        const I closer1 = d1 < best1;
        best0 = closer0 ? d0 : best0;
        best1 = closer1 ? d1 : best1;
        nearest0 = closer0 ? number : nearest0;
        nearest1 = closer1 ? number : nearest1;
      }
      // The distance to the current cluster is caught as the loop passes that cluster, so relocate
      // gets its sum of squares without a second scan.
      const I mine0 = current0 == number;
      const I mine1 = current1 == number;
      own0 = mine0 ? d0 : own0;
      own1 = mine1 ? d1 : own1;
    }
    std::memcpy(a.nearest + j0, &nearest0, sizeof(I));
    std::memcpy(a.nearest + j0 + kLanes, &nearest1, sizeof(I));
    std::memcpy(a.own + j0, &own0, sizeof(V));
    std::memcpy(a.own + j0 + kLanes, &own1, sizeof(V));
  }
}

void assignSse(const PassArgs& a) { assignLanes<Vec4, Int4>(a); }
// Forced inlining brings the template's body under this function's avx2 target while the rest of
// the file keeps the build's baseline. It may run only on a processor with AVX2, which pickPass
// checks before handing it out.
[[gnu::target("avx2")]] void assignAvx2(const PassArgs& a) { assignLanes<Vec8, Int8>(a); }

using AssignPass = void (*)(const PassArgs&);

// Null means that the requested width cannot run here; Automatic falls back to SSE instead and so
// gives a usable pass.
AssignPass pickPass(detail::AssignKernel kernel) {
  __builtin_cpu_init();
  const bool avx2 = __builtin_cpu_supports("avx2");
  switch (kernel) {
    case detail::AssignKernel::Automatic: return avx2 ? assignAvx2 : assignSse;
    case detail::AssignKernel::Avx2: return avx2 ? assignAvx2 : nullptr;
    case detail::AssignKernel::Sse: return assignSse;
  }
  return nullptr;
}

// Shared by all series in the process. Relaxed order is enough because the pointer refers to code
// and publishes no other data.
std::atomic<AssignPass> chosenPass{nullptr};

AssignPass currentPass() {
  AssignPass pass = chosenPass.load(std::memory_order_relaxed);
  // Threads that arrive here together compute the same pointer from the same processor, so it does
  // not matter whose store comes last.
  if (pass == nullptr) {
    pass = pickPass(detail::AssignKernel::Automatic);
    chosenPass.store(pass, std::memory_order_relaxed);
  }
  return pass;
}

}  // namespace

namespace detail {
// A running relocation keeps the pass it fetched at its start; the new choice counts from the next
// call of relocate. Automatic undoes an earlier forced width.
bool setAssignKernel(AssignKernel kernel) {
  const AssignPass pass = pickPass(kernel);
  if (pass == nullptr) return false;
  chosenPass.store(pass, std::memory_order_relaxed);
  return true;
}
}  // namespace detail

std::uint64_t MultiplePartitions::workBytes(std::int32_t objects, std::int32_t variables,
                                            std::int32_t maximumClusters) {
  // In floating point: counts read from a file may give more bytes than 64 bits hold.
  const double n = objects;
  const double p = variables;
  // At least two clusters are counted because startTwoClusters makes two whatever the maximum: 100
  // objects with a maximum of 1 count as 2 clusters.
  const double clusters = std::min(objects, std::max(maximumClusters, 2));
  // A padded row holds at most n + 15 entries, so n + 16 bounds it without computing the stride.
  // For 7 objects, 2 variables and 3 clusters the parts are 184, 72 and 460 bytes, 716 in all.
  const double padded = p * (n + 16) * sizeof(float);
  const double centroids = p * clusters * (sizeof(float) + sizeof(double));
  const double perObject = (n + 16) * 5 * sizeof(std::int32_t);
  const double bytes = padded + centroids + perObject;
  return saturatedBytes(bytes);
}

// Copies the values into rows by variable, so that one vector load takes the same variable of
// neighbouring objects. For 7 objects the stride is 16, and entries 7 to 15 of each row keep the
// zero they were filled with.
MultiplePartitions::MultiplePartitions(std::span<const float> values, std::int32_t variables, std::int32_t objects)
    : p_(variables),
      n_(objects),
      stride_((std::int64_t{objects} + kBlock - 1) / kBlock * kBlock),
      byObject_(values, variables, objects),
      byVariable_(static_cast<std::size_t>(stride_ * variables), 0.0f),
      membership_(static_cast<std::size_t>(objects), 0) {
  assert(objects >= 1 && variables >= 1);
  assert(static_cast<std::int64_t>(values.size()) >= std::int64_t{objects} * variables);
  const ColumnMajorView<float> byVariable(byVariable_.data(), stride_, p_);
  for (Index j = 0; j < n_; ++j)
    for (Index v = 0; v < p_; ++v) byVariable(j, v) = byObject_(v, j);
}

// Takes the object from 0, unlike the seeds, which count from 1. It must keep the operations and
// order of assignLanes, so that seeds are chosen by the same floats as the assignments.
float MultiplePartitions::distance(std::int32_t object, const float* centroid) const {
  const float* x = byObject_.column(object).data();
  float d = 0.0f;
  for (std::int32_t v = 0; v < p_; ++v) {
    const float t = x[v] - centroid[v];
    d = d + t * t;
  }
  return d;
}

SeedObject MultiplePartitions::firstSeed() {
  std::vector<double> sums(static_cast<std::size_t>(p_), 0.0);
  for (Index j = 0; j < n_; ++j) {
    const std::span<const float> x = byObject_.column(j);
    for (std::size_t v = 0; v < sums.size(); ++v) sums[v] += x[v];
  }
  grand_.assign(sums.size(), 0.0f);
  for (std::size_t v = 0; v < sums.size(); ++v) grand_[v] = static_cast<float>(sums[v] / n_);
  SeedObject seed;
  for (std::int32_t j = 0; j < n_; ++j) {
    const float d = distance(j, grand_.data());
    // The strict comparison gives a tie to the lowest object number and passes over objects at the
    // centroid. Values 1, 5, 1, 5 have mean 3 and four distances of 4, so object 1 is the seed.
    if (d > seed.distance) seed = {j + 1, d};
  }
  return seed;
}

// Centroids lie one after another, so growing the array appends a column and leaves the earlier
// ones at their index. The storage may move, however: take views and pointers into centroids_
// after this call.
void MultiplePartitions::addCluster() {
  ++clusters_;
  centroids_.resize(static_cast<std::size_t>(clusters_) * static_cast<std::size_t>(p_), 0.0f);
  sizes_.resize(static_cast<std::size_t>(clusters_), 0);
}

void MultiplePartitions::startTwoClusters(std::int32_t seed) {
  assert(seed >= 1 && seed <= n_ && clusters_ == 0);
  clusters_ = 0;
  addCluster();
  addCluster();
  std::vector<double> sums(static_cast<std::size_t>(p_), 0.0);
  for (Index j = 0; j < n_; ++j) {
    if (j == seed - 1) continue;
    const std::span<const float> x = byObject_.column(j);
    for (std::size_t v = 0; v < sums.size(); ++v) sums[v] += x[v];
  }
  const Index others = n_ - 1;
  const ColumnMajorView<float> centroids = centroidColumns();
  for (Index v = 0; v < p_; ++v) {
    centroids(v, 0) = others > 0 ? static_cast<float>(sums[static_cast<std::size_t>(v)] / static_cast<double>(others)) : 0.0f;
    centroids(v, 1) = byObject_(v, seed - 1);
  }
  // The zeros make the first pass of relocate report an infinite sum of squares. Cluster 1 thus
  // has a centroid but no members until that pass assigns them.
  std::fill(membership_.begin(), membership_.end(), 0);
  membership_[static_cast<std::size_t>(seed - 1)] = 2;
  sizes_[0] = 0;
  sizes_[1] = 1;
}

// Sums are rebuilt from the memberships on each call rather than adjusted for the objects that
// moved, so rounding errors do not build up from pass to pass.
void MultiplePartitions::recomputeCentroids() {
  std::vector<double> sumsOf(centroids_.size(), 0.0);
  const ColumnMajorView<double> sums(sumsOf.data(), p_, clusters_);
  const ColumnMajorView<float> centroids = centroidColumns();
  std::fill(sizes_.begin(), sizes_.end(), 0);
  for (std::size_t j = 0; j < membership_.size(); ++j) {
    const std::int32_t c = membership_[j];
    if (c == 0) continue;
    ++sizes_[static_cast<std::size_t>(c - 1)];
    const std::span<double> s = sums.column(c - 1);
    const float* x = byObject_.column(static_cast<Index>(j)).data();
    for (std::size_t v = 0; v < s.size(); ++v) s[v] += x[v];
  }
  for (Index c = 0; c < clusters_; ++c) {
    const std::int32_t size = sizes_[static_cast<std::size_t>(c)];
    if (size == 0) continue;  // an empty cluster keeps its last centroid
    for (Index v = 0; v < p_; ++v) centroids(v, c) = static_cast<float>(sums(v, c) / size);
  }
}

// Refreshes one cluster's size and centroid and leaves the others alone. With no members left the
// size becomes 0 and the centroid stays as it was.
void MultiplePartitions::meanOfMembers(std::int32_t cluster) {
  const auto p = static_cast<std::size_t>(p_);
  std::vector<double> sums(p, 0.0);
  std::int32_t size = 0;
  for (std::size_t j = 0; j < membership_.size(); ++j) {
    if (membership_[j] != cluster) continue;
    ++size;
    const float* x = byObject_.column(static_cast<Index>(j)).data();
    for (std::size_t v = 0; v < p; ++v) sums[v] += x[v];
  }
  sizes_[static_cast<std::size_t>(cluster - 1)] = size;
  if (size == 0) return;
  float* centroid = centroidColumns().column(cluster - 1).data();
  for (std::size_t v = 0; v < p; ++v) centroid[v] = static_cast<float>(sums[v] / size);
}

Relocation MultiplePartitions::relocate() {
  const auto stride = static_cast<std::size_t>(stride_);
  // Padding objects keep current cluster 0; their results are computed but not read, as the loops
  // below stop at the real objects.
  std::vector<std::int32_t> current(stride, 0);
  std::vector<std::int32_t> nearest(stride, 0);
  std::vector<float> own(stride, 0.0f);
  const AssignPass pass = currentPass();
  Relocation r;
  double previous = std::numeric_limits<double>::infinity();
  for (;;) {
    std::copy(membership_.begin(), membership_.end(), current.begin());
    pass({byVariable_.data(), stride_, p_, centroids_.data(), clusters_, current.data(), nearest.data(), own.data()});
    ++r.passes;
    // The sum of squares of the memberships the pass started from, their centroids being the
    // means of their members; undefined (infinite) while objects have no cluster.
    double sumOfSquares = 0.0;
    std::int64_t changed = 0;
    for (std::size_t j = 0; j < membership_.size(); ++j) {
      // Once infinite, the sum stays so through the later additions.
      if (membership_[j] == 0) sumOfSquares = std::numeric_limits<double>::infinity();
      sumOfSquares += own[j];
      changed += nearest[j] != membership_[j] ? 1 : 0;
    }
    r.sumOfSquares = sumOfSquares;
    // The first pass is exempt: its sum may be infinite, and infinity is not below the initial
    // infinity. A stalled pass leaves before its assignments are copied, so memberships, centroids
    // and the reported sum still belong together.
    if (r.passes > 1 && !(sumOfSquares < previous)) {
      r.stalled = true;
      break;
    }
    if (changed == 0) break;
    std::copy(nearest.begin(), nearest.begin() + n_, membership_.begin());
    recomputeCentroids();
    previous = sumOfSquares;
  }
  return r;
}

// Relies on centroids that match the memberships, as relocate leaves them. If each object equals
// its centroid, the result is object 0 and the series has no further seed.
SeedObject MultiplePartitions::nextSeed() const {
  SeedObject seed;
  for (std::int32_t j = 0; j < n_; ++j) {
    const std::int32_t c = membership_[static_cast<std::size_t>(j)];
    if (c == 0) continue;
    const float d = distance(j, centroids_.data() + Index{c - 1} * p_);
    if (d > seed.distance) seed = {j + 1, d};
  }
  return seed;
}

void MultiplePartitions::splitOff(std::int32_t seed) {
  assert(seed >= 1 && seed <= n_);
  std::int32_t& m = membership_[static_cast<std::size_t>(seed - 1)];
  const std::int32_t old = m;
  addCluster();
  // The seed must move before meanOfMembers runs, or it would still count in its old cluster's
  // mean. The reference m stays valid because addCluster resizes centroids_ and sizes_ but not
  // membership_. Other objects change cluster only in the next relocate.
  m = clusters_;
  if (old != 0) meanOfMembers(old);
  const std::span<const float> x = byObject_.column(seed - 1);
  std::copy(x.begin(), x.end(), centroidColumns().column(clusters_ - 1).begin());
  sizes_[static_cast<std::size_t>(clusters_ - 1)] = 1;
}

}  // namespace kv

// The ratio relocation: candidates from the cluster-sum table or by literal sums.
#include "ratio_relocation.h"

#include <cassert>
#include <cmath>
#include <limits>

#include "byte_counts.h"
#include "packed_triangle.h"
#include "partition_ratio_criterion.h"

namespace kv {
namespace {

// Moves whose ratio exceeds this are never made: the best candidate of a step starts here.
constexpr float kCandidateStart = 100.0f;

// A double rounded to single precision, with values beyond the float range taken as infinities
// (the conversion of such a value is not defined by the language).
float toSingle(double x) {
  // The largest float is exact as a double, so both tests are exact. A value just above it becomes
  // infinity instead of rounding back down, and a NaN fails both tests and stays NaN through the
  // cast.
  constexpr double kMax = std::numeric_limits<float>::max();
  if (x > kMax) return std::numeric_limits<float>::infinity();
  if (x < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(x);
}

}  // namespace

// The size of the cluster-sum table, one double for each object and cluster: 1000 objects in 10
// clusters need 80000 bytes. run counts it in its memory check before a relocation is built.
std::uint64_t RatioRelocation::workBytes(std::int32_t objects, std::int32_t clusters) {
  // In floating point: counts read from a file may give more bytes than 64 bits hold.
  const double bytes = static_cast<double>(objects) * clusters * sizeof(double);
  return saturatedBytes(bytes);
}

RatioRelocation::RatioRelocation(std::span<const float> packed, std::int32_t objects, std::int32_t clusters,
                                 std::vector<std::int32_t> membership, RatioSearch search)
    : d_(packed), n_(objects), k_(clusters), search_(search), membership_(std::move(membership)) {
  assert(n_ >= 1 && k_ >= 1 && static_cast<std::int64_t>(membership_.size()) == n_);
  assert(static_cast<std::int64_t>(d_.size()) >= packedLength(n_));
  // One element more than there are clusters, so that the cluster numbers 1 to k index it
  // directly; element 0 stays unused.
  sizes_.assign(static_cast<std::size_t>(k_) + 1, 0);
  for (std::int32_t c : membership_) {
    assert(c >= 1 && c <= k_);
    ++sizes_[static_cast<std::size_t>(c)];
  }
  // Widened before the product: 100000 objects have 4999950000 pairs, more than 32 bits hold.
  pairs_ = std::int64_t{n_} * (n_ - 1) / 2;
  // The sum over all pairs does not depend on the partition. It stays fixed during the search, and
  // candidateRatio gets the between-cluster sum by subtracting the within-cluster sum from it.
  for (std::int64_t j = 1; j < n_; ++j)
    for (std::int64_t i = 0; i < j; ++i) total_ += d_[static_cast<std::size_t>(packedRowStart(j) + i)];
  const PartitionRatio<double> start = PartitionRatioCriterion<double>(1, 1, pairs_, total_, d_, membership_);
  within_ = start.withinSum;
  withinCount_ = start.withinCount;
  ratio_ = start.ratio;

  if (search_ != RatioSearch::Table) return;
  sums_.assign(static_cast<std::size_t>(n_) * static_cast<std::size_t>(k_), 0.0);
  // Element (t, j) is the sum of dissimilarities from object j to the members of cluster t + 1.
  // Each pair is visited once but added twice: with object 0 in cluster 1, object 1 in cluster 2
  // and a dissimilarity of 3, both (0, 1) and (1, 0) grow by 3. The diagonal is left out.
  const ColumnMajorView<double> sums = clusterSums();
  for (std::int64_t j = 1; j < n_; ++j) {
    const float* row = d_.data() + packedRowStart(j);
    const std::int32_t cj = membership_[static_cast<std::size_t>(j)] - 1;
    for (std::int64_t i = 0; i < j; ++i) {
      const double v = row[i];
      sums(membership_[static_cast<std::size_t>(i)] - 1, j) += v;
      sums(cj, i) += v;
    }
  }
}

// Mean within-cluster over mean between-cluster dissimilarity. With 10 pairs summing to 38, of
// which 4 within pairs sum to 8, it is (8 / 4) / (30 / 6) = 0.4. There is no ratio without within
// pairs, without between pairs or with a zero between sum.
std::optional<float> RatioRelocation::candidateRatio(const Candidate& c) const {
  const std::int64_t betweenCount = pairs_ - c.count;
  const double between = total_ - c.within;
  if (c.count <= 0 || betweenCount <= 0 || between == 0.0) return std::nullopt;
  return toSingle((c.within / static_cast<double>(c.count)) / (between / static_cast<double>(betweenCount)));
}

// Gives what the table would hold, apart from rounding, at the cost of a pass over all objects for
// each call.
double RatioRelocation::literalSum(std::int32_t object, std::int32_t cluster) const {
  double sum = 0.0;
  for (std::int32_t j = 0; j < n_; ++j) {
    if (j == object || membership_[static_cast<std::size_t>(j)] != cluster) continue;
    sum += d_[static_cast<std::size_t>(packedIndex(object, j))];
  }
  return sum;
}

// Tries every object in every other cluster and makes only the best move found, or returns nothing
// when none lowers the ratio.
std::optional<RatioMove> RatioRelocation::step() {
  float best = kCandidateStart;
  bool found = false;
  RatioMove move;
  Candidate chosen;
  for (std::int32_t i = 0; i < n_; ++i) {
    const std::int32_t c = membership_[static_cast<std::size_t>(i)];
    const std::int64_t size = sizes_[static_cast<std::size_t>(c)];
    // The last member of a cluster stays, so no move empties a cluster. A cluster empty from the
    // start can still be joined.
    if (size <= 1) continue;
    const double* table = search_ == RatioSearch::Table ? clusterSums().column(i).data() : nullptr;
    const double leave = table != nullptr ? table[c - 1] : literalSum(i, c);
    const double withinOut = within_ - leave;
    // Leaving a cluster of s members removes s - 1 within pairs, and joining one of m adds m. From
    // sizes 4 and 2 with 7 pairs, a move gives 7 - 3 + 2 = 6, as sizes 3 and 3 require.
    const std::int64_t countOut = withinCount_ - (size - 1);
    for (std::int32_t t = 1; t <= k_; ++t) {
      if (t == c) continue;
      const double join = table != nullptr ? table[t - 1] : literalSum(i, t);
      const Candidate candidate{withinOut + join, countOut + sizes_[static_cast<std::size_t>(t)]};
      const std::optional<float> r = candidateRatio(candidate);
      // Among equal ratios the later candidate wins; the negated test also drops a NaN.
      if (!r || !(*r <= best)) continue;
      best = *r;
      found = true;
      move = {i + 1, c, t, *r};
      chosen = candidate;
    }
  }
  // Strictly lower, so ratio_ falls with each move and the loop in relocateByRatio must end. A NaN
  // start ratio allows no move.
  if (!found || !(static_cast<double>(best) < ratio_)) return std::nullopt;
  this->move(move.object - 1, move.to);
  within_ = chosen.within;
  withinCount_ = chosen.count;
  ratio_ = best;
  return move;
}

// The object counts from 0 here but from 1 in RatioMove, hence the subtraction in step. The
// object's own column needs no update, as its sums leave out itself.
void RatioRelocation::move(std::int32_t object, std::int32_t to) {
  const std::int32_t from = membership_[static_cast<std::size_t>(object)];
  membership_[static_cast<std::size_t>(object)] = to;
  --sizes_[static_cast<std::size_t>(from)];
  ++sizes_[static_cast<std::size_t>(to)];
  if (search_ != RatioSearch::Table) return;
  // Every other object's sums to the two clusters change by its dissimilarity to the object:
  // the object's row of the triangle, then its column below the row.
  const ColumnMajorView<double> sums = clusterSums();
  const float* row = d_.data() + packedRowStart(object);
  for (std::int32_t j = 0; j < object; ++j) {
    sums(from - 1, j) -= row[j];
    sums(to - 1, j) += row[j];
  }
  for (std::int32_t j = object + 1; j < n_; ++j) {
    const double v = d_[static_cast<std::size_t>(packedRowStart(j) + object)];
    sums(from - 1, j) -= v;
    sums(to - 1, j) += v;
  }
}

RatioRelocationResult relocateByRatio(std::span<const float> packed, std::int32_t objects, std::int32_t clusters,
                                      std::vector<std::int32_t> membership, bool keepMoves) {
  RatioRelocation relocation(packed, objects, clusters, std::move(membership));
  RatioRelocationResult result;
  // Read before the first step, which overwrites the ratio.
  result.startRatio = relocation.ratio();
  while (const std::optional<RatioMove> move = relocation.step()) {
    if (keepMoves) result.moves.push_back(*move);
  }
  result.membership = relocation.membership();
  result.ratio = relocation.ratio();
  return result;
}

}  // namespace kv

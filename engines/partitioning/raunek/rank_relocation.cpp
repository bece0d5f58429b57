// T(k) on ranked dissimilarities, the relocation of single objects that raises it, random starts.
#include "rank_relocation.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "byte_counts.h"
#include "packed_triangle.h"
#include "uniform_random.h"

namespace kv {

// Improves a partition by moving one object at a time, judged by the sum of the ranks of the pairs
// that lie within clusters. The constructor counts pairs and sums ranks for the start; each step
// tries the allowed moves, carries out the best and updates the same totals instead of recomputing
// them. Two searches share this path: one keeps a table of every object's rank sum to every
// cluster, the other sums afresh in single precision. A start must pass startFault before it is
// handed to the constructor, and relocateByRanks then steps until no move raises the criterion.
float rankCriterion(float rankSum, float withinPairs, float allPairs) {
  // W within-cluster pairs have at least the rank sum 1 + 2 + ... + W, reached when they are the W
  // closest pairs.
  const float smallest = (withinPairs * withinPairs + withinPairs) / 2.0f;
  // The distance from the smallest to the largest possible sum. With W = 3 of N = 10 pairs the
  // sums run from 6 to 8 + 9 + 10 = 27, and the range is 7 * 3 = 21, so T is 1 at 6 and 0 at 27.
  // It is zero for W = 0 or W = N, which callers must rule out.
  const float range = (allPairs - withinPairs) * withinPairs;
  return 1.0f - (rankSum - smallest) / range;
}

std::int64_t withinPairCount(std::span<const std::int32_t> sizes) {
  std::int64_t w = 0;
  // The product is formed in 64 bits: a cluster of 50,000 objects gives 2,499,950,000, too much
  // for 32. Sizes 0 and 1 add nothing.
  for (const std::int32_t s : sizes) w += std::int64_t{s} * (s - 1) / 2;
  return w;
}

std::string startFault(std::span<const std::int32_t> membership, std::int32_t k) {
  std::vector<std::int32_t> sizes(static_cast<std::size_t>(k), 0);
  for (std::size_t i = 0; i < membership.size(); ++i) {
    const std::int32_t c = membership[i];
    // Must come before the count below, which uses c - 1 as an index.
    if (c < 1 || c > k) {
      return "cluster number " + std::to_string(c) + " of object " + std::to_string(i + 1) + " is outside 1 to " +
             std::to_string(k);
    }
    ++sizes[static_cast<std::size_t>(c - 1)];
  }
  // An empty cluster may be filled by the relocation; one cluster holding everything leaves no
  // pair between clusters, and T(k) undefined.
  for (std::int32_t c = 0; c < k; ++c) {
    if (sizes[static_cast<std::size_t>(c)] == static_cast<std::int32_t>(membership.size())) {
      return "every object is in cluster " + std::to_string(c + 1) + ", so no pair lies between two clusters";
    }
  }
  // The empty string means that the start is usable.
  return "";
}

std::uint64_t RankRelocation::workBytes(std::int32_t n, std::int32_t k) {
  // In floating point: counts read from a file may give more bytes than 64 bits hold.
  const double bytes = static_cast<double>(n) * k * sizeof(double);
  return saturatedBytes(bytes);
}

RankRelocation::RankRelocation(std::span<const float> ranks, std::int32_t n, std::int32_t k,
                               std::vector<std::int32_t> membership, RankSearch search)
    : ranks_(ranks), n_(n), k_(k), search_(search), membership_(std::move(membership)),
      sizes_(static_cast<std::size_t>(k), 0) {
  // With fewer clusters than objects some cluster holds at least two, so there is always a
  // within-cluster pair and the criterion's range does not vanish on that side. Asserts disappear
  // in builds with NDEBUG, so the caller has to check these conditions itself.
  assert(k >= 2 && k < n && ranks.size() >= static_cast<std::size_t>(packedLength(n)));
  assert(startFault(membership_, k).empty());
  for (const std::int32_t c : membership_) ++sizes_[static_cast<std::size_t>(c - 1)];
  within_ = withinPairCount(sizes_);
  allPairs_ = static_cast<float>(std::int64_t{n} * (n - 1) / 2);
  if (search_ == RankSearch::Table) {
    // One column of k sums per object: entry (g, i), both from 0, is the rank sum from object i to
    // the members of cluster g + 1.
    sums_.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(k), 0.0);
    const ColumnMajorView<double> sums = rankSums();
    for (std::int32_t i = 1; i < n; ++i) {
      const float* row = ranks_.data() + packedRowStart(i);  // d(i+1, 1..i) with objects from 1
      const std::int32_t ci = membership_[static_cast<std::size_t>(i)] - 1;
      for (std::int32_t j = 0; j < i; ++j) {
        const double r = row[j];
        const std::int32_t cj = membership_[static_cast<std::size_t>(j)] - 1;
        // Each pair is visited once but serves both its objects: i gains a neighbour in j's
        // cluster, and j one in i's.
        sums(cj, i) += r;
        sums(ci, j) += r;
        if (ci == cj) rankSum_ += r;
      }
    }
  } else {
    // Summed in float to match the arithmetic of the literal search; another order of addition
    // could round differently.
    float s = 0.0f;
    for (std::int32_t i = 1; i < n; ++i)
      for (std::int32_t j = 0; j < i; ++j)
        if (membership_[static_cast<std::size_t>(i)] == membership_[static_cast<std::size_t>(j)]) s += rank(i, j);
    rankSum_ = s;
  }
  criterion_ = rankCriterion(static_cast<float>(rankSum_), static_cast<float>(within_), allPairs_);
}

// Callers pass i both below and above j, so this relies on packedIndex taking either order. They
// skip i == j.
float RankRelocation::rank(std::int32_t i, std::int32_t j) const {
  return ranks_[static_cast<std::size_t>(packedIndex(i, j))];
}

double RankRelocation::literalSum(std::int32_t i, std::int32_t cluster) const {
  float s = 0.0f;
  for (std::int32_t j = 0; j < n_; ++j)
    if (j != i && membership_[static_cast<std::size_t>(j)] == cluster) s += rank(i, j);
  return s;
}

// Reads the sizes as they are before the move. From a cluster of 5 into one of 2, the count
// changes by -4 + 2 = -2.
float RankRelocation::criterionAfter(double rankSum, std::int32_t from, std::int32_t to) const {
  // Moving one object out of a cluster of a loses a - 1 pairs; joining one of b gains b.
  const std::int64_t within =
      within_ - (sizes_[static_cast<std::size_t>(from - 1)] - 1) + sizes_[static_cast<std::size_t>(to - 1)];
  return rankCriterion(static_cast<float>(rankSum), static_cast<float>(within), allPairs_);
}

// Steepest ascent: all moves are compared before one is made. The criterion rises strictly with
// each move, so repeated calls come to an end, at a partition that no single move improves, though
// not necessarily the best one.
std::optional<RankMove> RankRelocation::step() {
  std::optional<RankMove> best;
  double bestSum = 0.0;
  float bestCriterion = criterion_;
  for (std::int32_t i = 0; i < n_; ++i) {
    const std::int32_t own = membership_[static_cast<std::size_t>(i)];
    // The last object of a cluster stays, so no cluster is ever emptied. At least two therefore
    // remain occupied, which keeps T(k) defined.
    if (sizes_[static_cast<std::size_t>(own - 1)] < 2) continue;
    const double* sums = search_ == RankSearch::Table ? rankSums().column(i).data() : nullptr;
    const double leave = sums ? sums[own - 1] : literalSum(i, own);
    for (std::int32_t g = 1; g <= k_; ++g) {
      if (g == own) continue;
      double sum = 0.0;
      if (sums) {
        sum = rankSum_ - leave + sums[g - 1];
      } else {
        // S' in single precision, as it is summed.
        const float left = static_cast<float>(rankSum_) - static_cast<float>(leave);
        sum = left + static_cast<float>(literalSum(i, g));
      }
      const float t = criterionAfter(sum, own, g);
      // Strictly greater, so among equal moves the first wins: lowest object, then lowest cluster
      // number.
      if (t > bestCriterion) {
        bestCriterion = t;
        bestSum = sum;
        best = RankMove{i + 1, own, g, t};
      }
    }
  }
  if (!best) return std::nullopt;

  const std::int32_t x = best->object - 1;
  // Has to precede the two size changes below, since it needs the old sizes, just as
  // criterionAfter did.
  within_ = within_ - (sizes_[static_cast<std::size_t>(best->from - 1)] - 1) + sizes_[static_cast<std::size_t>(best->to - 1)];
  --sizes_[static_cast<std::size_t>(best->from - 1)];
  ++sizes_[static_cast<std::size_t>(best->to - 1)];
  membership_[static_cast<std::size_t>(x)] = best->to;
  if (search_ == RankSearch::Table) {
    // Every other object's sums to the two clusters change by its rank to the moved object.
    const ColumnMajorView<double> sums = rankSums();
    for (std::int32_t j = 0; j < n_; ++j) {
      // The moved object's own column stays valid: it depends on where the others are, not on its
      // own cluster.
      if (j == x) continue;
      const double r = rank(x, j);
      sums(best->from - 1, j) -= r;
      sums(best->to - 1, j) += r;
    }
  }
  // The sum that won the search is stored as it is, so total and criterion stay consistent with
  // each other.
  rankSum_ = bestSum;
  criterion_ = bestCriterion;
  return best;
}

// The seed is advanced in place, so a further call with the same variable continues the random
// sequence.
std::optional<std::vector<std::int32_t>> randomFullPartition(std::int32_t n, std::int32_t k, std::int32_t& seed,
                                                             std::int32_t redraws) {
  assert(n >= 1 && k >= 1);
  std::vector<std::int32_t> membership(static_cast<std::size_t>(n), 0);
  std::vector<std::int32_t> sizes(static_cast<std::size_t>(k), 0);
  const auto kf = static_cast<float>(k);
  // One draw plus the given number of redraws, so zero redraws still make one attempt.
  for (std::int32_t draw = 0; draw <= redraws; ++draw) {
    std::fill(sizes.begin(), sizes.end(), 0);
    // With K = 5, u = 0.5 gives 3.5 and hence cluster 3.
    for (std::int32_t& m : membership) {
      // u lies in [0, 1], so u K + 1 lies in [1, K + 1]: one value out of range, met rarely.
      do m = static_cast<std::int32_t>(std::trunc(UniformRandom(seed) * kf + 1.0f));
      while (m > k);
      ++sizes[static_cast<std::size_t>(m - 1)];
    }
    bool full = true;
    for (const std::int32_t s : sizes) full = full && s > 0;
    if (full) return membership;
  }
  // No draw filled every cluster; with k above n this is certain.
  return std::nullopt;
}

RankRelocationResult relocateByRanks(std::span<const float> ranks, std::int32_t n, std::int32_t k,
                                     std::vector<std::int32_t> membership, bool keepMoves) {
  RankRelocation relocation(ranks, n, k, std::move(membership));
  RankRelocationResult result;
  // Taken before the first step, which overwrites the value.
  result.startCriterion = relocation.criterion();
  while (const std::optional<RankMove> move = relocation.step()) {
    if (keepMoves) result.moves.push_back(*move);
  }
  result.membership = relocation.membership();
  result.sizes = relocation.sizes();
  result.criterion = relocation.criterion();
  return result;
}

}  // namespace kv

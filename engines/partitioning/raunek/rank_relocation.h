// The criterion T(k) of a partition on ranked dissimilarities and its relocation of single objects.
//
// Each object's rank sums to every cluster are kept in a table (double, exact for mid-ranks), so a
// pass costs O(nK) and a move O(n), not O(n^2) a pass. S is then exact and only T(k) is worked in
// single precision: with small n (rank sums below 2^24) the moves are those of re-summing the ranks
// in float, and beyond that they no longer drift with the rounding of S.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "matrix_view.h"

namespace kv {

// T(k) = 1 - (S - Smin) / ((M - W) W), Smin = (W W + W) / 2: S the rank sum of the W pairs within
// clusters, M all pairs. 1 when the within pairs hold the W lowest ranks, 0 when the W highest.
// Single precision throughout, as the engine reports it.
float rankCriterion(float rankSum, float withinPairs, float allPairs);

// Pairs within the clusters of the given sizes: the sum of n(n-1)/2.
std::int64_t withinPairCount(std::span<const std::int32_t> sizes);

// How a pass finds its move: from each object's rank sums to every cluster (kept up to date, O(nK)
// a pass), or by summing the ranks again for every candidate (O(n^2) a pass; kept to check the
// other against).
enum class RankSearch { Table, Literal };

struct RankMove {
  std::int32_t object = 0;  // from 1
  std::int32_t from = 0;
  std::int32_t to = 0;
  float criterion = 0.0f;  // T(k) after the move
};

// Relocation on the packed semimatrix of ranks (lower triangle with its diagonal, n objects; the
// diagonal is not read) from a partition into k clusters that startFault accepts, 2 <= k < n. Each step makes
// the one move of an object out of a cluster of two or more that raises T(k) most, the first of
// equal ones (lower object, then lower cluster), and none when no move raises it.
//
// With the table the within rank sum S is exact in double (mid-ranks are half-integers) and only
// T is worked in float; the literal search keeps S in float as it sums it. Both make the same
// moves while the float sums are exact (rank sums below 2^24).
class RankRelocation {
 public:
  RankRelocation(std::span<const float> ranks, std::int32_t n, std::int32_t k, std::vector<std::int32_t> membership,
                 RankSearch search = RankSearch::Table);

  // The memory of each object's rank sum to every cluster in bytes, saturating at the largest
  // value.
  static std::uint64_t workBytes(std::int32_t n, std::int32_t k);

  std::optional<RankMove> step();

  float criterion() const { return criterion_; }
  const std::vector<std::int32_t>& membership() const { return membership_; }
  const std::vector<std::int32_t>& sizes() const { return sizes_; }

 private:
  float rank(std::int32_t i, std::int32_t j) const;  // objects from 0, i != j
  double literalSum(std::int32_t i, std::int32_t cluster) const;
  float criterionAfter(double rankSum, std::int32_t from, std::int32_t to) const;

  std::span<const float> ranks_;
  std::int32_t n_;
  std::int32_t k_;
  RankSearch search_;
  std::vector<std::int32_t> membership_;  // clusters 1..k
  std::vector<std::int32_t> sizes_;
  std::vector<double> sums_;  // see rankSums()
  // Object i's rank sum to cluster c (from 0) at (c, i).
  ColumnMajorView<double> rankSums() { return {sums_.data(), k_, n_}; }
  double rankSum_ = 0.0;
  std::int64_t within_ = 0;
  float allPairs_ = 0.0f;
  float criterion_ = 0.0f;
};

// Why `membership` is no start for the relocation (a cluster number outside 1..k, every object in
// one cluster); empty when it is one. Empty clusters are allowed: a move may fill them.
std::string startFault(std::span<const std::int32_t> membership, std::int32_t k);

// A random partition of n objects into k clusters, 2 <= k < n: each object in turn gets the integer
// part of u k + 1 for u = UniformRandom(seed), drawn again while above k; a partition that leaves a
// cluster empty is drawn again whole, at most `redraws` times. Empty when none filled every
// cluster.
std::optional<std::vector<std::int32_t>> randomFullPartition(std::int32_t n, std::int32_t k, std::int32_t& seed,
                                                             std::int32_t redraws = 1000);

// A relocation carried to its end from a starting partition: the T(k) it started from, the moves
// made (when they are kept), the final partition, its cluster sizes and its T(k).
struct RankRelocationResult {
  float startCriterion = 0.0f;
  std::vector<RankMove> moves;
  std::vector<std::int32_t> membership;
  std::vector<std::int32_t> sizes;
  float criterion = 0.0f;
};
// ranks and membership as RankRelocation takes them.
RankRelocationResult relocateByRanks(std::span<const float> ranks, std::int32_t n, std::int32_t k,
                                     std::vector<std::int32_t> membership, bool keepMoves);

}  // namespace kv

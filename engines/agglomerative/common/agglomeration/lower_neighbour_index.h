// Every cluster's nearest lower-labelled partner, kept lazily fusion by fusion, with a priority
// queue that gives every pair at the globally smallest value: the closest-pairs sweep of arbitrary
// tie treatment without a scan of all pairs.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace kv {

// Row k of the packed triangle holds k's values against the clusters below it, side by side in
// memory. Each cluster keeps the smallest of them (its pair value with the lowest label that has
// it); every pair lies in exactly one such row, so the smallest of these minima is the smallest
// pair value, and the pairs at it are found in the rows that have it. The minima are those a full
// sweep from the threshold minus infinity computes: over the values v with -inf < v < start, or
// the start value when there is none (rank).
//
// A fusion changes the values of the absorbing clusters alone. Their rows are read again; every
// row above them sees one new value per absorbing cluster, read from its column once. A row whose
// lowest partner at its minimum went away or moved up keeps that minimum as a lower bound and is
// read again only when the bound reaches the front of the queue (a lower new value settles it at
// once). Tie counts are not kept: the driver takes this index only where no sweep needs them for
// clusters away from the front (tie treatment 0).
class LowerNeighbourIndex {
 public:
  // `semimatrix` (packed, from 1) and `sizes` (0 marks an absorbed cluster) are the driver's own and
  // must outlive the index.
  LowerNeighbourIndex(std::span<const float> semimatrix, std::span<const float> sizes, std::int32_t n,
                      float startValue);

  // After a pass: the values of the clusters in `changed` (those that absorbed others) are new; the
  // absorbed clusters have size 0.
  void refresh(std::span<const std::int32_t> changed);

  // Every pair at the smallest value over the active clusters: `value` is that value, `clusters`
  // every cluster in such a pair in ascending label order, and `partners` for each of them (at the
  // same index) its partners at the value in ascending label order. False, with the clusters
  // empty, when no cluster is active, when the value is not below the start value, or when a
  // cluster has more than `capacity` partners at it: the sweep then scans every pair.
  bool front(std::int32_t capacity, float& value, std::vector<std::int32_t>& clusters,
             std::vector<std::vector<std::int32_t>>& partners);

  // A pair value as the minima see it: itself inside (-inf, start), the start value itself, and
  // +inf (never a minimum) for everything else: NaN, -inf and values beyond start.
  float rank(float v) const {
    if (v > -kInfinity && v < start_) return v;
    return v == start_ ? start_ : kInfinity;
  }

 private:
  static constexpr float kInfinity = __builtin_huge_valf();
  static constexpr std::int32_t kLanes = 4;           // floats a vector step of a row
  static constexpr std::int32_t kBlock = 2 * kLanes;  // values a block of a row
  struct Entry {
    float value;
    std::int32_t cluster;
  };
  static std::size_t index(std::int32_t k) { return static_cast<std::size_t>(k - 1); }
  bool active(std::int32_t k) const { return sizes_[index(k)] != 0.0f; }
  const float* row(std::int32_t k) const;
  void computeRow(std::int32_t k);
  // Where the row of count values at r (r[j - 1] against cluster j) first reaches its minimum
  // among the active clusters: the offset of that block of kBlock values (the last one may be
  // shorter), or -1 when no value lies below the start value.
  std::int32_t lowestMinimumBlock(const float* r, std::int32_t count) const;
  void set(std::int32_t k, float minimum, std::int32_t partner, bool bound);
  void push(std::int32_t k);
  void rebuildHeap();
  // The top entry, made exact: stale entries dropped, a bound read again. False when empty.
  bool settleTop();

  std::span<const float> semimatrix_;
  std::span<const float> sizes_;
  std::int32_t n_;
  float start_;
  std::vector<float> minima_;            // per cluster: its row's minimum, or a lower bound of it
  std::vector<std::int32_t> partners_;   // the lowest partner at the minimum (0: none)
  std::vector<char> bound_;              // the minimum is only a lower bound
  std::vector<Entry> heap_;
  std::vector<std::int32_t> order_;      // the active clusters in ascending label order (refresh
                                         // drops the absorbed ones)
  std::vector<char> changed_;            // scratch of refresh: the clusters of its list
  std::vector<std::int32_t> live_;       // scratch of refresh: the same, ascending
  std::vector<std::int32_t> ends_;       // scratch of front: the rows at the value
  std::vector<std::pair<std::int32_t, std::int32_t>> pairs_;  // scratch of front: (cluster, partner)
  std::vector<std::int32_t> tally_;      // scratch of front: partners found per cluster
  std::vector<std::int32_t> tallied_;    // scratch of front: the clusters with a tally
};

}  // namespace kv

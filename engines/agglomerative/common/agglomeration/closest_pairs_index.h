// Every cluster's smallest pair value and how many partners share it, kept up to date fusion by
// fusion, with a priority queue that gives the globally smallest: what a closest-pairs sweep reads.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kv {

// The minima are those a full sweep from the threshold minus infinity computes: over the partners'
// values v with -inf < v < start, or the start value when there is none; the count is the number of
// partners whose value equals the minimum exactly (values equal to the start value included when
// the minimum is the start value).
//
// Cost: one pass over all pairs to build; then, per pass of the driver, one row for every cluster
// that absorbed another and a comparison per cluster against each changed row, plus one row for
// every cluster whose partners at its minimum all went away and whose new values are larger.
//
// The driver keeps this index where a sweep may read the tie counts of every cluster (tie
// treatments 1 and 2); LowerNeighbourIndex, which reads no columns but the changed ones, serves
// tie treatment 0.
class ClosestPairsIndex {
 public:
  // `semimatrix` (packed, from 1) and `sizes` (0 marks an absorbed cluster) are the driver's own and
  // must outlive the index; `capacity` is the neighbour lists' R.
  ClosestPairsIndex(std::span<const float> semimatrix, std::span<const float> sizes, std::int32_t n,
                    float startValue, std::int32_t capacity);

  // Before cluster t's values change for the first time in a pass (it absorbs another or is
  // absorbed): keeps its row as it stands and returns it (value against cluster j at j - 1), the
  // row kept earlier in the pass when t was noted before. A cluster noted whose values then stay
  // as they were is recomputed by refresh to the same minimum.
  std::span<const float> noteTouched(std::int32_t t);
  // After the pass: every minimum and count as the semimatrix and sizes now give them.
  void refresh();

  // The smallest minimum over the active clusters and, in ascending label order, every cluster that
  // has it. False when no cluster is active.
  bool front(float& dmin, std::vector<std::int32_t>& clusters);

  float minimum(std::int32_t k) const { return minima_[index(k)]; }
  std::int32_t count(std::int32_t k) const { return counts_[index(k)]; }
  // Active clusters with more partners at their minimum than the capacity.
  std::int32_t clustersOverCapacity() const { return overCapacity_; }

  // A pair value as the minima see it: itself inside (-inf, start), the start value itself, and
  // +inf (never a minimum, never counted) for everything else: NaN, -inf and values beyond start.
  float rank(float v) const;

 private:
  struct Entry {
    float value;
    std::int32_t cluster;
  };
  static std::size_t index(std::int32_t k) { return static_cast<std::size_t>(k - 1); }
  bool active(std::int32_t k) const { return sizes_[index(k)] != 0.0f; }
  float value(std::int32_t i, std::int32_t j) const;
  void computeRow(std::int32_t k);
  void set(std::int32_t k, float minimum, std::int32_t count);
  void push(std::int32_t k);
  void rebuildHeap();
  bool valid(const Entry& e) const { return active(e.cluster) && minima_[index(e.cluster)] == e.value; }

  std::span<const float> semimatrix_;
  std::span<const float> sizes_;
  std::int32_t n_;
  float start_;
  std::int32_t capacity_;
  std::vector<float> minima_;
  std::vector<std::int32_t> counts_;
  std::vector<bool> over_;  // counts_ above capacity_, for the active clusters
  std::int32_t overCapacity_ = 0;
  std::vector<Entry> heap_;
  std::vector<std::uint32_t> stamp_;
  std::uint32_t frontStamp_ = 0;
  // Rows kept by noteTouched in this pass: touched_[r] with its values in rows_[r] (index j - 1).
  std::vector<std::int32_t> touched_;
  std::vector<std::vector<float>> rows_;
  std::vector<bool> isTouched_;
  std::vector<std::int32_t> rowOf_;  // where a touched cluster's row is in rows_
};

}  // namespace kv

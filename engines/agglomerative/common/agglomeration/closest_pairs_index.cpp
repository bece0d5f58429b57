// Per-cluster minima, their tie counts and the priority queue of the fast closest-pairs sweep.
#include "closest_pairs_index.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "packed_triangle.h"

namespace kv {
namespace {

// Keeps, for each active cluster, the smallest ranked value against its partners and the number of
// partners that share it. The constructor fills these in one pass over the triangle. After that
// the driver calls noteTouched before a cluster's values change, then refresh once they have
// changed, then front to read the smallest. The heap is lazy: a changed minimum is pushed as a new
// entry, and the old one stays until front finds that it no longer agrees with minima_ or that its
// cluster was absorbed.
constexpr float kNever = std::numeric_limits<float>::infinity();

// Min-heap order on (value, label): the lowest label first among equal values, as a sweep's scan
// takes the first cluster with the smallest minimum.
struct Later {
  template <typename E>
  bool operator()(const E& a, const E& b) const {
    // The standard heap functions put the largest element on top, so the comparison is reversed.
    // Of (2.0, 5) and (2.0, 3) the second comes out first, which gives front its ascending labels.
    return a.value > b.value || (a.value == b.value && a.cluster > b.cluster);
  }
};

}  // namespace

ClosestPairsIndex::ClosestPairsIndex(std::span<const float> semimatrix, std::span<const float> sizes,
                                     std::int32_t n, float startValue, std::int32_t capacity)
    : semimatrix_(semimatrix),
      sizes_(sizes),
      n_(n),
      start_(startValue),
      capacity_(capacity),
      minima_(static_cast<std::size_t>(n), startValue),
      counts_(static_cast<std::size_t>(n), 0),
      over_(static_cast<std::size_t>(n), false),
      stamp_(static_cast<std::size_t>(n), 0),
      isTouched_(static_cast<std::size_t>(n), false),
      rowOf_(static_cast<std::size_t>(n), 0) {
  assert(static_cast<std::int64_t>(semimatrix.size()) >= packedLength(n));
  // One pass over the pairs, row by row in memory order, each value counted for both clusters.
  for (std::int32_t u = 2; u <= n; ++u) {
    if (!active(u)) continue;
    const float* row = semimatrix.data() + packedRowStart(u - 1);
    for (std::int32_t h = 1; h < u; ++h) {
      if (!active(h)) continue;
      const float r = rank(row[h - 1]);
      for (const std::int32_t k : {h, u}) {
        float& m = minima_[index(k)];
        if (r < m) {
          m = r;
          // A smaller value restarts the count: partners at 3, 2, 2 give minimum 2 and count 2.
          counts_[index(k)] = 1;
        } else if (r == m) {
          ++counts_[index(k)];
        }
      }
    }
  }
  for (std::int32_t k = 1; k <= n; ++k) {
    if (!active(k)) continue;
    // Counts are compared with the capacity only now, since a high count may still fall back to 1
    // during the pass.
    over_[index(k)] = counts_[index(k)] > capacity_;
    if (over_[index(k)]) ++overCapacity_;
  }
  rebuildHeap();
}

float ClosestPairsIndex::rank(float v) const {
  // NaN fails this test and the equality below, so it ends as +inf.
  if (v > -kNever && v < start_) return v;
  return v == start_ ? start_ : kNever;
}

float ClosestPairsIndex::value(std::int32_t i, std::int32_t j) const {
  return semimatrix_[static_cast<std::size_t>(SemimatrixPosition(i, j) - 1)];
}

void ClosestPairsIndex::set(std::int32_t k, float minimum, std::int32_t count) {
  const bool moved = minima_[index(k)] != minimum;
  minima_[index(k)] = minimum;
  counts_[index(k)] = count;
  const bool over = count > capacity_;
  // overCapacity_ moves only when the flag flips, so it stays equal to the number of flags set.
  if (over != over_[index(k)]) {
    overCapacity_ += over ? 1 : -1;
    over_[index(k)] = over;
  }
  if (moved) push(k);
}

void ClosestPairsIndex::computeRow(std::int32_t k) {
  float m = start_;
  std::int32_t c = 0;
  const auto see = [&](float v) {
    const float r = rank(v);
    if (r < m) {
      m = r;
      c = 1;
    } else if (r == m) {
      ++c;
    }
  };
  const float* row = semimatrix_.data() + packedRowStart(k - 1);
  for (std::int32_t j = 1; j < k; ++j) {
    if (active(j)) see(row[j - 1]);
  }
  // Partners with larger labels hold their value against k in their own rows, one per row at
  // offset k - 1.
  for (std::int32_t j = k + 1; j <= n_; ++j) {
    if (active(j)) see(semimatrix_[static_cast<std::size_t>(packedRowStart(j - 1) + k - 1)]);
  }
  set(k, m, c);
  push(k);  // a recomputed row may keep its minimum while its old entry was dropped
}

std::span<const float> ClosestPairsIndex::noteTouched(std::int32_t t) {
  // A second call in the same pass must not copy again, because the semimatrix may already hold
  // new values.
  if (isTouched_[index(t)]) return rows_[static_cast<std::size_t>(rowOf_[index(t)])];
  isTouched_[index(t)] = true;
  const std::size_t r = touched_.size();
  rowOf_[index(t)] = static_cast<std::int32_t>(r);
  touched_.push_back(t);
  // Row buffers are reused from pass to pass. Growing rows_ moves the inner vectors but not their
  // data, so spans returned earlier in the pass stay usable.
  if (rows_.size() <= r) rows_.emplace_back();
  std::vector<float>& row = rows_[r];
  row.assign(static_cast<std::size_t>(n_), 0.0f);
  const float* start = semimatrix_.data() + packedRowStart(t - 1);
  std::copy(start, start + (t - 1), row.begin());
  for (std::int32_t j = t + 1; j <= n_; ++j) {
    row[index(j)] = semimatrix_[static_cast<std::size_t>(packedRowStart(j - 1) + t - 1)];
  }
  return row;
}

void ClosestPairsIndex::refresh() {
  if (touched_.empty()) return;
  // Absorbed clusters leave the over-capacity tally here, as the loops below pass over them.
  for (const std::int32_t t : touched_) {
    if (!active(t) && over_[index(t)]) {
      over_[index(t)] = false;
      --overCapacity_;
    }
  }
  std::vector<std::int32_t> live;
  for (const std::int32_t t : touched_) {
    if (active(t)) live.push_back(t);
  }
  for (std::int32_t k = 1; k <= n_; ++k) {
    if (!active(k) || isTouched_[index(k)]) continue;
    const float m = minima_[index(k)];
    std::int32_t removed = 0;
    // Counts the partners that stood at the old minimum before the pass, from the kept rows; the
    // semimatrix no longer has those values.
    for (std::size_t r = 0; r < touched_.size(); ++r) {
      if (rank(rows_[r][index(k)]) == m) ++removed;
    }
    float newMin = kNever;
    std::int32_t newCount = 0;
    for (const std::int32_t t : live) {
      const float v = rank(value(k, t));
      if (v < newMin) {
        newMin = v;
        newCount = 1;
      } else if (v == newMin) {
        ++newCount;
      }
    }
    // Untouched partners all lie at m or above, so a smaller new value is the minimum and only
    // live clusters can share it.
    if (newMin < m) {
      set(k, newMin, newCount);
      continue;
    }
    // With minimum 2 and count 3, one touched partner formerly at 2 and one new value of 2 leave 3
    // - 1 + 1 = 3.
    const std::int32_t left = counts_[index(k)] - removed + (newMin == m ? newCount : 0);
    // At the start value a count of 0 is valid: no partner was below it and no new value is, so no
    // row need be read.
    if (left >= 1 || m == start_) {
      set(k, m, left);
    } else {
      computeRow(k);  // every partner at the minimum went away and nothing as small came
    }
  }
  // Touched clusters were skipped above because their own rows changed; the survivors are
  // recomputed in full.
  for (const std::int32_t t : live) computeRow(t);
  for (const std::int32_t t : touched_) isTouched_[index(t)] = false;
  touched_.clear();
  // Bounds the outdated entries: with n = 100 the heap is rebuilt once it holds more than 464.
  if (heap_.size() > 4 * static_cast<std::size_t>(n_) + 64) rebuildHeap();
}

void ClosestPairsIndex::push(std::int32_t k) {
  heap_.push_back({minima_[index(k)], k});
  std::push_heap(heap_.begin(), heap_.end(), Later{});
}

void ClosestPairsIndex::rebuildHeap() {
  heap_.clear();
  for (std::int32_t k = 1; k <= n_; ++k) {
    if (active(k)) heap_.push_back({minima_[index(k)], k});
  }
  std::make_heap(heap_.begin(), heap_.end(), Later{});
}

bool ClosestPairsIndex::front(float& dmin, std::vector<std::int32_t>& clusters) {
  clusters.clear();
  while (!heap_.empty() && !valid(heap_.front())) {
    std::pop_heap(heap_.begin(), heap_.end(), Later{});
    heap_.pop_back();
  }
  if (heap_.empty()) return false;
  dmin = heap_.front().value;
  // A new stamp per call marks clusters already listed without clearing stamp_.
  ++frontStamp_;
  while (!heap_.empty() && heap_.front().value == dmin) {
    const Entry e = heap_.front();
    std::pop_heap(heap_.begin(), heap_.end(), Later{});
    heap_.pop_back();
    // A cluster can have two equal entries, for instance when its minimum rose and later came
    // back.
    if (!valid(e) || stamp_[index(e.cluster)] == frontStamp_) continue;
    stamp_[index(e.cluster)] = frontStamp_;
    clusters.push_back(e.cluster);
  }
  // The loop above took these entries out; they go back so that the next call still finds them.
  for (const std::int32_t k : clusters) push(k);
  return true;
}

}  // namespace kv

// Per-cluster nearest lower-labelled partners, their lazy upkeep and the pairs at the smallest value.
#include "lower_neighbour_index.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

#include "packed_triangle.h"

namespace kv {
namespace {

// Min-heap order on (value, label).
struct Later {
  template <typename E>
  bool operator()(const E& a, const E& b) const {
    return a.value > b.value || (a.value == b.value && a.cluster > b.cluster);
  }
};

}  // namespace

LowerNeighbourIndex::LowerNeighbourIndex(std::span<const float> semimatrix, std::span<const float> sizes,
                                         std::int32_t n, float startValue)
    : semimatrix_(semimatrix),
      sizes_(sizes),
      n_(n),
      start_(startValue),
      minima_(static_cast<std::size_t>(n), startValue),
      partners_(static_cast<std::size_t>(n), 0),
      bound_(static_cast<std::size_t>(n), 0),
      changed_(static_cast<std::size_t>(n), 0),
      tally_(static_cast<std::size_t>(n), 0) {
  assert(static_cast<std::int64_t>(semimatrix.size()) >= packedLength(n));
  heap_.reserve(2 * static_cast<std::size_t>(n) + 64);
  for (std::int32_t k = 1; k <= n; ++k) {
    if (!active(k)) continue;
    order_.push_back(k);
    computeRow(k);
  }
  rebuildHeap();
}

const float* LowerNeighbourIndex::row(std::int32_t k) const {
  return semimatrix_.data() + packedRowStart(k - 1);
}

void LowerNeighbourIndex::computeRow(std::int32_t k) {
  const float* r = row(k);
  float m = start_;
  std::int32_t partner = 0;
  // The active clusters below k: order_ holds them (and may still hold clusters absorbed since the
  // last refresh, which are skipped). Where most clusters below k are active, the whole row is read
  // in memory order, eight values a step with the absorbed ones set aside, for its minimum; the
  // lowest label that has it is then looked for in the first eight that hold it.
  const auto below = std::lower_bound(order_.begin(), order_.end(), k);
  const std::int32_t count = k - 1;
  const bool dense = 2 * static_cast<std::int32_t>(below - order_.begin()) >= count && count >= kBlock;
  const std::int32_t first = dense ? lowestMinimumBlock(r, count) : -1;
  if (first >= 0) {
    for (std::int32_t j = first + 1; j <= count; ++j) {
      if (!active(j)) continue;
      const float v = rank(r[j - 1]);
      if (v < m) {
        m = v;
        partner = j;
      } else if (v == m && partner == 0) {
        partner = j;
      }
      if (j >= first + kBlock) break;
    }
  } else {
    for (auto j = order_.begin(); j != below; ++j) {
      if (!active(*j)) continue;
      const float v = rank(r[*j - 1]);
      if (v < m) {
        m = v;
        partner = *j;
      } else if (v == m && partner == 0) {
        partner = *j;  // the start value itself, met for the first time
      }
    }
  }
  minima_[index(k)] = m;
  partners_[index(k)] = partner;
  bound_[index(k)] = 0;
  push(k);
}

std::int32_t LowerNeighbourIndex::lowestMinimumBlock(const float* r, std::int32_t count) const {
  using Floats = float __attribute__((vector_size(kLanes * sizeof(float))));
  const auto all = [](float x) { return Floats{x, x, x, x}; };
  const Floats low = all(-kInfinity);
  const Floats start = all(start_);
  const Floats never = all(kInfinity);
  const Floats absorbed = all(0.0f);
  const float* const sizes = sizes_.data();
  // rank() of four values at once where it lies below the start value (the block is sought only
  // then), +inf for the rest and for the absorbed clusters.
  const auto ranked = [&](std::int32_t at) {
    Floats v;
    Floats s;
    std::memcpy(&v, r + at, sizeof v);
    std::memcpy(&s, sizes + at, sizeof s);
    return (v > low && v < start && s != absorbed) ? v : never;
  };
  float best = start_;
  std::int32_t bestBlock = -1;
  std::int32_t b = 0;
  for (; b + kBlock <= count; b += kBlock) {
    const Floats a = ranked(b);
    const Floats c = ranked(b + kLanes);
    const Floats m = a < c ? a : c;
    const float blockMinimum = std::min(std::min(m[0], m[1]), std::min(m[2], m[3]));
    if (blockMinimum < best) {
      best = blockMinimum;
      bestBlock = b;
    }
  }
  for (std::int32_t j = b; j < count; ++j) {
    if (sizes[j] == 0.0f) continue;
    const float v = rank(r[j]);
    if (v < best) {
      best = v;
      bestBlock = b;
    }
  }
  return best < start_ ? bestBlock : -1;
}

void LowerNeighbourIndex::set(std::int32_t k, float minimum, std::int32_t partner, bool bound) {
  const bool moved = minima_[index(k)] != minimum;
  minima_[index(k)] = minimum;
  partners_[index(k)] = partner;
  bound_[index(k)] = bound ? 1 : 0;
  if (moved) push(k);
}

void LowerNeighbourIndex::refresh(std::span<const std::int32_t> changed) {
  live_.clear();
  for (const std::int32_t c : changed) {
    if (active(c) && !changed_[index(c)]) {
      changed_[index(c)] = 1;
      live_.push_back(c);
    }
  }
  if (live_.empty()) return;
  std::sort(live_.begin(), live_.end());
  order_.erase(std::remove_if(order_.begin(), order_.end(), [this](std::int32_t k) { return !active(k); }),
               order_.end());
  // The new values lie down the columns of the changed clusters, a new memory line (and page) a
  // row: they are read for a block of rows in a loop of loads alone, so that the misses overlap.
  constexpr std::size_t kBlock = 64;
  std::array<float, kBlock> values;
  std::array<std::int32_t, kBlock> lowest;
  const std::int32_t first = live_.front();
  for (std::size_t b = 0; b < order_.size(); b += kBlock) {
    const std::size_t e = std::min(order_.size(), b + kBlock);
    for (std::size_t i = b; i < e; ++i) {
      const std::int32_t k = order_[i];
      const float* const r = row(k);
      float v = kInfinity;
      std::int32_t c = 0;
      if (first < k) {
        v = rank(r[first - 1]);
        c = first;
        for (std::size_t l = 1; l < live_.size() && live_[l] < k; ++l) {
          const float x = rank(r[live_[l] - 1]);
          if (x < v) {
            v = x;
            c = live_[l];
          }
        }
      }
      values[i - b] = v;
      lowest[i - b] = c;
    }
    for (std::size_t i = b; i < e; ++i) {
      const std::int32_t k = order_[i];
      if (changed_[index(k)]) continue;
      // The lowest new value against the changed clusters below k, and the lowest label that has it.
      const float v = values[i - b];
      const std::int32_t c = lowest[i - b];
      const std::int32_t a = partners_[index(k)];
      const bool moved = a != 0 && (!active(a) || changed_[index(a)]);
      if (c == 0 && !moved) continue;
      const float m = minima_[index(k)];
      if (bound_[index(k)]) {
        if (v < m) set(k, v, c, false);  // below every other value of the row
      } else if (!moved) {
        if (v < m || (v == m && (a == 0 || c < a))) set(k, v, c, false);
      } else if (v < m || (v == m && c <= a)) {
        // Every partner left at m that kept its value has a label above a.
        set(k, v, c, false);
      } else {
        bound_[index(k)] = 1;  // m stays a lower bound; the row is read when it reaches the front
      }
    }
  }
  for (const std::int32_t t : live_) {
    changed_[index(t)] = 0;
    computeRow(t);
  }
  if (heap_.size() > 4 * static_cast<std::size_t>(n_) + 64) rebuildHeap();
}

void LowerNeighbourIndex::push(std::int32_t k) {
  heap_.push_back({minima_[index(k)], k});
  std::push_heap(heap_.begin(), heap_.end(), Later{});
}

void LowerNeighbourIndex::rebuildHeap() {
  heap_.clear();
  for (std::int32_t k = 1; k <= n_; ++k) {
    if (active(k)) heap_.push_back({minima_[index(k)], k});
  }
  std::make_heap(heap_.begin(), heap_.end(), Later{});
}

bool LowerNeighbourIndex::settleTop() {
  while (!heap_.empty()) {
    const Entry e = heap_.front();
    const bool stale = !active(e.cluster) || minima_[index(e.cluster)] != e.value;
    if (!stale && !bound_[index(e.cluster)]) return true;
    std::pop_heap(heap_.begin(), heap_.end(), Later{});
    heap_.pop_back();
    if (!stale) computeRow(e.cluster);
  }
  return false;
}

bool LowerNeighbourIndex::front(std::int32_t capacity, float& value, std::vector<std::int32_t>& clusters,
                                std::vector<std::vector<std::int32_t>>& partners) {
  clusters.clear();
  if (!settleTop()) return false;
  value = heap_.front().value;
  if (!(value < start_)) return false;
  // The rows whose minimum is the value, in ascending label order (an entry may be there twice).
  ends_.clear();
  while (settleTop() && heap_.front().value == value) {
    const std::int32_t k = heap_.front().cluster;
    std::pop_heap(heap_.begin(), heap_.end(), Later{});
    heap_.pop_back();
    if (ends_.empty() || ends_.back() != k) ends_.push_back(k);
  }
  for (const std::int32_t k : ends_) push(k);
  // Their pairs at the value, from the lowest partner on; each pair listed for both clusters. A
  // cluster with more partners than the capacity ends the collection (a full sweep then lists or
  // refuses them), so that a value shared by many pairs costs no more than the capacity allows.
  pairs_.clear();
  bool fits = true;
  for (std::size_t e = 0; e < ends_.size() && fits; ++e) {
    const std::int32_t k = ends_[e];
    const float* r = row(k);
    const auto from = std::lower_bound(order_.begin(), order_.end(), partners_[index(k)]);
    for (auto j = from; j != order_.end() && *j < k; ++j) {
      if (!active(*j) || rank(r[*j - 1]) != value) continue;
      pairs_.emplace_back(k, *j);
      pairs_.emplace_back(*j, k);
      for (const std::int32_t c : {k, *j}) {
        if (tally_[index(c)]++ == 0) tallied_.push_back(c);
        if (tally_[index(c)] > capacity) fits = false;
      }
      if (!fits) break;
    }
  }
  for (const std::int32_t c : tallied_) tally_[index(c)] = 0;
  tallied_.clear();
  if (!fits) return false;
  std::sort(pairs_.begin(), pairs_.end());
  for (std::size_t i = 0; i < pairs_.size(); ++i) {
    if (i == 0 || pairs_[i].first != pairs_[i - 1].first) {
      clusters.push_back(pairs_[i].first);
      if (partners.size() < clusters.size()) partners.emplace_back();
      partners[clusters.size() - 1].clear();
    }
    partners[clusters.size() - 1].push_back(pairs_[i].second);
  }
  return true;
}

}  // namespace kv

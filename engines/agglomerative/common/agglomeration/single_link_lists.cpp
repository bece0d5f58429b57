// Nearest-neighbour lists renamed from pass to pass under the single-link update.
#include "single_link_lists.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "packed_triangle.h"

namespace kv {

SingleLinkLists::SingleLinkLists(std::span<float> semimatrix, std::span<const float> sizes,
                                 std::int32_t n, float startValue, std::int32_t capacity)
    : semimatrix_(semimatrix),
      sizes_(sizes),
      n_(n),
      start_(startValue),
      capacity_(capacity),
      minima_(static_cast<std::size_t>(n), startValue),
      counts_(static_cast<std::size_t>(n), 0),
      entries_(static_cast<std::size_t>(n) * static_cast<std::size_t>(capacity), 0),
      full_(static_cast<std::size_t>(n), 0),
      renamed_(static_cast<std::size_t>(n) + 1, 0) {
  assert(capacity >= 1);
  assert(std::int64_t(semimatrix.size()) >= packedLength(n) && std::int64_t(sizes.size()) >= n);
  // One pass over the triangle in memory order: every cluster meets its partners in ascending
  // label order (those in its row, then those whose rows hold it), as `meet` needs, and a smaller
  // value starts its list again, so the lists end as those of the partners at the minimum.
  const float* d = semimatrix.data();
  const float* const minimum = minima_.data() - 1;  // minimum[k] for cluster k
  for (std::int32_t w = 2; w <= n; ++w) {
    if (!active(w)) continue;
    const float* r = d + (packedRowStart(w - 1) - 1);  // r[h]: clusters h < w
    for (std::int32_t h = 1; h < w; ++h) {
      const float v = r[h];
      if (v > minimum[h] && v > minimum[w]) continue;
      if (!active(h)) continue;
      if (v <= minimum[h]) meet(h, w, v);
      if (v <= minimum[w]) meet(w, h, v);
    }
  }
  for (std::int32_t k = 1; k <= n; ++k) {
    if (active(k)) order_.push_back(k);
  }
  for (const std::int32_t k : order_) {
    if (full_[index(k)]) overfull_.push_back(k);
  }
}

void SingleLinkLists::meet(std::int32_t k, std::int32_t j, float v) {
  const std::size_t i = index(k);
  float& m = minima_[i];
  if (v < m) {
    m = v;
    counts_[i] = 1;
    list(k)[0] = j;
    full_[i] = 0;
  } else if (v == m) {
    if (counts_[i] < capacity_) {
      list(k)[counts_[i]++] = j;
    } else {
      full_[i] = 1;
    }
  }
}

// Cluster k's row read again: its values against the clusters below it side by side, those
// against the clusters above it one in each later row (read a block of rows at a time, so that
// their cache misses overlap).
void SingleLinkLists::readRow(std::int32_t k) {
  const std::size_t i = index(k);
  minima_[i] = start_;
  counts_[i] = 0;
  full_[i] = 0;
  const float* d = semimatrix_.data();
  const float* r = d + (packedRowStart(k - 1) - 1);
  for (std::int32_t j = 1; j < k; ++j) {
    if (active(j)) meet(k, j, r[j]);
  }
  constexpr std::size_t kBlock = 64;
  std::array<std::int32_t, kBlock> js;
  std::array<float, kBlock> vs;
  std::int32_t j = k + 1;
  while (j <= n_) {
    std::size_t m = 0;
    for (; j <= n_ && m < kBlock; ++j) {
      if (active(j)) js[m++] = j;
    }
    for (std::size_t b = 0; b < m; ++b) vs[b] = d[packedRowStart(js[b] - 1) - 1 + k];
    for (std::size_t b = 0; b < m; ++b) meet(k, js[b], vs[b]);
  }
}

// The walk of the update: every other active cluster k in ascending order, its two values against p
// and q read where they lie in the packed triangle. The smaller goes to (k, p); the larger goes to
// (k, q), which nothing reads again, so that the values a fusion leaves behind are still all there.
void SingleLinkLists::fuse(std::int32_t p, std::int32_t q) {
  const std::size_t i = index(p);
  minima_[i] = start_;
  counts_[i] = 0;
  full_[i] = 0;
  float* const d = semimatrix_.data();
  // row(k)[j] is the value of k and j for j <= k.
  const auto row = [d](std::int32_t k) { return d + (packedRowStart(k - 1) - 1); };
  const auto update = [this, p](std::int32_t k, float& dkp, float& dkq) {
    const float a = dkp;
    const float b = dkq;
    dkq = std::max(b, a);
    dkp = std::min(a, b);
    meet(p, k, dkp);
  };
  const std::int32_t lo = std::min(p, q);
  const std::int32_t hi = std::max(p, q);
  float* const rp = row(p);
  float* const rq = row(q);
  // Rows asked for this many rows ahead of their update: enough misses under way at once to keep
  // the memory busy.
  constexpr std::size_t kAhead = 32;
  const std::int32_t* k = order_.data();
  const std::int32_t* const end = k + order_.size();
  // Below both labels the two values lie side by side in the rows of p and q.
  for (; k != end && *k < lo; ++k) {
    if (active(*k)) update(*k, rp[*k], rq[*k]);
  }
  // Between them, one in row k (a new memory line for every k, asked for ahead as above both
  // labels) and one in the row of the larger label.
  above_.clear();
  for (; k != end && *k < hi; ++k) {
    if (*k != lo && active(*k)) above_.push_back(*k);
  }
  float* const rh = row(hi);
  for (std::size_t b = 0, m = above_.size(); b < m; ++b) {
    if (b + kAhead < m) __builtin_prefetch(row(above_[b + kAhead]) + lo, 1);
    const std::int32_t j = above_[b];
    float* const rk = row(j);
    if (p < q) {
      update(j, rk[p], rh[j]);
    } else {
      update(j, rh[j], rk[q]);
    }
  }
  if (k != end && *k == hi) ++k;
  // Above both labels every row is a new memory line or two: each is asked for a fixed number of
  // rows ahead of its update, so that the misses of many rows are under way at once.
  above_.clear();
  for (; k != end; ++k) {
    if (active(*k)) above_.push_back(*k);
  }
  const std::size_t m = above_.size();
  for (std::size_t b = 0; b < m; ++b) {
    if (b + kAhead < m) {
      const float* const ahead = row(above_[b + kAhead]);
      __builtin_prefetch(ahead + p, 1);
      __builtin_prefetch(ahead + q, 1);
    }
    float* const rk = row(above_[b]);
    const float dp = rk[p];
    const float dq = rk[q];
    const float smaller = std::min(dp, dq);
    rk[q] = std::max(dq, dp);
    rk[p] = smaller;
    meet(p, above_[b], smaller);
  }
}

// The lists that found no room can only be those that were so before or were read in the pass.
void SingleLinkLists::noteOverfull(std::span<const std::pair<std::int32_t, std::int32_t>> fusions) {
  for (const auto& [p, q] : fusions) overfull_.push_back(p);
  std::sort(overfull_.begin(), overfull_.end());
  overfull_.erase(std::unique(overfull_.begin(), overfull_.end()), overfull_.end());
  overfull_.erase(std::remove_if(overfull_.begin(), overfull_.end(),
                                 [this](std::int32_t k) { return !active(k) || !full_[index(k)]; }),
                  overfull_.end());
}

void SingleLinkLists::fill(NeighbourTable& table) {
  assert(table.clusterCount() == n_ && table.capacity() == capacity_);
  if (!filled_) {
    filled_ = true;
    for (std::int32_t k = 1; k <= n_; ++k) {
      table.count(k) = 0;
      table.minimum(k) = start_;
    }
  }
  for (const std::int32_t k : dropped_) {
    table.count(k) = 0;
    table.minimum(k) = start_;
  }
  dropped_.clear();
  for (const std::int32_t k : order_) {
    const std::size_t i = index(k);
    table.minimum(k) = minima_[i];
    table.count(k) = counts_[i];
    const std::int32_t* l = list(k);
    for (std::int32_t e = 0; e < counts_[i]; ++e) table.entry(k, e + 1) = l[e];
  }
}

void SingleLinkLists::afterPass(std::span<const std::pair<std::int32_t, std::int32_t>> fusions) {
  for (const auto& [p, q] : fusions) renamed_[static_cast<std::size_t>(q)] = p;
  const auto renamed = [this](std::int32_t x) {
    while (renamed_[static_cast<std::size_t>(x)] != 0) x = renamed_[static_cast<std::size_t>(x)];
    return x;
  };

  // Every cluster keeps its minimum through the fusions of others (and an absorbing cluster through
  // those after its row was read); its partners are renamed to the clusters that absorbed them, and
  // partners absorbed into one cluster become one.
  if (!fusions.empty()) {
    for (const std::int32_t k : order_) {
      const std::size_t i = index(k);
      if (!active(k) || full_[i]) continue;
      std::int32_t* l = list(k);
      const std::int32_t c = counts_[i];
      bool any = false;
      for (std::int32_t e = 0; e < c && !any; ++e) any = renamed_[static_cast<std::size_t>(l[e])] != 0;
      if (!any) continue;
      for (std::int32_t e = 0; e < c; ++e) l[e] = renamed(l[e]);
      std::sort(l, l + c);
      counts_[i] = static_cast<std::int32_t>(std::unique(l, l + c) - l);
    }
  }
  for (const auto& [p, q] : fusions) {
    renamed_[static_cast<std::size_t>(q)] = 0;
    dropped_.push_back(q);
  }
  if (!fusions.empty()) {
    order_.erase(std::remove_if(order_.begin(), order_.end(), [this](std::int32_t k) { return !active(k); }),
                 order_.end());
  }

  // A list that found no room for every partner is read again whole.
  noteOverfull(fusions);
  for (const std::int32_t k : overfull_) readRow(k);
  noteOverfull({});
}

}  // namespace kv

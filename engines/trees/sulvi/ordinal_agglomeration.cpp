// Ordinal agglomeration in its two forms: rank sums between clusters updated at each fusion, and
// every trial partition summed afresh.
#include "ordinal_agglomeration.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>

#include "packed_triangle.h"

namespace kv {
namespace {

// The criterion of a partition whose NW within-cluster pairs have the rank sum SW, among P pairs:
// (SW - NW(NW + 1)/2) / (NW(P - NW)), in double, rounded to float.
float criterion(double sw, double nw, double p) {
  const double smallest = nw * (nw + 1.0) / 2.0;
  const double range = nw * (p - nw);
  return static_cast<float>((sw - smallest) / range);
}

// The running choice of a cycle: the smallest criterion, the first candidate (r ascending, then
// s) that has it, and how many have it. The first candidate with a number starts the minimum, so
// that no value, however large, is missed; a NaN is never chosen.
struct Choice {
  std::int32_t r = 0;
  std::int32_t s = 0;
  float criterion = 0.0f;
  std::int32_t ties = 0;
  bool found = false;

  void consider(float c, std::int32_t cr, std::int32_t cs) {
    if (std::isnan(c)) return;
    if (!found || c < criterion) {
      *this = {cr, cs, c, 1, true};
    } else if (c == criterion) {
      ++ties;
      if (cr < r || (cr == r && cs < s)) {
        r = cr;
        s = cs;
      }
    }
  }
};

std::size_t at(std::int64_t position) { return static_cast<std::size_t>(position); }

// Every candidate's trial partition built in two reused vectors and its within-cluster ranks
// summed over all object pairs in single precision, in the order k < l.
class StraightforwardSearch {
 public:
  StraightforwardSearch(std::span<const float> ranks, std::int32_t n)
      : ranks_(ranks), n_(n), cluster_(at(n + 1)), size_(at(n + 1), 1), trialCluster_(at(n + 1)),
        trialSize_(at(n + 1)), pairs_(static_cast<float>(std::int64_t{n} * (n - 1) / 2)) {
    for (std::int32_t k = 1; k <= n; ++k) cluster_[at(k)] = k;
  }

  std::int32_t size(std::int32_t r) const { return size_[at(r)]; }

  Choice search() {
    Choice choice;
    for (std::int32_t r = 1; r < n_; ++r) {
      if (size_[at(r)] == 0) continue;
      for (std::int32_t s = r + 1; s <= n_; ++s) {
        if (size_[at(s)] == 0) continue;
        choice.consider(trialCriterion(r, s), r, s);
      }
    }
    return choice;
  }

  void fuse(std::int32_t i, std::int32_t j) {
    size_[at(i)] += size_[at(j)];
    for (std::int32_t k = 1; k <= n_; ++k) {
      if (cluster_[at(k)] == j) cluster_[at(k)] = i;
    }
    size_[at(j)] = 0;
  }

 private:
  float trialCriterion(std::int32_t r, std::int32_t s) {
    trialCluster_ = cluster_;
    trialSize_ = size_;
    for (std::int32_t k = 1; k <= n_; ++k) {
      if (trialCluster_[at(k)] == s) {
        trialCluster_[at(k)] = r;
        ++trialSize_[at(r)];
      }
    }
    trialSize_[at(s)] = 0;
    float sw = 0.0f;
    for (std::int32_t k = 1; k < n_; ++k) {
      const std::int32_t ck = trialCluster_[at(k)];
      for (std::int32_t l = k + 1; l <= n_; ++l) {
        if (trialCluster_[at(l)] == ck) sw += ranks_[at(SemimatrixPosition(k, l) - 1)];
      }
    }
    float nw = 0.0f;
    for (std::int32_t k = 1; k <= n_; ++k) {
      const std::int64_t m = trialSize_[at(k)];
      nw += static_cast<float>(m * (m - 1) / 2);
    }
    return criterion(sw, nw, pairs_);
  }

  std::span<const float> ranks_;
  std::int32_t n_;
  std::vector<std::int32_t> cluster_;  // the representative (smallest object) of each object's cluster
  std::vector<std::int32_t> size_;     // by representative; 0 for an object that represents none
  std::vector<std::int32_t> trialCluster_;
  std::vector<std::int32_t> trialSize_;
  float pairs_;
};

// The rank sum between every two clusters (by representative, packed), the within-cluster sum
// and count of the current partition: a candidate's partition adds its pair's sum and the
// product of its sizes. Half-integer ranks keep every sum exact in double.
class IncrementalSearch {
 public:
  IncrementalSearch(std::span<const float> ranks, std::int32_t n)
      : between_(at(packedLength(n))), size_(at(n + 1), 1), pairs_(static_cast<double>(std::int64_t{n} * (n - 1) / 2)) {
    for (std::int64_t p = 0; p < packedLength(n); ++p) between_[at(p)] = ranks[at(p)];
    active_.reserve(at(n));
    for (std::int32_t k = 1; k <= n; ++k) active_.push_back(k);
  }

  std::int32_t size(std::int32_t r) const { return size_[at(r)]; }

  // Row s of the packed triangle holds the sums of the clusters r < s contiguously, so the scan
  // runs s outer, r inner; Choice keeps the first candidate in r-then-s order among equals.
  Choice search() const {
    Choice choice;
    const std::size_t count = active_.size();
    for (std::size_t b = 1; b < count; ++b) {
      const std::int32_t s = active_[b];
      const double* row = between_.data() + packedRowStart(s - 1);
      const double sizeS = size_[at(s)];
      for (std::size_t a = 0; a < b; ++a) {
        const std::int32_t r = active_[a];
        const float c = criterion(within_ + row[r - 1], count_ + sizeS * size_[at(r)], pairs_);
        choice.consider(c, r, s);
      }
    }
    return choice;
  }

  void fuse(std::int32_t i, std::int32_t j) {
    within_ += between(i, j);
    count_ += static_cast<double>(size_[at(i)]) * size_[at(j)];
    for (const std::int32_t x : active_) {
      if (x != i && x != j) between(i, x) += between(j, x);
    }
    size_[at(i)] += size_[at(j)];
    size_[at(j)] = 0;
    active_.erase(std::find(active_.begin(), active_.end(), j));
  }

 private:
  double& between(std::int32_t a, std::int32_t b) { return between_[at(packedIndex(a - 1, b - 1))]; }

  std::vector<double> between_;
  std::vector<std::int32_t> size_;
  std::vector<std::int32_t> active_;  // representatives of the clusters, ascending
  double within_ = 0.0;
  double count_ = 0.0;
  double pairs_;
};

template <typename Search>
std::vector<OrdinalFusion> agglomerate(Search& search, std::int32_t n,
                                       const std::function<void(const OrdinalFusion&)>& onFusion) {
  std::vector<OrdinalFusion> fusions;
  fusions.reserve(at(n - 1));
  for (std::int32_t t = 1; t < n; ++t) {
    OrdinalFusion f;
    if (t == n - 1) {
      // Two clusters left: the one-cluster partition has a zero denominator, so there is no
      // search; the line repeats the cycle before (nothing to repeat with two objects).
      std::int32_t first = 0, last = 0;
      for (std::int32_t k = 1; k <= n; ++k) {
        if (search.size(k) == 0) continue;
        if (first == 0) first = k;
        last = k;
      }
      f.first = first;
      f.second = last;
      if (fusions.empty()) {
        f.defined = false;
      } else {
        f.criterion = fusions.back().criterion;
        f.ties = fusions.back().ties;
        f.defined = fusions.back().defined;
      }
    } else {
      const Choice choice = search.search();
      if (choice.found) {
        f.first = choice.r;
        f.second = choice.s;
        f.criterion = choice.criterion;
        f.ties = choice.ties;
      } else {
        // Only ranks that are not numbers give no criterion at all; the first pair is fused.
        f.defined = false;
        for (std::int32_t k = 1; k <= n; ++k) {
          if (search.size(k) == 0) continue;
          if (f.first == 0) {
            f.first = k;
          } else if (f.second == 0) {
            f.second = k;
          }
        }
      }
    }
    f.firstSize = search.size(f.first);
    f.secondSize = search.size(f.second);
    search.fuse(f.first, f.second);
    fusions.push_back(f);
    if (onFusion) onFusion(f);
  }
  return fusions;
}

}  // namespace

std::vector<OrdinalFusion> agglomerateOrdinal(std::span<const float> ranks, std::int32_t n, OrdinalSearch search,
                                              const std::function<void(const OrdinalFusion&)>& onFusion) {
  assert(n >= 2 && static_cast<std::int64_t>(ranks.size()) >= packedLength(n));
  if (search == OrdinalSearch::Straightforward) {
    StraightforwardSearch s(ranks, n);
    return agglomerate(s, n, onFusion);
  }
  IncrementalSearch s(ranks, n);
  return agglomerate(s, n, onFusion);
}

}  // namespace kv

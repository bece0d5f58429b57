// The agglomeration driver: passes, sweeps, the two modes, tie groups and suboptimal fusion.
#include "agglomeration_driver.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "closest_pairs_index.h"
#include "lower_neighbour_index.h"
#include "nearest_neighbour_rows.h"
#include "packed_triangle.h"
#include "single_link_lists.h"

namespace kv {
namespace {

class Driver {
 public:
  Driver(std::span<float> semimatrix, std::int32_t n, const AgglomerationOptions& options,
         const AgglomerationCallouts& callouts, AgglomerationListener& listener, MergeMatrix& merge)
      : d_(semimatrix),
        n_(n),
        options_(options),
        callouts_(callouts),
        listener_(listener),
        merge_(merge),
        sizes_(static_cast<std::size_t>(n), 1.0f),
        table_(n, std::min(options.tieListDepth, n)),
        lowerIndex_(arbitraryTiesOnly(options)) {
    assert(callouts.update);
    assert(static_cast<std::int64_t>(semimatrix.size()) >= packedLength(n));
    assert(merge.objectCount == n && merge.fusionCount() == n - 1);
  }

  AgglomerationResult run();

 private:
  enum class SweepEnd { PassEnds, NextSweep, Stop };

  bool active(std::int32_t i) const { return sizes_[index(i)] != 0.0f; }
  static std::size_t index(std::int32_t i) { return static_cast<std::size_t>(i - 1); }
  float value(std::int32_t i, std::int32_t j) const {
    return d_[static_cast<std::size_t>(SemimatrixPosition(i, j) - 1)];
  }

  SweepEnd sweep(const PassSettings& settings, float& threshold);
  SweepEnd stopNotFinite() {
    result_.status = AgglomerationStatus::ValueNotFinite;
    return SweepEnd::Stop;
  }
  bool carriedSingleLinkLists();
  bool prepareFastSweep(std::int32_t tieTreatment, float& dmin);
  void singleFusion(std::int32_t p, std::int32_t q);
  void fuseGroup(std::int32_t i, const TieGroup& group);
  bool stopsAtValue(float v) {
    if (!std::isfinite(v)) notFinite_ = true;
    return notFinite_;
  }
  float fuse(std::int32_t p, std::int32_t q, float value);
  void touch(std::int32_t t) {
    if (index_) index_->noteTouched(t);
  }
  // Whether every closest-pairs pass takes the first reciprocal partner at a tie (tie treatment 0):
  // no sweep then reads the tie counts of clusters away from the smallest value.
  static bool arbitraryTiesOnly(const AgglomerationOptions& o) {
    const auto arbitrary = [](const PassSettings& s) {
      return s.mode != FusionMode::ClosestPairs || s.tieTreatment == 0;
    };
    return arbitrary(o.settings) && (!o.firstPass || arbitrary(*o.firstPass));
  }

  std::span<float> d_;
  std::int32_t n_;
  const AgglomerationOptions& options_;
  const AgglomerationCallouts& callouts_;
  AgglomerationListener& listener_;
  MergeMatrix& merge_;
  std::vector<float> sizes_;
  NeighbourTable table_;
  // The fast sweep's index: the lower neighbours where every closest-pairs pass has tie treatment
  // 0, else the minima over all partners with their tie counts.
  bool lowerIndex_;
  std::optional<LowerNeighbourIndex> lower_;
  std::optional<ClosestPairsIndex> index_;
  // The single-link passes' lists, taken at the first pass where the update and the values allow.
  std::optional<SingleLinkLists> singleLink_;
  bool singleLinkDecided_ = false;
  std::vector<std::pair<std::int32_t, std::int32_t>> passFusions_;  // (absorbing, absorbed)
  std::vector<std::vector<std::int32_t>> partners_;  // a fast sweep's partners of front_ at dmin
  std::vector<std::int32_t> front_;    // a fast sweep's clusters at dmin, ascending
  std::vector<std::int32_t> changed_;  // clusters that absorbed another in this pass
  std::vector<std::int32_t> active_;   // scratch of the full sweep: the active clusters
  std::int32_t k_ = 1;                 // the number of the next fusion
  std::int32_t pass_ = 0;
  bool fused_ = false;
  bool notFinite_ = false;  // a fusion at a value or level that is no finite float was refused
  AgglomerationResult result_;
};

AgglomerationResult Driver::run() {
  while (k_ < n_) {
    ++pass_;
    const PassSettings settings =
        pass_ == 1 && options_.firstPass ? *options_.firstPass : options_.settings;
    listener_.passStarted(pass_, settings.mode);
    float threshold = kNoThreshold;
    SweepEnd end = SweepEnd::NextSweep;
    while (end == SweepEnd::NextSweep) end = sweep(settings, threshold);
    if (end == SweepEnd::Stop) break;
    if (k_ < n_ && callouts_.endOfPass) callouts_.endOfPass(changed_);
    if (index_) index_->refresh();
    if (lower_) lower_->refresh(changed_);
    if (singleLink_) singleLink_->afterPass(passFusions_);
    passFusions_.clear();
    changed_.clear();
  }
  result_.fusions = k_ - 1;
  result_.passes = pass_;
  return result_;
}

Driver::SweepEnd Driver::sweep(const PassSettings& settings, float& threshold) {
  const bool closest = settings.mode == FusionMode::ClosestPairs;
  const std::int32_t ties = settings.tieTreatment;
  const float start = options_.startValue;
  float dmin = start;
  std::int32_t imin = 0;
  fused_ = false;

  const bool fast = closest && options_.fastClosestPairs && threshold == kNoThreshold &&
                    prepareFastSweep(ties, dmin);
  if (fast) {
    ++result_.fastSweeps;
    imin = front_.front();
  } else if (!closest && carriedSingleLinkLists() && singleLink_->complete()) {
    ++result_.fastSweeps;
    singleLink_->fill(table_);
  } else {
    ++result_.fullSweeps;
    front_.clear();
    if (NearestNeighbourTiesByRows(d_, sizes_, start, ties, threshold, table_, active_) == TieListStatus::Overflow) {
      result_.status = AgglomerationStatus::TooManyTiedNeighbours;
      return SweepEnd::Stop;
    }
  }

  // Scan. The minima and lists stay as computed while it runs.
  if (!closest) {
    for (std::int32_t i = 1; i <= n_; ++i) {
      if (!active(i) || table_.count(i) != 1) continue;
      const std::int32_t j = table_.entry(i, 1);
      if (table_.count(j) > 1) continue;
      if (table_.entry(j, 1) == i) {
        singleFusion(std::min(i, j), std::max(i, j));
        table_.count(j) = 0;
      }
      table_.count(i) = 0;
    }
  } else if (!fast) {
    for (std::int32_t i = 1; i <= n_; ++i) {
      if (active(i) && table_.minimum(i) < dmin) {
        dmin = table_.minimum(i);
        imin = i;
      }
    }
  }

  if (notFinite_) return stopNotFinite();
  if (ties != 2) {
    if (!closest) {
      if (k_ == n_) return SweepEnd::PassEnds;
    } else if (imin != 0 && dmin < start && table_.count(imin) == 1) {
      const std::int32_t j = table_.entry(imin, 1);
      if (table_.count(j) <= 1) {
        singleFusion(std::min(imin, j), std::max(imin, j));
        return notFinite_ ? stopNotFinite() : SweepEnd::PassEnds;
      }
    }
  }

  // Tie scan: the clusters with more than one partner at their minimum (with tie treatment 2, with
  // any partner), in closest-pairs mode only those at dmin.
  const auto consider = [&](std::int32_t i) {
    if (!active(i)) return true;
    const std::int32_t c = table_.count(i);
    if (c < 1 || (c == 1 && ties != 2)) return true;
    if (closest && table_.minimum(i) > dmin) return true;
    const TieGroup group = TiedPairLists(table_, i, ties);
    if (group.status == TieListStatus::Overflow) {
      result_.status = AgglomerationStatus::TooManyTiedInGroup;
      return false;
    }
    if (ties == 2 && group.type == 1) {
      std::vector<std::int32_t> partners;
      for (const std::int32_t j : table_.list(i).first(static_cast<std::size_t>(group.size))) {
        if (j != 0) partners.push_back(j);
      }
      listener_.tiesIgnored(i, partners, dmin);
      if (!options_.ignoredTiesKeepCount) table_.count(i) = 0;
    } else if (options_.firstPassLeavesChains && pass_ == 1 && group.type == 1 &&
               options_.settings.tieTreatment != 1) {
      // left for a later pass, unprinted, its count as it was
    } else {
      fuseGroup(i, group);
      table_.count(i) = 0;
    }
    return true;
  };
  if (fast) {
    for (const std::int32_t i : front_) {
      if (!consider(i)) return SweepEnd::Stop;
    }
  } else {
    for (std::int32_t i = 1; i <= n_; ++i) {
      if (table_.count(i) >= 1 && !consider(i)) return SweepEnd::Stop;
    }
  }

  if (notFinite_) return stopNotFinite();
  if (fused_) return SweepEnd::PassEnds;
  // Closest pairs at an infinite start value found nothing below it: only infinities or NaN remain.
  if (closest && dmin == start && std::isinf(start) && threshold == kNoThreshold) return stopNotFinite();
  if (dmin == start) {
    result_.status = AgglomerationStatus::NoSuboptimalFusion;
    return SweepEnd::Stop;
  }
  listener_.suboptimalFusion();
  threshold = dmin;
  return SweepEnd::NextSweep;
}

// The table a full sweep would give the clusters at dmin, from their rows alone: every other
// cluster's list is read by nothing in a closest-pairs sweep. Not taken (the full sweep runs) when
// a list would outgrow R, where the full sweep cuts lists or stops the run, or when no value lies
// below the start value, where pairs at the start value itself are listed.
bool Driver::prepareFastSweep(std::int32_t tieTreatment, float& dmin) {
  const std::int32_t capacity = table_.capacity();
  if (lowerIndex_) {
    if (!lower_) lower_.emplace(d_, sizes_, n_, options_.startValue);
    float lowest = 0.0f;
    if (!lower_->front(capacity, lowest, front_, partners_)) return false;
    for (std::size_t f = 0; f < front_.size(); ++f) {
      const std::int32_t s = front_[f];
      std::int32_t& count = table_.count(s);
      count = 0;
      for (const std::int32_t j : partners_[f]) table_.entry(s, ++count) = j;
      table_.minimum(s) = lowest;
    }
    dmin = lowest;
    return true;
  }
  if (!index_) index_.emplace(d_, sizes_, n_, options_.startValue, capacity);
  if (tieTreatment != 0 && index_->clustersOverCapacity() > 0) return false;
  float lowest = 0.0f;
  if (!index_->front(lowest, front_) || !(lowest < options_.startValue)) return false;
  for (const std::int32_t s : front_) {
    if (index_->count(s) > capacity) return false;
  }
  // The clusters at dmin are the ones a fusion of this sweep touches: their rows are kept now, one
  // pass over each column of the packed triangle, and read here from the copies.
  for (const std::int32_t s : front_) {
    const std::span<const float> row = index_->noteTouched(s);
    std::int32_t& count = table_.count(s);
    count = 0;
    for (std::int32_t j = 1; j <= n_; ++j) {
      if (j != s && active(j) && row[index(j)] == lowest) table_.entry(s, ++count) = j;
    }
    assert(count == index_->count(s));
    table_.minimum(s) = lowest;
  }
  dmin = lowest;
  return true;
}

// Whether the passes take their lists from the single-link lists: an update that keeps the smaller
// value, the same settings in every pass, no rewriting of values between passes, and finite values
// (the full sweep ranks infinities apart). Decided once, at the first pass.
bool Driver::carriedSingleLinkLists() {
  if (!singleLinkDecided_) {
    singleLinkDecided_ = true;
    const bool usable = singleLinkPassesKeepValues(options_, static_cast<bool>(callouts_.endOfPass)) &&
                        std::all_of(d_.begin(), d_.begin() + packedLength(n_),
                                    [](float v) { return std::isfinite(v); });
    if (usable) singleLink_.emplace(d_, sizes_, n_, options_.startValue, table_.capacity());
  }
  return singleLink_.has_value();
}

// Records fusion k of p and q, runs the update with the pair value and returns what it gave.
float Driver::fuse(std::int32_t p, std::int32_t q, float pairValue) {
  touch(p);
  touch(q);
  const float np = sizes_[index(p)];
  const float nq = sizes_[index(q)];
  RecordFusion(merge_, k_, p, q, static_cast<std::int32_t>(np), static_cast<std::int32_t>(nq));
  if (singleLink_) passFusions_.emplace_back(p, q);
  const float newSize = np + nq;
  float result = pairValue;
  if (singleLink_) {
    singleLink_->fuse(p, q);
  } else {
    result = callouts_.update(p, q, pairValue, newSize, d_, sizes_);
  }
  sizes_[index(p)] = newSize;
  sizes_[index(q)] = 0.0f;
  fused_ = true;
  ++k_;
  return result;
}

void Driver::singleFusion(std::int32_t p, std::int32_t q) {
  const std::int32_t k = k_;
  const auto np = static_cast<std::int32_t>(sizes_[index(p)]);
  const auto nq = static_cast<std::int32_t>(sizes_[index(q)]);
  const float v = value(p, q);
  if (stopsAtValue(v)) return;
  const float result = fuse(p, q, v);
  const float level = callouts_.level ? callouts_.level(v, result) : v;
  merge_.level(k) = level;
  if (stopsAtValue(level)) return;
  listener_.fusion({k, p, q, np, nq, level, v});
  changed_.push_back(p);
}

void Driver::fuseGroup(std::int32_t i, const TieGroup& group) {
  if (notFinite_) return;
  const std::int32_t first = k_;
  TieGroupFusions fusions{i, first, first, 0.0f, 0.0f};
  for (std::int32_t e = 1; e <= group.size; ++e) {
    const std::int32_t j = table_.entry(i, e);
    if (j < 1) continue;
    if (k_ == first && stopsAtValue(value(i, j))) return;
    fusions.lastValue = value(i, j);
    fusions.lastUpdate = fuse(i, j, fusions.lastValue);
    table_.count(j) = 0;
  }
  if (k_ == first) return;
  fusions.last = k_ - 1;
  GroupLevel level;
  if (callouts_.groupLevel) {
    level = callouts_.groupLevel(fusions);
  } else {
    level.level = callouts_.level ? callouts_.level(fusions.lastValue, fusions.lastUpdate) : fusions.lastValue;
    level.change = fusions.lastValue;
  }
  for (std::int32_t f = first; f < k_; ++f) merge_.level(f) = level.level;
  if (stopsAtValue(level.level)) return;
  const std::span<const MergeRow> rows(merge_.rows.data() + (first - 1), static_cast<std::size_t>(k_ - first));
  listener_.tieGroup({group.type, first, k_ - 1, level.level, level.change, rows});
  changed_.push_back(i);
}

}  // namespace

bool singleLinkPassesKeepValues(const AgglomerationOptions& options, bool endOfPassCallout) {
  return options.updateKeepsSmaller && options.fastSingleLinkPasses && !options.firstPass && !endOfPassCallout &&
         options.settings.mode == FusionMode::ReciprocalNearestNeighbours;
}

std::uint64_t agglomerationWorkBytes(std::int32_t n, std::int32_t tieListDepth) {
  const auto count = static_cast<std::uint64_t>(std::max(n, 0));
  const auto depth = static_cast<std::uint64_t>(std::clamp(tieListDepth, 1, std::max(n, 1)));
  // Per cluster: its size, its list of partners with count and minimum, the pass's front and
  // changed clusters, the full sweep's list of the active ones and cuts, its merge row and level;
  // and the larger of the two closest-pairs indexes: minimum, count, stamp and flags, up to four
  // heap entries and a row of n values for every cluster a pass touches (a tie group: at most
  // depth + 1); or minimum, partner, flags, its place in the active list, a tally, up to four heap
  // entries and a sweep's pairs at the smallest value (at most depth + 1 partners a cluster, held
  // as pairs and as the front's lists); or, for single-link passes, a second list with its minimum,
  // count and flag, a renaming, a row to read, a pass's fusion and a fusion's rows to update.
  const std::uint64_t common =
      sizeof(float) + (depth + 2) * 4 + 2 * sizeof(std::int32_t) + 4 + 1 + sizeof(MergeRow) + sizeof(float);
  const std::uint64_t counting = 4 + 4 + 4 + 2 + 4 * 8 + (depth + 1) * sizeof(float);
  const std::uint64_t lower = 4 + 4 + 2 + 4 + 4 + 4 * 8 + (depth + 1) * (8 + 4);
  const std::uint64_t singleLink = 4 + 4 + depth * 4 + 1 + 4 + 2 * 4 + 8 + 4;
  const std::uint64_t perCluster = common + std::max({counting, lower, singleLink});
  return count * perCluster;
}

AgglomerationResult agglomerate(std::span<float> semimatrix, std::int32_t n,
                                const AgglomerationOptions& options,
                                const AgglomerationCallouts& callouts,
                                AgglomerationListener& listener, MergeMatrix& merge) {
  if (n < 2) return {};
  Driver driver(semimatrix, n, options, callouts, listener, merge);
  return driver.run();
}

}  // namespace kv

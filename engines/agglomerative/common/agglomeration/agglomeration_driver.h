// The agglomeration driver: a complete hierarchy from a semimatrix of pair values, by reciprocal
// nearest neighbours or closest pairs, with the three treatments of tied values.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>

#include "merge_matrix.h"
#include "tie_lists.h"

namespace kv {

enum class FusionMode {
  ReciprocalNearestNeighbours,  // every pair of mutual unique nearest neighbours, many per pass
  ClosestPairs,                 // the globally closest pair, one fusion (or tie group) per pass
};

// The value above every pair value: a cluster without a smaller value has this as its minimum.
// Plus infinity, so that every finite value can be fused however large (squared distances of data
// in units of 1E15 pass any finite sentinel below the float limit).
inline constexpr float kDriverStartValue = std::numeric_limits<float>::infinity();

// The threshold every pass starts from. Minus infinity, so that the smallest pair value is always
// fused however negative it is (a value of -1 or less is a real value of the centroid and median
// updates on non-Euclidean data and of several homogeneity and information criteria).
inline constexpr float kNoThreshold = -std::numeric_limits<float>::infinity();

// The mode and tie treatment of one pass.
struct PassSettings {
  FusionMode mode = FusionMode::ReciprocalNearestNeighbours;
  std::int32_t tieTreatment = 0;  // 0 arbitrary, 1 single-link resolution, 2 suboptimal fusion
};

struct AgglomerationOptions {
  PassSettings settings;
  std::int32_t tieListDepth = 25;        // R: partners listed per cluster (capped at n)
  float startValue = kDriverStartValue;  // pair values from here up never become a minimum
  // Closest-pairs sweeps from a priority queue of per-cluster minima (the same fusions, levels and
  // report events); false rescans every pair in every sweep.
  bool fastClosestPairs = true;
  // The update is single link's: d(k, p u q) = std::min(d(k, p), d(k, q)) written over d(k, p) for
  // every other active k, its result the pair value. Reciprocal-nearest-neighbour passes then carry
  // their tie lists from one pass to the next, and the driver makes the update itself, reading the
  // absorbing cluster's new row in the same walk (the update call-out is not called); the same
  // fusions, levels, values and report events. fastSingleLinkPasses false runs the call-out and
  // the full sweep of every pass instead.
  // These passes keep every pair value in the semimatrix (singleLinkPassesKeepValues).
  bool updateKeepsSmaller = false;
  bool fastSingleLinkPasses = true;
  // Variations of the information-theory engine:
  std::optional<PassSettings> firstPass;  // the settings of pass 1 instead of `settings`
  bool firstPassLeavesChains = false;     // pass 1 fuses no chained group unless tieTreatment is 1
  bool ignoredTiesKeepCount = false;      // a listed (ignored) chain keeps its tie count
};

// Whether a run with these options and no end-of-pass call-out, on finite values, makes every
// fusion in single-link passes from the carried lists. Such a run leaves every value it was given
// in the semimatrix: a value may have moved to the place of another pair of objects, but only of a
// pair that the same fusion of the hierarchy joins. Sums over the pairs of any function of the
// value and of the level at which the pair is joined (the cophenetic value) are then those of the
// values as given, in another order.
bool singleLinkPassesKeepValues(const AgglomerationOptions& options, bool endOfPassCallout);

// One fusion as the report shows it: number k, the two clusters (p the lower label), their sizes
// before the fusion cut to whole numbers, the level recorded and the pair value fused.
struct FusionEvent {
  std::int32_t k = 0;
  std::int32_t p = 0;
  std::int32_t q = 0;
  std::int32_t sizeP = 0;
  std::int32_t sizeQ = 0;
  float level = 0.0f;
  float value = 0.0f;
};

// A tie group fused into one cluster: fusions first..last (merge rows), type 0 for a mutual group
// (type A), 1 for a chain (type D); one common level, and the change the level call-out gave.
struct TieGroupEvent {
  std::int32_t type = 0;
  std::int32_t first = 0;
  std::int32_t last = 0;
  float level = 0.0f;
  float change = 0.0f;
  std::span<const MergeRow> rows;  // merge rows first..last
};

// Receives the driver's report, in order. The engine turns each event into its own lines.
class AgglomerationListener {
 public:
  virtual ~AgglomerationListener() = default;
  virtual void passStarted(std::int32_t /*pass*/, FusionMode /*mode*/) {}
  virtual void fusion(const FusionEvent& /*event*/) {}
  virtual void tieGroup(const TieGroupEvent& /*event*/) {}
  // Suboptimal fusion: cluster i's chained partners at dmin are not fused in this sweep.
  virtual void tiesIgnored(std::int32_t /*i*/, std::span<const std::int32_t> /*partners*/, float /*dmin*/) {}
  virtual void suboptimalFusion() {}
};

// What the level call-out of a tie group is told.
struct TieGroupFusions {
  std::int32_t cluster = 0;     // the cluster that absorbed the group
  std::int32_t first = 0;       // its fusions first..last
  std::int32_t last = 0;
  float lastValue = 0.0f;       // the pair value read for the last fusion
  float lastUpdate = 0.0f;      // what the update returned for it
};
struct GroupLevel {
  float level = 0.0f;
  float change = 0.0f;
};

// The engine's part of the driver.
struct AgglomerationCallouts {
  // After cluster p absorbs q: writes the values of every active cluster k against p u q at the
  // positions (k, p) and may write p's diagonal; writes no other entry. Sets the size of p to
  // newSize and of q to 0 (the driver makes sure of both afterwards). Returns the engine's result
  // of the fusion (a heterogeneity, or the value fused). Required.
  std::function<float(std::int32_t p, std::int32_t q, float value, float newSize,
                      std::span<float> semimatrix, std::span<float> sizes)>
      update;
  // The level of a fusion from the pair value and the update's result; the pair value by default.
  std::function<float(float value, float updateResult)> level;
  // The common level of a tie group; by default level(lastValue, lastUpdate) with the last value as
  // the change.
  std::function<GroupLevel(const TieGroupFusions&)> groupLevel;
  // At the end of every pass that leaves fusions to make: the clusters that absorbed another in it,
  // in the order of their fusions. The engine may rewrite every pair value of these clusters (and
  // no other). Optional.
  std::function<void(std::span<const std::int32_t> changed)> endOfPass;
};

enum class AgglomerationStatus {
  Complete,             // n - 1 fusions
  NoSuboptimalFusion,   // a sweep fused nothing and no pair value is left above the threshold
  TooManyTiedNeighbours,  // a neighbour list outgrew R (NearestNeighbourTies)
  TooManyTiedInGroup,     // a tie group outgrew R (TiedPairLists)
  // The next fusion would be at a value or level that is no finite float (an update overflowed, or
  // only such values are left with an infinite start value); that fusion is not reported.
  ValueNotFinite,
};

struct AgglomerationResult {
  AgglomerationStatus status = AgglomerationStatus::Complete;
  std::int32_t fusions = 0;  // fusions recorded (all n - 1 when Complete)
  std::int32_t passes = 0;
  std::int64_t fastSweeps = 0;  // sweeps served without a scan of every pair: closest pairs from
                                // the priority queue, single-link passes from the carried lists
  std::int64_t fullSweeps = 0;  // sweeps that scanned every pair
};

// The bytes the driver allocates for n clusters with tie lists of `tieListDepth` partners (its
// vectors, the neighbour table, the closest-pairs index with the rows it keeps in a pass) and the
// merge matrix it fills: what an engine adds to its semimatrix when it states its memory need.
std::uint64_t agglomerationWorkBytes(std::int32_t n, std::int32_t tieListDepth);

// Builds the hierarchy of the n clusters of `semimatrix` (packed, SemimatrixPosition from 1; the
// off-diagonal values are read, the update overwrites them). Fusions go into `merge` (n objects) in
// the order they are made, with their levels; the report goes to `listener`. Sizes start at 1.
// Fewer than two clusters: nothing to fuse, Complete at once.
[[nodiscard]] AgglomerationResult agglomerate(std::span<float> semimatrix, std::int32_t n,
                                              const AgglomerationOptions& options,
                                              const AgglomerationCallouts& callouts,
                                              AgglomerationListener& listener, MergeMatrix& merge);

}  // namespace kv

// The leader rule of quick clustering: clusters opened one at a time around random unclustered
// seeds, each taking every unclustered object within a radius of its seed.
//
// The rule runs over the unclustered objects' rows and drops clustered objects from them in
// batches. Every data set is held in memory: 4 bytes a value, and as much again for the seeds'
// values at worst.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "matrix_view.h"

namespace kv {

// One clustering of n objects of p values. The unclustered objects are held variable by variable
// (a row of each variable across them) in object order, so that one seed's dissimilarities are a
// sweep over contiguous values; objects leave the rows as they are clustered.
//
//   QuickClustering c(code, radius, n, p);
//   for (j...) c.setObject(j, values);
//   while (c.unclustered() > 0) c.clusterAround(c.chooseSeed(UniformRandom(seed)), ...);
class QuickClustering {
 public:
  // `code` must have a formula (hasSeedFormula); n >= 1, p >= 1.
  QuickClustering(std::int32_t code, float radius, std::int32_t objects, std::int32_t variables);

  // The bytes a clustering of n objects of p values holds at most (every object a seed).
  static std::uint64_t memoryNeed(std::int32_t objects, std::int32_t variables);

  // Object j's (from 0) p values; every object is set once before the first seed.
  void setObject(std::int32_t object, std::span<const float> values);

  std::int32_t objects() const { return objects_; }
  std::int32_t variables() const { return variables_; }
  std::int32_t unclustered() const { return unclustered_; }
  std::int32_t clusters() const { return static_cast<std::int32_t>(seeds_.size()); }

  // The seed for a uniform random u in [0, 1]: m = the integer part of u * n + 1 (single
  // precision, at most n), then the first unclustered object at or after m, wrapping from n to 1.
  // An object number from 1. Precondition: unclustered() > 0.
  std::int32_t chooseSeed(float u) const;

  // Opens cluster clusters() + 1 around `seed` (an unclustered object, from 1): every other
  // unclustered object whose dissimilarity to the seed is at most the radius joins it, then the
  // seed itself. An undefined dissimilarity (NaN) keeps the object out. `included(object, d)`,
  // when given, hears of each object that joined, in object order (the seed not among them).
  template <typename Included>
  void clusterAround(std::int32_t seed, Included&& included) {
    const std::int64_t seedSlot = openCluster(seed);
    const std::int32_t cluster = clusters();
    // Most blocks hold no object within the radius: a branch-free look at a whole block first.
    for (std::int64_t start = 0; start < active_; start += kBlock) {
      if (!anyWithinRadius(start)) continue;
      const std::int64_t end = std::min(start + kBlock, active_);
      for (std::int64_t k = start; k < end; ++k) {
        const float d = out_[static_cast<std::size_t>(k)];
        if (k == seedSlot || !live_[static_cast<std::size_t>(k)] || !(d <= radius_)) continue;
        leave(k, cluster);
        included(slots_[static_cast<std::size_t>(k)] + 1, d);
      }
    }
    leave(seedSlot, cluster);
    compactIfWorthwhile();
  }
  void clusterAround(std::int32_t seed) {
    clusterAround(seed, [](std::int32_t, float) {});
  }

  // The cluster of each object (1 to clusters(), in the order the seeds were drawn; 0 while
  // unclustered).
  std::span<const std::int32_t> membership() const { return status_; }
  // The seeds' object numbers (from 1) in the order drawn, and their values, seed r's at r * p.
  std::span<const std::int32_t> seeds() const { return seeds_; }
  std::span<const float> seedValues() const { return seedValues_; }

 private:
  static constexpr std::int64_t kBlock = 64;  // slots looked at together; a divisor of the stride

  // Records the seed and its values, sweeps the live objects (out_) and returns the seed's slot.
  std::int64_t openCluster(std::int32_t seed);
  // Whether any of the kBlock dissimilarities from slot `start` is within the radius (the slots
  // past the active ones and those of clustered objects may answer yes: they are looked at again).
  bool anyWithinRadius(std::int64_t start) const;
  void leave(std::int64_t slot, std::int32_t cluster);
  // Drops the slots of clustered objects once they are a good part of the rows: the sweep then
  // skips them, and dropping one at a time would copy the rows once per seed.
  void compactIfWorthwhile();
  // columns_ as a view: variable v of the object in slot k at (k, v).
  ColumnMajorView<float> bySlot() { return {columns_.data(), stride_, variables_}; }

  std::int32_t code_;
  float radius_;
  std::int32_t objects_;
  std::int32_t variables_;
  std::int64_t stride_;              // row length of `columns_`, a whole number of sweep blocks
  std::vector<float> columns_;       // variable v of the object in slot k at v * stride_ + k
  std::vector<std::int32_t> slots_;  // the object (from 0) in each slot, ascending
  std::vector<std::uint8_t> live_;   // whether the slot's object is still unclustered
  std::int64_t active_;              // slots in use (live or waiting to be dropped)
  std::int64_t dropped_ = 0;         // slots of clustered objects not yet dropped
  std::int32_t unclustered_;
  std::vector<float> out_;           // the last sweep's dissimilarities, by slot
  std::vector<std::int32_t> status_;
  std::vector<std::int32_t> seeds_;
  std::vector<float> seedValues_;
};

}  // namespace kv

// The leader rule of quick clustering over the unclustered objects' variable rows.
#include "quick_clustering.h"

#include <algorithm>
#include <cassert>

#include "byte_counts.h"
#include "seed_dissimilarity.h"
#include "wixor_coefficients.h"

namespace kv {

// Keeps the objects' values in slots, one row per variable, and shrinks those rows as clusters
// take objects. A cluster starts with chooseSeed, which only reads; openCluster then copies the
// seed's values and fills out_ with one dissimilarity per slot. The scan over out_ calls leave for
// each object taken, and compactIfWorthwhile runs last, because it renumbers the slots that out_
// and the scan refer to. Throughout, unclustered_ equals active_ - dropped_.
QuickClustering::QuickClustering(std::int32_t code, float radius, std::int32_t objects, std::int32_t variables)
    : code_(code),
      radius_(radius),
      objects_(objects),
      variables_(variables),
      stride_(seedBlockCeiling(objects)),
      columns_(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(variables), 0.0f),
      slots_(static_cast<std::size_t>(objects)),
      live_(static_cast<std::size_t>(objects), 1),
      active_(objects),
      unclustered_(objects),
      out_(static_cast<std::size_t>(stride_)),
      status_(static_cast<std::size_t>(objects), 0) {
  assert(hasSeedFormula(code) && objects >= 1 && variables >= 1);
  // Makes the stride a multiple of kBlock too, so a whole-block read of out_ stays inside it: 100
  // objects give a stride of 128, and the block from slot 64 ends at 127.
  static_assert(kSeedBlock % kBlock == 0);
  for (std::int32_t j = 0; j < objects; ++j) slots_[static_cast<std::size_t>(j)] = j;
}

std::uint64_t QuickClustering::memoryNeed(std::int32_t objects, std::int32_t variables) {
  const auto n = static_cast<std::uint64_t>(seedBlockCeiling(objects));
  const auto p = static_cast<std::uint64_t>(variables);
  // The rows, and the seeds' values when every object becomes a seed.
  const std::uint64_t values = arrayBytes(arrayBytes(n, p), 2 * sizeof(float));
  // Slot, liveness and dissimilarity by slot; cluster and seed number by object.
  const std::uint64_t perObject = arrayBytes(n, 3 * sizeof(std::int32_t) + sizeof(float) + 1);
  return addBytes(values, perObject);
}

void QuickClustering::setObject(std::int32_t object, std::span<const float> values) {
  assert(object >= 0 && object < objects_ && static_cast<std::int32_t>(values.size()) == variables_);
  // Before the first seed, object j sits in slot j.
  const ColumnMajorView<float> rows = bySlot();
  for (Index v = 0; v < variables_; ++v) rows(object, v) = values[v];
}

std::int32_t QuickClustering::chooseSeed(float u) const {
  assert(unclustered_ > 0);
  // Single precision, as the seed has always been placed; u = 1 would give n + 1.
  const float position = u * static_cast<float>(objects_) + 1.0f;
  std::int32_t m = objects_;
  // With 5 objects, u = 0.45 gives position 3.25 and m = 3, so the search below starts at object
  // index 2.
  if (position < static_cast<float>(objects_)) m = std::max(1, static_cast<std::int32_t>(position));
  // The live slots in object order: the first at or after object m, else the first of all.
  const auto begin = slots_.begin();
  const auto end = begin + active_;
  // Relies on slots_ being ascending. The object itself may already be compacted away, in which
  // case this lands on the next higher one.
  auto at = std::lower_bound(begin, end, m - 1);
  for (; at != end; ++at)
    if (live_[static_cast<std::size_t>(at - begin)]) return *at + 1;
  for (at = begin; at != end; ++at)
    if (live_[static_cast<std::size_t>(at - begin)]) return *at + 1;
  assert(false);
  return 0;
}

std::int64_t QuickClustering::openCluster(std::int32_t seed) {
  const auto end = slots_.begin() + active_;
  const auto at = std::lower_bound(slots_.begin(), end, seed - 1);
  assert(at != end && *at == seed - 1);
  const std::int64_t slot = at - slots_.begin();
  assert(live_[static_cast<std::size_t>(slot)]);

  seeds_.push_back(seed);
  const std::size_t first = seedValues_.size();
  const ColumnMajorView<float> rows = bySlot();
  // Appending can reallocate seedValues_, so the span over the new values is formed only after the
  // last append.
  for (Index v = 0; v < variables_; ++v) seedValues_.push_back(rows(slot, v));
  const std::span<const float> seedRow(seedValues_.data() + first, static_cast<std::size_t>(variables_));
  seedDissimilarities(code_, seedRow, columns_.data(), stride_, active_, out_.data());
  return slot;
}

bool QuickClustering::anyWithinRadius(std::int64_t start) const {
  const float* d = out_.data() + start;
  std::int32_t any = 0;
  // A NaN compares false and so never makes a block count as a hit.
  for (std::int64_t k = 0; k < kBlock; ++k) any |= d[k] <= radius_ ? 1 : 0;
  return any != 0;
}

// The slot keeps its place and values, so slot numbers stay valid while a scan is under way.
void QuickClustering::leave(std::int64_t slot, std::int32_t cluster) {
  live_[static_cast<std::size_t>(slot)] = 0;
  status_[static_cast<std::size_t>(slots_[static_cast<std::size_t>(slot)])] = cluster;
  --unclustered_;
  ++dropped_;
}

void QuickClustering::compactIfWorthwhile() {
  // Waits until at least an eighth of the active slots are dead: with 800 active, the 100th
  // departure triggers the copy.
  if (dropped_ == 0 || dropped_ * 8 < active_) return;
  const ColumnMajorView<float> rows = bySlot();
  for (Index v = 0; v < variables_; ++v) {
    float* row = rows.column(v).data();
    std::int64_t w = 0;
    // w never passes k, so moving values forward in place overwrites nothing still to be read.
    // live_ must stay unchanged until every row has been packed.
    for (std::int64_t k = 0; k < active_; ++k)
      if (live_[static_cast<std::size_t>(k)]) row[w++] = row[k];
  }
  std::int64_t w = 0;
  for (std::int64_t k = 0; k < active_; ++k) {
    if (!live_[static_cast<std::size_t>(k)]) continue;
    slots_[static_cast<std::size_t>(w)] = slots_[static_cast<std::size_t>(k)];
    live_[static_cast<std::size_t>(w)] = 1;
    ++w;
  }
  // Slots from here on keep stale contents, so searches must stop at active_.
  active_ = w;
  dropped_ = 0;
}

}  // namespace kv

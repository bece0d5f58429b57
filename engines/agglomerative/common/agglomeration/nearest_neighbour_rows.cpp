// Nearest-neighbour tie lists from the packed triangle in memory order.
#include "nearest_neighbour_rows.h"

#include <cassert>

#include "packed_triangle.h"

namespace kv {

// Resets the table and gathers the active clusters, then walks their rows of the packed triangle
// twice: first to settle each minimum, then to list the partners whose value equals it. The second
// walk tests exact equality, so it cannot start before the first has finished every row. A cluster
// with no value between threshold and start value keeps the start value as its minimum, and its
// pairs at exactly that value are listed. An Overflow return leaves the lists partly filled.
TieListStatus NearestNeighbourTiesByRows(std::span<const float> criterion, std::span<const float> sizes,
                                         float startValue, std::int32_t tieTreatment, float threshold,
                                         NeighbourTable& table, std::vector<std::int32_t>& active) {
  const std::int32_t n = table.clusterCount();
  const std::int32_t capacity = table.capacity();
  assert(std::int64_t(sizes.size()) >= n);
  assert(std::int64_t(criterion.size()) >= packedLength(n));
  active.clear();
  for (std::int32_t i = 1; i <= n; ++i) {
    table.count(i) = 0;
    table.minimum(i) = startValue;
    if (sizes[std::size_t(i - 1)] != 0.0f) active.push_back(i);
  }
  if (active.empty()) return TieListStatus::Fits;
  // minimum[i] is cluster i's minimum; row(w)[h] the value of clusters h < w.
  float* const minimum = &table.minimum(1) - 1;
  const auto row = [&](std::int32_t w) { return criterion.data() + (packedRowStart(w - 1) - 1); };

  for (std::size_t b = 1; b < active.size(); ++b) {
    const std::int32_t w = active[b];
    const float* r = row(w);
    // A local copy is enough, because the inner loop writes minimum[h] only for h below w.
    float mw = minimum[w];
    for (std::size_t a = 0; a < b; ++a) {
      const std::int32_t h = active[a];
      const float v = r[h];
      if (v > threshold && v < minimum[h]) minimum[h] = v;
      if (v > threshold && v < mw) mw = v;
    }
    minimum[w] = mw;
  }

  // A cluster whose list filled up under tie treatment 0 lists none of its later pairs, on
  // either side.
  std::vector<char> cut(std::size_t(n) + 1, 0);
  for (std::size_t b = 1; b < active.size(); ++b) {
    const std::int32_t w = active[b];
    const float* r = row(w);
    const float mw = minimum[w];
    for (std::size_t a = 0; a < b; ++a) {
      const std::int32_t h = active[a];
      const float v = r[h];
      // One value can serve either side alone: with v = 2, minimum[h] = 2 and mw = 1, h lists w
      // but w does not list h.
      if (v != minimum[h] && v != mw) continue;
      if (cut[std::size_t(h)]) continue;
      if (v == minimum[h]) {
        if (table.count(h) == capacity) {
          if (tieTreatment != 0) return TieListStatus::Overflow;
          // The continue below also keeps h out of w's list, even where v equals mw.
          cut[std::size_t(h)] = 1;
          continue;
        }
        table.entry(h, ++table.count(h)) = w;
      }
      if (v == mw) {
        if (table.count(w) == capacity) {
          if (tieTreatment != 0) return TieListStatus::Overflow;
          // No mark is set for w here: a later row that meets w's minimum finds the count at
          // capacity and cuts it then.
          continue;
        }
        table.entry(w, ++table.count(w)) = h;
      }
    }
  }
  return TieListStatus::Fits;
}

}  // namespace kv

// Nearest-neighbour tie lists and the walk that collects one cluster's tie group.
#include "tie_lists.h"

#include <algorithm>
#include <cassert>

#include "packed_triangle.h"

namespace kv {

// Finds the nearest neighbours of the active clusters in a packed semimatrix and gathers the
// clusters tied with one chosen cluster. NearestNeighbourTies resets the table and fills it in two
// passes, minima first and lists second; TiedPairLists needs that filled table and rewrites it as
// it walks. A partner it has walked ends with a count of 0, so later calls on the same table find
// it used up.
NeighbourTable::NeighbourTable(std::int32_t clusterCount, std::int32_t capacity)
    : clusterCount_(clusterCount),
      capacity_(capacity),
      entries_(std::size_t(std::max(clusterCount, 0)) * std::size_t(std::max(capacity, 0)), 0),
      counts_(std::size_t(std::max(clusterCount, 0)), 0),
      minima_(std::size_t(std::max(clusterCount, 0)), 0.0f) {}

bool NeighbourTable::lists(std::int32_t i, std::int32_t x) const {
  const auto entries = list(i);
  return std::find(entries.begin(), entries.end(), x) != entries.end();
}

TieListStatus NearestNeighbourTies(std::span<const float> criterion, std::span<const float> active,
                                   float startValue, std::int32_t tieTreatment, float threshold,
                                   NeighbourTable& table) {
  const std::int32_t n = table.clusterCount();
  const std::int32_t capacity = table.capacity();
  assert(std::int64_t(active.size()) >= n);
  assert(std::int64_t(criterion.size()) >= packedLength(n));
  const auto value = [&](std::int32_t i, std::int32_t j) {
    return criterion[std::size_t(SemimatrixPosition(i, j) - 1)];
  };
  const auto isActive = [&](std::int32_t i) { return active[std::size_t(i - 1)] != 0.0f; };

  for (std::int32_t i = 1; i <= n; ++i) {
    table.count(i) = 0;
    table.minimum(i) = startValue;
  }
  for (std::int32_t i = 1; i < n; ++i) {
    if (!isActive(i)) continue;
    for (std::int32_t j = i + 1; j <= n; ++j) {
      if (!isActive(j)) continue;
      const float v = value(i, j);
      if (v > threshold && v < table.minimum(i)) table.minimum(i) = v;
      if (v > threshold && v < table.minimum(j)) table.minimum(j) = v;
    }
  }
  // The lists need a second pass because the minima are final once the whole triangle is read.
  // Exact equality works, since a lowered minimum is a copy of one of these floats. Smaller labels
  // enter a list from earlier rows and larger ones from the cluster's own row, which keeps it
  // ascending.
  for (std::int32_t i = 1; i < n; ++i) {
    if (!isActive(i)) continue;
    for (std::int32_t j = i + 1; j <= n; ++j) {
      if (!isActive(j)) continue;
      const float v = value(i, j);
      if (v == table.minimum(i)) {
        if (table.count(i) == capacity) {
          if (tieTreatment != 0) return TieListStatus::Overflow;
          break;  // the rest of i's row is not listed on either side
        }
        table.entry(i, ++table.count(i)) = j;
      }
      if (v == table.minimum(j)) {
        if (table.count(j) == capacity) {
          if (tieTreatment != 0) return TieListStatus::Overflow;
          // i may already list j at this point, so a cut here can leave the pair listed on one
          // side.
          continue;
        }
        table.entry(j, ++table.count(j)) = i;
      }
    }
  }
  return TieListStatus::Fits;
}

TieGroup TiedPairLists(NeighbourTable& table, std::int32_t p, std::int32_t tieTreatment) {
  const std::int32_t n = table.clusterCount();
  const std::int32_t capacity = table.capacity();
  assert(p >= 1 && p <= n);
  const auto append = [&](std::int32_t owner, std::int32_t x) {
    if (table.count(owner) == capacity) return false;
    table.entry(owner, ++table.count(owner)) = x;
    return true;
  };

  TieGroup group{table.count(p), 0};
  // The bound grows during the walk. With lists 1:{2}, 2:{1,3}, 3:{2} and p = 1, walking 2 appends
  // 3, so size becomes 2 and 3 is walked next; type is 1.
  for (std::int32_t k = 1; k <= group.size; ++k) {
    const std::int32_t b = table.entry(p, k);
    if (b < 1 || b > n) continue;
    if (!table.lists(b, p)) {
      table.entry(p, k) = 0;
      continue;
    }
    if (table.count(b) != group.size) group.type = 1;
    if (tieTreatment == 0) {
      group.size = 1;
      // The count of p stays as it was; group.size alone tells that one entry remains.
      table.entry(p, 1) = b;
      return group;
    }
    // Copy b's list: appending p to another list never touches b's, but the copy keeps the walk
    // independent of that argument.
    const std::vector<std::int32_t> partners(table.list(b).begin(), table.list(b).end());
    for (const std::int32_t c : partners) {
      // Removed entries (0) left by an earlier call are not clusters.
      if (c < 1 || c > n || c == p) continue;
      const auto groupSoFar = table.list(p).first(std::size_t(group.size));
      if (std::find(groupSoFar.begin(), groupSoFar.end(), c) != groupSoFar.end()) continue;
      if (table.count(c) < 1 || !table.lists(c, b)) continue;
      // p must also enter c's list, or the reciprocity test above would remove c when the walk
      // reaches it.
      if (!append(p, c) || !append(c, p)) {
        group.status = TieListStatus::Overflow;
        return group;
      }
      group.type = 1;
    }
    table.count(b) = 0;
    group.size = table.count(p);
  }
  return group;
}

}  // namespace kv

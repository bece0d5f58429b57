// Nearest-neighbour tie lists of the agglomerative engines and the tie group of one cluster.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kv {

// Per cluster (1..n): its smallest criterion value above the threshold, and the list of every
// cluster at exactly that value, in ascending label order, at most `capacity` entries. An entry
// of 0 is a removed entry.
class NeighbourTable {
 public:
  NeighbourTable(std::int32_t clusterCount, std::int32_t capacity);

  std::int32_t clusterCount() const { return clusterCount_; }
  std::int32_t capacity() const { return capacity_; }

  // Entry k (1..capacity) of cluster i's list.
  std::int32_t& entry(std::int32_t i, std::int32_t k) { return entries_[slot(i, k)]; }
  std::int32_t entry(std::int32_t i, std::int32_t k) const { return entries_[slot(i, k)]; }
  // Entries in use in cluster i's list (removed entries included).
  std::int32_t& count(std::int32_t i) { return counts_[std::size_t(i - 1)]; }
  std::int32_t count(std::int32_t i) const { return counts_[std::size_t(i - 1)]; }
  float& minimum(std::int32_t i) { return minima_[std::size_t(i - 1)]; }
  float minimum(std::int32_t i) const { return minima_[std::size_t(i - 1)]; }

  // The first count(i) entries of cluster i's list.
  std::span<const std::int32_t> list(std::int32_t i) const {
    return {entries_.data() + slot(i, 1), std::size_t(counts_[std::size_t(i - 1)])};
  }
  bool lists(std::int32_t i, std::int32_t x) const;

 private:
  std::size_t slot(std::int32_t i, std::int32_t k) const {
    return std::size_t(i - 1) * std::size_t(capacity_) + std::size_t(k - 1);
  }
  std::int32_t clusterCount_;
  std::int32_t capacity_;
  std::vector<std::int32_t> entries_;
  std::vector<std::int32_t> counts_;
  std::vector<float> minima_;
};

// Whether every list kept within its capacity. Overflow happens only under tie treatments other
// than 0; the engine then stops the run with its own texts (see tie_stop.h).
enum class TieListStatus { Fits, Overflow };

// Fills the minima, counts and lists of `table` for the active clusters (active[i - 1] != 0).
// `criterion` is the packed semimatrix (SemimatrixPosition, from 1) of the clusters; only values
// strictly above `threshold` and below `startValue` (above every real value) count. A list that
// would exceed the capacity returns Overflow at once under tie treatments other than 0 (the table
// is then partly filled); under 0 it is cut, and the pairs of that row's cluster with higher labels
// are then skipped on both sides.
[[nodiscard]] TieListStatus NearestNeighbourTies(std::span<const float> criterion,
                                                 std::span<const float> active, float startValue,
                                                 std::int32_t tieTreatment, float threshold,
                                                 NeighbourTable& table);

struct TieGroup {
  std::int32_t size = 0;  // entries of p's list in use, removed (0) entries included
  std::int32_t type = 0;  // 1 when the ties are not one mutual group of equal list counts
  TieListStatus status = TieListStatus::Fits;
};

// Rewrites p's list into p's fusion group: partners that do not list p are removed (set to 0);
// under tie treatment 0 the first reciprocal partner alone is kept; otherwise every cluster
// chained to the group through reciprocal lists is appended (and p to its list), and each partner
// walked is used up (its count becomes 0). A list that would outgrow its capacity ends the walk
// at once with status Overflow.
[[nodiscard]] TieGroup TiedPairLists(NeighbourTable& table, std::int32_t p, std::int32_t tieTreatment);

}  // namespace kv

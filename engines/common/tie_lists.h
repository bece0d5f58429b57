// Nearest-neighbour tie lists of the agglomerative engines and the tie group of one cluster.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "record_sink.h"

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

// What an engine writes when a list outgrows its capacity under tie treatment 1 or 2: a layout
// from each routine, to the report and then the console, or to the console only; then the stop
// line, which is the message of the EngineError that ends the run (the engine boundary shows it).
struct TieStopTexts {
  std::string_view tiesLayout;       // from NearestNeighbourTies
  std::string_view pairListsLayout;  // from TiedPairLists
  bool toReport;
  std::string_view stopLine;
};

inline constexpr TieStopTexts kKefluTieStop{
    "801(//,5X'ABNORMAL TERMINATION'//)", "801(//5X,'ABNORMAL TERMINATION'/)", true,
    "     TOO MANY TIED OBJECTS"};
inline constexpr TieStopTexts kZurkTieStop{
    "801(//,5X'ABNORMAL TERMINATION'//  5X,'RUN THE PROGRAM WITHOUT TIE-BREAKS'//)",
    "801(5X,'ABNORMAL TERMINATION'/  5X,'RUN THE PROGRAM WITHOUT TIE-BREAKS'/)", true,
    "TOO MANY TIED OBJECTS"};
inline constexpr TieStopTexts kGovirTieStop{
    "801(//,5X'ABNORMAL TERMINATION'//  5X,'RUN THE PROGRAM WITHOUT TIE BREAKS'//)",
    "801(//5X,'ABNORMAL TERMINATION'/  5X,'RUN THE PROGRAM WITHOUT TIE-BREAKS')", false,
    "TOO MANY TIED OBJECTS"};

// Where the stop texts go; `report` (the report channel) is written first when the texts say so.
struct TieStop {
  const TieStopTexts& texts;
  RecordSink& console;
  RecordSink* report = nullptr;
};

// Fills the minima, counts and lists of `table` for the active clusters (active[i - 1] != 0).
// `criterion` is the packed semimatrix (SemimatrixPosition, from 1) of the clusters; only values
// strictly above `threshold` and below `startValue` (above every real value) count. A list that
// would exceed the capacity stops the run under tie treatments other than 0 (stop texts written,
// then EngineError); under 0 it is cut, and the pairs of that row's cluster with higher labels are
// then skipped on both sides.
void NearestNeighbourTies(std::span<const float> criterion, std::span<const float> active,
                          float startValue, std::int32_t tieTreatment, float threshold,
                          NeighbourTable& table, const TieStop& stop);

struct TieGroup {
  std::int32_t size = 0;  // entries of p's list in use, removed (0) entries included
  std::int32_t type = 0;  // 1 when the ties are not one mutual group of equal list counts
};

// Rewrites p's list into p's fusion group: partners that do not list p are removed (set to 0);
// under tie treatment 0 the first reciprocal partner alone is kept; otherwise every cluster
// chained to the group through reciprocal lists is appended (and p to its list), and each partner
// walked is used up (its count becomes 0). Outgrowing the capacity stops the run as above.
TieGroup TiedPairLists(NeighbourTable& table, std::int32_t p, std::int32_t tieTreatment,
                       const TieStop& stop);

}  // namespace kv

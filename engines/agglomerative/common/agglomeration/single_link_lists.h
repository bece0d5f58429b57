// Every cluster's nearest-neighbour list carried from one reciprocal-nearest-neighbour pass to the
// next under an update that keeps the smaller of the two values (single link): the table a full
// sweep would compute, without the sweep.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "matrix_view.h"
#include "tie_lists.h"

namespace kv {

// Under the single-link update the value of a cluster k against a union is the smallest of k's
// values against the members. So a fusion of other clusters leaves k's minimum as it was, and k's
// partners at it become the clusters that absorbed (or kept) its old partners: the list is
// renamed, never searched. Only the clusters that absorbed another have a new row to read (and
// from then on their lists are renamed like the others). A list
// that held more partners than the table's capacity cannot be renamed (some partners are unknown)
// and its row is read again after every pass.
//
// The minima and lists are those of a full sweep from the threshold minus infinity: over the
// values below the start value, or the start value with its pairs when there is none. Every value
// must be a finite number (a NaN or an infinity would not follow the smaller-value rule).
class SingleLinkLists {
 public:
  // `semimatrix` (packed, from 1) and `sizes` (0 marks an absorbed cluster) are the driver's own and
  // must outlive the lists. Reads every row once.
  SingleLinkLists(std::span<float> semimatrix, std::span<const float> sizes, std::int32_t n,
                  float startValue, std::int32_t capacity);

  // Whether every active cluster's list holds all of its partners at its minimum: the table a full
  // sweep fills is then the one `fill` writes.
  bool complete() const { return overfull_.empty(); }

  // Writes the minimum, count and list of every active cluster into `table`, and clears the
  // clusters absorbed since the last call.
  void fill(NeighbourTable& table);

  // The single-link update of p absorbing q, with p's row read in the same walk: for every other
  // active cluster k (sizes before the fusion), d(k, p) becomes std::min(d(k, p), d(k, q)) and
  // enters p's new list. Later fusions of the pass rename that list as they rename every other.
  // The larger of the two goes to d(k, q), which is read no more: every value of the semimatrix
  // stays in it, moved at most between two pairs of objects that this fusion puts in one cluster
  // with k's, and that are therefore joined by the same fusion of the hierarchy.
  void fuse(std::int32_t p, std::int32_t q);

  // After a pass whose fusions were (absorbing cluster, absorbed cluster), in the order they were
  // made: the semimatrix and sizes now hold the values and sizes after them.
  void afterPass(std::span<const std::pair<std::int32_t, std::int32_t>> fusions);

 private:
  static std::size_t index(std::int32_t k) { return static_cast<std::size_t>(k - 1); }
  bool active(std::int32_t k) const { return sizes_[index(k)] != 0.0f; }
  // Cluster k's list: column k - 1 of the capacity x n table of entries.
  std::int32_t* list(std::int32_t k) { return lists().column(k - 1).data(); }
  const std::int32_t* list(std::int32_t k) const { return lists().column(k - 1).data(); }
  ColumnMajorView<std::int32_t> lists() { return {entries_.data(), capacity_, n_}; }
  ConstColumnMajorView<std::int32_t> lists() const { return {entries_.data(), capacity_, n_}; }
  // Records partner j of cluster k at value v, in ascending order of j: a smaller value starts the
  // list again, an equal one joins it.
  void meet(std::int32_t k, std::int32_t j, float v);
  void readRow(std::int32_t k);
  void noteOverfull(std::span<const std::pair<std::int32_t, std::int32_t>> fusions);

  std::span<float> semimatrix_;
  std::span<const float> sizes_;
  std::int32_t n_;
  float start_;
  std::int32_t capacity_;
  std::vector<float> minima_;
  std::vector<std::int32_t> counts_;
  std::vector<std::int32_t> entries_;     // capacity_ a cluster
  std::vector<char> full_;                // a partner at the minimum found no room in the list
  std::vector<std::int32_t> overfull_;    // the active clusters with full_ set, ascending
  std::vector<std::int32_t> renamed_;     // scratch of afterPass: what each label became (0: itself)
  std::vector<std::int32_t> order_;       // the active clusters, ascending (afterPass drops the others)
  std::vector<std::int32_t> dropped_;     // the clusters absorbed since the last fill
  std::vector<std::int32_t> above_;       // scratch of fuse: the active clusters above both labels
  bool filled_ = false;
};

}  // namespace kv

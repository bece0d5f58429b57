// Relocation of single objects under the ratio of the mean within-cluster to the mean between-
// cluster dissimilarity, the best move a step.
//
// A table holds each object's summed dissimilarity to each cluster, so a step does not re-sum the
// semimatrix; the literal step it replaces is kept in the tests as its yardstick.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "matrix_view.h"

namespace kv {

// How a step finds its candidates' within sums.
enum class RatioSearch {
  // From an n x k table of each object's summed dissimilarity to each cluster (double), kept up
  // to date by one semimatrix column a move: a step costs n k.
  Table,
  // By summing over the members of both clusters for every candidate, n n (k - 1) a step. The
  // same moves as Table whenever the sums are exact in double (integer or dyadic dissimilarities).
  Literal,
};

struct RatioMove {
  std::int32_t object = 0;  // from 1
  std::int32_t from = 0;
  std::int32_t to = 0;
  float ratio = 0.0f;       // the criterion after the move
};

// One relocation by the ratio criterion. Starts from RATIO = (W/K)/((TOTAL-W)/(NPAIRS-K)) of the
// partition as given, in double (0 when every pair is within one cluster); each step() makes the
// move with the lowest candidate ratio, rounded to single precision and compared from 100.0 with
// "less than or equal" (so the last of equal candidates in scan order, object then cluster,
// wins), when it lies strictly below RATIO; RATIO then takes that single-precision value. An
// object alone in its cluster never moves. A candidate with no within pair left (K' = 0), no
// between pair or a zero between sum has no defined ratio and is never chosen.
// packed: the semimatrix of the n objects, d(i, j) at packedIndex (diagonal never read), kept by
// the caller for the object's life. membership: clusters 1..k of objects 1..n.
class RatioRelocation {
 public:
  RatioRelocation(std::span<const float> packed, std::int32_t objects, std::int32_t clusters,
                  std::vector<std::int32_t> membership, RatioSearch search = RatioSearch::Table);

  // The memory of each object's sum to every cluster in bytes, saturating at the largest value.
  static std::uint64_t workBytes(std::int32_t objects, std::int32_t clusters);

  // The best move, made; nothing when no candidate lowers RATIO (the relocation has ended).
  std::optional<RatioMove> step();

  double ratio() const { return ratio_; }
  double withinSum() const { return within_; }
  std::int64_t withinCount() const { return withinCount_; }
  double total() const { return total_; }
  const std::vector<std::int32_t>& membership() const { return membership_; }

 private:
  struct Candidate {
    double within = 0.0;
    std::int64_t count = 0;
  };
  // The candidate ratio rounded to single precision; nothing when it has no defined value.
  std::optional<float> candidateRatio(const Candidate& c) const;
  double literalSum(std::int32_t object, std::int32_t cluster) const;
  void move(std::int32_t object, std::int32_t to);

  std::span<const float> d_;
  std::int32_t n_;
  std::int32_t k_;
  RatioSearch search_;
  std::vector<std::int32_t> membership_;
  std::vector<std::int64_t> sizes_;  // index c for cluster c (index 0 unused)
  std::vector<double> sums_;         // see clusterSums()
  // Object i's sum to cluster c (from 1; others than i) at (c - 1, i).
  ColumnMajorView<double> clusterSums() { return {sums_.data(), k_, n_}; }
  double total_ = 0.0;
  std::int64_t pairs_ = 0;
  double within_ = 0.0;
  std::int64_t withinCount_ = 0;
  double ratio_ = 0.0;
};

// A relocation carried to its end from a starting partition: the ratio it started from, the
// moves made (when they are kept), the final partition and its ratio.
struct RatioRelocationResult {
  double startRatio = 0.0;
  std::vector<RatioMove> moves;
  std::vector<std::int32_t> membership;
  double ratio = 0.0;
};
// packed and membership as RatioRelocation takes them.
RatioRelocationResult relocateByRatio(std::span<const float> packed, std::int32_t objects, std::int32_t clusters,
                                      std::vector<std::int32_t> membership, bool keepMoves);

}  // namespace kv

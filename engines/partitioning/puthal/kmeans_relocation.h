// K-means by relocation of single objects: each step makes the one move that lowers the total
// within-cluster sum of squares most.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "matrix_view.h"
#include "relocation_bounds.h"

namespace kv {

// How a step finds its move. Both give the same moves from the same values. Cached follows exactly
// only the objects near a move that lowers the sum of squares: after a move from a to b it
// recomputes their terms for a and b and their best moves in one vector pass. Every other object
// is set aside with a margin, a lower bound on sqrt(join term) - sqrt(leave term) over its other
// clusters, which proves all its changes positive (so it cannot hold the best lowering move);
// a move can shrink its margin over a cluster only by what that cluster's centroid and its own
// shifted and their sizes changed, so the object comes back for a look once those shifts add up
// to its margin over any one cluster. FullScan evaluates
// every object against every cluster afresh (O(n k p) a move) and is kept to check the cache.
enum class MoveSearch { Cached, FullScan };

struct Move {
  std::int32_t object = 0;  // from 1
  std::int32_t from = 0;    // clusters from 1
  std::int32_t to = 0;
  double change = 0.0;      // of the sum of squares, negative
};

// The objects the relocation follows, one lane each (in no order, count of cap in use), column by
// column: their values, join terms, leave terms, clusters, best changes and moves, the smallest
// join term over the other clusters and a cluster that has it, and with many clusters the d2 to a
// move's two clusters; and each object's lane (-1: not followed).
struct FollowedObjects {
  // No object followed; room for lanes objects. wholeScan: few clusters, every lane scans them
  // all after a move.
  void start(std::int32_t objects, std::int32_t variables, std::int32_t clusters, std::int64_t lanes, bool wholeScan);
  // Where a lane's join term for a cluster lies: by cluster with few clusters (the vector pass runs
  // down each cluster's column), by lane with many (each lane's own scan runs along its row).
  std::size_t joinAt(std::size_t at, std::size_t cluster) const {
    return whole ? cluster * static_cast<std::size_t>(cap) + at : at * static_cast<std::size_t>(k) + cluster;
  }
  // Into a new lane: the object's p values, its join term for each cluster, its leave term and its
  // cluster (from 0). Returns the lane; its best move is left to the caller.
  std::size_t add(std::int32_t followed, const float* x, const double* joinTerms, double leaveTerm, std::int32_t cluster);
  // Out of its lane, its join and leave terms back into joinTerms and leaveTerm; the last lane takes
  // its place.
  void remove(std::int32_t followed, double* joinTerms, double& leaveTerm);
  // The values as a view: lane i's variable v at (i, v).
  ColumnMajorView<float> laneValues() { return {values.data(), cap, p}; }

  std::int32_t p = 0;
  std::int32_t k = 0;
  bool whole = true;
  std::int64_t cap = 0;
  std::int64_t count = 0;
  std::vector<float> values;   // variable v of lane i at v * cap + i
  std::vector<double> join;    // see joinAt
  std::vector<double> leave;
  std::vector<double> own;     // from 0
  std::vector<double> best;    // +infinity when alone in its cluster
  std::vector<double> to;      // from 0; -1 when alone
  std::vector<double> nearest;
  std::vector<double> nearTo;  // from 0; with many clusters
  std::vector<double> toA;     // with many clusters: d2 to a move's two clusters
  std::vector<double> toB;
  std::vector<std::int32_t> object;
  std::vector<std::int32_t> lane;
};

// The relocation state. Cluster sums are held in double and centroids are their means; the change
// of moving object x from cluster a (n_a members) to b (n_b members) is
//   n_b / (n_b + 1) * d2(x, c_b) - n_a / (n_a - 1) * d2(x, c_a),
// with d2 summed in double over the variables in order. This is the exact change of the sum of
// squares written without the differences SSX - |SUM|^2 / n, which lose every digit to
// cancellation for data far from the origin (10,000 + small values) and then report moves that
// are rounding noise. An object alone in its cluster never moves; an empty cluster gains the
// object whose removal lowers its own cluster's sum of squares most (its join term is 0).
// A step moves an object only when the change is negative beyond the rounding of its two terms,
// so exactly tied moves, whose computed change is noise of either sign, cannot cycle for ever.
class KMeansRelocation {
 public:
  // values: object j's (from 0) p values at j * p ... j * p + p - 1. membership: the cluster
  // (1..k) of every object. Preconditions: n >= 1, p >= 1, k >= 1, every number in 1..k, values
  // finite.
  KMeansRelocation(std::span<const float> values, std::int32_t variables, std::int32_t objects,
                   std::int32_t clusters, std::span<const std::int32_t> membership,
                   MoveSearch search = MoveSearch::Cached);

  // The most memory a relocation of these counts holds at once with the cached search, in bytes
  // (saturating at the largest value): the three copies of the values, the per-cluster sums and
  // centroids, for every object and cluster two join terms, a bound place and a bound with room
  // to grow, a list and its least reading for every pair of clusters, and each object's own
  // numbers and its entries in the heap of objects set aside above a bar.
  static std::uint64_t workBytes(std::int32_t objects, std::int32_t variables, std::int32_t clusters);

  // Finds the best single move (the first of equal ones, objects then clusters in ascending
  // order) and makes it; nothing when no move lowers the sum of squares.
  std::optional<Move> step();

  // The sum of squares of the starting partition plus the changes of the moves made.
  double sumOfSquares() const { return ssq_; }
  // The sum of squares of the current partition recomputed from its centroids, objects in order:
  // equal partitions give equal values.
  double withinSumOfSquares() const;
  const std::vector<std::int32_t>& membership() const { return membership_; }
  const std::vector<std::int32_t>& sizes() const { return sizes_; }
  // Cluster c's (from 0) centroid at c * p ... c * p + p - 1; an empty cluster's entries are 0.
  const std::vector<double>& centroids() const { return centroids_; }

 private:
  struct Candidate {
    std::int32_t object = -1;  // from 0; -1 when none
    std::int32_t to = -1;
    double change = 0.0;
    double join = 0.0;
    double leave = 0.0;
  };
  double distance(std::int32_t object, std::int32_t cluster) const;
  void distances(std::int32_t cluster, std::vector<double>& out) const;
  void updateCentroid(std::int32_t cluster);
  double joinTerm(std::int32_t cluster, double d2) const;
  double leaveTerm(std::int32_t cluster, double d2) const;
  bool lowers(const Candidate& c) const;
  void buildCache(double reach);
  Candidate rescan(std::int32_t object) const;
  void evaluate(std::int32_t object);
  void distancesToAll(std::int32_t object);
  bool trySetAside(std::int32_t object);
  void follow(std::int32_t object);
  void scanLane(std::size_t lane);
  void setAside(std::int32_t object, double bar);
  bool boundMargins(std::int32_t object, double bar, double release);
  void expireBounds(std::int32_t a, std::int32_t b);
  void expireList(std::int32_t own, std::int32_t other);
  void unfollow(std::int32_t object);
  void refreshCache(std::int32_t a, std::int32_t b);
  void refreshRows(std::int32_t a, std::int32_t b, double joinA, double joinB, double leaveA, double leaveB);
  Candidate bestFollowedOrBarred();
  Candidate bestCached() const;
  Candidate bestByFullScan() const;
  // The arrays below as views: object j's values in column j (p x n), cluster c's sums and
  // centroid in column c (p x k), object j's join terms in column j (k x n), and the variables
  // one a column (stride x p, and lanesK x p for the centroids).
  ConstColumnMajorView<float> objectValues() const { return {values_.data(), p_, n_}; }
  ColumnMajorView<float> variableColumns() { return {byVariable_.data(), stride_, p_}; }
  ColumnMajorView<double> clusterSums() { return {sums_.data(), p_, k_}; }
  ColumnMajorView<double> centroidColumns() { return {centroids_.data(), p_, k_}; }
  ConstColumnMajorView<double> centroidColumns() const { return {centroids_.data(), p_, k_}; }
  ColumnMajorView<double> centroidsByVariable() { return {byCluster_.data(), lanesK_, p_}; }
  ColumnMajorView<double> joinTerms() { return {join_.data(), k_, n_}; }
  ConstColumnMajorView<double> joinTerms() const { return {join_.data(), k_, n_}; }

  std::int32_t p_;
  std::int32_t n_;
  std::int32_t k_;
  MoveSearch search_;
  std::int64_t stride_;            // row length of byVariable_: n rounded up to whole blocks
  std::vector<float> byVariable_;  // variable v of object j at v * stride_ + j
  std::vector<float> values_;      // object j's values at j * p_
  std::vector<std::int32_t> membership_;
  std::vector<std::int32_t> sizes_;
  std::vector<double> sums_;       // cluster c's sums at c * p
  std::vector<double> centroids_;
  // The centroids variable by variable, clusters padded to whole lanes of four: variable v of
  // cluster c at v * lanesK_ + c; and one object's d2 to each.
  std::int64_t lanesK_;
  std::vector<double> byCluster_;
  std::vector<double> toAll_;
  double floor_ = 0.0;             // the smallest change taken as real, from the data's magnitude
  double ssq_ = 0.0;
  // The terms of the objects not followed, as they were when last computed: each one's join term
  // for every cluster and its leave term.
  std::vector<double> join_;       // object j, cluster c at j * k + c
  std::vector<double> leave_;
  bool bounded_ = true;  // not too many clusters: objects are set aside on bounds
  FollowedObjects lanes_;
  // The objects set aside: their bounds by pair of clusters, the clocks those run on, and those
  // set aside above a bar below 0.
  BoundLists bounds_;
  DriftClock drift_;
  BarredObjects barred_;
  double recentBest_ = 0.0;  // the best followed change of the latest step, or 0 when above
  std::vector<double> distA_;
  std::vector<double> before_;  // the centroids of a move's two clusters before it
};

// A relocation carried to its end from a starting partition: the sum of squares it started from,
// each move with the sum of squares after it (when the moves are kept), the final partition and
// its sum of squares recomputed from the centroids.
struct RelocationStep {
  Move move;
  double sumOfSquares = 0.0;
};
struct RelocationResult {
  double startSumOfSquares = 0.0;
  std::vector<RelocationStep> steps;
  std::vector<std::int32_t> membership;
  double withinSumOfSquares = 0.0;
};
// values and membership as KMeansRelocation takes them.
RelocationResult relocateToEnd(std::span<const float> values, std::int32_t variables, std::int32_t objects,
                               std::int32_t clusters, std::span<const std::int32_t> membership, bool keepSteps);

}  // namespace kv

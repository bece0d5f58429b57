// K-means by relocation of single objects: each step makes the one move that lowers the total
// within-cluster sum of squares most.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kv {

// How a step finds its move. Both give the same moves from the same values. Cached follows exactly
// only the objects near a move that lowers the sum of squares: after a move from a to b it
// recomputes their terms for a and b and their best moves in one vector pass. Every other object
// is set aside with a margin, a lower bound on sqrt(join term) - sqrt(leave term) over its other
// clusters, which proves all its changes positive (so it cannot hold the best lowering move);
// a move can shrink any margin only by what the two centroids shifted and their sizes changed,
// so the object comes back for a look once those shifts add up to its margin. FullScan evaluates
// every object against every cluster afresh (O(n k p) a move) and is kept to check the cache.
enum class MoveSearch { Cached, FullScan };

struct Move {
  std::int32_t object = 0;  // from 1
  std::int32_t from = 0;    // clusters from 1
  std::int32_t to = 0;
  double change = 0.0;      // of the sum of squares, negative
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
  // An object's margins: over its nearest other cluster (to) alone, and over all the others.
  struct Margins {
    double nearest = 0.0;
    double others = 0.0;
    std::int32_t to = -1;
  };
  double distance(std::int32_t object, std::int32_t cluster) const;
  void distances(std::int32_t cluster, std::vector<double>& out) const;
  void updateCentroid(std::int32_t cluster);
  double joinTerm(std::int32_t cluster, double d2) const;
  double leaveTerm(std::int32_t cluster, double d2) const;
  bool lowers(const Candidate& c) const;
  void buildCache();
  Candidate rescan(std::int32_t object) const;
  void evaluate(std::int32_t object);
  void distancesToAll(std::int32_t object);
  static double margin(double nearestJoin, double leave, double bar);
  double nearestJoin(std::int32_t object) const;
  bool trySetAside(std::int32_t object, double nearest, double leave);
  void follow(std::int32_t object);
  void scanLane(std::size_t lane);
  std::size_t joinAt(std::size_t lane, std::size_t cluster) const;
  void setAside(std::int32_t object, double bar);
  bool cellMargins(std::int32_t object, double bar, double release);
  void place(std::int32_t object);
  void dropAside(std::int32_t object);
  void dropOwnBound(std::int32_t object);
  void dropPairBound(std::int32_t object);
  void expire(std::int32_t cluster);
  double clockOf(std::int32_t cluster) const;
  static double until(double now, double margin);
  bool lasts(std::int32_t cluster, double margin) const;
  Margins marginSince(std::int32_t object) const;
  Margins marginsOf(std::int32_t object, double bar) const;
  bool renews(std::int32_t object, const Margins& m, double now) const;
  double pairClock(std::int32_t own, std::int32_t nearest) const;
  void expirePairs(std::int32_t a, std::int32_t b);
  void expirePair(std::int32_t own, std::int32_t nearest);
  void unfollow(std::int32_t object);
  void refreshCache(std::int32_t a, std::int32_t b);
  void refreshRows(std::int32_t a, std::int32_t b, double joinA, double joinB, double leaveA, double leaveB);
  void advanceClock(std::int32_t a, std::int32_t b, std::int32_t sizeA, std::int32_t sizeB, double shiftA,
                    double shiftB);
  Candidate bestFollowedOrBarred();
  Candidate bestCached() const;
  Candidate bestByFullScan() const;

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
  // The followed objects, one lane each (in no order, count_ of cap_ in use), column by column:
  // their values, join terms, leave terms, clusters, best changes and moves, the smallest join
  // term over the other clusters and a cluster that has it, and the mark of a lane to be scanned
  // afresh; and each object's lane (-1: not followed).
  bool whole_ = true;    // few clusters: every lane scans them all after a move
  bool bounded_ = true;  // not too many clusters: objects are set aside on bounds
  std::int64_t cap_ = 0;
  std::int64_t count_ = 0;
  std::vector<float> fValues_;   // variable v of lane i at v * cap_ + i
  std::vector<double> fJoin_;    // see joinAt
  std::vector<double> fLeave_;
  std::vector<double> fOwn_;     // from 0
  std::vector<double> fBest_;    // +infinity when alone in its cluster
  std::vector<double> fTo_;      // from 0; -1 when alone
  std::vector<double> fNearest_;
  std::vector<double> fNearTo_;  // from 0; with many clusters
  std::vector<double> fToA_;     // with many clusters: d2 to a move's two clusters
  std::vector<double> fToB_;
  std::vector<std::int32_t> fObject_;
  std::vector<std::int32_t> slot_;
  // The objects set aside: for each cluster its members (in no order) with the reading of the
  // cluster's clock (clockOf) up to which each one's bound holds, rounded down to a float; and
  // each object's place (-1: not set aside). Each cluster's members are split at a horizon on its
  // clock: the near list holds the readings up to it and one vector pass over it after every move
  // finds the bounds that ran out; the far list holds the others and is passed over when the clock
  // reaches the horizon. A bound renewed is rewritten in its list (no heap work: most of the
  // bounds that run out are renewed). A place s >= 0 is in the near list, s <= -2 at -2 - s in the
  // far one.
  std::vector<std::vector<float>> asideUntil_;  // the near lists
  std::vector<std::vector<std::int32_t>> asideObject_;
  std::vector<std::vector<float>> farUntil_;
  std::vector<std::vector<std::int32_t>> farObject_;
  std::vector<double> horizon_;
  std::vector<double> asideLeast_;              // below every reading of the near list
  std::vector<std::int32_t> asideSlot_;
  std::vector<std::int32_t> expired_;  // room for the places a pass finds
  // A margin over the nearest other cluster shrinks only with that cluster's join drift and its own
  // cluster's leave drift (pairClock), which move far slower than the join clock, which moves with
  // every move. So each object set aside holds two bounds: its margin over the nearest cluster on
  // the clock of its pair of clusters (own * k + nearest; one list each, passed over after a move
  // of either), and its wider margin over the other clusters on its own cluster's clock (the lists
  // above). Either running out brings it back for a look.
  std::vector<std::vector<float>> pairUntil_;
  std::vector<std::vector<std::int32_t>> pairObject_;
  std::vector<double> pairLeast_;      // below every reading of the list
  std::vector<std::int32_t> pairSlot_;  // -1: in none
  std::vector<double> cellMargin_;
  // The objects set aside above a bar below 0; an entry whose ticket is not its object's current
  // one is stale and skipped.
  struct Aside {
    double until = 0.0;
    std::int32_t object = 0;
    std::uint32_t ticket = 0;
  };
  // The objects set aside above a bar below 0 (their changes proven above it), a min-heap on the
  // bar (held in until); and each object's bar.
  std::vector<Aside> barred_;
  std::vector<double> bar_;
  double recentBest_ = 0.0;  // the best followed change of the latest step, or 0 when above
  std::vector<std::uint32_t> ticket_;
  // The join clock: the most any object's margin can have shrunk since the start through its join
  // terms (see advanceClock); a cluster's leave drift added gives its members' clock.
  double clock_ = 0.0;
  double pace_ = 0.0;   // the recent advance of the clock a move
  double reach_ = 0.0;  // no object lies farther than this from any centroid
  // Each cluster's drift so far: the most its moves can have lowered the root of any object's join
  // term for it, and raised the root of any member's leave term. For each object set aside, the
  // root of each join term plus that cluster's drift then, and the root of its leave term less its
  // own cluster's drift then: the roots now lie above (below) these less (plus) the drifts now.
  std::vector<double> joinDrift_;
  std::vector<double> leaveDrift_;
  std::vector<double> joinSeen_;  // object j, cluster c at j * k + c
  std::vector<double> leaveSeen_;
  std::vector<double> distA_;
  std::vector<double> before_;  // the centroids of a move's two clusters before it
};

}  // namespace kv

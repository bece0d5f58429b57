// The bookkeeping with which the k-means relocation sets objects aside: the drift clock that says
// how far any margin can have shrunk, the lists of bounds that hold while their clocks stand below
// a reading, and the heap of objects set aside above a bar below 0.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "matrix_view.h"

namespace kv {

// The bounds work on roots of terms computed to a relative 1e-14 or so (p + a few roundings); they
// give up kMarginRounding of them, and kRootRounding absorbs the rounding of the size factors'
// roots and of the clock's own sum.
inline constexpr double kMarginRounding = 1e-9;
inline constexpr double kRootRounding = 1e-15;

// How far an object is from having a move to a cluster that lowers the sum of squares, as a lower
// bound on sqrt(join term) - sqrt(leave term) for that cluster's join term. Both roots are exact to
// far better than the relative kMarginRounding, so a positive margin proves every computed change
// positive. With a bar t <= 0 the margin is sqrt(join term - t) - sqrt(leave term): while the drifts
// add up to less, every change stays above t (the leave term growing by all of them is the worst
// case).
inline double boundMargin(double join, double leave, double bar) {
  return std::sqrt(join - bar) * (1.0 - kMarginRounding) - std::sqrt(leave) * (1.0 + kMarginRounding);
}

// The reading of a clock, now at now, up to which a margin holds.
inline double clockUntil(double now, double margin) { return now + margin - kMarginRounding * (now + margin); }

// Each cluster's drift so far: the most its moves can have lowered the root of any object's join
// term for it, and raised the root of any member's leave term; and the join clock, the most any
// object's margin can have shrunk since the start through its join terms, whose pace sets how long
// a margin must last to be worth setting aside.
class DriftClock {
 public:
  // No drift yet in any of the clusters; reach: no object lies farther than this from any centroid.
  void start(std::int32_t clusters, double reach);

  // After a move from a (sizeA members before it, its centroid shifted by shiftA) to b. For an
  // object x and a cluster c whose centroid shifts by s and whose size goes from m to m':
  //   sqrt(join term) = sqrt(m / (m + 1)) |x - c| drops by at most s + R |sqrt(m'/(m'+1)) - sqrt(m/(m+1))|,
  //   sqrt(leave term) = sqrt(m / (m - 1)) |x - c| grows by at most
  //                      sqrt(m'/(m'-1)) s + R |sqrt(m'/(m'-1)) - sqrt(m/(m-1))|,
  // R the reach. Only a and b change, so a move shrinks the margin of a member of cluster o by at
  // most the larger join drop (the join clock) plus o's leave growth when o is a or b (o's leave
  // drift). A cluster left with one member has none that can move.
  void advance(std::int32_t a, std::int32_t b, std::int32_t sizeA, std::int32_t sizeB, double shiftA, double shiftB);

  // The clock of the bounds of the members of own over the cluster other: the most other's join
  // drops and own's leave growth can have shrunk their margins over it.
  double pair(std::int32_t own, std::int32_t other) const {
    return joinDrift_[static_cast<std::size_t>(other)] + leaveDrift_[static_cast<std::size_t>(own)];
  }
  // The recent advance of the join clock a move (a running mean).
  double pace() const { return pace_; }

 private:
  std::int32_t clusters_ = 0;
  double reach_ = 0.0;
  double clock_ = 0.0;
  double pace_ = 0.0;
  std::vector<double> joinDrift_;
  std::vector<double> leaveDrift_;
};

// The bounds of the objects set aside: one for each cluster c other than the object's own cluster
// o, its margin over c alone, which only c's join drift and o's leave drift can shrink (most moves
// change neither, and the global join clock would run ~k/2 times faster). The bounds are kept in
// one list for each pair (o, c), in no order, as the reading of the pair's clock up to which each
// holds, rounded down to a float; after a move from a to b only the lists of pairs holding a or b
// are passed over. A bound renewed is rewritten in place.
class BoundLists {
 public:
  void start(std::int32_t objects, std::int32_t clusters);

  // The margin of the object being placed over a cluster, set for every cluster but its own before
  // place().
  double& margin(std::int32_t cluster) { return margin_[static_cast<std::size_t>(cluster)]; }
  // The bounds of an object in own, one for each other cluster (margin()), into their lists or
  // rewritten where they are.
  void place(std::int32_t object, std::int32_t own, const DriftClock& clock);
  // The bounds of an object in own out of their lists.
  void drop(std::int32_t object, std::int32_t own);

  // The bounds of the members of own over other that ran out by the clock reading now: one vector
  // pass finds them (and the least reading of the others), then evaluate(object) is called for
  // each, from the last found; it may drop or place bounds of that list.
  template <class Evaluate>
  void expire(std::int32_t own, std::int32_t other, double now, Evaluate&& evaluate) {
    const std::size_t list = listOf(own, other);
    if (least_[list] > now) return;
    std::size_t count = 0;
    least_[list] = expiredEntries(until_[list].data(), until_[list].size(), now, expired_.data(), count);
    while (count > 0) evaluate(object_[list][static_cast<std::size_t>(expired_[--count])]);
  }

 private:
  // The places of the entries of a list of readings at or below now (in order, into expired and
  // count), and the least of the others (+infinity when none).
  static double expiredEntries(const float* until, std::size_t size, double now, std::int32_t* expired,
                               std::size_t& count);

  // Where list (o, c) lies in until_, object_ and least_.
  std::size_t listOf(std::int32_t own, std::int32_t other) const {
    return static_cast<std::size_t>(Index{own} * k_ + other);
  }
  // Object j's place in list (own, c) at (c, j); -1: none.
  ColumnMajorView<std::int32_t> slots() { return {slot_.data(), k_, n_}; }

  std::int32_t n_ = 0;
  std::int32_t k_ = 0;
  std::vector<std::vector<float>> until_;         // list (o, c) at o * k + c
  std::vector<std::vector<std::int32_t>> object_;
  std::vector<double> least_;                     // below every reading of the list
  std::vector<std::int32_t> slot_;                // see slots()
  std::vector<double> margin_;
  std::vector<std::int32_t> expired_;             // room for the places a pass finds
};

// The objects set aside above a bar below 0 (their changes proven above it), a min-heap on the bar.
// Each object has a ticket, renewed whenever it is evaluated afresh; an entry whose ticket is not
// its object's current one is stale and skipped.
class BarredObjects {
 public:
  struct Entry {
    double bar = 0.0;
    std::int32_t object = 0;
    std::uint32_t ticket = 0;
  };

  void start(std::int32_t objects);
  void renew(std::int32_t object) { ++ticket_[static_cast<std::size_t>(object)]; }
  // Into the heap under its current ticket; the stale entries are cleared out first once the heap
  // holds twice the objects.
  void add(std::int32_t object, double bar);

  // Every entry whose bar lies below best, lowest first: evaluate(object) for those not stale (it
  // may add entries, which are taken too when below best). Whether any was evaluated.
  template <class Evaluate>
  bool evaluateBelow(double best, Evaluate&& evaluate) {
    bool evaluated = false;
    while (!heap_.empty() && heap_.front().bar < best) {
      const Entry e = heap_.front();
      std::pop_heap(heap_.begin(), heap_.end(), higher);
      heap_.pop_back();
      if (e.ticket != ticket_[static_cast<std::size_t>(e.object)]) continue;
      evaluate(e.object);
      evaluated = true;
    }
    return evaluated;
  }

 private:
  static bool higher(const Entry& x, const Entry& y) { return x.bar > y.bar; }

  std::size_t objects_ = 0;
  std::vector<Entry> heap_;
  std::vector<std::uint32_t> ticket_;
};

}  // namespace kv

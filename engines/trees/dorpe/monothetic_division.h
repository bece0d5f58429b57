// The division loop of DORPE: clusters divided depth first by one variable at a time.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "dividing_variable.h"
#include "presence_sets.h"

namespace kv {

// At most this many divisions are made; a pass that would be one more stops the run.
inline constexpr std::int32_t kMaxDivisions = 100;

// One division as the tree file records it: the labels (smallest object numbers, from 1) and
// sizes of its two parts, and its level.
struct DivisionRecord {
  std::int32_t first = 0;
  std::int32_t second = 0;
  std::int32_t firstSize = 0;
  std::int32_t secondSize = 0;
  float level = 0.0f;
};

// A division made, with what the tree file needs of its parts (in record order): the members of
// a part that was never divided afterwards (empty for a part that was).
struct Division {
  DivisionRecord record;
  std::array<std::vector<std::int32_t>, 2> undividedParts;
};

// What one pass over the current cluster did, in the order the report shows it.
struct DivisionStep {
  enum class Kind {
    NotDivisible,   // no variable divides the cluster: `members` are placed as they are
    Ignored,        // a tied variable would divide it otherwise: placed whole, number not used
    Divided,        // divided into `possessing` and `lacking`
    LimitExceeded,  // the pass would be division kMaxDivisions + 1: the run stops
  };
  Kind kind = Kind::NotDivisible;
  std::int32_t number = 0;   // the division number printed (Ignored and Divided)
  double level = 0.0;        // the best score (algorithm 1) or the cluster's information (2)
  std::int32_t variable = 0; // the dividing variable, from 1
  std::vector<TiedVariable> ties;
  std::vector<std::int32_t> members;     // NotDivisible: the cluster, from 1, increasing
  std::vector<std::int32_t> possessing;  // Divided: the parts, from 1, increasing
  std::vector<std::int32_t> lacking;
};

// The loop over the clusters: each next() examines the current cluster (at first all objects):
// chooses the dividing variable, examines the ties, divides or places the cluster, and takes the
// next cluster: the part that possesses the variable (or the larger part) while it has more than
// the minimum size, else the lacking part of the most recent division still waiting. Parts of at
// most the minimum size are placed undivided.
class MonotheticDivision {
 public:
  // `minimumSize` below 2 acts as 2.
  MonotheticDivision(const PresenceBits& presence, DivisionAlgorithm algorithm, std::int32_t minimumSize);

  // The next pass, or nothing once every object is placed (or the limit was reached).
  std::optional<DivisionStep> next();

  const std::vector<Division>& divisions() const { return divisions_; }
  // The cluster of all objects when not even the first division was made (else empty).
  const std::vector<std::int32_t>& undividedWhole() const { return undividedWhole_; }
  // The largest level of an ambiguous step: algorithm 1 its best score, 2 its cluster's
  // information; 0 when no step was ambiguous.
  double ambiguityMaximum() const { return ambiguityMaximum_; }

 private:
  // Where the current cluster came from: a part of a division (index from 0, side in record
  // order), or the whole set (division -1).
  struct Origin {
    std::int32_t division = -1;
    std::int32_t side = 0;
  };
  void place(const std::vector<std::int32_t>& objects, Origin origin);
  void takeWaitingPart();
  std::vector<std::int32_t> currentMembers() const;

  const PresenceBits& presence_;
  DivisionAlgorithm algorithm_;
  std::int32_t minimumSize_;
  ObjectMask current_;
  Origin origin_;
  ObjectMask placed_;
  std::int32_t placedCount_ = 0;
  // The lacking part of each division (a flag per object) and its side in the division's record.
  std::vector<ObjectMask> lackingParts_;
  std::vector<std::int32_t> lackingSide_;
  std::vector<Division> divisions_;
  std::vector<std::int32_t> undividedWhole_;
  double ambiguityMaximum_ = 0.0;
  bool stopped_ = false;
};

}  // namespace kv

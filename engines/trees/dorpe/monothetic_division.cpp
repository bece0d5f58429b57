// The division loop of DORPE.
#include "monothetic_division.h"

#include <algorithm>
#include <cassert>

namespace kv {

// Divides a set of objects depth first, one cluster per call to next(), until every object is
// placed or the division limit stops the run. Each pass counts the cluster in current_, picks a
// variable, then either places the cluster whole or splits it and leaves in current_ the part to
// examine next. A lacking part set aside waits in lackingParts_ until takeWaitingPart() finds it
// unplaced. Masks number objects from 0, member lists and records from 1. The presence data is
// held by reference and must outlive this object.
MonotheticDivision::MonotheticDivision(const PresenceBits& presence, DivisionAlgorithm algorithm,
                                       std::int32_t minimumSize)
    : presence_(presence),
      algorithm_(algorithm),
      minimumSize_(std::max(minimumSize, 2)),
      current_(emptyMask(presence.objects())),
      placed_(emptyMask(presence.objects())) {
  for (std::int32_t j = 0; j < presence.objects(); ++j) addObject(current_, j);
  stopped_ = presence.objects() == 0;
}

std::vector<std::int32_t> MonotheticDivision::currentMembers() const {
  std::vector<std::int32_t> members;
  for (std::int32_t j = 0; j < presence_.objects(); ++j) {
    if (inMask(current_, j)) members.push_back(j + 1);
  }
  return members;
}

// Files the objects under the part they came from; division -1 means that the whole set was never
// divided. An object may be placed only once, since the run ends when placedCount_ equals the
// number of objects.
void MonotheticDivision::place(const std::vector<std::int32_t>& objects, Origin origin) {
  for (const std::int32_t o : objects) {
    assert(!inMask(placed_, o - 1));
    addObject(placed_, o - 1);
  }
  placedCount_ += static_cast<std::int32_t>(objects.size());
  if (origin.division < 0) {
    undividedWhole_ = objects;
  } else {
    divisions_[static_cast<std::size_t>(origin.division)].undividedParts[static_cast<std::size_t>(origin.side)] = objects;
  }
}

// The most recent division whose lacking part still holds an object not placed: that part, all
// of it, is the next cluster. Parts are taken depth first, so such a part is still whole.
void MonotheticDivision::takeWaitingPart() {
  for (std::size_t k = lackingParts_.size(); k-- > 0;) {
    const ObjectMask& part = lackingParts_[k];
    bool waiting = false;
    for (std::size_t w = 0; w < part.size() && !waiting; ++w) waiting = (part[w] & ~placed_[w]) != 0;
    if (!waiting) continue;
    current_ = part;
    // The saved side lets a later place() store this part in the matching half of division k.
    origin_ = {static_cast<std::int32_t>(k), lackingSide_[k]};
    return;
  }
  assert(false && "objects neither placed nor waiting");
  stopped_ = true;
}

std::optional<DivisionStep> MonotheticDivision::next() {
  if (stopped_ || placedCount_ == presence_.objects()) return std::nullopt;
  DivisionStep step;
  // Only divisions actually made are counted, so the number of an ignored step is used again by
  // the next pass.
  const auto number = static_cast<std::int32_t>(divisions_.size()) + 1;
  if (number > kMaxDivisions) {
    stopped_ = true;
    step.kind = DivisionStep::Kind::LimitExceeded;
    return step;
  }
  const BitCluster cluster(presence_, current_);
  const VariableChoice choice = chooseVariable(algorithm_, cluster);
  const std::vector<std::int32_t> members = currentMembers();

  if (choice.best == 0.0) {
    step.kind = DivisionStep::Kind::NotDivisible;
    step.members = members;
    place(members, origin_);
  } else {
    step.number = number;
    step.level = algorithm_ == DivisionAlgorithm::MutualInformation ? choice.best : choice.clusterInformation;
    step.variable = choice.bestVariable;
    step.ties = examineTies(cluster, choice);
    const bool ambiguous = std::any_of(step.ties.begin(), step.ties.end(),
                                       [](const TiedVariable& t) { return t.relation == Relation::Different; });
    if (ambiguous) {
      step.kind = DivisionStep::Kind::Ignored;
      ambiguityMaximum_ = std::max(ambiguityMaximum_, step.level);
      place(members, origin_);
    } else {
      step.kind = DivisionStep::Kind::Divided;
      const std::int32_t v = choice.bestVariable - 1;
      ObjectMask lacking = emptyMask(presence_.objects());
      for (const std::int32_t o : members) {
        if (presence_.has(v, o - 1)) {
          step.possessing.push_back(o);
        } else {
          step.lacking.push_back(o);
          addObject(lacking, o - 1);
        }
      }
      const std::vector<std::int32_t>& p = step.possessing;
      const std::vector<std::int32_t>& a = step.lacking;
      const auto sizeP = static_cast<std::int32_t>(p.size());
      const auto sizeA = static_cast<std::int32_t>(a.size());
      const bool largeP = sizeP > minimumSize_;
      const bool largeA = sizeA > minimumSize_;
      // The record's first part: the lacking part, unless only the possessing part is small, or
      // both are small and the possessing part holds the lower object.
      const bool possessingFirst = (!largeP && largeA) || (!largeP && !largeA && p.front() < a.front());
      // With a minimum of 2, possessing {5, 6, 7} and lacking {8} give labels 8, 5 and sizes 1, 3.
      // With {1, 2} and {3, 4} both parts are small and 1 < 3, so the possessing part leads:
      // labels 1, 3 and sizes 2, 2. Taking front() needs both parts to be non-empty.
      Division d;
      d.record = possessingFirst ? DivisionRecord{p.front(), a.front(), sizeP, sizeA, static_cast<float>(step.level)}
                                 : DivisionRecord{a.front(), p.front(), sizeA, sizeP, static_cast<float>(step.level)};
      // The division is stored before any place() below, which writes into divisions_[k]. The two
      // lacking vectors grow with it, so one index serves all three.
      divisions_.push_back(std::move(d));
      lackingParts_.push_back(std::move(lacking));
      const std::int32_t sideP = possessingFirst ? 0 : 1;
      const std::int32_t sideA = 1 - sideP;
      lackingSide_.push_back(sideA);
      const auto k = static_cast<std::int32_t>(divisions_.size()) - 1;
      current_ = emptyMask(presence_.objects());
      // When both parts are large, the lacking one is not placed here but stays waiting while the
      // possessing part is followed.
      if (largeP) {
        if (!largeA) place(a, {k, sideA});
        for (const std::int32_t o : p) addObject(current_, o - 1);
        origin_ = {k, sideP};
        return step;
      }
      if (largeA) {
        place(p, {k, sideP});
        for (const std::int32_t o : a) addObject(current_, o - 1);
        origin_ = {k, sideA};
        return step;
      }
      if (possessingFirst) {
        place(p, {k, sideP});
        place(a, {k, sideA});
      } else {
        place(a, {k, sideA});
        place(p, {k, sideP});
      }
    }
  }
  // Reached when nothing of this cluster is left to examine. Placing has to come first because
  // takeWaitingPart() judges by placed_; with all objects placed, current_ stays empty and the
  // next call returns nothing.
  current_ = emptyMask(presence_.objects());
  if (placedCount_ < presence_.objects()) takeWaitingPart();
  return step;
}

}  // namespace kv

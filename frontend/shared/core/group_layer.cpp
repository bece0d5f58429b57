// The group layer of the chart windows: group colours, partition groups, the convex polygon walk
// and the geometry of group circles.
#include "group_layer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "free_format_text.h"
#include "plot_canvas.h"

namespace kv::frontend {

namespace {

// Swaps the outer bytes of an 0xRRGGBB value: ref(0xFF0000) is 0x0000FF, red in the low byte.
constexpr std::int32_t ref(std::uint32_t rgb) {
  return static_cast<std::int32_t>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

}  // namespace

const std::array<std::int32_t, kGroupColourTableSize> kGroupColourTable = {
    ref(0xFF0000), ref(0x0000FF), ref(0x000000), ref(0xFFFF00), ref(0x008000), ref(0x808080),
    ref(0xFF00FF), ref(0x008080), ref(0x000080), ref(0x800000), ref(0x00FF00), ref(0x808000),
    ref(0x800080), ref(0xC0C0C0), ref(0x00FFFF), ref(0xFFFFFF)};

std::vector<std::int32_t> groupColours(std::int32_t count, std::int32_t background, const RandomRed& randomRed) {
  std::vector<std::int32_t> colours;
  colours.reserve(static_cast<std::size_t>(std::max(count, 0)));
  // Once set, the shift stays for all later groups. With a blue background (entry 2), group 1
  // takes red, group 2 black and group 15 white; group 16 would need entry 17 and falls past the
  // table.
  int shift = 0;
  for (std::int32_t u = 1; u <= count; ++u) {
    // Only entries of the table can equal the background; past it there is nothing to compare.
    if (u <= kGroupColourTableSize && kGroupColourTable[static_cast<std::size_t>(u - 1)] == background) shift = 1;
    const std::int32_t entry = u + shift;
    if (entry <= kGroupColourTableSize) {
      colours.push_back(kGroupColourTable[static_cast<std::size_t>(entry - 1)]);
    } else {
      // A value of 0..254 is itself a colour reference with green and blue 0. The clamp keeps a
      // randomRed result outside that range from spilling into the other bytes; without a
      // generator the red is 128.
      colours.push_back(randomRed ? std::clamp(randomRed(), 0, 254) : 128);
    }
  }
  return colours;
}

std::vector<std::int32_t> PartitionGroups::members(std::int32_t group) const {
  std::vector<std::int32_t> objects;
  // Entry 0 is unused, so the index is the object number.
  for (std::size_t i = 1; i < groupOf.size(); ++i) {
    if (groupOf[i] == group) objects.push_back(static_cast<std::int32_t>(i));
  }
  return objects;
}

std::vector<std::vector<std::int32_t>> PartitionGroups::allMembers() const {
  std::vector<std::vector<std::int32_t>> all(clusterNumber.size());
  for (std::size_t i = 1; i < groupOf.size(); ++i) {
    const std::int32_t group = groupOf[i];
    // Objects whose group lies outside 1..count() are left out, which also keeps the index within
    // all.
    if (group >= 1 && group <= count()) all[static_cast<std::size_t>(group - 1)].push_back(static_cast<std::int32_t>(i));
  }
  return all;
}

PartitionRead readPartitionGroups(const std::string& text, std::int32_t n) {
  FreeFormatText in(text);
  std::int32_t m = 0;
  if (in.readInt(m) != FreeFormatText::Status::Ok) return {std::nullopt, kInputFileError};
  in.skipLine();
  if (m != n) return {std::nullopt, kDifferentObjectCounts, m};
  // n numbers take at least n digits and n - 1 separators, so 2n - 1 characters must remain: n = 3
  // needs 5, as in "1 2 1". Testing this before the vectors are sized stops a huge count from
  // allocating memory for a short file.
  if (n < 0 || static_cast<std::uint64_t>(n) > (in.remaining() + 1) / 2) return {std::nullopt, kInputFileError};
  std::vector<std::int32_t> number(static_cast<std::size_t>(n) + 1, 0);
  std::vector<char> present(static_cast<std::size_t>(n) + 1, 0);
  for (std::int32_t i = 1; i <= n; ++i) {
    double c = 0;
    if (in.readReal(c) != FreeFormatText::Status::Ok) return {std::nullopt, kInputFileError};
    const double r = std::round(c);  // half away from zero
    // The range is tested after rounding, so 0.5 passes as 1, and before the cast to an integer,
    // which is undefined for a double that does not fit. It also keeps the indexes into number and
    // present in bounds.
    if (!(r >= 1 && r <= n)) return {std::nullopt, kInputFileError};
    number[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(r);
    present[static_cast<std::size_t>(r)] = 1;
  }
  PartitionGroups groups;
  std::vector<std::int32_t> groupOfNumber(static_cast<std::size_t>(n) + 1, 0);
  // Going through the numbers in ascending order makes the groups dense: for n = 5 and the numbers
  // 5 2 5 2 4, clusterNumber becomes 2, 4, 5 and the objects get groups 3, 1, 3, 1, 2.
  for (std::int32_t c = 1; c <= n; ++c) {
    if (!present[static_cast<std::size_t>(c)]) continue;
    groups.clusterNumber.push_back(c);
    // Read after the push_back, count() is the 1-based group just added.
    groupOfNumber[static_cast<std::size_t>(c)] = groups.count();
  }
  groups.groupOf.assign(static_cast<std::size_t>(n) + 1, 0);
  for (std::int32_t i = 1; i <= n; ++i) {
    groups.groupOf[static_cast<std::size_t>(i)] = groupOfNumber[static_cast<std::size_t>(number[static_cast<std::size_t>(i)])];
  }
  return {std::move(groups), {}, m};
}

double LineAngleDegrees(double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  // Covers coinciding points as well, so neither division below can meet a zero.
  if (dy == 0) return 90;
  const double d = std::sqrt(dx * dx + dy * dy);
  const double ratio = dy / d;
  // Rounding can push the ratio's square a hair above 1.
  const double phi = std::atan(std::sqrt(std::max(0.0, 1 - ratio * ratio)) / std::abs(ratio)) * 180 / std::numbers::pi;
  // phi is the unsigned angle to the vertical, 0 to 90, and the sign of dy picks the side: from
  // (0, 0), the point (1, -1) gives 45 and (1, 1) gives 135.
  return dy < 0 ? phi : 180 - phi;
}

PolygonWalk convexPolygonWalk(std::span<const std::int32_t> members, std::span<const double> x,
                              std::span<const double> y) {
  PolygonWalk walk;
  if (members.size() < 2) return walk;
  // Coordinates are looked up by object number, without a bounds check, so x and y must reach the
  // largest number in members.
  const auto X = [&](std::int32_t i) { return x[static_cast<std::size_t>(i)]; };
  const auto Y = [&](std::int32_t i) { return y[static_cast<std::size_t>(i)]; };
  // The searches start from the group's first member, so every coordinate can be chosen.
  std::int32_t left = members.front(), right = members.front();
  for (std::int32_t i : members) {
    // Strict comparisons keep the first member in order among equally extreme ones.
    if (X(i) < X(left)) left = i;
    if (X(i) > X(right)) right = i;
  }
  // Indexed by position in members and shared by both chains. The rightmost object is never
  // marked, because a chain returns on reaching it, so both chains can end there.
  std::vector<char> taken(members.size(), 0);
  const auto chain = [&](bool lower, std::vector<PolygonEdge>& edges) {
    std::int32_t current = left;
    // Every step that does not reach the rightmost object takes one more, so the chain ends.
    for (std::size_t step = 0; step <= members.size(); ++step) {
      // Both bounds lie outside 0..180, so the first candidate is accepted whatever its angle.
      double bound = lower ? 190 : -190;
      std::size_t best = members.size();
      for (std::size_t k = 0; k < members.size(); ++k) {
        const std::int32_t i = members[k];
        if (taken[k] || i == current || X(i) < X(current)) continue;
        // An object at the same place has no direction; LineAngleDegrees would report it as level,
        // 90.
        if (X(i) == X(current) && Y(i) == Y(current)) continue;
        const double angle = LineAngleDegrees(X(current), Y(current), X(i), Y(i));
        if (lower ? angle < bound : angle > bound) {
          bound = angle;
          best = k;
        }
      }
      // best still holds its out-of-range start value when no candidate was left.
      if (best == members.size()) return;
      const std::int32_t next = members[best];
      edges.push_back({current, next});
      if (next == right) return;
      taken[best] = 1;
      current = next;
    }
  };
  // The lower chain runs first, and the objects it marks are no longer open to the upper one.
  chain(true, walk.lower);
  chain(false, walk.upper);
  return walk;
}

std::vector<GroupCentre> consecutiveGroupCentres(std::span<const std::int32_t> sizes, std::span<const double> x,
                                                 std::span<const double> y) {
  std::vector<GroupCentre> centres;
  // row runs on from group to group: sizes 2 and 3 cover objects 1-2 and 3-5.
  std::size_t row = 1;
  for (std::int32_t size : sizes) {
    GroupCentre c;
    double sx = 0, sy = 0;
    std::int32_t counted = 0;
    // When the sizes add up to more than the coordinates hold, the group is averaged over the
    // objects found.
    for (std::int32_t k = 0; k < size && row < x.size() && row < y.size(); ++k, ++row, ++counted) {
      sx += x[row];
      sy += y[row];
    }
    if (counted > 0) c = {sx / counted, sy / counted, true};
    // A group without objects still gets an entry, not valid, so that group U stays at index U -
    // 1.
    centres.push_back(c);
  }
  return centres;
}

double groupCircleRadius(bool confidence, std::span<const double> radii, std::int32_t group) {
  if (!confidence) return kIsodensityRadius;
  return group >= 1 && static_cast<std::size_t>(group) < radii.size() ? radii[static_cast<std::size_t>(group)] : 0.0;
}

}  // namespace kv::frontend

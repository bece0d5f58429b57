// The group layer of the chart windows: group colours, partition groups, the convex polygon walk
// and the geometry of group circles.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kv::frontend {

inline constexpr const char* kDifferentObjectCounts = "Ordination and Classification have diff. no. of objects";
// The isodensity radius in canonical-variates units (about the 95% region of two unit normals).
inline constexpr double kIsodensityRadius = 2.45;

// The 16 group colours as colour references (red in the low byte): red, blue, black, yellow,
// green, gray, fuchsia, teal, navy, maroon, lime, olive, purple, silver, aqua, white.
inline constexpr int kGroupColourTableSize = 16;
extern const std::array<std::int32_t, kGroupColourTableSize> kGroupColourTable;

// A red component in 0..254 for a group beyond the table; tests inject their own.
using RandomRed = std::function<int()>;

// The colours of groups 1..count (group 1 at index 0). The first table entry equal to the
// background is skipped for it and every later group; past the table a group gets a random
// dark red (red from randomRed, green and blue 0).
std::vector<std::int32_t> groupColours(std::int32_t count, std::int32_t background, const RandomRed& randomRed);

// A partition as the polygon overlay uses it. Cluster numbers may leave gaps: the groups are the
// numbers present, in ascending order, so group U is the U-th smallest number.
struct PartitionGroups {
  std::vector<std::int32_t> groupOf;        // n + 1 entries used from 1: the group (1..count) of each object
  std::vector<std::int32_t> clusterNumber;  // group U's number in the file at index U - 1
  std::int32_t count() const { return static_cast<std::int32_t>(clusterNumber.size()); }
  // The objects of group (1..count()) in file order.
  std::vector<std::int32_t> members(std::int32_t group) const;
  // The objects of every group in one pass: group U's at index U - 1.
  std::vector<std::vector<std::int32_t>> allMembers() const;
};

// A partition file's text for a plot of n objects: the count on the first line (the rest of that
// line skipped), then n cluster numbers in free format, each rounded to the nearest integer. The
// message on failure: kDifferentObjectCounts when the count is not n, "Error in input file!" for
// a number that does not read or lies outside 1..n.
struct PartitionRead {
  std::optional<PartitionGroups> groups;
  std::string error;
  std::int32_t fileCount = 0;  // the count on the first line, once it reads
};
PartitionRead readPartitionGroups(const std::string& text, std::int32_t n);

// The angle in degrees, 0 to 180, between the direction straight down from a and the segment to
// b, for b to the right of a: 0 straight down, 90 level (also when dy is 0), 180 straight up.
double LineAngleDegrees(double ax, double ay, double bx, double by);

struct PolygonEdge {
  std::int32_t from;  // object numbers
  std::int32_t to;
};
struct PolygonWalk {
  std::vector<PolygonEdge> lower;  // from the leftmost to the rightmost object, below
  std::vector<PolygonEdge> upper;  // the same, above
};

// The convex polygon of one group by gift wrapping: the lower chain takes at each step the
// smallest LineAngleDegrees to an object not left of the current one, the upper chain the
// largest; ties go to the first object in members' order. x and y hold the coordinates by object
// number; members lists the group's objects in file order. A point taken into the lower chain is
// not taken again; a step that finds no object ends its chain. A group of fewer than two objects
// has no polygon; one of two objects gets its segment in both chains.
PolygonWalk convexPolygonWalk(std::span<const std::int32_t> members, std::span<const double> x,
                              std::span<const double> y);

// The centres of groups of consecutive objects: group U holds the sizes[U - 1] objects after
// those of groups 1..U-1 (objects numbered from 1 in x and y). An empty group has no centre.
struct GroupCentre {
  double x = 0;
  double y = 0;
  bool valid = false;
};
std::vector<GroupCentre> consecutiveGroupCentres(std::span<const std::int32_t> sizes, std::span<const double> x,
                                                 std::span<const double> y);

// The radius a group's circle is drawn with: its confidence radius (radii used from 1, 0 when
// missing) or the isodensity radius.
double groupCircleRadius(bool confidence, std::span<const double> radii, std::int32_t group);

}  // namespace kv::frontend

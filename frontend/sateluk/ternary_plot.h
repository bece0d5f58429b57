// The ternary plot of three-cluster memberships: where an object lies and the frame's geometry.
#pragma once

#include <array>
#include <cmath>

namespace kv::frontend {

// The frame in chart units: corner 2 at (0, 0), corner 3 at (sqrt 2, 0), corner 1 at
// (sqrt 2 / 2, kTernaryHeight). The decimals are fixed constants of the plot, not derived: the
// object formula's kTernaryBaseFactor makes the bottom side 1.414385 long, slightly more than sqrt 2.
inline constexpr double kTernaryHeight = 1.225;
inline constexpr double kTernaryBaseFactor = 1.1546;
inline constexpr double kTernaryCentreY = 0.408;
inline constexpr double kTernaryRightMidX = 1.06;
inline constexpr double kTernaryLeftMidX = 0.3534;
inline constexpr double kTernarySideMidY = 0.6125;

struct TernaryPoint {
  double x = 0;
  double y = 0;
};

// An object with the weights u1, u2, u3 of clusters 1, 2 and 3: its height is its weight in
// cluster 1, and it lies across the frame's width at that height as u3 / (u2 + u3). Weights that
// do not sum to 1 are placed by the same formula; with u2 + u3 not positive the object is on the
// centre line.
TernaryPoint ternaryPosition(double u1, double u2, double u3);

// The frame: corners 1, 2 and 3, the centre and the midpoints of the three sides (bottom, right,
// left), from which the three segments to the centre separate the regions of the largest weight.
struct TernaryFrame {
  TernaryPoint corner1, corner2, corner3, centre;
  std::array<TernaryPoint, 3> sideMidpoints;
};
TernaryFrame ternaryFrame();

}  // namespace kv::frontend

// The ternary plot of three-cluster memberships: where an object lies and the frame's geometry.
#include "ternary_plot.h"

namespace kv::frontend {

namespace {

double rootTwo() { return std::sqrt(2.0); }

}  // namespace

TernaryPoint ternaryPosition(double u1, double u2, double u3) {
  TernaryPoint t;
  t.y = kTernaryHeight * u1;
  const double s = u2 + u3;
  if (s > 0) {
    const double a = (kTernaryHeight - t.y) * kTernaryBaseFactor;  // the width at that height
    const double b = (rootTwo() - a) / 2;                        // where that width starts
    t.x = b + a * u3 / s;
  } else {
    t.x = rootTwo() / 2;
  }
  return t;
}

TernaryFrame ternaryFrame() {
  const double r = rootTwo();
  TernaryFrame f;
  f.corner1 = {r / 2, kTernaryHeight};
  f.corner2 = {0, 0};
  f.corner3 = {r, 0};
  f.centre = {r / 2, kTernaryCentreY};
  f.sideMidpoints = {TernaryPoint{r / 2, 0}, TernaryPoint{kTernaryRightMidX, kTernarySideMidY},
                     TernaryPoint{kTernaryLeftMidX, kTernarySideMidY}};
  return f;
}

}  // namespace kv::frontend

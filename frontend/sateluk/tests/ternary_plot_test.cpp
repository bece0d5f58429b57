// The ternary plot's object positions against the figures worked out by hand from its formula,
// and the frame's corners, centre and side midpoints.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ternary_plot.h"

using namespace kv::frontend;

namespace {

const double kHalfRootTwo = std::sqrt(2.0) / 2;

struct PositionCase {
  const char* name;
  double u1, u2, u3;
  double x, y;
  double tolerance;
};

// By hand: y = 1.225 u1; a = (1.225 - y) 1.1546; b = (sqrt 2 - a) / 2; x = b + a u3 / (u2 + u3).
const PositionCase kPositions[] = {
    {"AllInClusterOneIsCornerOne", 1, 0, 0, kHalfRootTwo, 1.225, 1e-12},
    // The bottom side is 1.1546 x 1.225 = 1.414385 long, so corners 2 and 3 lie just outside sqrt 2.
    {"AllInClusterTwoIsNearCornerTwo", 0, 1, 0, -0.0000857188, 0, 1e-9},
    {"AllInClusterThreeIsNearCornerThree", 0, 0, 1, 1.4142992812, 0, 1e-9},
    {"EqualWeightsOnTheCentreLine", 1.0 / 3, 1.0 / 3, 1.0 / 3, kHalfRootTwo, 1.225 / 3, 1e-12},
    {"HalfAndHalfIsTheBottomMidpoint", 0, 0.5, 0.5, kHalfRootTwo, 0, 1e-12},
    {"UnevenWeights", 0.2, 0.3, 0.5, 0.8485452812, 0.245, 1e-9},
    // Weights that do not sum to 1 are placed without a check.
    {"WeightsNotSummingToOne", 0.5, 1, 1, kHalfRootTwo, 0.6125, 1e-12},
    {"NegativeSumFallsOnTheCentreLine", 0.5, -1, 0.5, kHalfRootTwo, 0.6125, 1e-12},
};

class TernaryPosition : public testing::TestWithParam<PositionCase> {};

TEST_P(TernaryPosition, FollowsTheFormula) {
  const PositionCase& c = GetParam();
  const TernaryPoint t = ternaryPosition(c.u1, c.u2, c.u3);
  EXPECT_NEAR(t.x, c.x, c.tolerance);
  EXPECT_NEAR(t.y, c.y, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Weights, TernaryPosition, testing::ValuesIn(kPositions),
                         [](const testing::TestParamInfo<PositionCase>& info) { return info.param.name; });

TEST(TernaryPosition, NotANumberGivesNoFiniteHeight) {
  const TernaryPoint t = ternaryPosition(std::numeric_limits<double>::quiet_NaN(), 0.5, 0.5);
  EXPECT_TRUE(std::isnan(t.y));  // the chart leaves such a point out
}

TEST(TernaryFrame, CornersCentreAndMidpoints) {
  const TernaryFrame f = ternaryFrame();
  EXPECT_DOUBLE_EQ(f.corner1.x, kHalfRootTwo);
  EXPECT_DOUBLE_EQ(f.corner1.y, 1.225);
  EXPECT_DOUBLE_EQ(f.corner2.x, 0);
  EXPECT_DOUBLE_EQ(f.corner2.y, 0);
  EXPECT_DOUBLE_EQ(f.corner3.x, std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(f.corner3.y, 0);
  EXPECT_DOUBLE_EQ(f.centre.x, kHalfRootTwo);
  EXPECT_DOUBLE_EQ(f.centre.y, 0.408);
  EXPECT_DOUBLE_EQ(f.sideMidpoints[0].x, kHalfRootTwo);
  EXPECT_DOUBLE_EQ(f.sideMidpoints[0].y, 0);
  EXPECT_DOUBLE_EQ(f.sideMidpoints[1].x, 1.06);
  EXPECT_DOUBLE_EQ(f.sideMidpoints[1].y, 0.6125);
  EXPECT_DOUBLE_EQ(f.sideMidpoints[2].x, 0.3534);
  EXPECT_DOUBLE_EQ(f.sideMidpoints[2].y, 0.6125);
}

}  // namespace

// The power-of-two scaling: when it scales, by how much, and what it does to the values.
#include "power_of_two_scaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kv {
namespace {

// The braces for need give, in order, the degree, the number of terms, the number the exponent
// must be a multiple of, and optionally the floor. Four squares of 2^59 make exactly 2^120, so
// exponent 0 is expected; one float step higher asks for -59.
struct ScaleCase {
  std::string name;
  std::vector<float> values;
  ScalingNeed need;
  int exponent;
};

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Exponents worked by hand from the bounds terms x M^degree <= 2^120 and
// floor x M^degree >= 2^-120.
const ScaleCase kScaleCases[] = {
    {"OrdinaryValuesAreTakenAsRead", {0.0f, 3.5f, -87.0f, 1e4f}, {4, 1e6, 2}, 0},
    {"EmptySet", {}, {2, 1.0, 1}, 0},
    {"AllZero", {0.0f, -0.0f}, {2, 10.0, 1}, 0},
    {"SumAtTheUpperBoundStays", {0x1p59f}, {2, 4.0, 1}, 0},
    {"SumJustBeyondTheUpperBoundScales", {0x1.000002p59f}, {2, 4.0, 1}, -59},
    {"SquareAtTheLowerBoundStays", {0x1p-60f}, {2, 1.0, 1}, 0},
    {"SquareJustBelowTheLowerBoundScales", {0x1.fffffep-61f}, {2, 1.0, 1}, 61},
    {"SquaresOfHugeValues", {1e20f, -3e21f, 5.0f}, {2, 3.0, 1}, -71},
    {"SquaresOfTinyValues", {1e-20f, -3e-21f}, {2, 3.0, 1}, 67},
    {"EvenExponentMovesTheLargestBelowOne", {1e20f, -3e21f}, {2, 3.0, 2}, -72},
    {"EvenExponentForTinyValues", {1e-20f}, {2, 1.0, 2}, 66},
    {"SumsOfValuesNearTheTopStay", {1e36f, 2e36f / 3.0f}, {1, 1.0, 1}, 0},
    {"ProductOfTwoSumsOfSquares", {1e9f}, {4, 12.0, 2}, -30},
    {"FloorKeepsTheSmallestIntermediateNormal", {0x1p-10f}, {2, 1.0, 1, 0x1p-100}, 0},
    {"FloorRaisesTheLowerBound", {0x1p-20f}, {2, 1.0, 1, 0x1p-90}, 20},
    {"InfiniteAndUndefinedValuesAreIgnored", {kInf, kNaN, -kInf, 1e30f}, {2, 4.0, 1}, -99},
    {"OnlyNonFiniteValues", {kInf, kNaN}, {2, 4.0, 1}, 0},
};

class PowerOfTwoScaleExponent : public ::testing::TestWithParam<ScaleCase> {};

// With a multiple of 1, a scaled set has its largest finite magnitude in [1, 2). With a multiple
// of 2 it may end in [0.5, 1): 3e21 lies between 2^71 and 2^72, so -71 becomes -72.
TEST_P(PowerOfTwoScaleExponent, FollowsTheBounds) {
  const ScaleCase& c = GetParam();
  EXPECT_EQ(powerOfTwoScaleExponent(c.values, c.need), c.exponent);
}

INSTANTIATE_TEST_SUITE_P(Cases, PowerOfTwoScaleExponent, ::testing::ValuesIn(kScaleCases),
                         [](const auto& info) { return info.param.name; });

// Gives the interval the largest magnitude must fall into, not the exponent itself. For 1.5 x 2^61
// and even exponents the result is -62, which leaves 0.75.
struct UnitCase {
  std::string name;
  float largest;
  int multipleOf;
  float scaledLow;
  float scaledHigh;  // exclusive
};

const UnitCase kUnitCases[] = {
    {"HugeToOneTwo", 3e37f, 1, 1.0f, 2.0f},
    {"TinyToOneTwo", 1e-38f, 1, 1.0f, 2.0f},
    {"SubnormalToOneTwo", 1e-42f, 1, 1.0f, 2.0f},
    {"OrdinaryToOneTwo", 12.5f, 1, 1.0f, 2.0f},
    {"OddPowerEvenMultiple", 0x1.8p61f, 2, 0.5f, 1.0f},
    {"EvenPowerEvenMultiple", 0x1.8p60f, 2, 1.0f, 2.0f},
    {"NegativeOddPowerEvenMultiple", 0x1.8p-61f, 2, 0.5f, 1.0f},
};

class PowerOfTwoUnitExponent : public ::testing::TestWithParam<UnitCase> {};

TEST_P(PowerOfTwoUnitExponent, BringsTheLargestNearOne) {
  const UnitCase& c = GetParam();
  // The largest magnitude is negative and comes second, so an implementation that ignores the sign
  // or looks only at the first value fails.
  const std::vector<float> values{c.largest / 8.0f, -c.largest};
  const int e = powerOfTwoUnitExponent(values, c.multipleOf);
  EXPECT_EQ(e % c.multipleOf, 0);
  // ldexp multiplies without rounding here, even from a subnormal start, so the bounds can be
  // compared sharply.
  const float scaled = std::ldexp(c.largest, e);
  EXPECT_GE(scaled, c.scaledLow);
  EXPECT_LT(scaled, c.scaledHigh);
}

INSTANTIATE_TEST_SUITE_P(Cases, PowerOfTwoUnitExponent, ::testing::ValuesIn(kUnitCases),
                         [](const auto& info) { return info.param.name; });

TEST(PowerOfTwoScaling, IsExactWhileValuesStayNormalAndUndoesExactly) {
  std::vector<float> values{1e30f, -7.25e29f, 3.0e27f, 0.0f, 1.17e20f};
  const std::vector<float> original = values;
  const int e = powerOfTwoScaleExponent(values, {2, 5.0, 1});
  // Guards against an empty proof: with exponent 0 the comparisons below would hold without any
  // scaling.
  ASSERT_NE(e, 0);
  scaleByPowerOfTwo(values, e);
  // The expected value is formed in double, where the shift is exact, so a single bit lost in
  // float would show. The smallest nonzero value, about 2^67, is still far inside the normal range
  // after a shift by 99.
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(static_cast<double>(values[i]), std::ldexp(static_cast<double>(original[i]), e)) << i;
  }
  scaleByPowerOfTwo(values, -e);
  EXPECT_EQ(values, original);
}

// The limit of sharing one scale: a value 2^160 below the largest leaves the normal range.
TEST(PowerOfTwoScaling, ValueFarBelowTheLargestLeavesTheNormalRange) {
  // Twice 1e36 exceeds 2^120, so scaling is needed, and 1e36 lies between 2^119 and 2^120, which
  // gives -119. The small value then falls to about 2^-159, below even the smallest subnormal
  // float, and scaling back could not restore it.
  std::vector<float> values{1e36f, 1e-12f};
  const int e = powerOfTwoScaleExponent(values, {1, 2.0, 1});
  ASSERT_EQ(e, -119);
  scaleByPowerOfTwo(values, e);
  EXPECT_GE(values[0], 1.0f);
  EXPECT_LT(values[1], std::numeric_limits<float>::min());
}

TEST(PowerOfTwoScaling, NonFiniteValuesStayAsTheyAre) {
  std::vector<float> values{kInf, -kInf, kNaN};
  scaleByPowerOfTwo(values, -40);
  EXPECT_EQ(values[0], kInf);
  EXPECT_EQ(values[1], -kInf);
  // A NaN compares unequal to itself, so it needs isnan where the infinities are compared
  // directly.
  EXPECT_TRUE(std::isnan(values[2]));
}

}  // namespace
}  // namespace kv

// Tests of the per-row standardizations and transformations on hand-computed rows.
#include "transform_variable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace kv {
namespace {

// Each case feeds one row, an option code and a constant to TransformVariable, which overwrites
// the row, and compares the result with values worked out by hand. The separate tests below cover
// equal extremes, precision at a large offset and the row-by-row application by transformRows.
// They compare exactly, since their results are whole numbers that a float holds without rounding.
struct TransformCase {
  const char* label;
  std::int32_t opt;
  float c;
  std::vector<float> in;
  std::vector<float> out;
};

class Transform : public ::testing::TestWithParam<TransformCase> {};

TEST_P(Transform, GivesTheHandComputedRow) {
  const TransformCase& c = GetParam();
  // The transformation works in place, so it gets a copy and the case stays unchanged.
  std::vector<float> x = c.in;
  TransformVariable(x, c.opt, c.c);
  ASSERT_EQ(x.size(), c.out.size());
  for (std::size_t j = 0; j < x.size(); ++j) {
    // The tolerance is absolute near zero and grows with the expected value: 1e-6 for 0 and 8.5e-6
    // for 7.5.
    EXPECT_NEAR(x[j], c.out[j], 1e-6f * (1.0f + std::fabs(c.out[j]))) << "value " << j;
  }
}

constexpr float kPi = std::numbers::pi_v<float>;

// Codes outside 0 to 6 act as code 1, which divides by n - 1: for 1, 2, 3 the squares sum to 2 and
// s is 1. A constant row stays as it is under code 1 but becomes zeros under code 2. Code 3 adds 1
// before the logarithm, so 9 gives log10(10) = 1 and 0 is allowed. Code 5 takes the root of order
// c and leaves the negative value -9 alone.
const TransformCase kCases[] = {
    {"NoneLeavesRow", 0, 0.0f, {3.0f, -1.0f, 7.5f}, {3.0f, -1.0f, 7.5f}},
    {"SdOneTwoThree", 1, 0.0f, {1.0f, 2.0f, 3.0f}, {-1.0f, 0.0f, 1.0f}},
    // mean 5, SS = 9 + 1 + 1 + 9 = 20, s = sqrt(20/3)
    {"SdFourValues", 1, 0.0f, {2.0f, 4.0f, 6.0f, 8.0f},
     {-1.161895f, -0.387298f, 0.387298f, 1.161895f}},
    {"SdConstantRowUnchanged", 1, 0.0f, {4.0f, 4.0f, 4.0f}, {4.0f, 4.0f, 4.0f}},
    {"SdSingleValueUnchanged", 1, 0.0f, {7.0f}, {7.0f}},
    {"UnknownCodeNineActsAsSd", 9, 0.0f, {1.0f, 2.0f, 3.0f}, {-1.0f, 0.0f, 1.0f}},
    {"NegativeCodeActsAsSd", -3, 0.0f, {1.0f, 2.0f, 3.0f}, {-1.0f, 0.0f, 1.0f}},
    {"RangeScales", 2, 0.0f, {3.0f, 1.0f, 2.0f, 5.0f}, {0.5f, 0.0f, 0.25f, 1.0f}},
    {"RangeConstantRowBecomesZeros", 2, 0.0f, {2.5f, 2.5f}, {0.0f, 0.0f}},
    {"LogBaseTen", 3, 10.0f, {0.0f, 9.0f, 99.0f}, {0.0f, 1.0f, 2.0f}},
    {"LogBaseTwo", 3, 2.0f, {1.0f, 3.0f}, {1.0f, 2.0f}},
    {"ClymoOne", 4, 1.0f, {100.0f, 0.0f}, {1.0f, 0.0f}},
    // (1 - e^-1.5) / (1 - e^-3) for 50 with C = 3
    {"ClymoThree", 4, 3.0f, {50.0f}, {0.817574f}},
    {"PowerSquareRoot", 5, 2.0f, {4.0f, 2.0f, 0.0f, -9.0f}, {2.0f, 1.4142135f, 0.0f, -9.0f}},
    {"PowerCubeRoot", 5, 3.0f, {27.0f, 8.0f}, {3.0f, 2.0f}},
    {"ArcSineSquareRoot", 6, 0.0f, {0.0f, 0.5f, 1.0f}, {0.0f, kPi / 4.0f, kPi / 2.0f}},
};
INSTANTIATE_TEST_SUITE_P(Rows, Transform, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The extremes start from the first value and move only on strictly smaller or larger values.
TEST(TransformRange, EqualExtremesKeepTheFirst) {
  std::vector<float> x = {2.0f, 2.0f, 6.0f, 6.0f};
  TransformVariable(x, 2, 0.0f);
  EXPECT_EQ(x, (std::vector<float>{0.0f, 0.0f, 1.0f, 1.0f}));
}

// A row near a large offset: a single-precision running sum of squares would lose the spread.
TEST(TransformSd, LargeOffsetKeepsTheSpread) {
  // The square of 10001 is 100020001, where neighbouring floats are 8 apart, while the squared
  // deviations sum to only 2.
  std::vector<float> x = {10000.0f, 10001.0f, 10002.0f};
  TransformVariable(x, 1, 0.0f);
  EXPECT_EQ(x, (std::vector<float>{-1.0f, 0.0f, 1.0f}));
}

TEST(TransformRows, TransformsEveryRowOnItsOwn) {
  std::vector<float> rows = {1.0f, 2.0f, 3.0f,  //
                             5.0f, 5.0f, 5.0f};
  // Two rows of three values, stored one after the other. Standardized together they would share
  // the mean 3.5, and the constant second row would not stay at 5.
  transformRows(rows, 2, 3, 1, 0.0f);
  EXPECT_EQ(rows, (std::vector<float>{-1.0f, 0.0f, 1.0f, 5.0f, 5.0f, 5.0f}));
}

}  // namespace
}  // namespace kv

// Free-format numeric items: the accepted real and integer forms and the refused ones.
#include "number_parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// One row of the real-number table. The 0 in a row with a failing status is only a filler, because
// the test compares the value just for Ok.
struct RealCase {
  const char* token;
  kv::ParseStatus status;
  float value;  // checked when status is Ok
};

// The two ends of the range differ: 1e39 is above the largest float (about 3.4e38) and gives
// OutOfRange, while 1e-60 is below the smallest subnormal and is still Ok with value 0.
const RealCase kReals[] = {
    {"12.5", kv::ParseStatus::Ok, 12.5f},
    {"-3", kv::ParseStatus::Ok, -3.0f},
    {"+.25", kv::ParseStatus::Ok, 0.25f},
    {"7.", kv::ParseStatus::Ok, 7.0f},
    {"1.5E3", kv::ParseStatus::Ok, 1500.0f},
    {"1.5e-3", kv::ParseStatus::Ok, 0.0015f},
    {"2.5D2", kv::ParseStatus::Ok, 250.0f},
    {"-2.5d+1", kv::ParseStatus::Ok, -25.0f},
    {"1.5+2", kv::ParseStatus::Ok, 150.0f},  // exponent with a bare sign
    {"1.5-2", kv::ParseStatus::Ok, 0.015f},
    {"0.1", kv::ParseStatus::Ok, 0.1f},      // rounded once to the nearest float
    {"1e-45", kv::ParseStatus::Ok, 1e-45f},  // subnormal
    {"1e-60", kv::ParseStatus::Ok, 0.0f},    // below every float: zero
    {"3.4e38", kv::ParseStatus::Ok, 3.4e38f},
    {"1e39", kv::ParseStatus::OutOfRange, 0},
    {"-1D40", kv::ParseStatus::OutOfRange, 0},
    {"", kv::ParseStatus::Malformed, 0},
    {".", kv::ParseStatus::Malformed, 0},
    {"-", kv::ParseStatus::Malformed, 0},
    {"1..2", kv::ParseStatus::Malformed, 0},
    {"1.2.3", kv::ParseStatus::Malformed, 0},
    {"1e", kv::ParseStatus::Malformed, 0},
    {"e5", kv::ParseStatus::Malformed, 0},
    {"1.5x", kv::ParseStatus::Malformed, 0},
    {"0x10", kv::ParseStatus::Malformed, 0},
    {"--1", kv::ParseStatus::Malformed, 0},
    {"1,5", kv::ParseStatus::Malformed, 0},
};

class RealParseTest : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealParseTest, Parses) {
  // No row expects -99, so a parse that reports Ok without storing a result fails the value check.
  float v = -99.0f;
  EXPECT_EQ(kv::parseReal(GetParam().token, v), GetParam().status) << GetParam().token;
  if (GetParam().status == kv::ParseStatus::Ok) {
    // The comparison is exact, without a tolerance: a result one float step away from the
    // compiler's own literal fails.
    EXPECT_EQ(v, GetParam().value) << GetParam().token;
  }
}

INSTANTIATE_TEST_SUITE_P(Tokens, RealParseTest, ::testing::ValuesIn(kReals));

TEST(RealParse, SpecialValuesWrittenByOurWriters) {
  float v = 0;
  ASSERT_EQ(kv::parseReal("Infinity", v), kv::ParseStatus::Ok);
  EXPECT_EQ(v, std::numeric_limits<float>::infinity());
  ASSERT_EQ(kv::parseReal("-Infinity", v), kv::ParseStatus::Ok);
  EXPECT_EQ(v, -std::numeric_limits<float>::infinity());
  ASSERT_EQ(kv::parseReal("NaN", v), kv::ParseStatus::Ok);
  // NaN compares unequal even to itself, so EXPECT_EQ could not check this value.
  EXPECT_TRUE(std::isnan(v));
  // A special word must be complete; a leading part of it is refused.
  EXPECT_EQ(kv::parseReal("Infinit", v), kv::ParseStatus::Malformed);
}

// With a double target the value must not pass through float: 0.1 rounded to float and widened is
// about 0.1000000015, which differs from the double 0.1.
TEST(RealParse, DoublesKeepTheirPrecision) {
  double d = 0;
  ASSERT_EQ(kv::parseReal("0.1D0", d), kv::ParseStatus::Ok);
  EXPECT_EQ(d, 0.1);
  // The range limit follows the target type: 1e300 is far beyond float but fits a double, whose
  // largest value is about 1.8e308.
  ASSERT_EQ(kv::parseReal("1e300", d), kv::ParseStatus::Ok);
  EXPECT_EQ(kv::parseReal("1e400", d), kv::ParseStatus::OutOfRange);
}

struct IntegerCase {
  const char* token;
  kv::ParseStatus status;
  std::int32_t value;
};

// The lower limit's magnitude, 2147483648, is one more than the upper limit, so code that builds
// the positive number in 32 bits and then negates it would overflow. In 99999999999x the bad
// character outranks the overflow, so the digits' size alone must not settle the status.
const IntegerCase kIntegers[] = {
    {"42", kv::ParseStatus::Ok, 42},
    {"+7", kv::ParseStatus::Ok, 7},
    {"-2147483648", kv::ParseStatus::Ok, std::numeric_limits<std::int32_t>::min()},
    {"2147483647", kv::ParseStatus::Ok, std::numeric_limits<std::int32_t>::max()},
    {"2147483648", kv::ParseStatus::OutOfRange, 0},
    {"-99999999999", kv::ParseStatus::OutOfRange, 0},
    {"3.0", kv::ParseStatus::Malformed, 0},
    {"1e3", kv::ParseStatus::Malformed, 0},
    {"+-1", kv::ParseStatus::Malformed, 0},
    {"-", kv::ParseStatus::Malformed, 0},
    {"", kv::ParseStatus::Malformed, 0},
    {"12a", kv::ParseStatus::Malformed, 0},
    {"99999999999x", kv::ParseStatus::Malformed, 0},
};

class IntegerParseTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerParseTest, Parses) {
  // As for reals, -99 matches no expected value and exposes an Ok that stored nothing.
  std::int32_t v = -99;
  EXPECT_EQ(kv::parseInteger(GetParam().token, v), GetParam().status) << GetParam().token;
  if (GetParam().status == kv::ParseStatus::Ok) {
    EXPECT_EQ(v, GetParam().value) << GetParam().token;
  }
}

INSTANTIATE_TEST_SUITE_P(Tokens, IntegerParseTest, ::testing::ValuesIn(kIntegers));

}  // namespace

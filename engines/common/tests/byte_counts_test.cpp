// Tests of the byte counts: a product or sum past 64 bits reads as the largest count, never as the
// small one it would wrap round to, and a count just inside 64 bits stands as it is. The values
// are worked by hand from powers of two.
#include "byte_counts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace kv {
namespace {

constexpr std::uint64_t k2to31 = std::uint64_t{1} << 31;
constexpr std::uint64_t k2to32 = std::uint64_t{1} << 32;
constexpr std::uint64_t k2to63 = std::uint64_t{1} << 63;

struct IntegerCase {
  std::string name;
  std::uint64_t (*count)(std::uint64_t, std::uint64_t);
  std::uint64_t a, b;
  std::uint64_t expected;
};

class IntegerByteCounts : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerByteCounts, SaturateInsteadOfWrapping) {
  const IntegerCase& c = GetParam();
  EXPECT_EQ(c.count(c.a, c.b), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    EdgesOf64Bits, IntegerByteCounts,
    ::testing::Values(IntegerCase{"ProductJustInside", arrayBytes, k2to32, k2to31, k2to63},
                      IntegerCase{"ProductWrappingToZero", arrayBytes, k2to32, k2to32, kUnboundedBytes},
                      IntegerCase{"ProductWrappingToSmall", arrayBytes, k2to32 + 1, k2to32, kUnboundedBytes},
                      IntegerCase{"UnboundedTimesOne", arrayBytes, kUnboundedBytes, 1, kUnboundedBytes},
                      IntegerCase{"NothingTimesUnbounded", arrayBytes, 0, kUnboundedBytes, 0},
                      IntegerCase{"SumReachingTheLargest", addBytes, k2to63, k2to63 - 1, kUnboundedBytes},
                      IntegerCase{"SumWrappingToZero", addBytes, k2to63, k2to63, kUnboundedBytes},
                      IntegerCase{"UnboundedPlusOne", addBytes, kUnboundedBytes, 1, kUnboundedBytes}),
    [](const auto& info) { return info.param.name; });

TEST(SaturatedBytes, TruncatesBelowTheBoundAndSaturatesFromIt) {
  EXPECT_EQ(saturatedBytes(0.0), 0u);
  EXPECT_EQ(saturatedBytes(12288.75), 12288u);
  // 1.8e19 is a double (2048 x 8,789,062,500,000,000); the one below it lies 2048 lower.
  EXPECT_EQ(saturatedBytes(std::nextafter(1.8e19, 0.0)), std::uint64_t{17999999999999997952u});
  EXPECT_EQ(saturatedBytes(1.8e19), kUnboundedBytes);
  // A product of two largest 32-bit counts and a float's size, as a kernel works it.
  EXPECT_EQ(saturatedBytes(2147483647.0 * 2147483647.0 * 4.0), kUnboundedBytes);
  EXPECT_EQ(saturatedBytes(1e300), kUnboundedBytes);
}

// Converting a negative or NaN double to an unsigned count is undefined: each has its own value.
TEST(SaturatedBytes, NegativeOrNaNCountIsDefined) {
  const struct {
    double bytes;
    std::uint64_t expected;
  } cases[] = {{-0.0, 0u},
               {-0.5, 0u},
               {-1.0, 0u},
               {-1e300, 0u},
               {-std::numeric_limits<double>::infinity(), 0u},
               {std::numeric_limits<double>::infinity(), kUnboundedBytes},
               {std::numeric_limits<double>::quiet_NaN(), kUnboundedBytes},
               {-std::numeric_limits<double>::quiet_NaN(), kUnboundedBytes}};
  for (const auto& c : cases) EXPECT_EQ(saturatedBytes(c.bytes), c.expected) << c.bytes;
}

}  // namespace
}  // namespace kv

// UniformRandom: the seed-1 sequence worked by hand, wrap-around arithmetic, the fixed point 0, starting seeds.
#include "uniform_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(UniformRandom, SeedOneSequence) {
  // Values worked out by hand from the recurrence: 261 * 65539 = 17105679, and so on.
  std::int32_t seed = 1;
  EXPECT_NEAR(kv::UniformRandom(seed), 0.0079654530, 1e-9);
  EXPECT_EQ(seed, 261 * 65539);
  EXPECT_NEAR(kv::UniformRandom(seed), 0.47361314, 1e-7);
  EXPECT_NEAR(kv::UniformRandom(seed), 0.021868344, 1e-8);
}

// An independent formulation: products in 64-bit integers reduced modulo 2^32 and read back as
// signed 32-bit values, the sign bit cleared by adding 2^31.
std::int64_t referenceStep(std::int64_t seed) {
  auto wrap = [](std::int64_t v) {
    v %= 4294967296LL;
    if (v < 0) v += 4294967296LL;
    return v >= 2147483648LL ? v - 4294967296LL : v;
  };
  std::int64_t s = wrap(seed * 261);
  s = wrap(s * (s < 0 ? 4101 : 65539));
  if (s < 0) s += 2147483648LL;
  return s;
}

TEST(UniformRandom, MatchesWideArithmeticOverLongRunsWithoutSignedOverflow) {
  for (std::int32_t start : {1, 12345, -7, std::numeric_limits<std::int32_t>::max(),
                             std::numeric_limits<std::int32_t>::min()}) {
    std::int32_t seed = start;
    std::int64_t expected = start;
    for (int k = 0; k < 10000; ++k) {
      const float r = kv::UniformRandom(seed);
      expected = referenceStep(expected);
      ASSERT_EQ(seed, expected) << "start " << start << " step " << k;
      ASSERT_EQ(r, static_cast<float>(static_cast<double>(expected) / 2147483648.0));
      ASSERT_GE(r, 0.0f);
      ASSERT_LE(r, 1.0f);
    }
  }
}

TEST(UniformRandom, ZeroIsAFixedPointThatStartingSeedsAvoid) {
  std::int32_t seed = 0;
  EXPECT_EQ(kv::UniformRandom(seed), 0.0f);
  EXPECT_EQ(seed, 0);
  EXPECT_EQ(kv::startingSeed(0.0f), 1);
  EXPECT_EQ(kv::startingSeed(0.0004f), 1);
  EXPECT_EQ(kv::normalizedSeed(0), 1);
  EXPECT_EQ(kv::normalizedSeed(-5), -5);
}

TEST(UniformRandom, StartingSeedTruncatesAndClampsInFloatingPoint) {
  EXPECT_EQ(kv::startingSeed(0.4567f), 456);
  EXPECT_EQ(kv::startingSeed(-0.4567f), -456);
  // Whole thousandths whose float lies just below them: the single-precision product is exactly
  // the integer (numpy: int(float32(0.005) * float32(1000)) == 5, while the exact product of the
  // float is 4.9999998882...).
  EXPECT_EQ(kv::startingSeed(0.005f), 5);
  EXPECT_EQ(kv::startingSeed(0.019f), 19);
  EXPECT_EQ(kv::startingSeed(-0.011f), -11);
  EXPECT_EQ(kv::startingSeed(2147483.5f), 2147483520);  // float product 2147483520, in range
  EXPECT_EQ(kv::startingSeed(2147484.0f), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(kv::startingSeed(1e30f), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(kv::startingSeed(-std::numeric_limits<float>::infinity()), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(kv::startingSeed(std::numeric_limits<float>::quiet_NaN()), 1);
}

}  // namespace

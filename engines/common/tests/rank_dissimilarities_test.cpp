// Mid-ranks of a packed semimatrix on worked cases: distinct values, ties, zeros, negatives,
// values beyond any sentinel, NaN, and the diagonal.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "packed_triangle.h"
#include "rank_dissimilarities.h"

namespace kv {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct RankCase {
  const char* name;
  std::int32_t n;
  std::vector<float> packed;    // lower triangle with its diagonal, row by row
  std::vector<float> expected;  // NaN where a NaN must stay
  std::int64_t unranked;
};

const RankCase kCases[] = {
    {"DistinctValues", 4, {9, 0.3f, 9, 0.1f, 0.6f, 9, 0.5f, 0.2f, 0.4f, 9}, {0, 3, 0, 1, 6, 0, 5, 2, 4, 0}, 0},
    // Every value equal: (6 + 1)/2 = 3.5 each.
    {"AllEqual", 4, {0, 2, 0, 2, 2, 0, 2, 2, 2, 0}, {0, 3.5f, 0, 3.5f, 3.5f, 0, 3.5f, 3.5f, 3.5f, 0}, 0},
    // d(1,2) = 2, d(1,3) = 1, d(2,3) = 2.
    {"ThreeObjectsTwoTied", 3, {0, 2, 0, 1, 2, 0}, {0, 2.5f, 0, 1, 2.5f, 0}, 0},
    // Zeros are the smallest values; 0 and -0 are one value.
    {"ZerosShareTheLowestRanks", 3, {0, 0, 0, -0.0f, 7, 0}, {0, 1.5f, 0, 1.5f, 3, 0}, 0},
    // Negatives (a semimatrix read from file) are ranked below zero, and values above 1E26 and
    // infinities in their places.
    {"NegativesAndHugeValues", 4, {0, -3, 0, 2e30f, 0, 0, kInfinity, -1e-3f, 5, 0}, {0, 1, 0, 5, 3, 0, 6, 2, 4, 0}, 0},
    // A NaN keeps out of the ranking, and the others are ranked among themselves.
    {"NaNIsLeftAndCounted", 3, {0, kNaN, 0, 4, 1, 0}, {0, kNaN, 0, 2, 1, 0}, 1},
    // Whatever the diagonal held, it holds 0 afterwards.
    {"DiagonalBecomesZero", 2, {kNaN, 8, -4}, {0, 1, 0}, 0},
    {"OneObject", 1, {5}, {0}, 0},
    {"NoObjects", 0, {}, {}, 0},
};

class Ranks : public ::testing::TestWithParam<RankCase> {};

TEST_P(Ranks, AreTheMidRanks) {
  const RankCase& c = GetParam();
  ASSERT_EQ(c.packed.size(), static_cast<std::size_t>(packedLength(c.n)));
  std::vector<float> d = c.packed;
  EXPECT_EQ(RankDissimilarities(c.n, d), c.unranked);
  for (std::size_t k = 0; k < d.size(); ++k) {
    if (std::isnan(c.expected[k])) {
      EXPECT_TRUE(std::isnan(d[k])) << "position " << k;
    } else {
      EXPECT_EQ(d[k], c.expected[k]) << "position " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Ranks, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the n(n+1)/2 values of the semimatrix are touched; a longer span keeps the rest.
TEST(RankDissimilarities, LeavesWhatFollowsTheSemimatrix) {
  std::vector<float> d = {0, 5, 0, 3, 4, 0, -7, -8};
  RankDissimilarities(3, d);
  EXPECT_EQ(d, (std::vector<float>{0, 3, 0, 1, 2, 0, -7, -8}));
}

}  // namespace
}  // namespace kv

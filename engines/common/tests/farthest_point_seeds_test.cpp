// Farthest-point seeds: worked cases (ties, identical objects, objects already chosen), the
// semimatrix form, and the vectorised farthest pair against a plain double loop.
#include "farthest_point_seeds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Seeds = std::vector<std::int32_t>;

struct Case {
  const char* name;
  std::int32_t variables;
  std::vector<float> values;  // object by object
  std::int32_t clusters;
  Seeds seeds;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

// Worked by hand. Collinear 0, 1, 3, 10: the pair (0, 10); then 3 (9^0.15 + 49^0.15 = 3.18)
// beats 1 (1 + 81^0.15 = 2.93). Unit square: both diagonals are 2 apart, the first pair in scan
// order (1, 4) wins; objects 2 and 3 then tie at 1 + 1 and the first is taken. Points 0, 10, 0,
// 10: after the pair (1, 2) objects 3 and 4 tie, object 3 is taken; the fourth seed is object 4
// although seed 2, already chosen, has the same sum. Identical objects: no positive distance, so
// the first objects not yet chosen. Seven points of two groups and an outlier: the pair (2, 7) at
// 901, then object 5 (4.770 against 4.726 for object 6 and 4.721 for object 4).
const Case kCases[] = {
    {"Collinear", 1, {0, 1, 3, 10}, 3, {1, 4, 3}},
    {"SquareTies", 2, {0, 0, 1, 0, 0, 1, 1, 1}, 3, {1, 4, 2}},
    {"ChosenObjectsSkipped", 1, {0, 10, 0, 10}, 4, {1, 2, 3, 4}},
    {"IdenticalObjects", 2, {5, 5, 5, 5, 5, 5, 5, 5}, 3, {1, 2, 3}},
    {"TwoGroupsAndAnOutlier", 2, {0, 0, 0, 1, 1, 0, 10, 10, 10, 11, 11, 10, 30, 0}, 3, {2, 7, 5}},
    {"AllObjects", 1, {4, 2, 9}, 3, {2, 3, 1}},
};

class FarthestPointSeeds : public ::testing::TestWithParam<Case> {};

TEST_P(FarthestPointSeeds, ChoosesTheWorkedSeeds) {
  const Case& c = GetParam();
  const auto n = static_cast<std::int32_t>(c.values.size()) / c.variables;
  Seeds seeds(static_cast<std::size_t>(c.clusters));
  kv::farthestPointSeeds(c.values, c.variables, n, seeds);
  EXPECT_EQ(seeds, c.seeds);
}

INSTANTIATE_TEST_SUITE_P(Cases, FarthestPointSeeds, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Dissimilarities of four objects, packed row by row with the diagonal: d(1,2) = 3, d(1,3) = 7,
// d(2,3) = 5, d(1,4) = 2, d(2,4) = 6, d(3,4) = 7. The pairs (1, 3) and (3, 4) both lie 7 apart
// and (1, 3) comes first; then object 4 (2 + 7 = 9) before object 2 (3 + 5 = 8).
TEST(FarthestPointSeedsFromSemimatrix, PlainSumsOfDissimilarities) {
  const std::vector<float> packed = {0, 3, 0, 7, 5, 0, 2, 6, 7, 0};
  Seeds seeds(3);
  kv::farthestPointSeedsFromSemimatrix(packed, 4, seeds);
  EXPECT_EQ(seeds, (Seeds{1, 3, 4}));
  Seeds four(4);
  kv::farthestPointSeedsFromSemimatrix(packed, 4, four);
  EXPECT_EQ(four, (Seeds{1, 3, 4, 2}));
  // All zero: the first objects in order.
  const std::vector<float> zeros(10, 0.0f);
  kv::farthestPointSeedsFromSemimatrix(zeros, 4, seeds);
  EXPECT_EQ(seeds, (Seeds{1, 2, 3}));
}

// The farthest pair by a plain loop in double over exactly rounded float sums, as the rule states.
std::pair<std::int32_t, std::int32_t> plainFarthestPair(const std::vector<float>& x, std::int32_t p, std::int32_t n) {
  std::pair<std::int32_t, std::int32_t> best{1, 2};
  float largest = 0.0f;
  for (std::int32_t i = 0; i < n; ++i)
    for (std::int32_t j = i + 1; j < n; ++j) {
      float d = 0.0f;
      for (std::int32_t v = 0; v < p; ++v) {
        const float t = x[static_cast<std::size_t>(i * p + v)] - x[static_cast<std::size_t>(j * p + v)];
        d = d + t * t;
      }
      if (d > largest) {
        largest = d;
        best = {i + 1, j + 1};
      }
    }
  return best;
}

// Small integers give many equal distances, so the scan order decides; sizes around the block
// width put the pair in every lane position, and in the padding's neighbourhood.
TEST(FarthestPointSeeds, VectorisedPairMatchesThePlainScan) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> value(0, 3);
  for (std::int32_t n : {2, 3, 15, 16, 17, 33, 100, 257}) {
    for (std::int32_t p : {1, 3, 7}) {
      std::vector<float> x(static_cast<std::size_t>(n * p));
      for (float& v : x) v = static_cast<float>(value(random));
      Seeds seeds(2);
      kv::farthestPointSeeds(x, p, n, seeds);
      const auto pair = plainFarthestPair(x, p, n);
      EXPECT_EQ(seeds, (Seeds{pair.first, pair.second})) << "n = " << n << ", p = " << p;
    }
  }
}

}  // namespace

// Farthest-point seeds: worked cases (ties, identical objects, objects already chosen), the
// semimatrix form, and the vectorised, pruned farthest pair against a plain double loop.
#include "farthest_point_seeds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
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
    // Objects 3 and 4 lie 10 apart as objects 1 and 2 do, and object 3 lies farthest from the
    // centroid (the origin): the pair (1, 2) must win although its row comes later.
    {"TieAtTheTriangleBound", 2, {-5, 0, 5, 0, 0, 6, 0, -4, 0, -2}, 3, {1, 2, 3}},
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


// Data kinds where the pruning bounds are loose, tight or broken: the pruned search must pick the
// very pair of the plain scan. Mirrored points (each point and its reflection through the centre)
// and collinear points put many pairs exactly at their bound r_a + r_b, so a bound that rounds
// below the float d2, or a pair skipped at equality, changes the winner among equal pairs.
struct DataKind {
  const char* name;
  std::function<std::vector<float>(std::mt19937&, std::int32_t n, std::int32_t p)> make;
  friend void PrintTo(const DataKind& k, std::ostream* os) { *os << k.name; }
};

std::vector<float> normal(std::mt19937& random, std::int32_t n, std::int32_t p, float scale, float offset) {
  std::normal_distribution<float> z;
  std::vector<float> x(static_cast<std::size_t>(n * p));
  for (float& v : x) v = offset + scale * z(random);
  return x;
}

std::vector<float> smallIntegers(std::mt19937& random, std::int32_t n, std::int32_t p, float offset) {
  std::uniform_int_distribution<int> value(0, 3);
  std::vector<float> x(static_cast<std::size_t>(n * p));
  for (float& v : x) v = offset + static_cast<float>(value(random));
  return x;
}

// Points of the first half and their reflections 3 - x, shuffled object by object.
std::vector<float> mirrored(std::mt19937& random, std::int32_t n, std::int32_t p, float offset, bool integers) {
  std::vector<float> x = integers ? smallIntegers(random, n, p, 0.0f) : normal(random, n, p, 1.0f, 1.5f);
  for (std::int32_t j = n / 2; j < n; ++j)
    for (std::int32_t v = 0; v < p; ++v) {
      const std::size_t e = static_cast<std::size_t>(j * p + v);
      x[e] = j - n / 2 < n / 2 ? 3.0f - x[static_cast<std::size_t>((j - n / 2) * p + v)] : 1.5f;
    }
  std::vector<std::int32_t> order(static_cast<std::size_t>(n));
  for (std::int32_t j = 0; j < n; ++j) order[static_cast<std::size_t>(j)] = j;
  std::shuffle(order.begin(), order.end(), random);
  std::vector<float> y(x.size());
  for (std::int32_t j = 0; j < n; ++j)
    for (std::int32_t v = 0; v < p; ++v)
      y[static_cast<std::size_t>(j * p + v)] = offset + x[static_cast<std::size_t>(order[static_cast<std::size_t>(j)] * p + v)];
  return y;
}

// Points on a line through the centre: r_a + r_b is the exact distance of every pair across it.
std::vector<float> collinear(std::mt19937& random, std::int32_t n, std::int32_t p) {
  std::uniform_int_distribution<int> step(-6, 6);
  std::vector<float> direction(static_cast<std::size_t>(p));
  for (float& d : direction) d = static_cast<float>(step(random));
  std::vector<float> x(static_cast<std::size_t>(n * p));
  for (std::int32_t j = 0; j < n; ++j) {
    const int t = step(random);
    for (std::int32_t v = 0; v < p; ++v) x[static_cast<std::size_t>(j * p + v)] = static_cast<float>(t) * direction[static_cast<std::size_t>(v)];
  }
  return x;
}

// Each of n / 3 points three times over, in random places.
std::vector<float> duplicated(std::mt19937& random, std::int32_t n, std::int32_t p) {
  const std::int32_t distinct = std::max(1, n / 3);
  const std::vector<float> base = normal(random, distinct, p, 1.0f, 0.0f);
  std::uniform_int_distribution<std::int32_t> pick(0, distinct - 1);
  std::vector<float> x(static_cast<std::size_t>(n * p));
  for (std::int32_t j = 0; j < n; ++j) {
    const std::int32_t b = j < distinct ? j : pick(random);
    for (std::int32_t v = 0; v < p; ++v) x[static_cast<std::size_t>(j * p + v)] = base[static_cast<std::size_t>(b * p + v)];
  }
  return x;
}

// Two pairs 2v apart about the origin as centroid, v a float in [4, 6): (-v, 0) and (v, 0), whose
// bound r_a + r_b is their exact distance while their float d2 rounds 4v^2 up or down, and (0, v + 1)
// and (0, 1 - v), the first farthest from the centroid so that its row comes first; (0, -2)
// balances them and the others are points z and -z of {-1, 0, 1}^p. All differences are exact, so
// both pairs have the same float d2; shuffled, so that either pair may come first in scan order.
std::vector<float> tiesAtTheBound(std::mt19937& random, std::int32_t n, std::int32_t p) {
  if (p < 2 || n < 5) return mirrored(random, n, p, 0.0f, true);
  const float v = std::uniform_real_distribution<float>(4.0f, 6.0f)(random);
  std::vector<float> x(static_cast<std::size_t>(n * p), 0.0f);
  const auto set = [&](std::int32_t j, std::int32_t k, float value) { x[static_cast<std::size_t>(j * p + k)] = value; };
  set(0, 0, -v);
  set(1, 0, v);
  set(2, 1, v + 1.0f);
  set(3, 1, 1.0f - v);
  set(4, 1, -2.0f);
  std::uniform_int_distribution<int> unit(-1, 1);
  for (std::int32_t j = 5; j + 1 < n; j += 2)
    for (std::int32_t k = 0; k < p; ++k) {
      const auto z = static_cast<float>(unit(random));
      set(j, k, z);
      set(j + 1, k, -z);
    }
  std::vector<std::int32_t> order(static_cast<std::size_t>(n));
  for (std::int32_t j = 0; j < n; ++j) order[static_cast<std::size_t>(j)] = j;
  std::shuffle(order.begin(), order.end(), random);
  std::vector<float> y(x.size());
  for (std::int32_t j = 0; j < n; ++j)
    for (std::int32_t k = 0; k < p; ++k)
      y[static_cast<std::size_t>(j * p + k)] = x[static_cast<std::size_t>(order[static_cast<std::size_t>(j)] * p + k)];
  return y;
}

// Points on a sphere round the centroid: every bound is loose, nothing is skipped.
std::vector<float> sphere(std::mt19937& random, std::int32_t n, std::int32_t p) {
  std::vector<float> x = normal(random, n, p, 1.0f, 0.0f);
  for (std::int32_t j = 0; j < n; ++j) {
    float norm = 0.0f;
    for (std::int32_t v = 0; v < p; ++v) norm += x[static_cast<std::size_t>(j * p + v)] * x[static_cast<std::size_t>(j * p + v)];
    for (std::int32_t v = 0; v < p; ++v) x[static_cast<std::size_t>(j * p + v)] /= std::sqrt(norm) + 1e-30f;
  }
  return x;
}

const DataKind kKinds[] = {
    {"Normal", [](auto& r, auto n, auto p) { return normal(r, n, p, 1.0f, 0.0f); }},
    {"NormalOffset", [](auto& r, auto n, auto p) { return normal(r, n, p, 1.0f, 10000.0f); }},
    {"SmallIntegers", [](auto& r, auto n, auto p) { return smallIntegers(r, n, p, 0.0f); }},
    {"SmallIntegersOffset", [](auto& r, auto n, auto p) { return smallIntegers(r, n, p, 10000.0f); }},
    {"MirroredIntegers", [](auto& r, auto n, auto p) { return mirrored(r, n, p, 0.0f, true); }},
    {"MirroredIntegersOffset", [](auto& r, auto n, auto p) { return mirrored(r, n, p, 10000.0f, true); }},
    {"MirroredReals", [](auto& r, auto n, auto p) { return mirrored(r, n, p, 0.0f, false); }},
    {"MirroredRealsOffset", [](auto& r, auto n, auto p) { return mirrored(r, n, p, 10000.0f, false); }},
    {"Collinear", [](auto& r, auto n, auto p) { return collinear(r, n, p); }},
    {"TiesAtTheBound", [](auto& r, auto n, auto p) { return tiesAtTheBound(r, n, p); }},
    {"Duplicated", [](auto& r, auto n, auto p) { return duplicated(r, n, p); }},
    {"Sphere", [](auto& r, auto n, auto p) { return sphere(r, n, p); }},
    {"Constant", [](auto&, auto n, auto p) { return std::vector<float>(static_cast<std::size_t>(n * p), 7.25f); }},
    // Squares that underflow float, and sums that overflow it (the bounds give way to the full scan).
    {"Tiny", [](auto& r, auto n, auto p) { return normal(r, n, p, 1e-22f, 0.0f); }},
    {"Huge", [](auto& r, auto n, auto p) { return normal(r, n, p, 1e19f, 0.0f); }},
};

class FarthestPairKinds : public ::testing::TestWithParam<DataKind> {};

TEST_P(FarthestPairKinds, PrunedSearchPicksThePairOfThePlainScan) {
  std::mt19937 random(17);
  for (std::int32_t n : {2, 3, 4, 5, 16, 17, 40, 301}) {
    for (std::int32_t p : {1, 2, 3, 10}) {
      for (int draw = 0; draw < (n < 40 ? 20 : 4); ++draw) {
        const std::vector<float> x = GetParam().make(random, n, p);
        Seeds seeds(2);
        kv::farthestPointSeeds(x, p, n, seeds);
        const auto pair = plainFarthestPair(x, p, n);
        ASSERT_EQ(seeds, (Seeds{pair.first, pair.second})) << "n = " << n << ", p = " << p << ", draw " << draw;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FarthestPairKinds, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

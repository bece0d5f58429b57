// WIXOR's coefficient formulas on small vectors worked by hand, the undefined cases, and the
// block sweep against one object at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "seed_dissimilarity.h"
#include "wixor_coefficients.h"

namespace {

using kv::ObjectSeedDissimilarity;

// Ten variables: present in both at 1-4 (a = 4), in the seed only at 5 and 6 (b = 2; 0 and a
// negative value are absences), in the object only at 7 (c = 1), in neither at 8-10 (d = 3).
const std::vector<float> kBinarySeed{1, 1, 1, 1, 1, 1, 0, 0, 0, 0};
const std::vector<float> kBinaryObject{2, 3, 0.5f, 7, 0, -1, 4, 0, 0, -2};
// x = (1, 2, 0), y = (1, 0, 4): sum min 1, sum max 7, sum (x + y) 8, Sxy 1, Sxx 5, Syy 17,
// differences (0, 2, -4).
const std::vector<float> kSeed{1, 2, 0};
const std::vector<float> kObject{1, 0, 4};

struct Worked {
  const char* name;
  std::int32_t code;
  const std::vector<float>* seed;
  const std::vector<float>* object;
  double expected;
  friend void PrintTo(const Worked& w, std::ostream* os) { *os << w.name; }
};

const double kRoot12 = std::sqrt(12.0);  // sqrt(ad)
const Worked kWorked[] = {
    {"Phi", 1, &kBinarySeed, &kBinaryObject, 1 - 10 / std::sqrt(600.0)},  // (12 - 2) / sqrt(6 5 5 4)
    {"BaroniUrbaniBuser1", 2, &kBinarySeed, &kBinaryObject, 1 - (kRoot12 + 1) / (kRoot12 + 7)},
    {"Yule", 3, &kBinarySeed, &kBinaryObject, 1 - 10.0 / 14},
    {"Jaccard", 4, &kBinarySeed, &kBinaryObject, 3.0 / 7},
    {"SimpleMatching", 5, &kBinarySeed, &kBinaryObject, 3.0 / 10},
    {"RussellRao", 6, &kBinarySeed, &kBinaryObject, 6.0 / 10},
    {"Sorensen", 7, &kBinarySeed, &kBinaryObject, 3.0 / 11},
    {"RogersTanimoto", 8, &kBinarySeed, &kBinaryObject, 6.0 / 13},
    {"BaroniUrbaniBuser2", 9, &kBinarySeed, &kBinaryObject, 1 - (kRoot12 + 4) / (kRoot12 + 7)},
    {"Ochiai", 10, &kBinarySeed, &kBinaryObject, 1 - 4 / std::sqrt(30.0)},
    {"Anderberg1", 11, &kBinarySeed, &kBinaryObject, 1 - std::sqrt(4.0 / 6 * 4.0 / 5 * 3.0 / 5 * 3.0 / 4)},
    {"Anderberg2", 12, &kBinarySeed, &kBinaryObject, 1 - (4.0 / 6 + 4.0 / 5 + 3.0 / 5 + 3.0 / 4) / 4},
    {"Kulczynski", 13, &kBinarySeed, &kBinaryObject, 4.0 / 15},
    {"SokalSneath", 14, &kBinarySeed, &kBinaryObject, 6.0 / 10},
    {"Faith", 15, &kBinarySeed, &kBinaryObject, 1 - 5.5 / 10},
    {"ChordBinary", 18, &kBinarySeed, &kBinaryObject, std::sqrt(2 * (1 - 4 / std::sqrt(30.0)))},
    {"EuclideanBinary", 19, &kBinarySeed, &kBinaryObject, std::sqrt(3.0)},
    {"PercentageDifference", 22, &kSeed, &kObject, 1 - 2.0 / 8},
    {"Ruzicka", 23, &kSeed, &kObject, 1 - 1.0 / 7},
    {"SimilarityRatio", 24, &kSeed, &kObject, 1 - 1.0 / (5 + 17 - 1)},
    // (x + y) ln(x + y) sums to 12 ln 2, x ln x to 2 ln 2, y ln y to 8 ln 2; X = 3, Y = 5.
    {"Horn", 25, &kSeed, &kObject, 1 - 2 * std::log(2.0) / (24 * std::log(2.0) - 3 * std::log(3.0) - 5 * std::log(5.0))},
    {"CityBlock", 31, &kSeed, &kObject, 6},
    {"MeanCharacterDifference", 32, &kSeed, &kObject, 2},
    {"Canberra", 33, &kSeed, &kObject, 0.0 / 2 + 2.0 / 2 + 4.0 / 4},
    {"CanberraOverP", 34, &kSeed, &kObject, 2.0 / 3},
    {"Euclidean", 35, &kSeed, &kObject, std::sqrt(20.0)},
    {"Chord", 36, &kSeed, &kObject, std::sqrt(2 * (1 - 1 / std::sqrt(85.0)))},
    {"AngularSeparation", 37, &kSeed, &kObject, 1 - 1 / std::sqrt(85.0)},
    {"PenroseSize", 38, &kSeed, &kObject, 4.0 / 9},           // (-2)^2 / 3^2
    {"PenroseShape", 39, &kSeed, &kObject, 20.0 / 2 - 4.0 / 6},  // 20 / (P - 1) - 4 / (P^2 - P)
    {"BalakrishnanShangvi", 40, &kSeed, &kObject, 0.0 / 2 + 4.0 / 2 + 16.0 / 4},
};

class WorkedByHand : public ::testing::TestWithParam<Worked> {};

TEST_P(WorkedByHand, MatchesTheFormula) {
  const Worked& w = GetParam();
  const float d = ObjectSeedDissimilarity(w.code, *w.seed, *w.object);
  EXPECT_NEAR(d, w.expected, 1e-6 * std::max(1.0, std::fabs(w.expected)));
}

INSTANTIATE_TEST_SUITE_P(Codes, WorkedByHand, ::testing::ValuesIn(kWorked),
                         [](const ::testing::TestParamInfo<Worked>& info) { return std::string(info.param.name); });

// Cases a denominator or a root makes special.
struct Special {
  const char* name;
  std::int32_t code;
  std::vector<float> seed;
  std::vector<float> object;
  double expected;  // NaN: undefined
  friend void PrintTo(const Special& s, std::ostream* os) { *os << s.name; }
};

const double kUndefined = std::nan("");
const Special kSpecials[] = {
    // An object with constant values has no correlation with anything.
    {"CorrelationConstantObject", 21, {1, 2, 3}, {5, 5, 5}, kUndefined},
    {"CorrelationConstantSeed", 21, {0.1f, 0.1f, 0.1f}, {1, 2, 3}, kUndefined},
    {"CorrelationReversed", 21, {1, 2, 3}, {6, 4, 2}, 2},
    {"JaccardNothingPresent", 4, {0, 0, -1}, {0, -3, 0}, kUndefined},
    {"ChordZeroObject", 36, {1, 2}, {0, 0}, kUndefined},
    // Proportional values: 1 - Sxy / sqrt(Sxx Syy) may round below 0; the root is then 0.
    {"ChordProportional", 36, {0.3f, 0.7f, 1.1f}, {0.6f, 1.4f, 2.2f}, 0},
    {"ChordBinaryIdentical", 18, {1, 0, 2}, {3, 0, 1}, 0},
    // Variables where both values are 0 are left out of the Canberra and Balakrishnan sums.
    {"CanberraDoubleZero", 33, {0, 1}, {0, 3}, 0.5},
    {"BalakrishnanDoubleZero", 40, {0, 1}, {0, 3}, 1},
    {"HornNoOverlap", 25, {2, 0}, {0, 3}, 1},
    {"EuclideanEqual", 35, {1.5f, -2, 7}, {1.5f, -2, 7}, 0},
    // One variable: P - 1 = 0.
    {"PenroseShapeOneVariable", 39, {1}, {2}, kUndefined},
};

class SpecialCase : public ::testing::TestWithParam<Special> {};

TEST_P(SpecialCase, GivesTheDefinedValueOrNaN) {
  const Special& s = GetParam();
  const float d = ObjectSeedDissimilarity(s.code, s.seed, s.object);
  if (std::isnan(s.expected)) {
    EXPECT_TRUE(std::isnan(d)) << d;
  } else {
    EXPECT_NEAR(d, s.expected, 1e-6);
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, SpecialCase, ::testing::ValuesIn(kSpecials),
                         [](const ::testing::TestParamInfo<Special>& info) { return std::string(info.param.name); });

TEST(WixorCoefficients, NamesAndFormulas) {
  EXPECT_EQ(kv::wixorCoefficientName(35), "EUCLIDEAN DISTANCE");
  EXPECT_EQ(kv::wixorCoefficientName(43), "GENERALIZED DISTANCE");
  EXPECT_EQ(kv::wixorCoefficientName(34), "CANBERRA M./NO. OF VARS");
  EXPECT_EQ(kv::wixorCoefficientName(16), "");
  EXPECT_EQ(kv::wixorCoefficientName(44), "");
  EXPECT_EQ(kv::wixorCoefficientName(-1), "");
  std::vector<std::int32_t> defined;
  for (std::int32_t code = -1; code <= 60; ++code)
    if (kv::hasSeedFormula(code)) defined.push_back(code);
  const std::vector<std::int32_t> expected{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 18,
                                           19, 21, 22, 23, 24, 25, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40};
  EXPECT_EQ(defined, expected);
  for (std::int32_t code : expected) EXPECT_NE(kv::wixorCoefficientName(code), "") << code;
}

// The sweep over blocks gives each object the value it has alone, in every lane of every block:
// 150 objects (two full blocks and a part) of 13 values, zeros and negatives among them.
TEST(SeedSweep, EachObjectAsAlone) {
  const std::int64_t n = 150;
  const std::int32_t p = 13;
  const std::int64_t stride = kv::seedBlockCeiling(n) + kv::kSeedBlock;
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> value(-1.0f, 4.0f);
  std::vector<float> columns(static_cast<std::size_t>(stride * p), 0.0f);
  std::vector<std::vector<float>> objects(static_cast<std::size_t>(n), std::vector<float>(p));
  for (std::int64_t k = 0; k < n; ++k)
    for (std::int32_t v = 0; v < p; ++v) {
      float x = value(gen);
      if (x < 0.5f && x > -0.5f) x = 0.0f;
      objects[static_cast<std::size_t>(k)][static_cast<std::size_t>(v)] = x;
      columns[static_cast<std::size_t>(v * stride + k)] = x;
    }
  std::vector<float> seed(p);
  for (float& x : seed) x = std::fabs(value(gen));
  std::vector<float> out(static_cast<std::size_t>(stride));
  for (std::int32_t code = 1; code <= 40; ++code) {
    if (!kv::hasSeedFormula(code)) continue;
    kv::seedDissimilarities(code, seed, columns.data(), stride, n, out.data());
    for (std::int64_t k = 0; k < n; ++k) {
      const float alone = ObjectSeedDissimilarity(code, seed, objects[static_cast<std::size_t>(k)]);
      const float swept = out[static_cast<std::size_t>(k)];
      EXPECT_TRUE(swept == alone || (std::isnan(swept) && std::isnan(alone)))
          << "code " << code << ", object " << k << ": " << swept << " against " << alone;
    }
  }
}

}  // namespace

// Tests of the resemblance coefficients on small hand-computed cases, the 0/0 warning and the tiling.
#include "resemblance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine_error.h"
#include "coefficient_routines.h"
#include "record_sink.h"
#include "transform_variable.h"

namespace kv {
namespace {

// Objects are given as columns (one vector per object, one value per variable); the routine
// takes the rows (variables).
std::vector<float> rowsOf(const std::vector<std::vector<float>>& objects) {
  // The first object sets the number of variables. The list must not be empty, and the other
  // objects need at least as many values.
  const std::size_t nrow = objects.front().size();
  std::vector<float> rows(nrow * objects.size());
  for (std::size_t j = 0; j < objects.size(); ++j) {
    // Transposes to the row layout with variable t of object j at t * ncol + j: objects {1, 2} and
    // {3, 6} become {1, 3, 2, 6}.
    for (std::size_t t = 0; t < nrow; ++t) rows[t * objects.size() + j] = objects[j][t];
  }
  return rows;
}

// Runs one coefficient over whole objects and returns the packed lower triangle with its diagonal.
// For three objects the order is (1,1), (1,2), (2,2), (1,3), (2,3), (3,3), so the pairs sit at
// indices 1, 3 and 4.
std::vector<float> matrixOf(std::int32_t code, const std::vector<std::vector<float>>& objects,
                            UndefinedPairs* undefined = nullptr) {
  const auto ncol = static_cast<std::int32_t>(objects.size());
  const auto nrow = static_cast<std::int32_t>(objects.front().size());
  // The fill of -99 is no value a test expects, so an element the routine leaves unwritten fails
  // its comparison instead of passing as 0.
  std::vector<float> d(static_cast<std::size_t>(ncol) * (ncol + 1) / 2, -99.0f);
  const UndefinedPairs u = ComputeResemblanceMatrix(rowsOf(objects), nrow, ncol, code, d);
  if (undefined != nullptr) *undefined = u;
  return d;
}

// Two objects pack into (1,1), (1,2), (2,2), so the pair is element 1. The diagonal must be 0 for
// each code, even where two identical objects are not at distance 0, as with code 6, which gives
// 0.5 for them.
float pairValue(std::int32_t code, const std::vector<float>& x, const std::vector<float>& y) {
  const std::vector<float> d = matrixOf(code, {x, y});
  EXPECT_EQ(d[0], 0.0f);
  EXPECT_EQ(d[2], 0.0f);
  return d[1];
}

// One pair of objects with its expected dissimilarity; x and y must have the same length.
struct PairCase {
  const char* label;
  std::int32_t code;
  std::vector<float> x;
  std::vector<float> y;
  float expected;
};

class HandComputed : public ::testing::TestWithParam<PairCase> {};

TEST_P(HandComputed, GivesTheHandComputedDissimilarity) {
  const PairCase& c = GetParam();
  // The allowance is absolute near 0 and grows with the value: 2e-6 for an expected 0, 1.6e-5 for
  // an expected 7.
  EXPECT_NEAR(pairValue(c.code, c.x, c.y), c.expected, 2e-6f * (1.0f + std::fabs(c.expected)));
}

// Binary fixture: a = 2 joint presences, b = 2, c = 1, d = 3 joint absences, n = 8.
const std::vector<float> kA = {1, 1, 1, 0, 0, 0, 1, 0};
// Both objects have variables 1 and 2; only kA has 3 and 7, only kB has 4, and neither has 5, 6
// and 8. Changing a value changes the four counts, and with them the expected values of the cases
// that use this fixture.
const std::vector<float> kB = {1, 1, 0, 1, 0, 0, 0, 0};
// Quantitative fixture.
const std::vector<float> kX = {1, 2, 0};
// Against kX the differences are (-1, 1, -3), the sum of products is 4, the sum of minima 2 and
// the sum of maxima 7; the objects total 3 and 6.
const std::vector<float> kY = {2, 1, 3};

// The cases copy the fixtures, which therefore have to be defined above them in this file. Further
// values from a = 2, b = 2, c = 1, d = 3: Yule 2bc / (ad + bc) = 4/8, Jaccard (b + c) / (a + b +
// c) = 3/5, Rogers-Tanimoto 2(b + c) / (a + d + 2(b + c)) = 6/11, Faith 1 - (a + d/2) / n = 1 -
// 3.5/8.
const PairCase kCases[] = {
    // (ad - bc) = 4, Q = 4*5*3*4 = 240
    {"Phi", 1, kA, kB, 1.0f - 4.0f / std::sqrt(240.0f)},
    // t = sqrt(6) + 2
    {"BaroniUrbaniBuser1", 2, kA, kB, 0.8054243f},
    {"Yule", 3, kA, kB, 0.5f},
    {"Jaccard", 4, kA, kB, 0.6f},
    {"SimpleMatching", 5, kA, kB, 0.375f},
    {"RussellRao", 6, kA, kB, 0.75f},
    {"Sorensen", 7, kA, kB, 3.0f / 7.0f},
    {"RogersTanimoto", 8, kA, kB, 6.0f / 11.0f},
    {"BaroniUrbaniBuser2", 9, kA, kB, 0.4027121f},
    {"Ochiai", 10, kA, kB, 1.0f - 2.0f / std::sqrt(12.0f)},
    // P = (3/4)(3/5)(2/3)(2/4) = 0.15
    {"Anderberg1", 11, kA, kB, 0.6127017f},
    {"Anderberg2", 12, kA, kB, 0.3708333f},
    {"KulczynskiSymmetric", 13, kA, kB, 0.4166667f},
    {"SokalSneath", 14, kA, kB, 0.75f},
    {"Faith", 15, kA, kB, 0.5625f},
    {"ChordBinary", 18, kA, kB, 0.9194010f},
    {"EuclideanBinary", 19, kA, kB, std::sqrt(3.0f)},
    // Edge cases of the binary coefficients.
    {"JaccardTwoThirds", 4, {1, 1, 0, 0}, {1, 0, 1, 0}, 2.0f / 3.0f},
    {"BaroniUrbaniBuser2NoJointAbsence", 9, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 0}, 0.2f},
    {"BaroniUrbaniBuser2RootOfProduct", 9, {1, 1, 0, 0, 0, 0, 0}, {1, 0, 1, 0, 0, 0, 0}, 0.4f},
    {"PhiPresentEverywhereIsOne", 1, {1, 1, 1}, {1, 1, 1}, 1.0f},
    {"OchiaiZeroProductIsOne", 10, {0, 0, 0}, {1, 0, 1}, 1.0f},
    {"Anderberg1ZeroProductIsOne", 11, {1, 0, 0, 0}, {0, 1, 0, 0}, 1.0f},
    {"ChordBinaryEmptyObjectsIsRootTwo", 18, {0, 0}, {0, 0}, 1.4142135f},
    {"IdenticalPhi", 1, {1, 1, 0, 0}, {1, 1, 0, 0}, 0.0f},
    {"IdenticalYule", 3, {1, 1, 0, 0}, {1, 1, 0, 0}, 0.0f},
    {"IdenticalSimpleMatching", 5, {1, 1, 0, 0}, {1, 1, 0, 0}, 0.0f},
    {"IdenticalBuser1", 2, {1, 1, 0, 0}, {1, 1, 0, 0}, 0.0f},
    {"IdenticalBuser2", 9, {1, 1, 0, 0}, {1, 1, 0, 0}, 0.0f},
    {"IdenticalRussellRaoIsDOverN", 6, {1, 1, 0, 0}, {1, 1, 0, 0}, 0.5f},
    {"IdenticalFaithIsDOverTwoN", 15, {1, 1, 0, 0}, {1, 1, 0, 0}, 0.25f},
    {"PresenceIsGreaterThanZero", 4, {0.5f, -1, 0}, {2, 3, 0}, 0.5f},
    // Quantitative: x = (1, 2, 0), y = (2, 1, 3).
    {"CorrelationNegative", 21, kX, kY, 2.0f},
    {"CorrelationPerfect", 21, {1, 2, 3}, {2, 4, 6}, 0.0f},
    {"PercentageDifference", 22, kX, kY, 1.0f - 4.0f / 9.0f},
    {"Ruzicka", 23, kX, kY, 1.0f - 2.0f / 7.0f},
    // S = 4, sums of squares 5 and 14
    {"SimilarityRatio", 24, kX, kY, 1.0f - 4.0f / 15.0f},
    // S = 9 ln 3, WT = 2 ln 2 and 2 ln 2 + 3 ln 3, L = 9 ln 9 - 3 ln 3 - 6 ln 6
    {"Horn", 25, kX, kY, 1.0f / 3.0f},
    {"CityBlock", 31, kX, kY, 5.0f},
    {"MeanCharacterDifference", 32, kX, kY, 5.0f / 3.0f},
    {"Canberra", 33, kX, kY, 5.0f / 3.0f},
    {"CanberraPerVariable", 34, kX, kY, 5.0f / 9.0f},
    {"Euclidean", 35, kX, kY, std::sqrt(11.0f)},
    {"Chord", 36, kX, kY, std::sqrt(2.0f * (1.0f - 4.0f / std::sqrt(70.0f)))},
    {"AngularSeparation", 37, kX, kY, 1.0f - 4.0f / std::sqrt(70.0f)},
    {"PenroseSize", 38, kX, kY, 1.0f},
    // differences (-1, 1, -3): mean -1, deviations (0, 2, -2), variance 8/2
    {"PenroseShape", 39, kX, kY, 2.0f},
    // terms 1/3, 1/3, 9/3
    {"BalakrishnanShangvi", 40, kX, kY, 1.9148542f},
    // Small worked cases.
    {"EuclideanThreeFour", 35, {0, 0}, {3, 4}, 5.0f},
    {"CityBlockThreeFour", 31, {0, 0}, {3, 4}, 7.0f},
    {"MeanCharacterThreeFour", 32, {0, 0}, {3, 4}, 3.5f},
    {"CanberraSkipsDoubleZeros", 33, {0, 1, 2}, {0, 3, 2}, 0.5f},
    {"PenroseSizeOneTwo", 38, {1, 2}, {3, 6}, 3.0f},
    {"PenroseShapeOneTwo", 39, {1, 2}, {3, 6}, std::sqrt(2.0f)},
    {"BalakrishnanSkipsDoubleZeros", 40, {0, 1}, {0, 3}, 1.0f},
    // An offset of 1000 between the objects leaves their shape distance alone.
    {"PenroseShapeLargeOffset", 39, {1000.5f, 1001.0f, 1001.5f}, {0.5f, 1.5f, 1.5f}, 0.2886751f},
};
// The label becomes part of the test name, so GoogleTest needs it to be unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Pairs, HandComputed, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Variable weights 2/3, 1, 2/3, 2/3, 0, 1/3, 1/3, 0 (fraction of objects present), sum 11/3.
TEST(WeightedDissimilarity, WeighsMismatchesByTheVariablesPresence) {
  // The third object changes the weights of the other two as well: the result for a pair depends
  // on the whole set of objects, so dropping this one would change d[1].
  const std::vector<float> c = {0, 1, 1, 1, 0, 1, 0, 0};
  const std::vector<float> d = matrixOf(20, {kA, kB, c});
  EXPECT_NEAR(d[1], 5.0f / 11.0f, 1e-6f);  // (1, 2): 2/3 + 2/3 + 1/3
  EXPECT_NEAR(d[3], 6.0f / 11.0f, 1e-6f);  // (1, 3): 2/3 + 2/3 + 1/3 + 1/3
  EXPECT_NEAR(d[4], 5.0f / 11.0f, 1e-6f);  // (2, 3): 2/3 + 2/3 + 1/3
}

TEST(Resemblance, PresencesAreTestedAfterTheTransformation) {
  // Standardized, the rows become (-1, 0, 1) and (1, 0, -1): object 1 is present only in row 2,
  // object 2 nowhere, object 3 only in row 1. Untransformed, every value is present.
  std::vector<float> rows = {1, 2, 3, 3, 2, 1};
  std::vector<float> d(6);
  // With all values above 0 the objects share both variables, which gives Jaccard 1 - 2/2 = 0.
  ComputeResemblanceMatrix(rows, 2, 3, 4, d);
  EXPECT_EQ(d[1], 0.0f);
  // Option 1 standardizes each row in place, so the second call sees the new values in the same
  // buffer.
  transformRows(rows, 2, 3, 1, 0.0f);
  ComputeResemblanceMatrix(rows, 2, 3, 4, d);
  // Each pair still has at least one presence between its two objects but none in common, so the
  // result is 1 - 0/1 or 1 - 0/2 and not 0/0.
  EXPECT_EQ(d[1], 1.0f);  // (1, 2)
  EXPECT_EQ(d[3], 1.0f);  // (1, 3)
  EXPECT_EQ(d[4], 1.0f);  // (2, 3)
}

TEST(UndefinedPairs, JaccardOfEmptyObjectsStaysNaNAndIsNamedOnce) {
  UndefinedPairs u;
  // Object 1 has two presences, so its pairs with the empty objects are 1 - 0/2 = 1. Objects 2 and
  // 3 have none between them, which leaves 0/0.
  const std::vector<float> d = matrixOf(4, {{1, 0, 1}, {0, 0, 0}, {0, 0, 0}}, &u);
  EXPECT_EQ(d[1], 1.0f);
  EXPECT_EQ(d[3], 1.0f);
  EXPECT_TRUE(std::isnan(d[4]));
  EXPECT_EQ(u.count, 1);
  // Objects are numbered from 1 here, unlike the vector indices.
  EXPECT_EQ(u.first, 2);
  EXPECT_EQ(u.second, 3);
  StringSink console;
  warnUndefinedPairs(console, 4, u);
  ASSERT_EQ(console.records.size(), 1u);
  EXPECT_EQ(console.records[0],
            " WARNING: JACCARD UNDEFINED (DIVISION BY ZERO) FOR 1 PAIR OF OBJECTS, FIRST 2 AND 3: NaN");
}

TEST(UndefinedPairs, CorrelationWithAConstantObjectIsZeroOverZero) {
  UndefinedPairs u;
  // Object 2 has no spread, so both pairs that contain it divide by zero, while (1,3) stays
  // finite.
  const std::vector<float> d = matrixOf(21, {{1, 2, 4}, {3, 3, 3}, {2, 5, 1}}, &u);
  EXPECT_TRUE(std::isnan(d[1]));
  EXPECT_TRUE(std::isnan(d[4]));
  EXPECT_TRUE(std::isfinite(d[3]));
  EXPECT_EQ(d[2], 0.0f);  // the diagonal stays 0 even for the constant object
  EXPECT_EQ(u.count, 2);
  EXPECT_EQ(u.first, 1);
  EXPECT_EQ(u.second, 2);
  EXPECT_EQ(undefinedPairsWarning(21, u),
            " WARNING: CORRELATION UNDEFINED (DIVISION BY ZERO) FOR 2 PAIRS OF OBJECTS, FIRST 1 AND 2: NaN");
}

// Values near the largest float: their differences still fit one after the data are scaled, but
// a Euclidean distance of 2.5e38 on each of two variables (3.5e38) does not.
TEST(UndefinedPairs, DistanceBeyondSinglePrecisionIsNamedSo) {
  UndefinedPairs u;
  // Pair (1,2) would be 3.54e38, above the largest float of about 3.40e38. Pair (1,3) is about
  // 2.92e38 and fits, although the squares of its differences do not fit a float.
  const std::vector<float> d = matrixOf(35, {{2.5e38f, 2.5e38f}, {0, 0}, {1e38f, 0}}, &u);
  EXPECT_TRUE(std::isinf(d[1]));
  // The allowance of 1e32 is about five steps between neighbouring floats at this size.
  EXPECT_NEAR(d[3], std::sqrt(1.5 * 1.5 + 2.5 * 2.5) * 1e38, 1e32);
  EXPECT_FLOAT_EQ(d[4], 1e38f);
  EXPECT_EQ(u.count, 1);
  EXPECT_EQ(undefinedPairsWarning(35, u),
            " WARNING: EUCLIDEAN DISTANCE UNDEFINED (BEYOND SINGLE PRECISION) FOR 1 PAIR OF OBJECTS, FIRST 1 AND 2: "
            "Infinity");
}

TEST(UndefinedPairs, NoWarningWhenEveryValueIsFinite) {
  UndefinedPairs u;
  // Only the count matters here, so the returned matrix is dropped.
  matrixOf(35, {{1, 2}, {3, 4}, {0, 0}}, &u);
  EXPECT_EQ(u.count, 0);
  StringSink console;
  warnUndefinedPairs(console, 35, u);
  EXPECT_TRUE(console.records.empty());
}

TEST(Resemblance, UndefinedCodesStopTheRun) {
  std::vector<float> rows = {1, 2};
  std::vector<float> d(3);
  // The list takes values on both sides of the supported codes and in the gaps between them. The
  // data are a valid 1 x 2 set, so the code is the only reason to throw.
  for (std::int32_t code : {0, 16, 17, 26, 30, 41, 43, 44, 99, -1}) {
    EXPECT_THROW(ComputeResemblanceMatrix(rows, 1, 2, code, d), EngineError) << code;
  }
}

// Code 39 hands its first-pass sums out between its passes, in the order (1,2), (1,3), (2,3).
class KeepingScratch : public PairSumScratch {
 public:
  void keep(std::span<const double> sums) override { kept.assign(sums.begin(), sums.end()); }
  void recall(std::span<double> sums) override {
    // A fatal assertion returns from this function, so on a size mismatch nothing is copied past
    // the end of either buffer and the recall is not counted.
    ASSERT_EQ(sums.size(), kept.size());
    std::copy(kept.begin(), kept.end(), sums.begin());
    ++recalls;
  }
  std::vector<double> kept;
  int recalls = 0;
};

TEST(PenroseShape, KeepsTheSquaredDifferencesInPairOrder) {
  KeepingScratch scratch;
  const std::vector<std::vector<float>> objects = {{1, 2}, {3, 6}, {0, 0}};
  std::vector<float> d(6);
  ComputeResemblanceMatrix(rowsOf(objects), 2, 3, 39, d, &scratch);
  // Sums over both variables: 2² + 4² = 20 for (1,2), 1² + 2² = 5 for (1,3), 3² + 6² = 45 for
  // (2,3). They are whole numbers, so exact comparison is sound.
  EXPECT_EQ(scratch.kept, (std::vector<double>{20.0, 5.0, 45.0}));
  EXPECT_EQ(scratch.recalls, 1);
  // The differences -2 and -4 give S = -6 and Q = 20, so the square is 20/1 - 36/2 = 2.
  EXPECT_NEAR(d[1], std::sqrt(2.0f), 1e-6f);
}

// Regression: objects that differ by the same amount in every variable have a standard deviation
// of differences of 0, but Q/(n-1) - S^2/(n^2-n) rounds to about -1e-8 here; that must give 0,
// not a negative dissimilarity.
TEST(PenroseShape, SlightlyNegativeSquareByRoundingGivesZero) {
  const std::vector<std::vector<float>> objects = {std::vector<float>(115, 1872.5264892578125f),
                                                   std::vector<float>(115, 0.0f)};
  std::vector<float> d(3);
  ComputeResemblanceMatrix(rowsOf(objects), 115, 2, 39, d);
  // The comparison is exact: a NaN from the root of a negative number fails it, and so does a
  // small positive remainder.
  EXPECT_EQ(d[1], 0.0f);
}

// The tiled loop must give every pair exactly the scalar sum over the rows in file order, for
// every object count (partial tiles, a single object, no rows).
float scalarReference(std::int32_t code, const std::vector<float>& rows, std::int32_t nrow,
                      std::int32_t ncol, std::int32_t h, std::int32_t w) {
  const auto at = [&](std::int32_t t, std::int32_t j) {
    return rows[static_cast<std::size_t>(t) * ncol + j];
  };
  // The sums are floats added in row order because the test compares bits; wider sums or another
  // order would round differently. What s, wh and ww hold depends on the code: for 4 they are
  // joint presences and the presences of each object, for 24 the product sum and the sums of
  // squares.
  float s = 0.0f;
  float wh = 0.0f;
  float ww = 0.0f;
  float th = 0.0f;  // HORN: sum of x ln x over x > 0
  float tw = 0.0f;
  float weightSum = 0.0f;
  for (std::int32_t t = 0; t < nrow; ++t) {
    const float x = at(t, h);
    const float y = at(t, w);
    switch (code) {
      case 20: {
        // The weight is the share of all objects present in this row, not just of h and w, so it
        // is counted again for each pair.
        float present = 0.0f;
        for (std::int32_t j = 0; j < ncol; ++j) {
          if (at(t, j) > 0.0f) present += 1.0f;
        }
        const float weight = present / static_cast<float>(ncol);
        weightSum += weight;
        if ((x > 0.0f) != (y > 0.0f)) s += weight;
        break;
      }
      case 24:
        s += x * y;
        wh += x * x;
        ww += y * y;
        break;
      case 25:
        // x ln x is taken as 0 at x = 0, where computing it would give 0 times minus infinity, a
        // NaN that would spoil the whole sum.
        if (x + y > 0.0f) s += (x + y) * std::log(x + y);
        wh += x;
        ww += y;
        if (x > 0.0f) th += x * std::log(x);
        if (y > 0.0f) tw += y * std::log(y);
        break;
      case 38:
        s += x - y;
        break;
      case 4:
        if (x > 0.0f && y > 0.0f) s += 1.0f;
        if (x > 0.0f) wh += 1.0f;
        if (y > 0.0f) ww += 1.0f;
        break;
      case 22:
        s += std::min(x, y);
        wh += x;
        ww += y;
        break;
      case 31:
        s += std::fabs(x - y);
        break;
      case 33:
        // A variable that is 0 in both objects is left out, since its term would be 0/0.
        if (std::fabs(x) + std::fabs(y) > 0.0f) s += std::fabs(x - y) / (std::fabs(x) + std::fabs(y));
        break;
      case 35:
        s += (x - y) * (x - y);
        break;
      case 40:
        // Only positive sums contribute, so the terms are not negative and the root taken at the
        // end is defined.
        if (x + y > 0.0f) s += (x - y) * (x - y) / (x + y);
        break;
    }
  }
  switch (code) {
    case 4:
      // wh - s and ww - s are the presences found in one object only. For kA and kB: s = 2, wh =
      // 4, ww = 3, so 1 - 2 / (2 + 2 + 1) = 0.6.
      return 1.0f - s / (s + (wh - s) + (ww - s));
    case 20:
      return s / weightSum;
    case 24:
      return 1.0f - s / (wh + ww - s);
    case 25: {
      // For kX and kY, wh = 3 and ww = 6 give l = 9 ln 9 - 3 ln 3 - 6 ln 6 = 5.729; s - th - tw is
      // 3.819, so the result is 1/3.
      const float l = (wh + ww) * std::log(wh + ww) - wh * std::log(wh) - ww * std::log(ww);
      return 1.0f - (s - th - tw) / l;
    }
    case 38:
      // The signed differences cancel before the absolute value is taken: kX and kY give |-1 + 1 -
      // 3| / 3 = 1.
      return std::fabs(s) / static_cast<float>(nrow);
    case 22:
      return 1.0f - 2.0f * s / (wh + ww);
    case 35:
    case 40:
      return std::sqrt(s);
    // Codes 31 and 33 are plain sums. A code with no case in the first switch would also end here
    // and return 0.
    default:
      return s;
  }
}

// Equal bits, or NaN on both sides whatever its bits. Comparing bytes tells 0 from -0, which ==
// would not.
bool sameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0 || (a != a && b != b); }

TEST(Resemblance, TiledSumsEqualScalarSumsBitForBit) {
  std::mt19937 gen(20240611);
  std::uniform_real_distribution<float> value(-2.0f, 5.0f);
  for (std::int32_t nrow : {0, 1, 7, 23}) {
    for (std::int32_t ncol = 1; ncol <= 21; ++ncol) {
      std::vector<float> rows(static_cast<std::size_t>(nrow) * ncol);
      // The first draw makes about three cells in seven zero, and the second fills the others with
      // multiples of 1/8 between -2 and 5, so absences, double zeros and negative values all
      // occur.
      for (float& v : rows) v = value(gen) > 1.0f ? std::round(value(gen) * 8.0f) / 8.0f : 0.0f;
      // A code added here needs its own case in scalarReference. With no rows, the codes that end
      // in a division give NaN on both sides, which sameFloat accepts.
      for (std::int32_t code : {4, 20, 22, 24, 25, 31, 33, 35, 38, 40}) {
        std::vector<float> d(static_cast<std::size_t>(ncol) * (ncol + 1) / 2, -1.0f);
        ComputeResemblanceMatrix(rows, nrow, ncol, code, d);
        for (std::int32_t w = 0; w < ncol; ++w) {
          // Start of row w in the packed triangle: for w = 2 it is 3, so d[3] and d[4] are the
          // pairs of the third object and d[5] its diagonal, which must be 0 even without rows.
          const std::size_t base = static_cast<std::size_t>(w) * (w + 1) / 2;
          ASSERT_EQ(d[base + w], 0.0f);
          for (std::int32_t h = 0; h < w; ++h) {
            const float expected = scalarReference(code, rows, nrow, ncol, h, w);
            // Stops at the first mismatch, since one error in the tiling could otherwise report
            // thousands of pairs.
            ASSERT_TRUE(sameFloat(d[base + h], expected))
                << "code " << code << ", " << nrow << " x " << ncol << ", pair " << h + 1 << ","
                << w + 1 << ": " << d[base + h] << " vs " << expected;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace kv

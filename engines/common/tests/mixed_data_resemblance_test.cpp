// Hand-computed cases of Gower's coefficient and the distance for mixed data.
#include "mixed_data_resemblance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "channel.h"
#include "mixed_data_parameters.h"
#include "coefficient_routines.h"
#include "data_files.h"
#include "engine_error.h"
#include "format.h"
#include "kvtest/files.h"
#include "kvtest/scratch_dir.h"
#include "packed_triangle.h"

namespace kv {
namespace {

constexpr float kMissing = -1.0f;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// d(i, j), objects from 1.
float at(const std::vector<float>& d, int i, int j) {
  return d[static_cast<std::size_t>(SemimatrixPosition(i, j) - 1)];
}

std::vector<float> compute(const std::vector<float>& rows, int nrow, int ncol, int code,
                           MixedCharacterKinds kinds) {
  std::vector<float> d(static_cast<std::size_t>(packedLength(ncol)), 99.0f);
  computeMixedDataResemblance(rows, nrow, ncol, code, kinds, d);
  return d;
}

TEST(MidRanks, TiesShareTheMeanOfTheirRanks) {
  std::vector<float> row{5, 3, 3, 8};
  std::vector<std::int32_t> ties(4);
  EXPECT_FLOAT_EQ(midRanks(row, ties), 2.5f);
  EXPECT_EQ(row, (std::vector<float>{3, 1.5f, 1.5f, 4}));
  EXPECT_EQ(ties, (std::vector<std::int32_t>{1, 2, 2, 1}));
}

TEST(MidRanks, MissingValuesAreNotRankedAndNaNIsMissing) {
  // Regression: a NaN is neither negative nor comparable, and ranking by repeated minimum search
  // never finished on it.
  std::vector<float> row{2, kMissing, 7, kNaN, 2, 0};
  std::vector<std::int32_t> ties(6);
  EXPECT_FLOAT_EQ(midRanks(row, ties), 3.0f);  // ranks 1 to 4
  EXPECT_FLOAT_EQ(row[0], 2.5f);
  EXPECT_FLOAT_EQ(row[1], kMissing);
  EXPECT_FLOAT_EQ(row[2], 4.0f);
  EXPECT_TRUE(std::isnan(row[3]));
  EXPECT_FLOAT_EQ(row[4], 2.5f);
  EXPECT_FLOAT_EQ(row[5], 1.0f);
}

// One ordinal character 5, 3, 3, 8: ranks 3, 1.5, 1.5, 4, range 2.5.
TEST(MixedData, InterchangeMeasureDiscountsTiedRanks) {
  const std::vector<float> rows{5, 3, 3, 8};
  const MixedCharacterKinds kinds{.ordinalInterchange = 1};
  const auto gower = compute(rows, 1, 4, 41, kinds);
  EXPECT_NEAR(at(gower, 1, 4), 1 - 0.6, 1e-6);            // (5, 8): 1 - (1 - 0 - 0)/2.5
  EXPECT_NEAR(at(gower, 2, 4), 1 - 0.2, 1e-6);            // (3, 8): 1 - (2.5 - 0.5)/2.5
  EXPECT_NEAR(at(gower, 2, 3), 0.0, 1e-6);                // a tie scores 1
  EXPECT_NEAR(at(gower, 1, 2), (1.5 - 0.5) / 2.5, 1e-6);  // (5, 3)
  const auto distance = compute(rows, 1, 4, 42, kinds);
  EXPECT_NEAR(at(distance, 1, 4), 0.4, 1e-6);
  EXPECT_NEAR(at(distance, 2, 4), 0.8, 1e-6);
  EXPECT_FLOAT_EQ(at(distance, 2, 3), 0.0f);
}

TEST(MixedData, RelativeRankDifferenceUsesPlainRanks) {
  const std::vector<float> rows{5, 3, 3, 8};
  const MixedCharacterKinds kinds{.ordinalRankDifference = 1};
  const auto gower = compute(rows, 1, 4, 41, kinds);
  EXPECT_NEAR(at(gower, 2, 4), 2.5 / 2.5, 1e-6);
  EXPECT_NEAR(at(gower, 1, 4), 1.0 / 2.5, 1e-6);
  const auto distance = compute(rows, 1, 4, 42, kinds);
  EXPECT_NEAR(at(distance, 1, 2), 1.5 / 2.5, 1e-6);
}

// Characters: 2 binary, 1 multistate, 1 interval (rows are characters, columns objects).
TEST(MixedData, EachKindContributesOneCharactersWorth) {
  const std::vector<float> rows{
      1, 1, 0,  // binary
      0, 0, 1,  // binary: objects 1 and 2 share a double zero
      2, 2, 3,  // multistate
      0, 4, 8,  // interval, range 8
  };
  const MixedCharacterKinds excluded{.binary = 2, .multistate = 1, .doubleZeros = 0};
  const MixedCharacterKinds included{.binary = 2, .multistate = 1, .doubleZeros = 2};
  // Pair (1,2): scores 1, (double zero), 1, 1 - 4/8.
  EXPECT_NEAR(at(compute(rows, 4, 3, 41, excluded), 1, 2), 1 - 2.5 / 3, 1e-6);
  EXPECT_NEAR(at(compute(rows, 4, 3, 41, included), 1, 2), 1 - 3.5 / 4, 1e-6);
  // Pair (1,3): mismatch, mismatch, mismatch, 1 - 8/8 = 0.
  EXPECT_NEAR(at(compute(rows, 4, 3, 41, excluded), 1, 3), 1.0, 1e-6);
  // Code 42: pair (1,2) differs only in the interval character: (4/8)^2; pair (2,3): 1 + 1 + 1 + 1/4.
  const auto distance = compute(rows, 4, 3, 42, excluded);
  EXPECT_NEAR(at(distance, 1, 2), 0.5, 1e-6);
  EXPECT_NEAR(at(distance, 2, 3), std::sqrt(3.25), 1e-6);
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(at(distance, j, j), 0.0f);
}

TEST(MixedData, IdenticalObjectsGiveZero) {
  // Objects 1 and 2 agree on every character, object 3 differs everywhere (so no range is 0).
  const std::vector<float> rows{1, 1, 0,         // binary
                                0, 0, 1,         // binary, a double zero for the pair
                                3, 3, 1,         // multistate
                                2, 2, 5,         // ordinal, interchange measure (tied ranks)
                                7, 7, 1,         // ordinal, relative rank difference
                                1.5f, 1.5f, 9};  // interval
  for (const int code : {41, 42}) {
    for (const int dz : {0, 2}) {
      const auto d = compute(rows, 6, 3, code,
                             {.binary = 2, .multistate = 1, .ordinalInterchange = 1,
                              .ordinalRankDifference = 1, .doubleZeros = dz});
      EXPECT_NEAR(at(d, 1, 2), 0.0, 1e-7) << "code " << code << " dz " << dz;
      EXPECT_GT(at(d, 1, 3), 0.5f) << "code " << code << " dz " << dz;
    }
  }
}

TEST(MixedData, MissingValuesLeaveTheCharacterOut) {
  // Two interval characters; object 2 misses the first (negative) and object 3 has NaN there.
  const std::vector<float> rows{0, kMissing, kNaN, 10,  //
                                0, 5, 10, 10};
  const MixedCharacterKinds kinds{};
  const auto gower = compute(rows, 2, 4, 41, kinds);
  EXPECT_NEAR(at(gower, 1, 2), 0.5, 1e-6);  // only the second character: 1 - (1 - 5/10)
  EXPECT_NEAR(at(gower, 1, 3), 1.0, 1e-6);
  EXPECT_NEAR(at(gower, 1, 4), 1.0, 1e-6);  // 1 - (0 + 0)/2
  EXPECT_NEAR(at(gower, 2, 3), 0.5, 1e-6);  // both miss the first character
  const auto distance = compute(rows, 2, 4, 42, kinds);
  EXPECT_NEAR(at(distance, 1, 2), 0.5, 1e-6);
  EXPECT_NEAR(at(distance, 1, 4), std::sqrt(2.0), 1e-6);
}

TEST(MixedData, ConstantIntervalCharacterMatchesUnderGowerAndAddsNothingToDistance) {
  const std::vector<float> rows{4, 4, kMissing,  //
                                0, 1, 0};        // binary-free: both interval
  const auto gower = compute(rows, 2, 3, 41, {});
  EXPECT_NEAR(at(gower, 1, 2), 1 - (1 + 0) / 2.0, 1e-6);
  EXPECT_NEAR(at(gower, 1, 3), 0.0, 1e-6);  // the constant character is missing for object 3
  const auto distance = compute(rows, 2, 3, 42, {});
  EXPECT_NEAR(at(distance, 1, 2), 1.0, 1e-6);
}

TEST(MixedData, PairWithNothingComparableIsZeroOverZero) {
  const std::vector<float> rows{1, kMissing};
  const auto gower = compute(rows, 1, 2, 41, {});
  EXPECT_TRUE(std::isnan(at(gower, 1, 2)));
  EXPECT_EQ(at(compute(rows, 1, 2, 42, {}), 1, 2), 0.0f);
}

// Regression: the count of characters left out used to share one float with the score sum
// (count times a scale constant of 10000 for this many characters). Past 2^24 the float's spacing
// swallowed every score added afterwards and the pair came out as wholly dissimilar.
TEST(MixedData, ManyMissingCharactersDoNotSwallowTheScores) {
  constexpr int kMissingCharacters = 2000;
  constexpr int kNrow = 5000;
  std::vector<float> rows;
  for (int t = 0; t < kNrow; ++t) {
    const bool missing = t < kMissingCharacters;
    rows.insert(rows.end(), {0.0f, missing ? kMissing : 0.25f, 1.0f});
  }
  const auto gower = compute(rows, kNrow, 3, 41, {});
  EXPECT_NEAR(at(gower, 1, 2), 0.25, 1e-5);  // 3000 characters compared, each scoring 0.75
  EXPECT_NEAR(at(gower, 2, 3), 0.75, 1e-5);
  EXPECT_NEAR(at(gower, 1, 3), 1.0, 1e-5);
}

TEST(MixedData, CharacterCountsBeyondTheDataStopWithAMessage) {
  std::vector<float> d(3);
  try {
    MixedDataAccumulator a(41, {.binary = 2, .ordinalRankDifference = 1}, 2, 2, d);
    FAIL() << "expected a stop";
  } catch (const EngineError& e) {
    EXPECT_NE(std::string(e.what()).find("2 characters"), std::string::npos) << e.what();
  }
  EXPECT_THROW(MixedDataAccumulator(42, {.multistate = -1}, 2, 2, d), EngineError);
}

TEST(MixedData, TreatmentBlockShowsTheCountsOfEachKind) {
  StringSink console;
  writeMixedDataTreatment(console, {.binary = 3, .multistate = 2, .ordinalInterchange = 1,
                                    .ordinalRankDifference = 4, .doubleZeros = 2},
                          12);
  const std::vector<std::string> expected{
      "",
      "     Treatment of mixed data:",
      "",
      "      No. of binary characters =               3",
      "      No. of multistate characters =           2",
      "      No. of ordinal characters ",
      "        to be treated by interchange measure",
      "        (Formula 2ab) =                        1",
      "      No. of ordinal characters ",
      "        used in relative rank diff.",
      "        (Formula 3) =                          4",
      "      No. of interval characters =             2",
      "      Double zeros included  ",
      "",
  };
  EXPECT_EQ(console.records, expected);
  StringSink excluded;
  writeMixedDataTreatment(excluded, {.doubleZeros = 0}, 1);
  EXPECT_EQ(excluded.records[12], "      Double zeros excluded  ");
}

// The engines' form: the window block, then one character per data row read from the file, a row
// spanning two lines and negative values as missing.
TEST(MixedData, ReadsTheCharactersFromTheDataFile) {
  kvtest::ScratchDir dir;
  kvtest::writeFile(dir / "mixed.dat",
                    "mixed\r\n3 4\r\n1 0 0 -1\r\n5 3\r\n 3 8\r\n0.5 -2 1.5 2.5\r\n");
  Channel data(dir / "mixed.dat");
  skipTitleAndCounts(data);
  StringSink console;
  std::vector<float> d(10, 99.0f);
  const MixedDataParameters p{.binaryCount = 1, .ordinalInterchangeCount = 1, .doubleZeros = 2};
  ComputeMixedDataResemblance(console, d, data, 41, p, 3, 4);
  EXPECT_EQ(console.records.size(), 14u);
  EXPECT_EQ(console.records[11], "      No. of interval characters =             1");
  // Pair (1,4): binary missing; ordinal (5, 8) scores 0.6; interval 1 - 2/2 = 0.
  EXPECT_NEAR(at(d, 1, 4), 1 - 0.6 / 2, 1e-6);
  // Pair (2,3): double zero counts (DZ 2); tied ranks score 1; interval missing.
  EXPECT_NEAR(at(d, 2, 3), 0.0, 1e-6);
  // Pair (1,2): mismatch; (5, 3) scores 1 - (1.5 - 0 - 0.5)/2.5; interval missing.
  EXPECT_NEAR(at(d, 1, 2), 1 - (1 - 1.0 / 2.5) / 2, 1e-6);
  for (int j = 1; j <= 4; ++j) EXPECT_EQ(at(d, j, j), 0.0f);
}

}  // namespace
}  // namespace kv

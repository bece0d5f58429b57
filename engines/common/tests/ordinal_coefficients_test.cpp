// Hand-computed cases of the three ordinal coefficients and of the 1-based packed position.
#include "ordinal_coefficients.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "coefficient_routines.h"
#include "packed_triangle.h"

namespace kv {
namespace {

struct PairCase {
  const char* name;
  std::vector<float> first;   // object 1, one value per variable
  std::vector<float> second;  // object 2
  double expected[3];         // kinds 0, 1, 2
};

// The data matrix column by column: one object after the other.
std::vector<float> matrixOf(const PairCase& c) {
  std::vector<float> a = c.first;
  a.insert(a.end(), c.second.begin(), c.second.end());
  return a;
}

class OrdinalPair : public ::testing::TestWithParam<PairCase> {};

TEST_P(OrdinalPair, GivesTheHandComputedValue) {
  const PairCase& c = GetParam();
  const auto nrow = static_cast<std::int32_t>(c.first.size());
  for (int kind = 0; kind < 3; ++kind) {
    StringSink console;
    std::vector<float> d{-7, -7, -7};
    ComputeOrdinalCoefficients(console, matrixOf(c), nrow, 2, static_cast<OrdinalKind>(kind), d);
    EXPECT_EQ(d[0], -7.0f);  // diagonal positions are the caller's
    EXPECT_EQ(d[2], -7.0f);
    if (std::isnan(c.expected[kind])) {
      EXPECT_TRUE(std::isnan(d[1])) << "kind " << kind << ": " << d[1];
    } else {
      EXPECT_NEAR(d[1], c.expected[kind], 1e-6) << "kind " << kind;
    }
  }
}

// Kind 1 of (0,0,5)/(0,3,5): C = 2, Q = 0, one of the three pairs tied in the first object:
// 1 - 2/sqrt(2 * 3).
INSTANTIATE_TEST_SUITE_P(
    Cases, OrdinalPair,
    ::testing::Values(
        PairCase{"SameOrder", {1, 2, 3}, {2, 4, 6}, {0, 0, 0}},
        PairCase{"ReversedOrder", {1, 2, 3}, {3, 2, 1}, {2, 2, 2}},
        PairCase{"TiedAtZeroInOneObject", {0, 0, 5}, {0, 3, 5}, {0, 1 - 2 / std::sqrt(6.0), 2.0 / 3}},
        // Kind 2 with both objects tying a pair: at zero in both is concordant, at positive values
        // in both concordant, at zero in exactly one discordant.
        PairCase{"BothTiedAtZero", {0, 0}, {0, 0}, {NAN, NAN, 0}},
        PairCase{"BothTiedPositive", {2, 2}, {3, 3}, {NAN, NAN, 0}},
        PairCase{"BothTiedOneAtZero", {2, 2}, {0, 0}, {NAN, NAN, 2}},
        // One object ties the pair: a zero among the four values makes it discordant, four
        // positive values or a negative one met first leave it out.
        PairCase{"OneTiedWithZero", {0, 0}, {1, 2}, {NAN, NAN, 2}},
        PairCase{"OneTiedAllPositive", {1, 1}, {1, 2}, {NAN, NAN, 1}},
        PairCase{"OneTiedNegativeFirst", {-1, -1}, {0, 2}, {NAN, NAN, 1}},
        // Kendall's tau-b with ties in both objects: (1,1,2,3) and (1,2,2,3): C = 4, Q = 0,
        // one tie each of the six pairs: 1 - 4/sqrt(5 * 5).
        PairCase{"TiesInBoth", {1, 1, 2, 3}, {1, 2, 2, 3}, {0, 1 - 4.0 / 5, 1 - 2.0 * 4 / 12}},
        PairCase{"OneVariable", {1}, {2}, {NAN, NAN, NAN}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OrdinalCoefficients, FillsEveryPairAtItsPackedPosition) {
  // Three objects over three variables, column by column.
  const std::vector<float> rows{1, 2, 3, 3, 2, 1, 2, 4, 6};
  StringSink console;
  std::vector<float> d(6, -7.0f);
  ComputeOrdinalCoefficients(console, rows, 3, 3, OrdinalKind::KendallTau, d);
  EXPECT_FLOAT_EQ(d[SemimatrixPosition(1, 2) - 1], 2.0f);
  EXPECT_FLOAT_EQ(d[SemimatrixPosition(1, 3) - 1], 0.0f);
  EXPECT_FLOAT_EQ(d[SemimatrixPosition(2, 3) - 1], 2.0f);
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(d[SemimatrixPosition(j, j) - 1], -7.0f);
  EXPECT_EQ(console.records, (std::vector<std::string>{" computing coefficients underway", ""}));
}

TEST(OrdinalCoefficients, UndefinedPairsAreNamedInOneWarning) {
  // Object 2 ties every pair of variables: Kendall's tau-b is 0/0 with both other objects.
  const std::vector<float> columns{1, 2, 3, 4, 4, 4, 3, 1, 2};
  StringSink console;
  std::vector<float> d(6, 0.0f);
  ComputeOrdinalCoefficients(console, columns, 3, 3, OrdinalKind::KendallTau, d);
  EXPECT_TRUE(std::isnan(d[SemimatrixPosition(1, 2) - 1]));
  EXPECT_TRUE(std::isnan(d[SemimatrixPosition(2, 3) - 1]));
  EXPECT_FALSE(std::isnan(d[SemimatrixPosition(1, 3) - 1]));
  ASSERT_EQ(console.records.size(), 3u);
  EXPECT_EQ(console.records[2],
            " WARNING: Kendall tau UNDEFINED (DIVISION BY ZERO) FOR 2 PAIRS OF OBJECTS, FIRST 1 AND 2: NaN");
}

TEST(OrdinalCoefficients, OneObjectWritesOnlyTheWindowLines) {
  StringSink console;
  std::vector<float> d{-7.0f};
  ComputeOrdinalCoefficients(console, std::vector<float>{1, 2, 3}, 3, 1, OrdinalKind::Discordance, d);
  EXPECT_EQ(d[0], -7.0f);
  EXPECT_EQ(console.records.size(), 2u);
}

TEST(SemimatrixPosition, IsSymmetricAndDoesNotOverflow) {
  EXPECT_EQ(SemimatrixPosition(3, 5), 13);
  EXPECT_EQ(SemimatrixPosition(4, 4), 10);
  EXPECT_EQ(SemimatrixPosition(1, 1), 1);
  EXPECT_EQ(SemimatrixPosition(1, 50000), 1249975001);
  EXPECT_EQ(SemimatrixPosition(70000, 70000), 2450035000);
  for (int j = 1; j <= 9; ++j)
    for (int i = 1; i <= j; ++i) EXPECT_EQ(SemimatrixPosition(i, j), SemimatrixPosition(j, i));
}

}  // namespace
}  // namespace kv

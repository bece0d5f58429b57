// The Lance-Williams recurrence: the worked values of every strategy and the row update.
#include <gtest/gtest.h>

#include <vector>

#include "lance_williams.h"
#include "packed_triangle.h"

namespace kv {
namespace {

struct FormulaCase {
  const char* name;
  std::int32_t strategy;
  float beta, dkp, dkq, dpq, np, nq;
  float expected;
};

// Values worked by hand from the recurrence of each strategy.
const FormulaCase kFormulaCases[] = {
    {"SingleLink", 1, 0.0f, 3.0f, 5.0f, 1.0f, 1.0f, 1.0f, 3.0f},
    {"CompleteLink", 2, 0.0f, 3.0f, 5.0f, 1.0f, 1.0f, 1.0f, 5.0f},
    {"SimpleAverageIgnoresSizes", 7, 0.0f, 3.0f, 5.0f, 1.0f, 4.0f, 1.0f, 4.0f},
    {"AverageLinkWeighsBySize", 3, 0.0f, 2.0f, 6.0f, 1.0f, 1.0f, 3.0f, 5.0f},
    {"SimpleAverageSameValues", 7, 0.0f, 2.0f, 6.0f, 1.0f, 1.0f, 3.0f, 4.0f},
    {"Centroid", 4, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.75f},
    {"Median", 6, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.75f},
    {"BetaFlexible", 5, -0.25f, 2.0f, 4.0f, 1.0f, 1.0f, 1.0f, 3.5f},
    {"FlexibleUpgmaBetaZeroIsAverage", 8, 0.0f, 2.0f, 6.0f, 1.0f, 1.0f, 3.0f, 5.0f},
    {"FlexibleUpgmaDividesByOneMinusBeta", 8, -0.25f, 2.0f, 4.0f, 1.0f, 1.0f, 1.0f, 2.4f},
    {"UnknownStrategyIsSingleLink", 9, 0.0f, 3.0f, 5.0f, 1.0f, 1.0f, 1.0f, 3.0f},
    {"StrategyZeroIsSingleLink", 0, 0.0f, 5.0f, 3.0f, 1.0f, 1.0f, 1.0f, 3.0f},
};

class LanceWilliamsFormulaTest : public ::testing::TestWithParam<FormulaCase> {};

TEST_P(LanceWilliamsFormulaTest, GivesTheWorkedValue) {
  const FormulaCase& c = GetParam();
  EXPECT_FLOAT_EQ(LanceWilliamsValue(c.strategy, c.beta, c.dkp, c.dkq, c.dpq, c.np, c.nq, c.np + c.nq),
                  c.expected);
}

INSTANTIATE_TEST_SUITE_P(Strategies, LanceWilliamsFormulaTest, ::testing::ValuesIn(kFormulaCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LanceWilliamsUpdate, RewritesRowPFromOldSizesSkipsAbsorbedClustersAndMovesSizes) {
  // Five clusters; 4 is absorbed already (size 0). Fuse p = 2 (size 1) and q = 5 (size 3) by
  // average link: d(k, 2u5) = (1 d(k,2) + 3 d(k,5)) / 4.
  const std::int32_t n = 5;
  std::vector<float> d(static_cast<std::size_t>(packedLength(n)), -7.0f);
  const auto at = [&](std::int32_t i, std::int32_t j) -> float& {
    return d[static_cast<std::size_t>(SemimatrixPosition(i, j) - 1)];
  };
  at(1, 2) = 2.0f, at(1, 5) = 6.0f;
  at(3, 2) = 4.0f, at(3, 5) = 8.0f;
  at(4, 2) = 100.0f, at(4, 5) = 200.0f;
  at(2, 5) = 1.0f;
  std::vector<float> sizes = {2.0f, 1.0f, 1.0f, 0.0f, 3.0f};
  LanceWilliamsUpdate(2, 5, d, sizes, at(2, 5), 4.0f, 3, 0.0f);
  EXPECT_FLOAT_EQ(at(1, 2), 5.0f);
  EXPECT_FLOAT_EQ(at(3, 2), 7.0f);
  EXPECT_FLOAT_EQ(at(4, 2), 100.0f);  // size 0: not active, left alone
  EXPECT_FLOAT_EQ(at(1, 5), 6.0f);    // q's entries are left as they were
  EXPECT_FLOAT_EQ(at(2, 5), 1.0f);
  EXPECT_EQ(sizes, (std::vector<float>{2.0f, 4.0f, 1.0f, 0.0f, 0.0f}));
}

TEST(LanceWilliamsValue, CoefficientsAreRoundedToFloatBeforeTheSum) {
  // np/n = 1/3 and nq/n = 2/3 rounded to float, then summed in double: for dkp = dkq = 3 the two
  // rounded coefficients sum to exactly 1, so the value stays 3.
  EXPECT_EQ(LanceWilliamsValue(3, 0.0f, 3.0f, 3.0f, 0.0f, 1.0f, 2.0f, 3.0f), 3.0f);
  // Centroid: -np nq / n^2 is its own float coefficient.
  const float c = -(1.0f * 2.0f) / (3.0f * 3.0f);
  const float expected = static_cast<float>(double{1.0f / 3.0f} * 4.0 + double{2.0f / 3.0f} * 5.0 + double{c} * 2.0);
  EXPECT_EQ(LanceWilliamsValue(4, 0.0f, 4.0f, 5.0f, 2.0f, 1.0f, 2.0f, 3.0f), expected);
}

}  // namespace
}  // namespace kv

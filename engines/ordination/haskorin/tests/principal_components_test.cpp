// The principal components kernels: data-pass sums, the analysed matrix, the score normalizations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "packed_triangle.h"
#include "principal_components.h"

namespace {

using kv::ComponentsType;

// Objects as rows.
using Table = std::vector<std::vector<float>>;

kv::DataPassSums passOver(const Table& rows, bool crossProducts = true) {
  kv::DataPassSums sums(static_cast<std::int32_t>(rows.at(0).size()), crossProducts);
  for (const auto& r : rows) sums.add(r);
  return sums;
}

// Two-pass covariance in long double: the textbook value.
long double covariance(const Table& rows, std::size_t j, std::size_t k) {
  long double mj = 0, mk = 0;
  for (const auto& r : rows) {
    mj += r[j];
    mk += r[k];
  }
  mj /= rows.size();
  mk /= rows.size();
  long double s = 0;
  for (const auto& r : rows) s += (r[j] - mj) * (r[k] - mk);
  return s / (rows.size() - 1);
}

const Table kSmall = {{1.0f, 2.0f, 0.5f}, {3.0f, 1.0f, 4.0f}, {2.0f, 5.0f, 1.5f}, {6.0f, 2.5f, 3.0f}};

TEST(DataPassSums, HoldTheTotalsAndTheCrossProductsOfTheObjects) {
  const kv::DataPassSums s = passOver(kSmall);
  EXPECT_EQ(s.objects, 4);
  EXPECT_EQ(s.objectTotals, (std::vector<double>{3.5, 8.0, 8.5, 11.5}));
  EXPECT_EQ(s.objectSumsOfSquares, (std::vector<double>{5.25, 26.0, 31.25, 51.25}));
  EXPECT_DOUBLE_EQ(s.grandTotal, 31.5);
  EXPECT_DOUBLE_EQ(s.columnSum(0), 12.0);
  EXPECT_DOUBLE_EQ(s.columnSum(2), 9.0);
  EXPECT_DOUBLE_EQ(s.crossProduct(0, 1), 1 * 2 + 3 * 1 + 2 * 5 + 6 * 2.5);
  EXPECT_DOUBLE_EQ(s.crossProduct(2, 2), 0.25 + 16 + 2.25 + 9);
  for (std::int32_t j = 0; j < 3; ++j)
    for (std::int32_t k = j; k < 3; ++k)
      EXPECT_NEAR(s.covariance(j, k), static_cast<double>(covariance(kSmall, j, k)), 1e-14) << j << ", " << k;
}

TEST(DataPassSums, WithoutCrossProductsKeepOnlyTheTotals) {
  const kv::DataPassSums s = passOver(kSmall, false);
  EXPECT_TRUE(s.shiftedCrossProducts.empty());
  EXPECT_DOUBLE_EQ(s.grandTotal, 31.5);
  EXPECT_DOUBLE_EQ(s.columnSum(1), 10.5);
}

// A variable that lies near 10,000 carries the same covariances as the same variable near 0:
// summed about zero in one pass, its variance would be lost to rounding.
TEST(ComponentsMatrix, LargeMeanLeavesTheCovariancesAsTheyAreNearZero) {
  Table nearZero, nearTenThousand;
  for (int i = 0; i < 40; ++i) {
    // Multiples of 1/8: exact in single precision also when 10,000 is added.
    const float a = static_cast<float>((i * 37) % 23) / 8.0f;
    const float b = static_cast<float>((i * 11) % 17) / 8.0f - a / 2.0f;
    nearZero.push_back({a, b});
    nearTenThousand.push_back({a + 10000.0f, b + 20000.0f});
  }
  const kv::ComponentsMatrix low = kv::componentsMatrix(passOver(nearZero), ComponentsType::Covariances);
  const kv::ComponentsMatrix high = kv::componentsMatrix(passOver(nearTenThousand), ComponentsType::Covariances);
  ASSERT_EQ(high.packed.size(), 3u);
  EXPECT_EQ(high.packed, low.packed);
  EXPECT_EQ(high.statistics.deviations, low.statistics.deviations);
  EXPECT_NEAR(high.statistics.means[0] - 10000.0f, low.statistics.means[0], 1e-3);
  EXPECT_NEAR(high.packed[0], static_cast<double>(covariance(nearZero, 0, 0)), 1e-6);
  EXPECT_NEAR(high.packed[1], static_cast<double>(covariance(nearZero, 0, 1)), 1e-6);
}

// A constant variable has a variance of exactly zero whatever its value, so it always stops the
// run; a one-pass double sum about zero leaves rounding noise of about 1e-8 for values near
// 10,000, whose square root passes the 1e-6 test.
TEST(ComponentsMatrix, ConstantVariableWithLargeValueHasZeroVariance) {
  Table rows;
  for (int i = 0; i < 25; ++i) rows.push_back({static_cast<float>(i) * 0.3f, 10000.123f, static_cast<float>(i % 7)});
  for (ComponentsType type : {ComponentsType::CrossProducts, ComponentsType::Covariances, ComponentsType::Correlations}) {
    const kv::ComponentsMatrix m = kv::componentsMatrix(passOver(rows), type);
    EXPECT_EQ(m.statistics.zeroVariance, std::vector<std::int32_t>{2});
    EXPECT_EQ(m.statistics.deviations[1], 0.0f);
    EXPECT_TRUE(m.packed.empty()) << "no matrix is analysed";
  }
}

TEST(ComponentsMatrix, OneObjectHasNoVariance) {
  const kv::ComponentsMatrix m = kv::componentsMatrix(passOver({{1.0f, 2.0f}}), ComponentsType::Covariances);
  EXPECT_EQ(m.statistics.zeroVariance, (std::vector<std::int32_t>{1, 2}));
}

TEST(ComponentsMatrix, EachTypeAnalysesItsOwnMatrix) {
  const kv::DataPassSums sums = passOver(kSmall);
  const kv::ComponentsMatrix raw = kv::componentsMatrix(sums, ComponentsType::CrossProducts);
  const kv::ComponentsMatrix cov = kv::componentsMatrix(sums, ComponentsType::Covariances);
  const kv::ComponentsMatrix cor = kv::componentsMatrix(sums, ComponentsType::Correlations);
  for (std::int32_t j = 0; j < 3; ++j) {
    for (std::int32_t k = j; k < 3; ++k) {
      const auto at = static_cast<std::size_t>(kv::packedIndex(j, k));
      double cross = 0;
      for (const auto& r : kSmall) cross += r[static_cast<std::size_t>(j)] * r[static_cast<std::size_t>(k)];
      EXPECT_FLOAT_EQ(raw.packed[at], static_cast<float>(cross));
      const double c = static_cast<double>(covariance(kSmall, static_cast<std::size_t>(j), static_cast<std::size_t>(k)));
      EXPECT_FLOAT_EQ(cov.packed[at], static_cast<float>(c));
      const double r = c / std::sqrt(static_cast<double>(covariance(kSmall, static_cast<std::size_t>(j), static_cast<std::size_t>(j)) *
                                                         covariance(kSmall, static_cast<std::size_t>(k), static_cast<std::size_t>(k))));
      if (j == k) {
        EXPECT_EQ(cor.packed[at], 1.0f) << "the diagonal of correlations is exactly 1";
      } else {
        EXPECT_FLOAT_EQ(cor.packed[at], static_cast<float>(r));
      }
    }
  }
  // Cross products print each variable's sum of squares and their total; the variances are the
  // same for every type and add up to the pooled variance.
  EXPECT_FLOAT_EQ(raw.statistics.sumsOfSquares[0], 50.0f);
  EXPECT_FLOAT_EQ(raw.statistics.totalSumOfSquares, 50.0f + 36.25f + 27.5f);
  EXPECT_TRUE(cov.statistics.sumsOfSquares.empty());
  EXPECT_FLOAT_EQ(cov.statistics.pooledVariance,
                  cov.statistics.variances[0] + cov.statistics.variances[1] + cov.statistics.variances[2]);
  float shares = 0;
  for (float s : cor.statistics.shares) shares += s;
  EXPECT_NEAR(shares, 100.0f, 1e-4);
}

// The normalizations: with scores normalized to lambda the sum of squares of component k is
// (n - 1) lambda_k (types 2 and 3) or lambda_k (type 1); normalized to unity it is 1. With every
// component kept, each variable's percentages add up to 100.
struct Normalization {
  const char* name;
  ComponentsType type;
  kv::ObjectScoring scoring;
  friend void PrintTo(const Normalization& c, std::ostream* os) { *os << c.name; }
};

class ScoreNormalization : public ::testing::TestWithParam<Normalization> {};

TEST_P(ScoreNormalization, SumsOfSquaresFollowTheScaling) {
  const Normalization& c = GetParam();
  Table rows;
  for (int i = 0; i < 30; ++i) {
    const float t = static_cast<float>((i * 13) % 29) / 3.0f;
    rows.push_back({t, t * 0.5f + static_cast<float>(i % 5), static_cast<float>((i * 7) % 11), 2.0f + static_cast<float>(i % 3)});
  }
  const kv::ComponentsMatrix m = kv::componentsMatrix(passOver(rows), c.type);
  const kv::ComponentsEigen e = kv::componentsEigen(m.packed, 4, 4, {});
  ASSERT_EQ(e.status.status, kv::JacobiStatus::Converged);
  ASSERT_EQ(e.axes, 4);
  std::size_t next = 0;
  const kv::ComponentScores s = kv::componentScores(m, e, kv::VariableScoring::Correlations, c.scoring,
                                                    [&](std::span<float> x) {
                                                      std::copy(rows[next].begin(), rows[next].end(), x.begin());
                                                      ++next;
                                                    });
  EXPECT_EQ(next, rows.size());
  for (std::int32_t k = 0; k < 4; ++k) {
    double sum = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) sum += std::pow(s.objects[i * 4 + static_cast<std::size_t>(k)], 2);
    const double lambda = e.eigenvalues[static_cast<std::size_t>(k)];
    const double expected = c.type == ComponentsType::CrossProducts ? lambda
                            : c.scoring == kv::ObjectScoring::ToUnity ? 1.0
                                                                      : 29 * lambda;
    EXPECT_NEAR(sum, expected, 1e-5 * expected) << "component " << k + 1;
  }
  // Every object's variation is spread over the four components.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    double total = 0;
    for (std::size_t k = 0; k < 4; ++k) total += s.objectPercentages[i * 4 + k];
    EXPECT_NEAR(total, 100.0, 1e-3) << "object " << i + 1;
  }
  if (c.type != ComponentsType::CrossProducts) {
    for (std::size_t j = 0; j < 4; ++j) {
      double total = 0;
      for (std::size_t k = 0; k < 4; ++k) total += s.variablePercentages[k * 4 + j];
      EXPECT_NEAR(total, 100.0, 1e-3) << "variable " << j + 1;
    }
  } else {
    // Correlations of the variables with the components.
    for (std::size_t j = 0; j < 4; ++j) {
      for (std::size_t k = 0; k < 4; ++k) EXPECT_LE(std::fabs(s.variables[k * 4 + j]), 1.0f + 1e-5f);
    }
  }
}

const Normalization kNormalizations[] = {
    {"CrossProducts", ComponentsType::CrossProducts, kv::ObjectScoring::ToLambda},
    {"CovariancesToLambda", ComponentsType::Covariances, kv::ObjectScoring::ToLambda},
    {"CovariancesToUnity", ComponentsType::Covariances, kv::ObjectScoring::ToUnity},
    {"CorrelationsToLambda", ComponentsType::Correlations, kv::ObjectScoring::ToLambda},
    {"CorrelationsToUnity", ComponentsType::Correlations, kv::ObjectScoring::ToUnity},
};

INSTANTIATE_TEST_SUITE_P(Types, ScoreNormalization, ::testing::ValuesIn(kNormalizations),
                         [](const ::testing::TestParamInfo<Normalization>& info) { return std::string(info.param.name); });

}  // namespace

// The cophenetic values of a hierarchy and their correlation, on hand-worked cases; the
// correlation read from the values single-link passes leave against the one read from a copy.
#include "cophenetic_correlation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "agglomeration_driver.h"
#include "lance_williams.h"
#include "packed_triangle.h"

namespace kv {
namespace {

std::vector<float> packed(std::int32_t n, const std::vector<std::vector<float>>& lower) {
  std::vector<float> d(static_cast<std::size_t>(packedLength(n)), 0.0f);
  for (std::int32_t i = 2; i <= n; ++i) {
    for (std::int32_t j = 1; j < i; ++j) {
      d[static_cast<std::size_t>(SemimatrixPosition(i, j) - 1)] =
          lower[static_cast<std::size_t>(i - 2)][static_cast<std::size_t>(j - 1)];
    }
  }
  return d;
}

MergeMatrix hierarchy(std::int32_t n, const std::vector<MergeRow>& rows, const std::vector<float>& levels) {
  MergeMatrix m(n);
  m.rows = rows;
  m.levels = levels;
  return m;
}

// Three objects d(1,2) = 1, d(1,3) = 3, d(2,3) = 2: single link joins (1,2) at 1 then 3 at 2,
// complete link then at 3. Either way x = (1, 3, 2) against y = (1, 2, 2) or (1, 3, 3) gives
// r = 1 / sqrt(4/3) = 2 / sqrt(16/3) = 0.866025.
TEST(CopheneticCorrelation, BothThreeObjectExamplesGiveTheTrueCorrelation) {
  const std::vector<float> inputs = packed(3, {{1}, {3, 2}});
  for (const float top : {2.0f, 3.0f}) {
    MergeMatrix m = hierarchy(3, {{1, 2, 1, 1}, {1, 3, 2, 1}}, {1.0f, top});
    std::vector<float> y(6, -1.0f);
    CopheneticValues(m, y);
    EXPECT_EQ(y, packed(3, {{1}, {top, top}}));
    EXPECT_NEAR(CorrelatePairs(inputs, y, 3, false), 0.8660254f, 1e-6f) << top;
  }
}

// Six objects: ((1,4),(2,(3,6))) joined with 5 last, rows as WriteDendrogramFile leaves them (the
// smaller label goes on), some written larger label first.
TEST(CopheneticCorrelation, ValuesAreTheLevelOfTheFirstCommonFusion) {
  MergeMatrix m = hierarchy(6, {{6, 3, 1, 1}, {1, 4, 1, 1}, {2, 3, 1, 2}, {1, 2, 2, 3}, {1, 5, 5, 1}},
                            {1.0f, 2.0f, 3.0f, 4.0f, 5.0f});
  std::vector<float> y(static_cast<std::size_t>(packedLength(6)), -1.0f);
  CopheneticValues(m, y);
  const auto at = [&](std::int32_t i, std::int32_t j) { return y[static_cast<std::size_t>(SemimatrixPosition(i, j) - 1)]; };
  EXPECT_EQ(at(3, 6), 1.0f);
  EXPECT_EQ(at(1, 4), 2.0f);
  EXPECT_EQ(at(2, 3), 3.0f);
  EXPECT_EQ(at(2, 6), 3.0f);
  for (const auto& [i, j] : {std::pair{1, 2}, {1, 3}, {1, 6}, {4, 2}, {4, 3}, {4, 6}}) EXPECT_EQ(at(i, j), 4.0f);
  for (std::int32_t i = 1; i <= 4; ++i) EXPECT_EQ(at(i, 5), 5.0f);
  EXPECT_EQ(at(5, 6), 5.0f);
  for (std::int32_t i = 1; i <= 6; ++i) EXPECT_EQ(at(i, i), 0.0f);
  EXPECT_EQ(m.row(1), (MergeRow{3, 6, 1, 1}));  // put in label order, sizes with their labels
}

// Random hierarchies with levels that go down as well as up (centroid inversions), each fused
// cluster known by the smaller label, against the first common fusion found by following every
// object's cluster through the fusions.
TEST(CopheneticCorrelation, EveryPairOfRandomHierarchiesHasItsFirstCommonLevel) {
  for (const std::int32_t n : {2, 3, 17, 120}) {
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
      std::mt19937 random(seed * 1000 + static_cast<std::uint32_t>(n));
      std::vector<std::int32_t> active(static_cast<std::size_t>(n));
      for (std::int32_t i = 0; i < n; ++i) active[static_cast<std::size_t>(i)] = i + 1;
      std::vector<std::int32_t> size(static_cast<std::size_t>(n) + 1, 1);
      std::vector<std::int32_t> cluster(static_cast<std::size_t>(n) + 1);  // object -> its cluster's label
      for (std::int32_t i = 1; i <= n; ++i) cluster[static_cast<std::size_t>(i)] = i;
      std::vector<float> expected(static_cast<std::size_t>(packedLength(n)), 0.0f);
      MergeMatrix m(n);
      for (std::int32_t k = 1; k < n; ++k) {
        std::shuffle(active.begin(), active.end(), random);
        std::int32_t a = active[0];
        std::int32_t b = active[1];
        if (a > b) std::swap(a, b);
        // Written in either order: the routine puts each row in label order.
        m.row(k) = random() % 2 ? MergeRow{a, b, size[std::size_t(a)], size[std::size_t(b)]}
                                : MergeRow{b, a, size[std::size_t(b)], size[std::size_t(a)]};
        m.level(k) = static_cast<float>(random() % 1000) / 8.0f;
        for (std::int32_t i = 1; i <= n; ++i) {
          for (std::int32_t j = 1; j < i; ++j) {
            const std::int32_t ci = cluster[std::size_t(i)];
            const std::int32_t cj = cluster[std::size_t(j)];
            if ((ci == a && cj == b) || (ci == b && cj == a)) {
              expected[static_cast<std::size_t>(SemimatrixPosition(i, j) - 1)] = m.level(k);
            }
          }
        }
        for (std::int32_t i = 1; i <= n; ++i) {
          if (cluster[std::size_t(i)] == b) cluster[std::size_t(i)] = a;
        }
        size[std::size_t(a)] += size[std::size_t(b)];
        active.erase(std::find(active.begin(), active.end(), b));
      }
      std::vector<float> y(static_cast<std::size_t>(packedLength(n)), -1.0f);
      CopheneticValues(m, y);
      EXPECT_EQ(y, expected) << n << " objects, seed " << seed;
    }
  }
}

TEST(CopheneticCorrelation, SquareRootsOfTheInputsWhenTheLevelsAreRoots) {
  // x = (1, 9, 4) taken as roots (1, 3, 2) against y = (1, 2, 2): the three-object value again.
  const std::vector<float> x = packed(3, {{1}, {9, 4}});
  const std::vector<float> y = packed(3, {{1}, {2, 2}});
  EXPECT_NEAR(CorrelatePairs(x, y, 3, true), 0.8660254f, 1e-6f);
  EXPECT_LT(std::abs(CorrelatePairs(x, y, 3, false) - 0.8660254f), 0.1f);
}

TEST(CopheneticCorrelation, NoVarianceIsNotANumber) {
  EXPECT_TRUE(std::isnan(CorrelatePairs(packed(2, {{4}}), packed(2, {{4}}), 2, false)));
  EXPECT_TRUE(std::isnan(CorrelatePairs(packed(3, {{1}, {3, 2}}), packed(3, {{2}, {2, 2}}), 3, false)));
}

// Large sums: far beyond the range where one-pass float sums stall, the centred double sums still
// give the correlation of values that differ in the eighth digit (x = c + t, y = c + 2t).
TEST(CopheneticCorrelation, LargeOffsetsKeepTheirCorrelation) {
  const std::int32_t n = 400;
  std::vector<float> x(static_cast<std::size_t>(packedLength(n)), 0.0f);
  std::vector<float> y = x;
  for (std::int32_t s = 2; s <= n; ++s) {
    for (std::int32_t r = 1; r < s; ++r) {
      const float t = static_cast<float>((r * 7 + s * 3) % 11);
      x[static_cast<std::size_t>(SemimatrixPosition(r, s) - 1)] = 1000.0f + t;
      y[static_cast<std::size_t>(SemimatrixPosition(r, s) - 1)] = 1000.0f + 2.0f * t;
    }
  }
  EXPECT_NEAR(CorrelatePairs(x, y, n, false), 1.0f, 1e-6f);
}

// Single-link hierarchies of random and tied values: the correlation from the values the carried
// lists leave in the semimatrix, with cophenetic values made a row at a time, against the one from
// a copy of the values and the triangle of cophenetic values: the same to rounding, on tied
// values the same bits.
struct SingleLinkCase {
  const char* name;
  std::int32_t n;
  std::int32_t grid;  // squared distances of points with whole coordinates 0..grid in three
                      // dimensions (many ties), or 0: values uniform on 0 to 1
  std::int32_t tieTreatment;
};

class SingleLinkCorrelation : public ::testing::TestWithParam<SingleLinkCase> {};

TEST_P(SingleLinkCorrelation, KeptValuesGiveTheCorrelationOfACopy) {
  const SingleLinkCase& c = GetParam();
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    std::uniform_int_distribution<int> coordinate(0, c.grid);
    std::vector<int> points(static_cast<std::size_t>(3 * c.n));
    for (int& x : points) x = coordinate(random);
    const auto point = [&points](std::int32_t i, int t) { return points[static_cast<std::size_t>(3 * (i - 1) + t)]; };
    std::vector<float> given(static_cast<std::size_t>(packedLength(c.n)), 0.0f);
    for (std::int32_t j = 2; j <= c.n; ++j) {
      for (std::int32_t i = 1; i < j; ++i) {
        int squares = 0;
        for (int t = 0; t < 3; ++t) squares += (point(i, t) - point(j, t)) * (point(i, t) - point(j, t));
        given[static_cast<std::size_t>(SemimatrixPosition(i, j) - 1)] =
            c.grid == 0 ? uniform(random) : static_cast<float>(squares);
      }
    }
    AgglomerationOptions options;
    options.settings = {FusionMode::ReciprocalNearestNeighbours, c.tieTreatment};
    options.updateKeepsSmaller = true;
    ASSERT_TRUE(singleLinkPassesKeepValues(options, false));
    AgglomerationCallouts callouts;
    callouts.update = [](std::int32_t p, std::int32_t q, float value, float newSize, std::span<float> d,
                         std::span<float> sizes) {
      LanceWilliamsUpdate(p, q, d, sizes, value, newSize, 1, 0.0f);
      return value;
    };
    AgglomerationListener listener;
    MergeMatrix merge(c.n);
    std::vector<float> kept = given;
    const AgglomerationResult result = agglomerate(kept, c.n, options, callouts, listener, merge);
    ASSERT_EQ(result.status, AgglomerationStatus::Complete);
    ASSERT_GT(result.fastSweeps, 0);
    relabelMergeMatrix(merge);

    MergeMatrix copyMerge = merge;
    std::vector<float> y(given.size(), -1.0f);
    CopheneticValues(copyMerge, y);
    const float expected = CorrelatePairs(given, y, c.n, false);
    const float r = CopheneticCorrelation(merge, kept, false);
    EXPECT_EQ(merge.rows, copyMerge.rows);
    ASSERT_FALSE(std::isnan(expected));
    if (c.grid == 0) {
      EXPECT_NEAR(r, expected, 2e-7f) << "seed " << seed;
    } else {
      EXPECT_EQ(std::memcmp(&r, &expected, sizeof r), 0) << "seed " << seed << ": " << r << " against " << expected;
    }
  }
}

const SingleLinkCase kSingleLinkCases[] = {
    {"ContinuousThreeHundred", 300, 0, 0},
    {"ContinuousNinetySeven", 97, 0, 1},
    {"GridTenOneHundredFifty", 150, 10, 0},
    {"GridTenOneHundredFiftySingleLinkTies", 150, 10, 1},
    {"GridTwentyTwoHundred", 200, 20, 1},
    {"GridThreeSixty", 60, 3, 0},
};

INSTANTIATE_TEST_SUITE_P(Data, SingleLinkCorrelation, ::testing::ValuesIn(kSingleLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv

// The rank criterion, the relocation (its two searches against each other, the first of equal
// moves) and the random starts. Values worked by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "packed_triangle.h"
#include "rank_dissimilarities.h"
#include "rank_relocation.h"
#include "uniform_random.h"

namespace {

using kv::RankMove;
using kv::RankRelocation;
using kv::RankSearch;
using Clusters = std::vector<std::int32_t>;

// Four points on a line, 0, 10, 11 and 21: d12 = 10, d13 = 11, d14 = 21, d23 = 1, d24 = 11,
// d34 = 10, ranked 2.5, 4.5, 6, 1, 4.5, 2.5.
std::vector<float> lineRanks() {
  std::vector<float> d = {0, 10, 0, 11, 1, 0, 21, 11, 10, 0};
  kv::RankDissimilarities(4, d);
  return d;
}

TEST(RankCriterion, HandValues) {
  // {1,4} {2,3}: S = 6 + 1, W = 2, M = 6: 1 - (7 - 3) / 8.
  EXPECT_FLOAT_EQ(kv::rankCriterion(7.0f, 2.0f, 6.0f), 0.5f);
  // The W lowest ranks give 1, the W highest 0.
  EXPECT_FLOAT_EQ(kv::rankCriterion(3.0f, 2.0f, 6.0f), 1.0f);
  EXPECT_FLOAT_EQ(kv::rankCriterion(11.0f, 2.0f, 6.0f), 0.0f);
}

TEST(RankRelocation, EqualBestMovesTakeTheFirst) {
  const std::vector<float> d = lineRanks();
  for (const RankSearch search : {RankSearch::Table, RankSearch::Literal}) {
    RankRelocation r(d, 4, 2, {1, 2, 2, 1}, search);
    EXPECT_FLOAT_EQ(r.criterion(), 0.5f);
    // Objects 1 and 4 joining {2, 3} both reach 1 - 2/9; object 1 is met first.
    const std::optional<RankMove> m = r.step();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->object, 1);
    EXPECT_EQ(m->from, 1);
    EXPECT_EQ(m->to, 2);
    EXPECT_FLOAT_EQ(m->criterion, 1.0f - 2.0f / 9.0f);
    // Object 4 is alone now and stays; {1,2,3} gives up nothing better.
    EXPECT_FALSE(r.step());
    EXPECT_EQ(r.membership(), (Clusters{2, 2, 2, 1}));
    EXPECT_EQ(r.sizes(), (Clusters{1, 3}));
  }
}

// Many tied ranks (values from a handful of levels): both searches make the same moves in the
// same order and reach the same partition and T(k).
TEST(RankRelocation, TableAndLiteralSearchesAgreeOnTiedRanks) {
  struct Case { std::int32_t n, k, levels; unsigned seed; };
  for (const Case c : {Case{30, 3, 4, 1}, Case{45, 5, 3, 2}, Case{60, 4, 7, 3}, Case{25, 2, 2, 4}}) {
    std::mt19937 random(c.seed);
    std::uniform_int_distribution<int> level(0, c.levels - 1);
    std::vector<float> d(static_cast<std::size_t>(kv::packedLength(c.n)), 0.0f);
    for (std::int32_t i = 1; i < c.n; ++i)
      for (std::int32_t j = 0; j < i; ++j) d[static_cast<std::size_t>(kv::packedIndex(i, j))] = float(level(random));
    kv::RankDissimilarities(c.n, d);
    std::int32_t seed = 777 + static_cast<std::int32_t>(c.seed);
    const Clusters start = *kv::randomFullPartition(c.n, c.k, seed);
    RankRelocation table(d, c.n, c.k, start, RankSearch::Table);
    RankRelocation literal(d, c.n, c.k, start, RankSearch::Literal);
    ASSERT_EQ(table.criterion(), literal.criterion());
    int moves = 0;
    for (;;) {
      const std::optional<RankMove> a = table.step();
      const std::optional<RankMove> b = literal.step();
      ASSERT_EQ(a.has_value(), b.has_value()) << "move " << moves;
      if (!a) break;
      ++moves;
      EXPECT_EQ(a->object, b->object);
      EXPECT_EQ(a->from, b->from);
      EXPECT_EQ(a->to, b->to);
      EXPECT_EQ(a->criterion, b->criterion);
    }
    EXPECT_GT(moves, 0);
    EXPECT_EQ(table.membership(), literal.membership());
  }
}

TEST(RandomFullPartition, AnEmptyClusterRedrawsTheWholePartition) {
  // A seed whose first draw of three objects puts all in one of two clusters.
  std::int32_t found = 0;
  for (std::int32_t s = 1; s < 10000 && found == 0; ++s) {
    std::int32_t t = s;
    Clusters first;
    for (int i = 0; i < 3; ++i) {
      std::int32_t m;
      do m = static_cast<std::int32_t>(kv::UniformRandom(t) * 2.0f + 1.0f);
      while (m > 2);
      first.push_back(m);
    }
    if (first[0] == first[1] && first[1] == first[2]) found = s;
  }
  ASSERT_NE(found, 0);
  std::int32_t expectedSeed = found;
  Clusters draw(3);
  do {
    for (std::int32_t& m : draw) {
      do m = static_cast<std::int32_t>(kv::UniformRandom(expectedSeed) * 2.0f + 1.0f);
      while (m > 2);
    }
  } while (draw[0] == draw[1] && draw[1] == draw[2]);
  std::int32_t seed = found;
  const std::optional<Clusters> got = kv::randomFullPartition(3, 2, seed);
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, draw);
  EXPECT_EQ(seed, expectedSeed);
}

TEST(RandomFullPartition, GivesUpWhenClustersPracticallyNeverFill) {
  std::int32_t seed = 471;
  EXPECT_FALSE(kv::randomFullPartition(100, 90, seed));
}

TEST(StartFault, RefusesNumbersOutsideAndOneClusterHoldingAll) {
  EXPECT_EQ(kv::startFault(Clusters{1, 2, 2}, 2), "");
  EXPECT_EQ(kv::startFault(Clusters{1, 1, 1, 3}, 3), "");  // an empty cluster may fill
  EXPECT_EQ(kv::startFault(Clusters{1, 3, 2}, 2), "cluster number 3 of object 2 is outside 1 to 2");
  EXPECT_EQ(kv::startFault(Clusters{0, 1, 2}, 2), "cluster number 0 of object 1 is outside 1 to 2");
  EXPECT_NE(kv::startFault(Clusters{2, 2, 2}, 2).find("every object is in cluster 2"), std::string::npos);
}

}  // namespace

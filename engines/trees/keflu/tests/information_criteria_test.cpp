// KEFLU's statistics in memory: hand-worked pair values and measures, the tabulated logarithms
// against direct evaluation bit for bit, and the fast closest-pairs sweep against the full scan
// with KEFLU's call-outs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "agglomeration_report.h"
#include "information_criteria.h"
#include "keflu_agglomeration.h"
#include "keflu_driver_layouts.h"
#include "merge_matrix.h"
#include "packed_triangle.h"
#include "record_sink.h"

namespace kv {
namespace {

float& at(std::vector<float>& d, std::int32_t i, std::int32_t j) {
  return d[static_cast<std::size_t>(SemimatrixPosition(i, j) - 1)];
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Objects as rows of presences (object j's variables at objects[j - 1]).
InformationCriteria statistics(std::int32_t criterion, const std::vector<std::vector<float>>& objects,
                               bool tabulated = true) {
  const auto n = static_cast<std::int32_t>(objects.size());
  const auto p = static_cast<std::int32_t>(objects.front().size());
  InformationCriteria c(criterion, p, n, tabulated);
  for (std::int32_t j = 1; j <= n; ++j) {
    for (std::int32_t l = 1; l <= p; ++l) c.setValue(l, j, objects[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(l - 1)]);
  }
  return c;
}

std::vector<float> initial(InformationCriteria& c) {
  std::vector<float> d(static_cast<std::size_t>(packedLength(c.objects())), -9.0f);
  c.InitialValues(d);
  return d;
}

// Two objects on five variables that differ in d of them: 2d bits of pooled entropy, 2(d - 1) of
// mutual information (0 for d of 0 or 1); the values equal the measures of the union.
TEST(InformationCriteria, InitialValuesOfTwoObjectsAreTheMeasuresOfTheirUnion) {
  for (std::int32_t differ = 0; differ <= 5; ++differ) {
    std::vector<float> a(5, 0.0f), b(5, 0.0f);
    for (std::int32_t l = 0; l < differ; ++l) b[static_cast<std::size_t>(l)] = 1.0f;
    for (std::int32_t criterion = 1; criterion <= 4; ++criterion) {
      SCOPED_TRACE("differ " + std::to_string(differ) + ", criterion " + std::to_string(criterion));
      InformationCriteria c = statistics(criterion, {a, b});
      std::vector<float> d = initial(c);
      const float expected = criterion <= 2 ? 2.0f * differ : (differ == 0 ? 0.0f : 2.0f * (differ - 1));
      EXPECT_EQ(at(d, 1, 2), expected);
      EXPECT_EQ(at(d, 1, 1), 0.0f);
      EXPECT_NEAR(c.pairValue(d, 1, 2), expected, 1e-5);
    }
  }
}

TEST(InformationCriteria, ConstantUnionsAreExactlyZero) {
  // Identical objects: no variable varies. One variable varying: no mutual information.
  InformationCriteria entropy = statistics(1, {{1, 0, 1}, {1, 0, 1}});
  std::vector<float> d = initial(entropy);
  EXPECT_TRUE(sameBits(entropy.pairValue(d, 1, 2), 0.0f));
  InformationCriteria information = statistics(3, {{1, 0, 1}, {1, 1, 1}, {1, 0, 1}});
  d = initial(information);
  EXPECT_TRUE(sameBits(information.pairValue(d, 1, 2), 0.0f));
  // A single variable: every mutual information is 0.
  InformationCriteria single = statistics(4, {{1}, {0}, {1}, {0}});
  d = initial(single);
  single.MergeClusterCounts(1, 2);
  single.MergeClusterCounts(3, 4);
  EXPECT_TRUE(sameBits(single.pairValue(d, 1, 3), 0.0f));
  EXPECT_TRUE(sameBits(single.clusterMeasure(1), 0.0f));
}

TEST(InformationCriteria, PresenceIsAValueAboveZero) {
  InformationCriteria c = statistics(1, {{0.0f, -2.0f, 1e-30f, std::nanf(""), 7.5f}});
  EXPECT_EQ(c.count(1, 1), 0);
  EXPECT_EQ(c.count(2, 1), 0);
  EXPECT_EQ(c.count(3, 1), 1);
  EXPECT_EQ(c.count(4, 1), 0);
  EXPECT_EQ(c.count(5, 1), 1);
}

// Three identical objects under criterion 3: values 0, the first object's joint-state term
// 3 log2 3, and the cluster of all three has no mutual information.
TEST(InformationCriteria, IdenticalObjectsShareOneJointStateTerm) {
  InformationCriteria c = statistics(3, {{1, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 0, 1}});
  std::vector<float> d = initial(c);
  EXPECT_EQ(at(d, 1, 2), 0.0f);
  EXPECT_EQ(at(d, 1, 4), 0.0f);
  EXPECT_EQ(at(d, 2, 4), 0.0f);
  EXPECT_NEAR(c.jointState(1), 3.0 * std::log2(3.0), 1e-5);
  EXPECT_EQ(c.jointState(2), 0.0f);
  EXPECT_EQ(c.jointState(3), 0.0f);
  EXPECT_EQ(c.jointState(4), 0.0f);
  c.MergeClusterCounts(1, 2);
  c.MergeClusterCounts(1, 4);
  EXPECT_EQ(c.count(1, 1), 3);
  EXPECT_EQ(c.size(1), 3.0f);
  EXPECT_EQ(c.size(4), 0.0f);
  EXPECT_TRUE(sameBits(c.clusterMeasure(1), 0.0f));
}

// Criterion 2: heterogeneities 4 and 6 on the diagonal and a union of pooled entropy 12 (two
// objects differing in six variables) give 2.
TEST(InformationCriteria, IncreaseTakesTheDiagonalAsItStands) {
  InformationCriteria c = statistics(2, {{1, 1, 1, 1, 1, 1, 0}, {0, 0, 0, 0, 0, 0, 0}});
  std::vector<float> d = initial(c);
  at(d, 1, 1) = 4.0f;
  at(d, 2, 2) = 6.0f;
  EXPECT_NEAR(c.pairValue(d, 1, 2), 2.0f, 1e-5);
}

// Criterion 4: {(0,0), (1,1)} and {(0,1), (1,0)} hold 2 bits of mutual information each, their
// union none: the pair value is -4.
TEST(InformationCriteria, IncreaseOfMutualInformationCanBeNegative) {
  InformationCriteria c = statistics(4, {{0, 0}, {1, 1}, {0, 1}, {1, 0}});
  std::vector<float> d = initial(c);
  c.MergeClusterCounts(1, 2);
  c.MergeClusterCounts(3, 4);
  at(d, 1, 1) = c.clusterMeasure(1);
  at(d, 3, 3) = c.clusterMeasure(3);
  EXPECT_NEAR(at(d, 1, 1), 2.0f, 1e-5);
  EXPECT_NEAR(at(d, 3, 3), 2.0f, 1e-5);
  EXPECT_NEAR(c.pairValue(d, 1, 3), -4.0f, 1e-5);
}

// Random presences, clusters merged at random, every criterion: the tabulated logarithms give
// every pair value and measure bit for bit as the direct expressions.
TEST(InformationCriteria, TabulatedLogarithmsMatchDirectEvaluationBitForBit) {
  const std::int32_t n = 70, p = 23;
  std::mt19937 random(2505);
  std::vector<std::vector<float>> objects(n, std::vector<float>(p));
  for (auto& o : objects) {
    for (float& v : o) v = static_cast<float>(random() % 3 == 0);
  }
  for (std::int32_t criterion = 1; criterion <= 4; ++criterion) {
    InformationCriteria fast = statistics(criterion, objects, true);
    InformationCriteria direct = statistics(criterion, objects, false);
    std::vector<float> a = initial(fast);
    std::vector<float> b = initial(direct);
    ASSERT_EQ(a, b);
    std::vector<std::int32_t> alive(n);
    for (std::int32_t i = 0; i < n; ++i) alive[static_cast<std::size_t>(i)] = i + 1;
    std::int64_t compared = 0;
    while (alive.size() > 2) {
      const std::size_t x = random() % alive.size();
      std::size_t y = random() % (alive.size() - 1);
      if (y >= x) ++y;
      const std::int32_t keep = std::min(alive[x], alive[y]);
      const std::int32_t gone = std::max(alive[x], alive[y]);
      fast.MergeClusterCounts(keep, gone);
      direct.MergeClusterCounts(keep, gone);
      alive.erase(std::find(alive.begin(), alive.end(), gone));
      at(a, keep, keep) = fast.clusterMeasure(keep);
      at(b, keep, keep) = direct.clusterMeasure(keep);
      ASSERT_TRUE(sameBits(at(a, keep, keep), at(b, keep, keep)));
      const std::vector<std::int32_t> changed{keep};
      fast.FusionCriterion(a, changed);
      direct.FusionCriterion(b, changed);
      for (const std::int32_t k : alive) {
        if (k == keep) continue;
        ASSERT_TRUE(sameBits(at(a, keep, k), at(b, keep, k))) << "criterion " << criterion << ", pair " << keep << ", " << k;
        ++compared;
      }
    }
    EXPECT_GT(compared, 1000);
  }
}

// The driver with KEFLU's options, call-outs and report, in memory.
struct KefluRun {
  AgglomerationResult result;
  MergeMatrix merge;
  std::vector<std::string> lines;
};

KefluRun runKeflu(const std::vector<std::vector<float>>& objects, std::int32_t criterion, std::int32_t ties,
                  bool fast) {
  const auto n = static_cast<std::int32_t>(objects.size());
  const auto p = static_cast<std::int32_t>(objects.front().size());
  InformationCriteria c = statistics(criterion, objects);
  std::vector<float> d = initial(c);
  KefluRun run;
  run.merge = MergeMatrix(n);
  AgglomerationOptions options = kefluOptions(criterion, ties, 1, n, p);
  options.fastClosestPairs = fast;
  KefluCallouts callouts(c, d);
  StringSink sink;
  AgglomerationReport report(sink, measuresIncrease(criterion) ? kKefluIncreaseLayouts : kKefluLevelLayouts,
                             CycleHeadings::Never);
  run.result = agglomerate(d, n, options, callouts.callouts(), report, run.merge);
  run.lines = std::move(sink.records);
  return run;
}

TEST(KefluClosestPairs, FastSweepsMatchTheFullScanBitForBit) {
  std::int64_t fastSweeps = 0;
  for (const std::int32_t n : {18, 50}) {
    for (const std::int32_t p : {4, 9}) {
      for (std::uint32_t seed = 1; seed <= 2; ++seed) {
        std::mt19937 random(seed * 100 + static_cast<std::uint32_t>(n + p));
        std::vector<std::vector<float>> objects(static_cast<std::size_t>(n), std::vector<float>(static_cast<std::size_t>(p)));
        for (auto& o : objects) {
          for (float& v : o) v = static_cast<float>(random() % 2);
        }
        for (std::int32_t criterion = 1; criterion <= 4; ++criterion) {
          for (const std::int32_t ties : {0, 1, 2}) {
            SCOPED_TRACE("n " + std::to_string(n) + ", p " + std::to_string(p) + ", seed " + std::to_string(seed) +
                         ", criterion " + std::to_string(criterion) + ", ties " + std::to_string(ties));
            const KefluRun a = runKeflu(objects, criterion, ties, true);
            const KefluRun b = runKeflu(objects, criterion, ties, false);
            fastSweeps += a.result.fastSweeps;
            ASSERT_EQ(a.result.status, b.result.status);
            ASSERT_EQ(a.result.fusions, b.result.fusions);
            EXPECT_EQ(a.merge.rows, b.merge.rows);
            for (std::size_t f = 0; f < static_cast<std::size_t>(b.result.fusions); ++f) {
              ASSERT_TRUE(sameBits(a.merge.levels[f], b.merge.levels[f])) << "fusion " << f + 1;
            }
            ASSERT_EQ(a.lines, b.lines);
          }
        }
      }
    }
  }
  EXPECT_GT(fastSweeps, 0);
}

}  // namespace
}  // namespace kv

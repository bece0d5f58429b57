// The class-pair-sum form against the rescanning form on data full of ties, consensus counts and
// continuous data; the sorted form against the class-pair-sum form on many random and tied inputs;
// and the agglomeration against an oracle computed in double from the definition.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "daltos_test_support.h"

namespace kv {
namespace {

using namespace daltostest;

// Takes the options by value, so a caller's settings are kept for the next form and only the
// criterion form differs between the runs compared.
DaltosOptions withForm(DaltosOptions o, DaltosCriterionForm form) {
  o.form = form;
  return o;
}

// Both bounds can be drawn, and the diagonal stays 0 from uniform. The generator is shared by
// reference and advances by one matrix per call, so adding or reordering calls changes the data of
// all later trials.
std::vector<float> randomIntegers(std::int32_t n, int low, int high, std::mt19937& random) {
  std::uniform_int_distribution<int> value(low, high);
  std::vector<float> d = uniform(n, 0.0f);
  for (std::int32_t j = 2; j <= n; ++j)
    for (std::int32_t i = 1; i < j; ++i) at(d, i, j) = float(value(random));
  return d;
}

// Values start at 0.5, so no pair is at zero distance and the zero-distance fusions have nothing
// to do.
std::vector<float> randomContinuous(std::int32_t n, std::mt19937& random) {
  std::uniform_real_distribution<float> value(0.5f, 10.0f);
  std::vector<float> d = uniform(n, 0.0f);
  for (std::int32_t j = 2; j <= n; ++j)
    for (std::int32_t i = 1; i < j; ++i) at(d, i, j) = value(random);
  return d;
}

// Demands exact equality, levels included, so it suits whole-number dissimilarities only. Their
// sums are exact in float below 2^24, whatever the order of adding: 40 objects have 780 pairs, at
// most 780 * 3 = 2340. Comparing the lines also checks their order and the target each went to.
void expectIdentical(const std::vector<float>& d, std::int32_t n, const DaltosOptions& options) {
  const RunOutput fast = run(d, n, withForm(options, DaltosCriterionForm::ClassPairSums));
  const RunOutput slow = run(d, n, withForm(options, DaltosCriterionForm::RescanPairs));
  EXPECT_EQ(fast.result.end, slow.result.end);
  EXPECT_EQ(fast.lines, slow.lines);
  EXPECT_EQ(fast.merge.rows, slow.merge.rows);
  EXPECT_EQ(fast.merge.levels, slow.merge.levels);
}

TEST(DaltosDifferential, IntegerDissimilaritiesGiveIdenticalRuns) {
  std::mt19937 random(2611);
  std::uniform_int_distribution<int> size(3, 40);
  for (int trial = 0; trial < 24; ++trial) {
    const std::int32_t n = size(random);
    // 0 to 3 as drawn, and 1 to 3, which leaves the step loop more to do than the zero fusions.
    const auto d = randomIntegers(n, trial % 2 == 0 ? 0 : 1, 3, random);
    // Both tie codes run on the same matrix, so the two resolutions meet the same ties.
    for (const std::int32_t code : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "trial " << trial << ", n " << n << ", tie code " << code);
      DaltosOptions o;
      o.tieCode = code;
      expectIdentical(d, n, o);
    }
  }
}

TEST(DaltosDifferential, ConsensusCountsGiveIdenticalRuns) {
  std::mt19937 random(4123);
  for (int trial = 0; trial < 16; ++trial) {
    const std::int32_t n = 4 + trial * 2;
    const int partitions = 1 + trial % 5;
    std::vector<std::vector<int>> sets;
    for (int p = 0; p < partitions; ++p) {
      // The number of classes varies between the partitions of one trial: trial 3 has four
      // partitions, drawn from up to 5, 6, 2 and 3 classes. A class number that is never drawn
      // does no harm, since disagreements only asks whether two numbers are equal.
      std::uniform_int_distribution<int> cls(1, 2 + (trial + p) % 5);
      std::vector<int> part(static_cast<std::size_t>(n));
      for (int& c : part) c = cls(random);
      sets.push_back(part);
    }
    DaltosOptions o;
    o.consensus = true;
    o.partitionCount = partitions;
    o.tieCode = trial % 2;
    SCOPED_TRACE(testing::Message() << "trial " << trial);
    expectIdentical(disagreements(n, sets), n, o);
  }
}

// Sums of continuous values depend on the order of adding, so the two forms may differ in the last
// bits of a level. The fusions must still match exactly, the levels within a relative 1e-6, and
// the printed lines are not compared.
TEST(DaltosDifferential, ContinuousDataGiveTheSameFusions) {
  std::mt19937 random(77);
  for (int trial = 0; trial < 10; ++trial) {
    const std::int32_t n = 5 + trial * 4;
    const auto d = randomContinuous(n, random);
    const RunOutput fast = run(d, n, withForm({}, DaltosCriterionForm::ClassPairSums));
    const RunOutput slow = run(d, n, withForm({}, DaltosCriterionForm::RescanPairs));
    SCOPED_TRACE(testing::Message() << "n " << n);
    EXPECT_EQ(fast.result.end, slow.result.end);
    EXPECT_EQ(fast.merge.rows, slow.merge.rows);
    // The sizes must agree before the loop indexes both lists with one counter.
    ASSERT_EQ(fast.merge.levels.size(), slow.merge.levels.size());
    for (std::size_t f = 0; f < fast.merge.levels.size(); ++f)
      EXPECT_NEAR(fast.merge.levels[f], slow.merge.levels[f], 1e-6 * std::abs(slow.merge.levels[f]));
  }
}

// Integer dissimilarities from a few values (ties in every step, zero-distance fusions with 0 among
// them), a grid of points (tied squared distances), continuous values, and values with negatives
// (where the sorted form scores every candidate).
enum class Draw { FewIntegers, ZeroToThree, GridSquares, Continuous, WithNegatives };

std::vector<float> draw(Draw kind, std::int32_t n, std::mt19937& random) {
  switch (kind) {
    case Draw::FewIntegers: return randomIntegers(n, 1, 4, random);
    case Draw::ZeroToThree: return randomIntegers(n, 0, 3, random);
    case Draw::Continuous: return randomContinuous(n, random);
    case Draw::WithNegatives: return randomIntegers(n, -2, 6, random);
    case Draw::GridSquares: {
      // A 4 by 4 grid has 16 places, so from 17 objects on some points must coincide and give zero
      // distances besides the ties.
      std::uniform_int_distribution<int> coordinate(0, 3);
      std::vector<std::pair<int, int>> points(static_cast<std::size_t>(n));
      // The braces fix the order of the two draws, x before y, which keeps the points reproducible
      // for a given seed.
      for (auto& p : points) p = {coordinate(random), coordinate(random)};
      std::vector<float> d = uniform(n, 0.0f);
      for (std::int32_t j = 2; j <= n; ++j) {
        for (std::int32_t i = 1; i < j; ++i) {
          const auto [xi, yi] = points[std::size_t(i - 1)];
          const auto [xj, yj] = points[std::size_t(j - 1)];
          // Squared distances stay whole numbers, from 0 to 9 + 9 = 18, so equal ones tie exactly
          // in float; square roots are not needed for that.
          at(d, i, j) = float((xi - xj) * (xi - xj) + (yi - yj) * (yi - yj));
        }
      }
      return d;
    }
  }
  // Each enumerator returns inside the switch; this covers a value outside the enumeration.
  return {};
}

struct SortedCase {
  // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  Draw kind;
  std::int32_t smallest;  // objects, drawn from smallest to largest
  std::int32_t largest;
};

const SortedCase kSortedCases[] = {
    {"FewIntegers", Draw::FewIntegers, 5, 40},
    {"ZeroToThree", Draw::ZeroToThree, 5, 40},
    {"GridSquares", Draw::GridSquares, 8, 45},
    {"ContinuousSmall", Draw::Continuous, 4, 30},
    {"ContinuousLarge", Draw::Continuous, 150, 220},
    {"WithNegatives", Draw::WithNegatives, 5, 30},
};

class SortedFormTest : public ::testing::TestWithParam<SortedCase> {};

TEST_P(SortedFormTest, SameLinesFusionsAndLevelsAsTheClassPairSums) {
  const SortedCase& c = GetParam();
  // Each case gets its own seed, for example 5040 for FewIntegers and 5041 for ZeroToThree, which
  // differ only by the kind. Changing a case's size bounds therefore changes its data too.
  std::mt19937 random(std::uint32_t(c.smallest * 1000 + c.largest + int(c.kind)));
  std::uniform_int_distribution<std::int32_t> size(c.smallest, c.largest);
  // Summed over all trials and both tie codes, so a single run may have no sorted step without
  // failing the case.
  std::int64_t sortedSteps = 0;
  for (int trial = 0; trial < 12; ++trial) {
    const std::int32_t n = size(random);
    const auto d = draw(c.kind, n, random);
    for (const std::int32_t code : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "trial " << trial << ", n " << n << ", tie code " << code);
      DaltosOptions o;
      o.tieCode = code;
      const RunOutput sorted = run(d, n, withForm(o, DaltosCriterionForm::SortedClassPairs));
      const RunOutput sums = run(d, n, withForm(o, DaltosCriterionForm::ClassPairSums));
      sortedSteps += sorted.result.sortedSteps;
      // Confirms that the reference run did not itself take the sorted path.
      EXPECT_EQ(sums.result.sortedSteps, 0);
      EXPECT_EQ(sorted.result.end, sums.result.end);
      // A mismatch ends the case here, as the remaining trials would only repeat the failure at
      // length.
      ASSERT_EQ(sorted.lines, sums.lines);
      EXPECT_EQ(sorted.merge.rows, sums.merge.rows);
      ASSERT_EQ(sorted.merge.levels.size(), sums.merge.levels.size());
      // Comparing the bit patterns is stricter than ==: it tells 0 from -0 and would accept a NaN
      // only if both forms gave the same one.
      for (std::size_t f = 0; f < sums.merge.levels.size(); ++f)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(sorted.merge.levels[f]), std::bit_cast<std::uint32_t>(sums.merge.levels[f]))
            << "fusion " << f + 1;
    }
  }
  // Negative dissimilarities leave the criterion out of the order of the sums: every step is scored
  // whole. Elsewhere the comparison means something only when the sorted steps ran.
  if (c.kind == Draw::WithNegatives) {
    EXPECT_EQ(sortedSteps, 0);
  } else {
    EXPECT_GT(sortedSteps, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(RandomAndTied, SortedFormTest, ::testing::ValuesIn(kSortedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// From the definition, in double: the within/between mean ratio of the partition `member` with
// classes a and b counted as one.
double ratioAfter(const std::vector<float>& d, const std::vector<int>& member, int a, int b) {
  const std::size_t n = member.size();
  double within = 0, between = 0;
  long withinCount = 0, betweenCount = 0;
  for (std::size_t j = 1; j < n; ++j) {
    for (std::size_t i = 0; i < j; ++i) {
      int ci = member[i], cj = member[j];
      // The fusion is tried on copies of the two labels, so member is unchanged and the caller can
      // try the next pair.
      if (ci == b) ci = a;
      if (cj == b) cj = a;
      // Positions in the semimatrix count from 1, for objects as for the result, hence the + 1 on
      // both indices and the - 1 outside.
      const double v = d[std::size_t(SemimatrixPosition(std::int64_t(i) + 1, std::int64_t(j) + 1) - 1)];
      if (ci == cj) {
        within += v;
        ++withinCount;
      } else {
        between += v;
        ++betweenCount;
      }
    }
  }
  // Needs at least three classes before the fusion; with two, no between pair is left and the
  // result is 0 / 0. With d(1,2) = 2, d(1,3) = 4 and d(2,3) = 6, joining 1 and 2 gives 2 / 5 =
  // 0.4, joining 1 and 3 gives 4 / 4 = 1.
  return (within / double(withinCount)) / (between / double(betweenCount));
}

// Replays the recorded fusions on a partition of its own and, before each one, scores every pair
// of classes from the raw dissimilarities. It thus shares no running sums with the agglomeration,
// whose errors could otherwise go unseen.
TEST(DaltosOracle, EachLevelIsTheBestRatioOfItsStep) {
  std::mt19937 random(9001);
  for (int trial = 0; trial < 8; ++trial) {
    const std::int32_t n = 4 + trial * 5;
    const auto d = randomContinuous(n, random);
    const RunOutput r = run(d, n, {});
    SCOPED_TRACE(testing::Message() << "n " << n);
    ASSERT_EQ(r.result.end, DaltosEnd::Complete);
    ASSERT_EQ(r.merge.fusionCount(), n - 1);
    std::vector<int> member(static_cast<std::size_t>(n));
    // Every object starts as its own class, labelled with its number from 1, as the merge rows
    // name classes.
    for (int o = 0; o < n; ++o) member[std::size_t(o)] = o + 1;
    float highest = 0.0f;
    // The step loop makes fusions 1 to n - 2, one a step on tie-free data; n - 1 closes.
    for (std::int32_t f = 0; f < n - 2; ++f) {
      const MergeRow& row = r.merge.rows[std::size_t(f)];
      // The distinct labels still in use are the current classes: n - f of them, so at least three
      // in the last pass, as ratioAfter requires.
      std::vector<int> classes(member);
      std::sort(classes.begin(), classes.end());
      classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
      double best = INFINITY;
      for (std::size_t x = 0; x < classes.size(); ++x)
        for (std::size_t y = x + 1; y < classes.size(); ++y)
          best = std::min(best, ratioAfter(d, member, classes[x], classes[y]));
      const double chosen = ratioAfter(d, member, row.first, row.second);
      const double level = r.merge.levels[std::size_t(f)];
      EXPECT_NEAR(level, chosen, 1e-5 * chosen) << "fusion " << f + 1;
      // One side is enough, because the best value is the minimum over all pairs, the chosen one
      // included. The margin lets through a pair that float rounding cannot tell from the best.
      EXPECT_LE(chosen, best * (1 + 1e-5)) << "fusion " << f + 1;
      // Step levels may fall from one fusion to the next, so the closing level is checked against
      // the highest one and not the last.
      highest = std::max(highest, r.merge.levels[std::size_t(f)]);
      // The joined class keeps the first label and the second disappears, which is how later rows
      // refer to it. This must follow the scoring above, which needs the partition before the
      // fusion.
      for (int& m : member)
        if (m == row.second) m = row.first;
    }
    // For n = 4 the width is raised from 8 to 20 and the closing level is 1.05 times the highest;
    // for n = 14 it is 28, a factor of about 1.036. The largest n here, 39, gives 78, so the limit
    // of 90 is not reached.
    const double width = std::clamp(2.0 * n, 20.0, 90.0);
    EXPECT_NEAR(r.merge.levels.back(), highest * (1 + 1 / width), 1e-6 * highest);
  }
}

}  // namespace
}  // namespace kv

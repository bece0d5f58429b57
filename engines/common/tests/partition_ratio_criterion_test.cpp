// Tests of the partition ratio criterion: hand-computed partitions, a numpy reference, widths.
#include "partition_ratio_criterion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>

#include "kvtest/reference.h"
#include "packed_triangle.h"

namespace kv {
namespace {

// Four objects, memberships (1, 1, 2, 2); d(1,2) = 1, d(3,4) = 3, every other pair 4; total 20.
std::vector<float> fourObjects() {
  // The packed triangle of four objects holds 4 x 5 / 2 = 10 values, diagonal included. Each
  // starts at 4 and the exceptions are set afterwards. SemimatrixPosition counts from 1, hence the
  // 1 taken off before indexing. The pair values add up to 1 + 3 + 4 x 4 = 20, which the tests
  // pass as the total, so a change here has to be carried over to those calls.
  std::vector<float> d(10, 4.0f);
  for (int i = 1; i <= 4; ++i) d[std::size_t(SemimatrixPosition(i, i) - 1)] = 0.0f;
  d[std::size_t(SemimatrixPosition(1, 2) - 1)] = 1.0f;
  d[std::size_t(SemimatrixPosition(3, 4) - 1)] = 3.0f;
  return d;
}
const std::vector<std::int32_t> kTwoPairs = {1, 1, 2, 2};

template <typename Real>
class HandComputed : public ::testing::Test {};
using Widths = ::testing::Types<float, double>;
// Runs each typed test once with float and once with double. The hand-computed expectations are
// written as TypeParam, so both widths are compared exactly, without a tolerance.
TYPED_TEST_SUITE(HandComputed, Widths);

TYPED_TEST(HandComputed, CurrentPartition) {
  // The arguments are the two candidate clusters, the number of pairs, the total of all
  // dissimilarities, the packed triangle and the memberships. Equal candidates merge nothing, so
  // (1,2) and (3,4) are the within pairs: sum 1 + 3 = 4, mean 2. The rest follows by subtraction:
  // (20 - 4) / (6 - 2) = 4, ratio 2 / 4 = 0.5.
  const auto r = PartitionRatioCriterion<TypeParam>(1, 1, 6, 20, fourObjects(), kTwoPairs);
  EXPECT_EQ(r.withinCount, 2);
  EXPECT_EQ(r.withinSum, TypeParam(4));
  EXPECT_EQ(r.withinMean, TypeParam(2));
  EXPECT_EQ(r.betweenMean, TypeParam(4));
  EXPECT_EQ(r.ratio, TypeParam(0.5));
}

TYPED_TEST(HandComputed, MergingTheTwoClustersMakesEveryPairWithin) {
  // Candidates 1 and 2 count as one cluster although the memberships still tell them apart. No
  // pair is left between clusters, and the result is 0 for that mean and for the ratio instead of
  // a division by zero.
  const auto r = PartitionRatioCriterion<TypeParam>(1, 2, 6, 20, fourObjects(), kTwoPairs);
  EXPECT_EQ(r.withinCount, 6);
  EXPECT_EQ(r.withinMean, TypeParam(20) / TypeParam(6));
  EXPECT_EQ(r.betweenMean, TypeParam(0));
  EXPECT_EQ(r.ratio, TypeParam(0));
}

TYPED_TEST(HandComputed, SingletonsWithAbsentCandidatesHaveNoWithinPair) {
  // No object belongs to candidate 1 or 2, and no two objects share a cluster. The within side is
  // therefore the empty one, and its mean is 0 by the same rule.
  const std::vector<std::int32_t> singletons = {3, 4, 5, 6};
  const auto r = PartitionRatioCriterion<TypeParam>(1, 2, 6, 20, fourObjects(), singletons);
  EXPECT_EQ(r.withinCount, 0);
  EXPECT_EQ(r.withinMean, TypeParam(0));
  EXPECT_EQ(r.betweenMean, TypeParam(20) / TypeParam(6));
  EXPECT_EQ(r.ratio, TypeParam(0));
}

// The single-precision form rounds after every addition, in pair order (1,2), (1,3), (2,3):
// 2^24 + 1 rounds back to 2^24 twice; the double form keeps both ones.
TEST(PartitionRatioWidth, FloatSumRoundsAfterEachAdditionInPairOrder) {
  // Three objects need 3 x 4 / 2 = 6 packed places. The total is passed as 0 in both calls because
  // only withinSum is looked at, and that sum is built from the triangle alone.
  std::vector<float> d(6, 0.0f);
  d[std::size_t(SemimatrixPosition(1, 2) - 1)] = 16777216.0f;
  d[std::size_t(SemimatrixPosition(1, 3) - 1)] = 1.0f;
  d[std::size_t(SemimatrixPosition(2, 3) - 1)] = 1.0f;
  const std::vector<std::int32_t> one = {1, 1, 1};
  // 2^24 + 1 lies halfway between two floats and rounds to the even one, 2^24. Adding the two ones
  // first, or summing in double and narrowing at the end, would give 16777218 and fail here.
  EXPECT_EQ(PartitionRatioCriterion<float>(1, 1, 3, 0, d, one).withinSum, 16777216.0f);
  EXPECT_EQ(PartitionRatioCriterion<double>(1, 1, 3, 0, d, one).withinSum, 16777218.0);
}

// Twelve objects in four clusters against the same means computed with numpy.
class AgainstNumpy : public ::testing::Test {
 protected:
  static constexpr int kN = 12;
  static inline const std::vector<std::int32_t> kMembers = {1, 2, 1, 3, 4, 2, 2, 3, 1, 4, 4, 3};
  struct Case {
    int p, q;
    double withinMean, betweenMean, ratio;
    long withinCount;
  };
  // Every value is a quarter multiple from 0.5 to 4.5, so the values and their sum are exact in
  // float. The diagonal stays 0 and belongs to no pair.
  static std::vector<float> dissimilarities() {
    std::vector<float> d(std::size_t(packedLength(kN)), 0.0f);
    for (int j = 2; j <= kN; ++j) {
      for (int i = 1; i < j; ++i) {
        d[std::size_t(SemimatrixPosition(i, j) - 1)] = float((i * 37 + j * 11) % 17) / 4.0f + 0.5f;
      }
    }
    return d;
  }
  // One numpy run for the four cases, before the first test of the suite.
  static void SetUpTestSuite() {
    // Writes the input file that the script opens: the packed triangle on the first line, the
    // memberships on the second. Nine significant digits are enough for a float to be read back
    // unchanged.
    kvtest::ReferenceBatch batch("kv-partition-ratio", [](const std::filesystem::path& dir) {
      std::ofstream out(dir / "partition_ratio_reference.txt");
      out.precision(9);
      for (const float v : dissimilarities()) out << v << ' ';
      out << '\n';
      for (const auto m : kMembers) out << m << ' ';
      out << '\n';
    });
    // The script fills the lower triangle row by row, which is the packed order, and then takes
    // the pairs i < j from the transpose. The mask w marks pairs in one cluster or split over p
    // and q. The field order of the print must match the extraction below.
    const char* const script =
        "import numpy as np\n"
        "lines = open(\"partition_ratio_reference.txt\").read().split(\"\\n\")\n"
        "packed = np.array(lines[0].split(), dtype=float)\n"
        "member = np.array(lines[1].split(), dtype=int)\n"
        "n = len(member)\n"
        "full = np.zeros((n, n))\n"
        "full[np.tril_indices(n)] = packed\n"
        "iu = np.triu_indices(n, 1)\n"
        "d = full.T[iu]\n"
        "for p, q in [(1, 1), (1, 2), (2, 4), (3, 3)]:\n"
        "    a, b = member[iu[0]], member[iu[1]]\n"
        "    w = (a == b) | ((a == p) & (b == q)) | ((a == q) & (b == p))\n"
        "    print(p, q, d[w].mean(), d[~w].mean(), d[w].mean() / d[~w].mean(), w.sum())\n";
    // When the run reports something, the cases stay empty, and the size check in the test turns
    // that into a failure rather than a pass over no cases.
    if (!batch.run(kvtest::Interpreter::Python, script).empty()) return;
    std::istringstream lines(batch.output(kvtest::Interpreter::Python));
    for (std::string line; std::getline(lines, line);) {
      std::istringstream in(line);
      Case c{};
      // A line that does not give all six fields is dropped, so a malformed output also shows up
      // as a wrong number of cases.
      if (in >> c.p >> c.q >> c.withinMean >> c.betweenMean >> c.ratio >> c.withinCount) {
        cases.push_back(c);
      }
    }
  }
  static inline std::vector<Case> cases;
};

TEST_F(AgainstNumpy, MeansAndRatioInBothWidths) {
  ASSERT_EQ(cases.size(), 4u) << "/usr/bin/python3 with numpy is needed for this reference";
  const std::vector<float> d = dissimilarities();
  const std::int64_t pairs = std::int64_t(kN) * (kN - 1) / 2;
  // The total is handed to the criterion, not computed by it, so it is summed here over the 12 x
  // 11 / 2 = 66 pairs without the diagonal.
  double total = 0;
  for (int j = 2; j <= kN; ++j) {
    for (int i = 1; i < j; ++i) total += d[std::size_t(SemimatrixPosition(i, j) - 1)];
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.p) + "," + std::to_string(c.q));
    const auto wide = PartitionRatioCriterion<double>(c.p, c.q, pairs, total, d, kMembers);
    EXPECT_EQ(wide.withinCount, c.withinCount);
    EXPECT_NEAR(wide.withinMean, c.withinMean, 1e-12);
    EXPECT_NEAR(wide.betweenMean, c.betweenMean, 1e-12);
    EXPECT_NEAR(wide.ratio, c.ratio, 1e-12);
    const auto narrow = PartitionRatioCriterion<float>(c.p, c.q, pairs, float(total), d, kMembers);
    EXPECT_EQ(narrow.withinCount, c.withinCount);
    // The float form is held to a relative tolerance, since it rounds at each step, while the
    // double form above gets an absolute 1e-12.
    EXPECT_NEAR(narrow.withinMean, c.withinMean, 1e-5 * c.withinMean);
    EXPECT_NEAR(narrow.betweenMean, c.betweenMean, 1e-5 * c.betweenMean);
    EXPECT_NEAR(narrow.ratio, c.ratio, 1e-5 * c.ratio);
  }
}

}  // namespace
}  // namespace kv

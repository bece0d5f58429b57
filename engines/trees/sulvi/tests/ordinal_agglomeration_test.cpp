// The ordinal agglomeration on worked cases, and its incremental form against the straightforward
// one on ranks tied everywhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "dendrogram_file.h"
#include "format.h"
#include "merge_matrix.h"
#include "ordinal_agglomeration.h"
#include "packed_triangle.h"
#include "rank_dissimilarities.h"
#include "record_sink.h"

namespace kv {
namespace {

// A packed semimatrix from the pair values in the order (1,2), (1,3), ..., (1,n), (2,3), ...
std::vector<float> packedFromPairs(std::int32_t n, const std::vector<float>& pairs) {
  std::vector<float> d(static_cast<std::size_t>(packedLength(n)), 0.0f);
  std::size_t k = 0;
  for (std::int32_t i = 1; i < n; ++i) {
    for (std::int32_t j = i + 1; j <= n; ++j) d[static_cast<std::size_t>(SemimatrixPosition(i, j) - 1)] = pairs.at(k++);
  }
  return d;
}

struct WorkedCase {
  const char* name;
  std::int32_t n;
  std::vector<float> pairs;            // dissimilarities, ranked before the agglomeration
  std::vector<OrdinalFusion> fusions;  // hand-computed
};

// C = (SW - NW(NW+1)/2) / (NW(P - NW)) worked by hand on the ranks.
const WorkedCase kWorked[] = {
    // Distinct values, P = 6: ranks (1,2)=1, (1,3)=5, (1,4)=6, (2,3)=4, (2,4)=3, (3,4)=2. Cycle 1:
    // {1,2} holds rank 1 alone: C = 0, no other candidate has 0. Cycle 2: {1,2},{3,4}: SW = 3,
    // NW = 2, C = (3 - 3)/(2*4) = 0; {1,2,3}: SW = 10, NW = 3, C = 4/9; {1,2,4}: SW = 10, 4/9.
    // The last fusion repeats C = 0 and one tie.
    {"DistinctValues", 4, {1.0f, 5.0f, 6.0f, 4.0f, 3.0f, 2.0f},
     {{1, 2, 1, 1, 0.0f, 1}, {3, 4, 1, 1, 0.0f, 1}, {1, 3, 2, 2, 0.0f, 1}}},
    // The two smallest values tie on the disjoint pairs (1,2) and (3,4): mid-rank 1.5 each, so
    // either candidate has C = 0.5/(P - 1) = 0.1 with P = 6; (1,2) comes first in scan order.
    // Cycle 2: {1,2},{3,4}: SW = 3, NW = 2, C = 0.
    {"TwoDisjointSmallestTied", 4, {1.0f, 7.0f, 8.0f, 9.0f, 9.5f, 1.0f},
     {{1, 2, 1, 1, 0.1f, 2}, {3, 4, 1, 1, 0.0f, 1}, {1, 3, 2, 2, 0.0f, 1}}},
    // n = 3, values 2, 1, 2 (ranks 2.5, 1, 2.5), P = 3: {1,3} holds rank 1: C = 0. The last
    // fusion, without a search, repeats the line's criterion and tie count.
    {"ThreeObjects", 3, {2.0f, 1.0f, 2.0f}, {{1, 3, 1, 1, 0.0f, 1}, {1, 2, 2, 1, 0.0f, 1}}},
    // All values equal, P = 3: every candidate has C = (2 - 1)/(1*2) = 0.5; three tie.
    {"AllEqual", 3, {4.0f, 4.0f, 4.0f}, {{1, 2, 1, 1, 0.5f, 3}, {1, 3, 2, 1, 0.5f, 3}}},
};

class WorkedAgglomeration : public ::testing::TestWithParam<std::tuple<WorkedCase, OrdinalSearch>> {};

TEST_P(WorkedAgglomeration, GivesTheHandComputedFusions) {
  const auto& [c, search] = GetParam();
  std::vector<float> d = packedFromPairs(c.n, c.pairs);
  RankDissimilarities(c.n, d);
  std::vector<OrdinalFusion> seen;
  const std::vector<OrdinalFusion> fusions =
      agglomerateOrdinal(d, c.n, search, [&seen](const OrdinalFusion& f) { seen.push_back(f); });
  EXPECT_EQ(fusions, c.fusions);
  EXPECT_EQ(seen, fusions);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkedAgglomeration,
    ::testing::Combine(::testing::ValuesIn(kWorked),
                       ::testing::Values(OrdinalSearch::Incremental, OrdinalSearch::Straightforward)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) == OrdinalSearch::Incremental ? "Incremental" : "Straightforward");
    });

// Two objects: the only partition is the whole, whose criterion has a zero denominator.
TEST(OrdinalAgglomeration, TwoObjectsFuseWithoutACriterion) {
  for (const OrdinalSearch search : {OrdinalSearch::Incremental, OrdinalSearch::Straightforward}) {
    const std::vector<float> d = {0.0f, 7.0f, 0.0f};
    const std::vector<OrdinalFusion> fusions = agglomerateOrdinal(d, 2, search);
    ASSERT_EQ(fusions.size(), 1u);
    EXPECT_EQ(fusions[0].first, 1);
    EXPECT_EQ(fusions[0].second, 2);
    EXPECT_EQ(fusions[0].firstSize, 1);
    EXPECT_EQ(fusions[0].secondSize, 1);
    EXPECT_FALSE(fusions[0].defined);
  }
}

// Values read as ranks may lie far above P: every criterion then exceeds a fixed start value such
// as 10000, and the smallest one must still be found. P = 6, so the first criterion is
// (60001 - 1)/5 = 12000 for (2,4) and 14000 or more for the others.
TEST(OrdinalAgglomeration, RanksAboveThePairCountStillFuse) {
  const std::vector<float> d = packedFromPairs(4, {70001.0f, 80000.0f, 90000.0f, 100000.0f, 60001.0f, 110000.0f});
  for (const OrdinalSearch search : {OrdinalSearch::Incremental, OrdinalSearch::Straightforward}) {
    const std::vector<OrdinalFusion> fusions = agglomerateOrdinal(d, 4, search);
    ASSERT_EQ(fusions.size(), 3u);
    EXPECT_EQ(fusions[0].first, 2);
    EXPECT_EQ(fusions[0].second, 4);
    EXPECT_EQ(fusions[0].criterion, 12000.0f);
    EXPECT_EQ(fusions[0].ties, 1);
    EXPECT_TRUE(fusions[2].defined);
  }
}

// The report lines and dendrogram file of a run, as the engine writes them from the fusions.
struct Written {
  std::vector<std::string> lines;
  std::vector<std::string> dendrogram;
};

Written write(const std::vector<OrdinalFusion>& fusions, std::int32_t n) {
  Written w;
  StringSink lines;
  MergeMatrix merge(n);
  std::int32_t t = 0;
  for (const OrdinalFusion& f : fusions) {
    ++t;
    writeFormatted(lines, "(i8,4i7,f10.7,I13)", {t, f.first, f.second, f.firstSize, f.secondSize, f.criterion, f.ties});
    RecordFusion(merge, t, f.first, f.second, f.firstSize, f.secondSize);
    merge.level(t) = static_cast<float>(t);
  }
  StringSink file;
  WriteDendrogramFile(merge, "random", file);
  return {lines.records, file.records};
}

// Integer dissimilarities 0 to 4 tie almost every rank and many criteria; up to 40 objects the
// straightforward form's single-precision sums are exact, so both forms must agree line for line.
TEST(OrdinalAgglomeration, IncrementalFormMatchesTheStraightforwardOne) {
  std::mt19937 gen(3232);
  std::uniform_int_distribution<int> value(0, 4);
  std::int32_t tiedCycles = 0;
  for (std::int32_t n = 3; n <= 40; n += (n < 12 ? 1 : 7)) {
    for (int repeat = 0; repeat < 3; ++repeat) {
      std::vector<float> d(static_cast<std::size_t>(packedLength(n)), 0.0f);
      for (float& v : d) v = static_cast<float>(value(gen));
      RankDissimilarities(n, d);
      const std::vector<OrdinalFusion> fast = agglomerateOrdinal(d, n, OrdinalSearch::Incremental);
      const std::vector<OrdinalFusion> slow = agglomerateOrdinal(d, n, OrdinalSearch::Straightforward);
      const Written a = write(fast, n);
      const Written b = write(slow, n);
      EXPECT_EQ(a.lines, b.lines) << "n = " << n;
      EXPECT_EQ(a.dendrogram, b.dendrogram) << "n = " << n;
      for (const OrdinalFusion& f : fast) tiedCycles += f.ties > 1 ? 1 : 0;
    }
  }
  EXPECT_GT(tiedCycles, 20);  // the ties the data were made for did occur
}

}  // namespace
}  // namespace kv

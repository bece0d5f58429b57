// The agglomeration driver on small semimatrices: both modes, the three tie treatments, suboptimal
// fusion, the stops, and the variations of the information-theory engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "distance_optimization_run.h"

namespace kv {
namespace {

using test::DistanceRun;
using test::runDistanceOptimization;

// Pair values in the order (1,2), (1,3), ..., (1,n), (2,3), ... as a packed semimatrix.
std::vector<float> fromCondensed(std::int32_t n, const std::vector<float>& pairs) {
  // Walks the condensed list once, and pairs.at throws when the list is shorter than n(n-1)/2.
  // Only cells with i < j are filled. For n = 3 the list {1, 5, 1} gives (1,2) = 1, (1,3) = 5 and
  // (2,3) = 1.
  std::size_t t = 0;
  std::vector<float> byPair(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
  for (std::int32_t i = 1; i <= n; ++i) {
    for (std::int32_t j = i + 1; j <= n; ++j) byPair[static_cast<std::size_t>((i - 1) * n + (j - 1))] = pairs.at(t++);
  }
  return test::packedFrom(n, [&](std::int32_t i, std::int32_t j) { return byPair[static_cast<std::size_t>((i - 1) * n + (j - 1))]; });
}

// The lines of GOVIR's fusion layout, to compare whole report lines.
std::string fusionLine(int k, int p, int q, int np, int nq, const std::string& level = "") {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "   %4d     %6d AND%5d        %4d AND%4d", k, p, q, np, nq);
  // Right-aligns the level in 21 columns: "0.100000000E+01" has 15 characters and gets 6 spaces,
  // after the 7 fixed ones. Without a level the line ends after the five integers, as the lines of
  // a tie group do. A level longer than 21 characters would make the unsigned subtraction wrap.
  return std::string(buffer) + (level.empty() ? "" : "       " + std::string(21 - level.size(), ' ') + level);
}
std::string pairLine(int i, int j) {
  char buffer[64];
  // The two labels stand in the same columns as p and q of a fusion line, after 12 characters.
  std::snprintf(buffer, sizeof buffer, "            %6d AND%5d", i, j);
  return buffer;
}

// These strings must stay above kDriverCases: the table copies them during dynamic initialization,
// which runs in order of definition within a source file.
const std::string kTypeA = "              TYPE A TIES ENCOUNTERED-MULTIPLE FUSION FOLLOWS";
const std::string kTypeD = "              TYPE D TIES ENCOUNTERED-SINGLE LINKAGE RESOLUTION FOLLOWS";
const std::string kIgnored = "              TYPE C OR D TIES ENCOUNTERED - FUSION OF THE FOLLOWING PAIRS IGNORED";
const std::string kSuboptimal = "              SUBOPTIMAL FUSION FOLLOWS";
// The pass number is right-aligned in four columns, so the helper serves passes up to 9999.
std::string cycle(int pass) { return std::string(28, ' ') + "(CYCLE" + std::string(4 - std::to_string(pass).size(), ' ') + std::to_string(pass) + ")"; }
std::string hierarchicLevel(const std::string& e218) {
  // The level of a tie group has eight digits after the point where a fusion line has nine, so the
  // two texts cannot be exchanged.
  return "              HIERARCHIC LEVEL =                     " + std::string(21 - e218.size(), ' ') + e218;
}

struct DriverCase {
  const char* name;
  std::int32_t n;
  std::vector<float> pairs;  // condensed order
  // In the cases below 1 is single link, 2 complete link, 4 centroid and 5 beta-flexible.
  std::int32_t strategy;
  // 0 fuses one of the tied pairs arbitrarily, 1 resolves the group by single linkage, and 2
  // passes over the tied pairs for a suboptimal fusion.
  std::int32_t ties;
  AgglomerationStatus status;
  // Each row is p, q and their sizes before the fusion, with p < q. A group may go on under either
  // label: in the chain cases {2, 3, 2, 1} follows {1, 2, 1, 1}, so the pair is then called 2.
  std::vector<MergeRow> rows;   // the fusions recorded, in order
  // Levels need not rise: the suboptimal chain fuses (1,3) at 5 and then joins object 2 at 1.
  std::vector<float> levels;
  std::vector<std::string> report;  // the non-empty report lines, exactly and in order
};

// Worked values: the negative centroid case fuses (1,3) at -3, and the new value is (-2 - 1.5) / 2
// + 3 / 4 = -1. With two disjoint pairs at 1 and the rest at 10, the first fusion turns 10 into
// 9.75 and the second 9.75 into 9.5; the expected level 3.0822070 is the square root of 9.5. The
// overflowing update comes to 3.75E38 - 0.25E38 = 3.5E38, above the float limit of about
// 3.4028E38. In the infinite case the heading of cycle 2 is still written, because the stop comes
// inside that pass.
const DriverCase kDriverCases[] = {
    {"FourDistinctValuesSingleLinkTwoCycles", 4, {1, 3, 4, 5, 6, 2}, 1, 0, AgglomerationStatus::Complete,
     {{1, 2, 1, 1}, {3, 4, 1, 1}, {1, 3, 2, 2}}, {1, 2, 3},
     {cycle(1), fusionLine(1, 1, 2, 1, 1, "0.100000000E+01"), fusionLine(2, 3, 4, 1, 1, "0.200000000E+01"),
      cycle(2), fusionLine(3, 1, 3, 2, 2, "0.300000000E+01")}},
    {"ThreeEquidistantSingleLinkResolutionIsTypeA", 3, {1, 1, 1}, 1, 1, AgglomerationStatus::Complete,
     {{1, 2, 1, 1}, {1, 3, 2, 1}}, {1, 1},
     {cycle(1), kTypeA, fusionLine(1, 1, 2, 1, 1), fusionLine(2, 1, 3, 2, 1), hierarchicLevel("0.10000000E+01")}},
    {"ChainSingleLinkResolutionIsTypeD", 3, {1, 5, 1}, 1, 1, AgglomerationStatus::Complete,
     {{1, 2, 1, 1}, {2, 3, 2, 1}}, {1, 1},
     {cycle(1), kTypeD, fusionLine(1, 1, 2, 1, 1), fusionLine(2, 2, 3, 2, 1), hierarchicLevel("0.10000000E+01")}},
    {"ChainArbitraryFusesTheLowerPairAlone", 3, {1, 5, 1}, 1, 0, AgglomerationStatus::Complete,
     {{1, 2, 1, 1}, {2, 3, 2, 1}}, {1, 1},
     {cycle(1), fusionLine(1, 1, 2, 1, 1, "0.100000000E+01"), cycle(2), fusionLine(2, 2, 3, 2, 1, "0.100000000E+01")}},
    {"ChainSuboptimalListsThePairsAndFusesTheNextValue", 3, {1, 5, 1}, 1, 2, AgglomerationStatus::Complete,
     {{1, 3, 1, 1}, {1, 2, 2, 1}}, {5, 1},
     {kIgnored, pairLine(1, 2), pairLine(1, 3), "              DISSIMILARITY=" + std::string(12 + 16, ' ') + "0.10000000E+01",
      kSuboptimal, fusionLine(1, 1, 3, 1, 1, "0.500000000E+01"), fusionLine(2, 1, 2, 2, 1, "0.100000000E+01")}},
    {"CompleteLinkGroupTakesTheLevelOfItsLastPair", 3, {1, 3, 1}, 2, 1, AgglomerationStatus::Complete,
     {{1, 2, 1, 1}, {2, 3, 2, 1}}, {3, 3},
     {cycle(1), kTypeD, fusionLine(1, 1, 2, 1, 1), fusionLine(2, 2, 3, 2, 1), hierarchicLevel("0.30000000E+01")}},
    // Values at or below -1 are fused like any other: each pass starts from minus infinity.
    {"NegativeCentroidValuesAreFused", 3, {-2, -3, -1.5f}, 4, 0, AgglomerationStatus::Complete,
     {{1, 3, 1, 1}, {1, 2, 2, 1}}, {-3, -1},
     {fusionLine(1, 1, 3, 1, 1, "-0.300000000E+01"), fusionLine(2, 1, 2, 2, 1, "-0.100000000E+01")}},
    {"DisjointPairsAtOneValueLowestLabelFirst", 4, {1, 10, 10, 10, 10, 1}, 4, 0, AgglomerationStatus::Complete,
     {{1, 2, 1, 1}, {3, 4, 1, 1}, {1, 3, 2, 2}}, {1, 1, 3.0822070f},
     {fusionLine(1, 1, 2, 1, 1, "0.100000000E+01"), fusionLine(2, 3, 4, 1, 1, "0.100000000E+01"),
      fusionLine(3, 1, 3, 2, 2, "0.308220696E+01")}},
    // Every finite value lies below the start value, up to the float limit (squared distances of
    // data in units of 1E15 once stopped the run here).
    {"ValuesNearTheFloatLimitAreFused", 3, {1e38f, 3e38f, 2e38f}, 2, 0, AgglomerationStatus::Complete,
     {{1, 2, 1, 1}, {1, 3, 2, 1}}, {1e38f, 3e38f},
     {cycle(1), fusionLine(1, 1, 2, 1, 1, "0.999999968E+38"), cycle(2), fusionLine(2, 1, 3, 2, 1, "0.300000001E+39")}},
    // A value no float holds is never fused: the run stops before its line.
    {"InfiniteValueStopsBeforeItsFusion", 3, {1, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()},
     2, 0, AgglomerationStatus::ValueNotFinite, {{1, 2, 1, 1}}, {1},
     {cycle(1), fusionLine(1, 1, 2, 1, 1, "0.100000000E+01"), cycle(2)}},
    // Beta-flexible with beta -0.25: 0.625 (3E38 + 3E38) - 0.25E38 overflows.
    {"UpdateBeyondTheFloatRangeStops", 3, {1e38f, 3e38f, 3e38f}, 5, 0, AgglomerationStatus::ValueNotFinite,
     {{1, 2, 1, 1}}, {1e38f}, {fusionLine(1, 1, 2, 1, 1, "0.999999968E+38")}},
};

class AgglomerationDriverTest : public ::testing::TestWithParam<DriverCase> {};

TEST_P(AgglomerationDriverTest, GivesTheExpectedFusionsLevelsReportAndStatus) {
  const DriverCase& c = GetParam();
  // The fast search for closest pairs and the full scan must agree on everything, tie choices and
  // report lines included, so both runs are held to the same expectations.
  for (const bool fast : {true, false}) {
    SCOPED_TRACE(fast ? "fast closest pairs" : "full scan");
    const DistanceRun run = runDistanceOptimization(fromCondensed(c.n, c.pairs), c.n, c.strategy, c.ties, fast);
    EXPECT_EQ(run.result.status, c.status);
    // Fatal, because the loop below indexes the recorded rows by the expected count; a mismatch
    // there would compare entries that no fusion filled.
    ASSERT_EQ(run.result.fusions, static_cast<std::int32_t>(c.rows.size()));
    for (std::size_t f = 0; f < c.rows.size(); ++f) {
      EXPECT_EQ(run.merge.rows[f], c.rows[f]) << "fusion " << f + 1;
      EXPECT_FLOAT_EQ(run.merge.levels[f], c.levels[f]) << "fusion " << f + 1;
    }
    std::vector<std::string> report;
    // Blank records are dropped, so a change in the spacing between report lines does not show up
    // here.
    std::copy_if(run.lines.begin(), run.lines.end(), std::back_inserter(report),
                 [](const std::string& s) { return !s.empty(); });
    EXPECT_EQ(report, c.report);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AgglomerationDriverTest, ::testing::ValuesIn(kDriverCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct DepthCase {
  const char* name;
  std::int32_t ties;
  std::int32_t strategy;
  // The longest list of tied partners the driver may keep for an object, R in the report's stop.
  std::int32_t depth;
  AgglomerationStatus status;
};

// 27 objects all at one distance: 26 partners each, one more than R = 25.
const DepthCase kDepthCases[] = {
    {"ArbitraryCutsTheListsAndCompletes", 0, 1, 25, AgglomerationStatus::Complete},
    {"SingleLinkResolutionStops", 1, 1, 25, AgglomerationStatus::TooManyTiedNeighbours},
    {"SuboptimalFusionStops", 2, 3, 25, AgglomerationStatus::TooManyTiedNeighbours},
    {"ClosestPairsArbitraryCompletes", 0, 4, 25, AgglomerationStatus::Complete},
    {"DepthOfOneHundredHoldsThemAll", 1, 1, 100, AgglomerationStatus::Complete},
};

class TieListDepthTest : public ::testing::TestWithParam<DepthCase> {};

TEST_P(TieListDepthTest, MoreTiesThanTheListHolds) {
  const DepthCase& c = GetParam();
  // Each object has 26 partners at the same value, so a depth of 25 is exceeded by exactly one and
  // a depth of 100 is not reached.
  const std::int32_t n = 27;
  for (const bool fast : {true, false}) {
    const DistanceRun run =
        runDistanceOptimization(test::packedFrom(n, [](auto, auto) { return 1.0f; }), n, c.strategy, c.ties, fast, 0.0f, c.depth);
    EXPECT_EQ(run.result.status, c.status) << (fast ? "fast" : "full");
    // A cut list must not cost a fusion: 27 objects still need all 26. After a stop only the
    // status is checked.
    if (c.status == AgglomerationStatus::Complete) {
      EXPECT_EQ(run.result.fusions, n - 1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TieListDepthTest, ::testing::ValuesIn(kDepthCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AgglomerationDriver, FewerThanTwoObjectsHaveNothingToFuse) {
  MergeMatrix merge(1);
  std::vector<float> d = {0.0f};
  AgglomerationCallouts callouts;
  // With one object there is no pair, so this call-out has nothing to do; the expected zero passes
  // mean that the driver returns before it starts one.
  callouts.update = [](auto, auto, float v, auto, auto, auto) { return v; };
  AgglomerationListener silent;
  const AgglomerationResult r = agglomerate(d, 1, {}, callouts, silent, merge);
  EXPECT_EQ(r.status, AgglomerationStatus::Complete);
  EXPECT_EQ(r.fusions, 0);
  EXPECT_EQ(r.passes, 0);
}

// The information-theory engine's variations: its own start value, the forced first pass, and
// the recomputation at the end of every pass.
struct Recorder : AgglomerationListener {
  std::vector<std::int32_t> passes;
  void passStarted(std::int32_t pass, FusionMode) override { passes.push_back(pass); }
};

AgglomerationCallouts keepValues() {
  AgglomerationCallouts c;
  // Hands back the value it is given and leaves the semimatrix alone, so no linkage formula enters
  // the tests that use it. Pair values then change only where a test rewrites them itself.
  c.update = [](auto, auto, float v, auto, auto, auto) { return v; };
  return c;
}

TEST(AgglomerationDriver, PairAtExactlyTheStartValueIsFusedThroughTheTieLists) {
  std::vector<float> d = fromCondensed(2, {4.0f});
  MergeMatrix merge(2);
  AgglomerationOptions options;
  // The only pair equals the start value, so a search that accepts only smaller values finds
  // nothing. The expected level of 4 requires that equality counts as well.
  options.startValue = 4.0f;
  Recorder listener;
  const AgglomerationResult r = agglomerate(d, 2, options, keepValues(), listener, merge);
  EXPECT_EQ(r.status, AgglomerationStatus::Complete);
  EXPECT_FLOAT_EQ(merge.levels[0], 4.0f);
}

TEST(AgglomerationDriver, ForcedFirstPassLeavesAChainUnlessTheTreatmentIsSingleLinkResolution) {
  // A chain 1-2-3 at 0 with the pair (1,3) at 2.
  for (const std::int32_t saved : {0, 1, 2}) {
    std::vector<float> d = fromCondensed(3, {0.0f, 2.0f, 0.0f});
    MergeMatrix merge(3);
    AgglomerationOptions options;
    // The saved treatment applies to the run as a whole, while the first pass is forced to
    // reciprocal neighbours with treatment 1 whatever is saved here.
    options.settings = {FusionMode::ClosestPairs, saved};
    options.firstPass = PassSettings{FusionMode::ReciprocalNearestNeighbours, 1};
    options.firstPassLeavesChains = true;
    Recorder listener;
    const AgglomerationResult r = agglomerate(d, 3, options, keepValues(), listener, merge);
    if (saved == 1) {
      EXPECT_EQ(r.status, AgglomerationStatus::Complete);
      // The chain is resolved in full: (1,2) is fused first, and object 3 then joins the pair
      // under label 2.
      EXPECT_EQ(merge.rows[1], (MergeRow{2, 3, 2, 1}));
    } else {
      // All three objects belong to the chain, so leaving it leaves the first pass without a
      // fusion, and the run stops with none recorded.
      EXPECT_EQ(r.status, AgglomerationStatus::NoSuboptimalFusion) << saved;
      EXPECT_EQ(r.fusions, 0);
    }
  }
}

TEST(AgglomerationDriver, EndOfPassGetsTheClustersThatAbsorbedAnotherAndMayRewriteTheirValues) {
  // Values rewritten only at the end of each pass (as the information-theory engine does): every
  // pair of a changed cluster becomes 100 + the cluster's size, so the next pass fuses by size.
  const std::int32_t n = 5;
  for (const bool fast : {true, false}) {
    // The pairs that matter are (1,2) = 1, (3,4) = 2 and (4,5) = 3. The 3 must never be fused,
    // since object 4 is absorbed by 3 in the second pass.
    std::vector<float> d = fromCondensed(n, {1, 9, 9, 9, 9, 9, 9, 2, 9, 3});
    MergeMatrix merge(n);
    AgglomerationOptions options;
    options.settings = {FusionMode::ClosestPairs, 0};
    options.fastClosestPairs = fast;
    AgglomerationCallouts callouts = keepValues();
    std::vector<float> sizes(n, 1.0f);
    std::vector<std::vector<std::int32_t>> changes;
    callouts.update = [&](std::int32_t p, std::int32_t q, float v, float newSize, auto, auto) {
      // Here p is the label that lives on and q the one absorbed, so p can be the larger of the
      // two, unlike in a merge row. Size 0 marks q as gone for the rewriting below.
      sizes[p - 1] = newSize;
      sizes[q - 1] = 0.0f;
      return v;
    };
    callouts.endOfPass = [&](std::span<const std::int32_t> changed) {
      changes.emplace_back(changed.begin(), changed.end());
      for (const std::int32_t c : changed) {
        for (std::int32_t k = 1; k <= n; ++k) {
          // SemimatrixPosition counts from 1, hence the -1. The driver works on this same array,
          // so the new values take effect in the next pass, and the fast search must notice them
          // too.
          if (k != c && sizes[k - 1] != 0.0f) d[SemimatrixPosition(c, k) - 1] = 100.0f + sizes[c - 1] + sizes[k - 1];
        }
      }
    };
    Recorder listener;
    const AgglomerationResult r = agglomerate(d, n, options, callouts, listener, merge);
    ASSERT_EQ(r.status, AgglomerationStatus::Complete);
    // Four fusions but three entries: the call-out is not made after the last one, when no pair is
    // left to rewrite. The 5 shows that the group of 1, 2 and 5 goes on under label 5.
    EXPECT_EQ(changes, (std::vector<std::vector<std::int32_t>>{{1}, {3}, {5}}));
    EXPECT_EQ(merge.rows[0], (MergeRow{1, 2, 1, 1}));
    EXPECT_EQ(merge.rows[1], (MergeRow{3, 4, 1, 1}));  // 2 + 1 < 100 + ...
    EXPECT_EQ(merge.rows[2], (MergeRow{1, 5, 2, 1}));  // 100 + 2 + 1 beats 100 + 2 + 2; 5 keeps the group
    // By now the pair (3,5) stands at 100 + 3 + 2 = 105 and is the only one left; the sizes are 2
    // for objects 3 and 4, and 3 for objects 1, 2 and 5.
    EXPECT_EQ(merge.rows[3], (MergeRow{3, 5, 2, 3}));
  }
}

}  // namespace
}  // namespace kv

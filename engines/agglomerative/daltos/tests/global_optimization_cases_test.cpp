// The global-optimization step on hand-worked cases: ties, zero distances, the closing level and
// the consensus rules, with the report lines written out independently by printf.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "daltos_test_support.h"

namespace kv {
namespace {

using namespace daltostest;

std::string printed(const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return std::string("B|") + buffer;
}
// The fusion line "(I5,4I6,1X,F10.6,2I10,1X,2F8.3/)", its empty line left to the caller.
std::string fusion(int k, int i, int j, int si, int sj, double level, long w, long b, double mw, double mb) {
  return printed("%5d%6d%6d%6d%6d %10.6f%10ld%10ld %8.3f%8.3f", k, i, j, si, sj, level, w, b, mw, mb);
}
std::string zeroFusion(int k, int i, int j, int si, long w, long b) {
  return printed("%5d%6d%6d%6d%6d %10.6f%10ld%10ld", k, i, j, si, 1, 0.0, w, b);
}
std::string group(int k, int i, int j, int si, int sj) { return printed("%5d%6d%6d%6d%6d", k, i, j, si, sj); }
std::string results(double ratio, long w, long b, double mw, double mb) {
  return printed("%14s THE RESULTS:%13.6f%10ld%10ld %8.3f%8.3f", "", ratio, w, b, mw, mb);
}
std::string tied(int i, int j) { return printed("%5s%6d%6d", "", i, j); }
std::string notFused(int c, int size) { return printed("%10d%17d", c, size); }
std::string text14(const char* t) { return printed("%14s%s", "", t); }

const std::string kTies = text14(" TIES ENCOUNTERED - TIED PAIRS ARE");
const std::string kNoSuboptimal = text14(" SUBOPTIMAL FUSION IMPOSSIBLE AT ANY LEVEL");
const std::string kNoHierarchy = text14(" THERE IS NO HIERARCHY TO PRINT");
const std::string kNotFused = "B| CLASSES NOT FUSED       SIZE";
const std::string kIsolated = text14(" ALL CONSENSUS CLASSES ARE ISOLATED");

struct WorkedCase {
  const char* name;
  std::int32_t n;
  std::vector<float> d;
  DaltosOptions options;
  DaltosEnd end;
  std::vector<MergeRow> rows;    // every fusion, the closing ones included (none after a stop)
  std::vector<float> levels;
  std::vector<std::string> lines;  // in this order among the lines written
};

DaltosOptions tieCode(std::int32_t code) {
  DaltosOptions o;
  o.tieCode = code;
  return o;
}
DaltosOptions consensus(std::int32_t partitions) {
  DaltosOptions o;
  o.consensus = true;
  o.partitionCount = partitions;
  return o;
}

// d(1,2) = d(2,3) = 1, d(1,3) = 2, object 4 at 5 from all: T = 19, NP = 6.
const std::vector<float> kChain4 = withPairs(4, 5.0f, {{1, 2, 1.0f}, {2, 3, 1.0f}, {1, 3, 2.0f}});

const WorkedCase kCases[] = {
    {"FourEqualDistances", 4, uniform(4, 1.0f), tieCode(0), DaltosEnd::Complete,
     {{1, 2, 1, 1}, {1, 3, 2, 1}, {1, 4, 3, 1}}, {0.0f, 0.0f, 0.0f},
     {kTies, tied(1, 2), tied(1, 3), tied(1, 4), tied(2, 3), tied(2, 4), tied(3, 4),
      text14(" MULTIPLE FUSION"), group(1, 1, 2, 1, 1), group(2, 1, 3, 2, 1), group(3, 1, 4, 3, 1),
      results(0.0, 6, 0, 1.0, 0.0), kNotFused, notFused(1, 4)}},
    // Criteria 1 / (21/5) for both tied pairs; after them W = 2, MW = 1, MB = 20/4.
    {"TwoCleanPairs", 4, withPairs(4, 5.0f, {{1, 2, 1.0f}, {3, 4, 1.0f}}), tieCode(0), DaltosEnd::Complete,
     {{1, 2, 1, 1}, {3, 4, 1, 1}, {1, 3, 2, 2}}, {0.2f, 0.2f, 0.21f},
     {kTies, tied(1, 2), tied(3, 4), text14(" SIMULTANEOUS FUSION(S) BELOW"), group(1, 1, 2, 1, 1),
      group(2, 3, 4, 1, 1), results(0.2, 2, 4, 1.0, 5.0), kNotFused, notFused(1, 2), notFused(3, 2)}},
    // {1,2,3} | {4}: W = 3, Wsum = 4, MW = 4/3, MB = 15/3; Lf = 4/15 * (1 + 1/20).
    {"EntangledSingleLink", 4, kChain4, tieCode(0), DaltosEnd::Complete,
     {{1, 2, 1, 1}, {1, 3, 2, 1}, {1, 4, 3, 1}}, {4.0f / 15, 4.0f / 15, 4.0f / 15 * 1.05f},
     {kTies, tied(1, 2), tied(2, 3), text14(" SINGLE LINK RESOLUTION(S)="), group(1, 1, 2, 1, 1),
      group(2, 1, 3, 2, 1), results(4.0 / 15, 3, 3, 4.0 / 3, 5.0), kNotFused, notFused(1, 3), notFused(4, 1)}},
    // (1,3) next: 2 / (17/5); then {1,3} + 2 at 4/15. Lf = 10/17 * 1.05.
    {"EntangledSuboptimal", 4, kChain4, tieCode(1), DaltosEnd::Complete,
     {{1, 3, 1, 1}, {1, 2, 2, 1}, {1, 4, 3, 1}}, {10.0f / 17, 4.0f / 15, 10.0f / 17 * 1.05f},
     {kTies, tied(1, 2), tied(2, 3),
      text14(" NO FUSION OF THE OBJECTS LISTED ABOVE - SUBOPTIMAL FUSION FOLLOWS"), "B|",
      fusion(1, 1, 3, 1, 1, 10.0 / 17, 1, 5, 2.0, 3.4), fusion(2, 1, 2, 2, 1, 4.0 / 15, 3, 3, 4.0 / 3, 5.0),
      kNotFused, notFused(1, 3), notFused(4, 1)}},
    // p + k = 3 + 1 > 3: single link would leave one class; no fusion at all.
    {"EntangledRefused", 3, withPairs(3, 2.0f, {{1, 2, 1.0f}, {2, 3, 1.0f}}), tieCode(0), DaltosEnd::NoHierarchy,
     {}, {},
     {kTies, tied(1, 2), tied(2, 3), "B|", text14(" ALL CLASSES SHOULD BE FUSED FOR SINGLE LINK RESOLUTION OF THIS TIE"),
      text14(" THIS IS NOT ALLOWED SINCE THE FUSION LEVEL IS UNDEFINED FOR ONE CLASS"), "B|", "B|", kNoHierarchy,
      "B|", "R| NO HIERARCHY TO PRINT"}},
    {"ThirtySixTiedClasses", 36, uniform(36, 2.0f), tieCode(0), DaltosEnd::TooManyTiedClasses, {}, {},
     {kTies, tied(1, 2), tied(35, 36), "B|", "B|", text14(" MORE THAN 35 OBJECTS TIED (   36)"), "B|",
      "B| TOO MANY TIED OBJECTS"}},
    {"OneObject", 1, {0.0f}, tieCode(0), DaltosEnd::NoHierarchy, {}, {},
     {kNoSuboptimal, kNoHierarchy, "R| NO HIERARCHY TO PRINT"}},
    {"TwoObjectsApart", 2, {0.0f, 3.0f, 0.0f}, tieCode(0), DaltosEnd::NoHierarchy, {}, {},
     {kNoSuboptimal, kNoHierarchy, "R| NO HIERARCHY TO PRINT"}},
    {"TwoObjectsAtZero", 2, {0.0f, 0.0f, 0.0f}, tieCode(0), DaltosEnd::NoSuboptimalFusion, {{1, 2, 1, 1}}, {0.0f},
     {zeroFusion(1, 1, 2, 1, 1, 0), kNoSuboptimal, kNotFused, notFused(1, 2)}},
    // 2 and 3 both join 1, 5 apart; a negative value counts as 0.
    {"ZeroDistanceAgainstObjectOnly", 3, withPairs(3, 5.0f, {{1, 2, 0.0f}, {1, 3, -1.0f}}), tieCode(0),
     DaltosEnd::NoSuboptimalFusion, {{1, 2, 1, 1}, {1, 3, 2, 1}}, {0.0f, 0.0f},
     {zeroFusion(1, 1, 2, 1, 1, 2), zeroFusion(2, 1, 3, 2, 3, 0), kNoSuboptimal, kNotFused, notFused(1, 3)}},
    {"ConsensusNoPartitions", 4, disagreements(4, {}), consensus(0), DaltosEnd::ClassesIsolated,
     {{1, 2, 1, 1}, {1, 3, 2, 1}, {1, 4, 3, 1}}, {0.0f, 0.0f, 0.0f},
     {zeroFusion(1, 1, 2, 1, 1, 5), zeroFusion(3, 1, 4, 3, 6, 0), "W|", "W| STRICT CONSENSUS FOUND", kIsolated,
      kNotFused, notFused(1, 4)}},
    {"ConsensusIdenticalPartitions", 6, disagreements(6, {{1, 2, 3, 1, 2, 3}, {7, 8, 9, 7, 8, 9}}), consensus(2),
     DaltosEnd::ClassesIsolated,
     {{1, 4, 1, 1}, {2, 5, 1, 1}, {3, 6, 1, 1}, {1, 2, 2, 2}, {1, 3, 4, 2}}, {0.0f, 0.0f, 0.0f, 1.0f, 1.0f},
     {zeroFusion(1, 1, 4, 1, 1, 14), zeroFusion(3, 3, 6, 1, 3, 12), "W| STRICT CONSENSUS FOUND", kIsolated,
      kNotFused, notFused(1, 2), notFused(2, 2), notFused(3, 2)}},
    // {1,2,3} {4,5} {6,7}: every candidate leaves a between mean of exactly P = 1.
    {"ConsensusThreeClassesIsolated", 7, disagreements(7, {{1, 1, 1, 2, 2, 3, 3}}), consensus(1),
     DaltosEnd::ClassesIsolated,
     {{1, 2, 1, 1}, {1, 3, 2, 1}, {4, 5, 1, 1}, {6, 7, 1, 1}, {1, 4, 3, 2}, {1, 6, 5, 2}},
     {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f},
     {zeroFusion(4, 6, 7, 1, 5, 16), "W| STRICT CONSENSUS FOUND", kIsolated, kNotFused, notFused(1, 3),
      notFused(4, 2), notFused(6, 2)}},
    // {1,3} {2,4,5}: the one candidate leaves no between pair, criterion 0, made by the step.
    {"ConsensusTwoClassesFusedAtZero", 5, disagreements(5, {{1, 2, 1, 2, 2}}), consensus(1), DaltosEnd::Complete,
     {{1, 3, 1, 1}, {2, 4, 1, 1}, {2, 5, 2, 1}, {1, 2, 2, 3}}, {0.0f, 0.0f, 0.0f, 0.0f},
     {"W| STRICT CONSENSUS FOUND", fusion(4, 1, 2, 2, 3, 0.0, 10, 0, 0.6, 0.0), kNotFused, notFused(1, 5)}},
};

class WorkedCases : public testing::TestWithParam<WorkedCase> {};

TEST_P(WorkedCases, FusionsLevelsAndReport) {
  const WorkedCase& c = GetParam();
  const RunOutput r = run(c.d, c.n, c.options);
  EXPECT_EQ(r.result.end, c.end);
  if (isStop(c.end)) {
    EXPECT_EQ(r.result.stepFusions, std::int32_t(c.rows.size()));
  } else {
    ASSERT_EQ(r.merge.fusionCount(), c.n - 1);
  }
  for (std::size_t f = 0; f < c.rows.size(); ++f) {
    EXPECT_EQ(r.merge.rows[f], c.rows[f]) << "fusion " << f + 1;
    EXPECT_FLOAT_EQ(r.merge.levels[f], c.levels[f]) << "fusion " << f + 1;
  }
  // The expected lines appear in order; the heading opens every run.
  ASSERT_GE(r.lines.size(), 3u);
  EXPECT_EQ(r.lines[1], "B| FUSION   CLASSES      SIZES     LEVEL         WITHIN /BETWEEN    WITHIN/BETWEEN");
  auto from = r.lines.begin();
  for (const std::string& line : c.lines) {
    const auto found = std::find(from, r.lines.end(), line);
    ASSERT_NE(found, r.lines.end()) << "missing in order: [" << line << "]";
    from = found + 1;
  }
  // The rescanning form agrees line for line.
  DaltosOptions rescan = c.options;
  rescan.form = DaltosCriterionForm::RescanPairs;
  const RunOutput s = run(c.d, c.n, rescan);
  EXPECT_EQ(s.lines, r.lines);
  EXPECT_EQ(s.merge.rows, r.merge.rows);
}

INSTANTIATE_TEST_SUITE_P(Daltos, WorkedCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<WorkedCase>& info) { return info.param.name; });

// A clean pair fused by the group rule, then single link refused for a chain in the same step:
// that fusion takes the ratio of the partition after it, not a level of 0.
TEST(Daltos, GroupFusionBeforeSingleLinkRefusalGetsItsRatio) {
  // d(1,2) = d(3,4) = d(4,5) = 1, others 5: T = 38, NP = 10; after {1,2}: MW 1, MB 37/9.
  const auto d = withPairs(5, 5.0f, {{1, 2, 1.0f}, {3, 4, 1.0f}, {4, 5, 1.0f}});
  const RunOutput r = run(d, 5, tieCode(0));
  EXPECT_EQ(r.result.end, DaltosEnd::SingleLinkRefused);
  ASSERT_EQ(r.merge.fusionCount(), 4);
  EXPECT_EQ(r.merge.rows[0], (MergeRow{1, 2, 1, 1}));
  EXPECT_FLOAT_EQ(r.merge.levels[0], 9.0f / 37);
  for (int f = 1; f < 4; ++f) EXPECT_FLOAT_EQ(r.merge.levels[std::size_t(f)], 9.0f / 37 * 1.05f);
  EXPECT_EQ(r.merge.rows[3], (MergeRow{1, 5, 4, 1}));
}

// 31 tied classes among 40 objects overflow the 30 rows of the tie table. Regression: the stop was
// written to the window only, and the report ended without it.
TEST(Daltos, ThirtyOneTiedClassesOverflowTheTieTable) {
  auto d = uniform(40, 9.0f);
  for (std::int32_t j = 2; j <= 31; ++j)
    for (std::int32_t i = 1; i < j; ++i) at(d, i, j) = 1.0f;
  const RunOutput r = run(d, 40, tieCode(0));
  EXPECT_EQ(r.result.end, DaltosEnd::TieTableFull);
  EXPECT_EQ(r.lines.back(), "B| too many tied objects");
}

}  // namespace
}  // namespace kv

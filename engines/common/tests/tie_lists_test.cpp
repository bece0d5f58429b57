// Tests of the nearest-neighbour tie lists, the tie-group walk and their capacity stops.
#include "tie_lists.h"

#include <gtest/gtest.h>

#include "engine_error.h"
#include "console.h"
#include "packed_triangle.h"
#include "govir_tie_stop.h"
#include "keflu_tie_stop.h"
#include "tie_stop.h"
#include "zurk_tie_stop.h"

namespace kv {
namespace {


// Small hand-made matrices go through two stages: NearestNeighbourTies fills a NeighbourTable with
// each cluster's minimum and the clusters that reach it, and TiedPairLists then walks from one
// cluster, keeps the partners that list it back and empties the lists it has absorbed. The second
// stage changes the table it reads, so each test builds a new one and runs the stages in that
// order. Tables with too few places per list exercise the stops, whose texts differ by engine.
// kStart lies far above every value used, so a minimum still equal to it means that no neighbour
// was considered.
constexpr float kStart = 2.0e30f;

// Packed semimatrix of n clusters from the listed pairs; every other pair gets `rest`.
std::vector<float> criterion(std::int32_t n, std::initializer_list<std::tuple<int, int, float>> pairs,
                             float rest) {
  // Clusters are numbered from 1 and SemimatrixPosition counts from 1 as well, hence the - 1 for
  // the vector.
  std::vector<float> values(std::size_t(packedLength(n)), rest);
  // The diagonal holds 0, which lies above the threshold of -1 that most tests pass. The expected
  // minima of 0.3 and the like therefore also show that a cluster is not taken as its own
  // neighbour.
  for (std::int32_t i = 1; i <= n; ++i) values[std::size_t(SemimatrixPosition(i, i) - 1)] = 0.0f;
  for (const auto& [i, j, v] : pairs) values[std::size_t(SemimatrixPosition(i, j) - 1)] = v;
  return values;
}

std::vector<std::int32_t> listOf(const NeighbourTable& t, std::int32_t i) {
  const auto l = t.list(i);
  return {l.begin(), l.end()};
}

// The sinks are declared before stop because members are initialized in declaration order and stop
// is built from both. The choice of the Zurk texts does not matter to the tests that use this
// fixture, as none of them expects a stop.
struct Fixture {
  StringSink report;
  StringSink console;
  TieStop stop{kZurkTieStop, console, &report};
};

// d(1,2) = d(1,3) = 0.3, d(2,3) = 0.5, every pair with 4 at 0.9.
const std::vector<float> kFour = criterion(4, {{1, 2, 0.3f}, {1, 3, 0.3f}, {2, 3, 0.5f}}, 0.9f);
// A cluster is active at 1 and left out at 0.
const std::vector<float> kAllActive(4, 1.0f);

// Listing is not symmetric. Cluster 4 has 0.9 to all the others and lists 1, 2 and 3, while none
// of them lists 4, because each has a nearer neighbour.
TEST(NearestNeighbourTies, ListsEveryClusterAtTheMinimumInLabelOrder) {
  Fixture f;
  NeighbourTable t(4, 4);
  NearestNeighbourTies(kFour, kAllActive, kStart, 1, -1.0f, t, f.stop);
  EXPECT_EQ(t.minimum(1), 0.3f);
  EXPECT_EQ(t.minimum(2), 0.3f);
  EXPECT_EQ(t.minimum(3), 0.3f);
  EXPECT_EQ(t.minimum(4), 0.9f);
  EXPECT_EQ(listOf(t, 1), (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(listOf(t, 2), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(listOf(t, 3), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(listOf(t, 4), (std::vector<std::int32_t>{1, 2, 3}));
}

TEST(NearestNeighbourTies, ThresholdExcludesValuesAtOrBelowIt) {
  Fixture f;
  NeighbourTable t(4, 4);
  // The threshold equals the smallest value, so both 0.3 pairs drop out. Cluster 1 is left with
  // 0.9 to cluster 4, and clusters 2 and 3 find each other at 0.5.
  NearestNeighbourTies(kFour, kAllActive, kStart, 1, 0.3f, t, f.stop);
  EXPECT_EQ(t.minimum(1), 0.9f);
  EXPECT_EQ(t.minimum(2), 0.5f);
  EXPECT_EQ(t.minimum(3), 0.5f);
  EXPECT_EQ(t.minimum(4), 0.9f);
  EXPECT_EQ(listOf(t, 1), (std::vector<std::int32_t>{4}));
  EXPECT_EQ(listOf(t, 2), (std::vector<std::int32_t>{3}));
  EXPECT_EQ(listOf(t, 3), (std::vector<std::int32_t>{2}));
  EXPECT_EQ(listOf(t, 4), (std::vector<std::int32_t>{1, 2, 3}));
}

TEST(NearestNeighbourTies, InactiveClusterKeepsTheStartValueAndIsNeverListed) {
  Fixture f;
  NeighbourTable t(4, 4);
  const std::vector<float> active = {1.0f, 0.0f, 1.0f, 1.0f};
  NearestNeighbourTies(kFour, active, kStart, 1, -1.0f, t, f.stop);
  EXPECT_EQ(t.minimum(2), kStart);
  EXPECT_EQ(t.count(2), 0);
  EXPECT_EQ(listOf(t, 1), (std::vector<std::int32_t>{3}));
  EXPECT_EQ(listOf(t, 3), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(listOf(t, 4), (std::vector<std::int32_t>{1, 3}));
}

TEST(TiedPairLists, CollectsTheReciprocalGroupUnderSingleLinkResolution) {
  Fixture f;
  NeighbourTable t(4, 4);
  NearestNeighbourTies(kFour, kAllActive, kStart, 1, -1.0f, t, f.stop);
  const TieGroup g = TiedPairLists(t, 1, 1, f.stop);
  // The size counts the entries in the list of 1 and not cluster 1 itself.
  EXPECT_EQ(g.size, 2);
  EXPECT_EQ(g.type, 1);  // 1 has two partners, each of them one
  EXPECT_EQ(listOf(t, 1), (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(t.count(2), 0);
  EXPECT_EQ(t.count(3), 0);
}

TEST(TiedPairLists, ArbitraryTreatmentKeepsTheFirstReciprocalPartner) {
  Fixture f;
  NeighbourTable t(4, 4);
  NearestNeighbourTies(kFour, kAllActive, kStart, 0, -1.0f, t, f.stop);
  const TieGroup g = TiedPairLists(t, 1, 0, f.stop);
  // Both 2 and 3 list 1 back, but treatment 0 stops at the first. The type is still 1 although a
  // single partner is kept, so type and size have to be read separately.
  EXPECT_EQ(g.size, 1);
  EXPECT_EQ(g.type, 1);
  EXPECT_EQ(t.entry(1, 1), 2);
}

TEST(TiedPairLists, MutualPairIsTypeZero) {
  Fixture f;
  NeighbourTable t(4, 4);
  const auto values = criterion(4, {{1, 2, 0.1f}, {3, 4, 0.2f}}, 0.9f);
  NearestNeighbourTies(values, kAllActive, kStart, 1, -1.0f, t, f.stop);
  const TieGroup g = TiedPairLists(t, 1, 1, f.stop);
  EXPECT_EQ(g.size, 1);
  EXPECT_EQ(g.type, 0);
  EXPECT_EQ(listOf(t, 1), (std::vector<std::int32_t>{2}));
}

// 1 lists (2, 3); 2's nearest is 4, so entry 1 is removed and 3 is the partner.
TEST(TiedPairLists, NonReciprocalEntryIsRemovedAndTheNextTried) {
  const auto values = criterion(
      4, {{1, 2, 0.3f}, {1, 3, 0.3f}, {1, 4, 0.9f}, {2, 3, 0.8f}, {2, 4, 0.1f}, {3, 4, 0.7f}}, 1.0f);
  // The two treatments remove an entry differently. Treatment 0 moves the partner found, 3, to the
  // first place and reports size 1; treatment 1 writes 0 over the 2 and keeps the slot, so the
  // size of 2 includes a removed entry and a reader of the list must skip zeros.
  for (const std::int32_t treatment : {0, 1}) {
    Fixture f;
    NeighbourTable t(4, 4);
    NearestNeighbourTies(values, kAllActive, kStart, treatment, -1.0f, t, f.stop);
    const TieGroup g = TiedPairLists(t, 1, treatment, f.stop);
    if (treatment == 0) {
      EXPECT_EQ(g.size, 1);
      EXPECT_EQ(t.entry(1, 1), 3);
    } else {
      EXPECT_EQ(g.size, 2);
      EXPECT_EQ(listOf(t, 1), (std::vector<std::int32_t>{0, 3}));
    }
  }
}

// A chain 1-2-3-4 of equal values: the walk appends 3 through 2 and 4 through 3.
const std::vector<float> kChain =
    criterion(4, {{1, 2, 0.1f}, {2, 3, 0.1f}, {3, 4, 0.1f}}, 0.9f);

TEST(TiedPairLists, ChainIsCollectedThroughReciprocalLists) {
  Fixture f;
  // Three places are exactly enough for the final list (2, 3, 4). The lists start as 1: (2), 2:
  // (1, 3), 3: (2, 4) and 4: (3), so only 2 is a direct neighbour of 1.
  NeighbourTable t(4, 3);
  NearestNeighbourTies(kChain, kAllActive, kStart, 1, -1.0f, t, f.stop);
  const TieGroup g = TiedPairLists(t, 1, 1, f.stop);
  EXPECT_EQ(g.size, 3);
  EXPECT_EQ(g.type, 1);
  EXPECT_EQ(listOf(t, 1), (std::vector<std::int32_t>{2, 3, 4}));
  EXPECT_EQ(t.count(2), 0);
  EXPECT_EQ(t.count(3), 0);
  EXPECT_EQ(t.count(4), 0);
}

// A second walk in the same sweep meets entries removed by the first (0) and counts set to 0.
TEST(TiedPairLists, LaterCallsSkipRemovedEntriesOfEarlierOnes) {
  const auto values = criterion(
      4, {{1, 2, 0.3f}, {1, 3, 0.3f}, {1, 4, 0.9f}, {2, 3, 0.8f}, {2, 4, 0.1f}, {3, 4, 0.7f}}, 1.0f);
  Fixture f;
  NeighbourTable t(4, 4);
  NearestNeighbourTies(values, kAllActive, kStart, 1, -1.0f, t, f.stop);
  TiedPairLists(t, 1, 1, f.stop);  // leaves (0, 3) in 1's list
  // The count and the entry are set by hand to make 3 and 1 reciprocal again. The walk from 3 then
  // reads (0, 3) in the list of 1 and has to pass over the 0, which is no cluster label, to find
  // itself.
  t.count(3) = 1;                  // 3 lists 1 again
  t.entry(3, 1) = 1;
  const TieGroup g = TiedPairLists(t, 3, 1, f.stop);
  EXPECT_EQ(g.size, 1);
  EXPECT_EQ(listOf(t, 3), (std::vector<std::int32_t>{1}));
}

// The two stages print different lines for the same engine, so each case holds one set for each
// stage.
struct StopCase {
  const char* name;
  const TieStopTexts* texts;
  std::vector<std::string> tiesLines;      // from NearestNeighbourTies
  std::vector<std::string> pairListLines;  // from TiedPairLists
};

class CapacityStop : public ::testing::TestWithParam<StopCase> {};

// Objects 2, 3 and 4 tied to 1 with room for two: tie treatments 1 and 2 stop the run.
TEST_P(CapacityStop, NearestNeighbourTiesStopsUnderTreatmentsOneAndTwo) {
  const StopCase& c = GetParam();
  const auto values = criterion(4, {{1, 2, 0.3f}, {1, 3, 0.3f}, {1, 4, 0.3f}}, 0.9f);
  for (const std::int32_t treatment : {1, 2}) {
    StringSink report;
    StringSink console;
    NeighbourTable t(4, 2);
    try {
      NearestNeighbourTies(values, kAllActive, kStart, treatment, -1.0f, t,
                           {*c.texts, console, &report});
      ADD_FAILURE() << "no stop";
    } catch (const EngineError& e) {
      // The exception carries its own one-line text, separate from the lines written to the sinks.
      EXPECT_EQ(std::string(e.what()), c.texts->stopLine);
    }
    EXPECT_EQ(console.records, c.tiesLines);
    // The console receives the lines for every engine, the report only where the engine's texts
    // ask for it; otherwise it must stay empty.
    EXPECT_EQ(report.records, c.texts->toReport ? c.tiesLines : std::vector<std::string>{});
  }
}

TEST_P(CapacityStop, TiedPairListsStopsWhenTheWalkOutgrowsAList) {
  const StopCase& c = GetParam();
  StringSink report;
  StringSink console;
  NeighbourTable t(4, 2);  // 2 lists (1, 3) and 3 lists (2, 4): 3 has no room for 1
  // No cluster of the chain has more than two nearest neighbours, so this call fits in two places
  // and must not stop. It stands outside EXPECT_THROW, and the console check below would also show
  // any line it wrote.
  NearestNeighbourTies(kChain, kAllActive, kStart, 1, -1.0f, t, {*c.texts, console, &report});
  EXPECT_THROW(TiedPairLists(t, 1, 1, {*c.texts, console, &report}), EngineError);
  EXPECT_EQ(console.records, c.pairListLines);
  EXPECT_EQ(report.records, c.texts->toReport ? c.pairListLines : std::vector<std::string>{});
}

// The lines are compared exactly. Govir writes TIE BREAKS from the first stage and TIE-BREAKS from
// the second, so the two spellings must not be unified.
INSTANTIATE_TEST_SUITE_P(
    Engines, CapacityStop,
    ::testing::Values(
        StopCase{"Keflu", &kKefluTieStop, {"", "", "     ABNORMAL TERMINATION", "", ""},
                 {"", "", "     ABNORMAL TERMINATION", ""}},
        StopCase{"Zurk", &kZurkTieStop,
                 {"", "", "     ABNORMAL TERMINATION", "", "     RUN THE PROGRAM WITHOUT TIE-BREAKS",
                  "", ""},
                 {"     ABNORMAL TERMINATION", "     RUN THE PROGRAM WITHOUT TIE-BREAKS", ""}},
        StopCase{"Govir", &kGovirTieStop,
                 {"", "", "     ABNORMAL TERMINATION", "", "     RUN THE PROGRAM WITHOUT TIE BREAKS",
                  "", ""},
                 {"", "", "     ABNORMAL TERMINATION", "     RUN THE PROGRAM WITHOUT TIE-BREAKS"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Under tie treatment 0 the list of 1 is cut at (2, 3) and the rest of row 1 is skipped on both
// sides: 4 and 5 (whose nearest cluster is 1) do not list 1.
TEST(NearestNeighbourTies, ArbitraryTreatmentCutsTheListAndSkipsTheRestOfTheRow) {
  const auto values = criterion(5, {{1, 2, 0.3f}, {1, 3, 0.3f}, {1, 4, 0.3f}, {1, 5, 0.5f}}, 0.9f);
  Fixture f;
  NeighbourTable t(5, 2);
  NearestNeighbourTies(values, std::vector<float>(5, 1.0f), kStart, 0, -1.0f, t, f.stop);
  EXPECT_EQ(listOf(t, 1), (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(listOf(t, 2), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(listOf(t, 3), (std::vector<std::int32_t>{1}));
  // The minimum is kept although the list is empty. An empty list therefore does not mark a
  // cluster as inactive; an inactive one has kStart as its minimum.
  EXPECT_EQ(t.minimum(4), 0.3f);
  EXPECT_EQ(listOf(t, 4), (std::vector<std::int32_t>{}));
  EXPECT_EQ(t.minimum(5), 0.5f);
  EXPECT_EQ(listOf(t, 5), (std::vector<std::int32_t>{}));
  EXPECT_TRUE(f.console.records.empty());
  EXPECT_TRUE(f.report.records.empty());
}

}  // namespace
}  // namespace kv

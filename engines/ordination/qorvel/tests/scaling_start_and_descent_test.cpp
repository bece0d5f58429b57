// The starting configurations (random and from a score file) and the descent of one dimensionality.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "channel.h"
#include "configuration.h"
#include "engine_error.h"
#include "hidden_plane.h"
#include "kruskal_stress.h"
#include "kvtest/compare.h"
#include "kvtest/errors.h"
#include "kvtest/files.h"
#include "kvtest/scratch_dir.h"
#include "pair_lists.h"
#include "qorvel_report.h"
#include "record_sink.h"
#include "packed_triangle.h"
#include "scaling_descent.h"
#include "starting_configuration.h"
#include "uniform_random.h"

namespace kv {
namespace {

// ---- random start ----

// Four objects in three dimensions draw twelve values, object by object and, within an object,
// dimension by dimension, into the column-by-column layout.
TEST(RandomConfiguration, DrawsObjectByObjectFromTheSeedOfThousandTimesTheValue) {
  const std::vector<float> x = randomConfiguration(4, 3, 0.4567f);
  ASSERT_EQ(x.size(), 12u);
  std::int32_t seed = 456;
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(x[static_cast<std::size_t>(k * 4 + i)], UniformRandom(seed)) << i << "," << k;
}

// 0.0005 gives the integer seed 0, which would repeat 0 for ever: the generator starts from 1,
// whose first value is about 0.0079654530.
TEST(RandomConfiguration, SeedValueGivingZeroStartsFromOne) {
  const std::vector<float> x = randomConfiguration(3, 2, 0.0005f);
  EXPECT_NEAR(x[0], 0.0079654530f, 1e-9f);
  EXPECT_NE(x[0], x[3]);
  std::vector<float> copy = x;
  EXPECT_EQ(NormalizeConfiguration(3, 2, copy), NormalizeStatus::Ok);
}

// ---- start from a score file ----

struct FileStart {
  const char* name;
  const char* text;
  std::int32_t n;
  std::int32_t d;
  std::vector<float> expected;  // column by column
  friend void PrintTo(const FileStart& c, std::ostream* os) { *os << c.name; }
};

const FileStart kFileStarts[] = {
    // Columns beyond the file's stay 0.
    {"TwoColumnsForThreeDimensions", " Scores\r\n 3 2\r\n 1 2\r\n 3 4\r\n 5 6\r\n", 3, 3, {1, 3, 5, 2, 4, 6, 0, 0, 0}},
    // A row of nine values spans two lines; the first d are kept, the rest of the row is read.
    {"NineColumnsSpanTwoLines",
     " Scores\r\n 2 9\r\n 1 2 3 4 5 6 7 8\r\n 9\r\n 11 12 13 14 15 16 17 18\r\n 19\r\n", 2, 3, {1, 11, 2, 12, 3, 13}},
    // The object count of the file is not compared with n; extra rows are left unread.
    {"MoreRowsThanObjects", " Scores\r\n 9 2\r\n 1 2\r\n 3 4\r\n 5 6\r\n 7 8\r\n", 2, 2, {1, 3, 2, 4}},
    // A row of no values is an empty line: every coordinate stays 0.
    {"NoColumns", " Scores\r\n 2 0\r\n\r\n\r\n", 2, 2, {0, 0, 0, 0}},
};

class StartingConfigurationFile : public ::testing::TestWithParam<FileStart> {};

TEST_P(StartingConfigurationFile, KeepsTheFirstColumnsOfEachRow) {
  const FileStart& c = GetParam();
  kvtest::ScratchDir dir;
  kvtest::writeFile(dir / "start.ord", c.text);
  Channel file(dir / "start.ord");
  EXPECT_EQ(readStartingConfiguration(file, c.n, c.d), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Files, StartingConfigurationFile, ::testing::ValuesIn(kFileStarts),
                         [](const ::testing::TestParamInfo<FileStart>& info) { return std::string(info.param.name); });

TEST(StartingConfigurationFile, FaultsNameTheFile) {
  kvtest::ScratchDir dir;
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {" Scores\r\n 3 2\r\n 1 2\r\n 3 4\r\n", "start.ord, record 5: "},  // a row missing
      {" Scores\r\n 3 -2\r\n 1 2\r\n", "start.ord, record 2: the number of columns"},
      {" Scores\r\n 3 2000000000\r\n 1 2\r\n", "start.ord, record 3: end of file"},
  };
  for (const auto& c : cases) {
    kvtest::writeFile(dir / "start.ord", c.text);
    Channel file(dir / "start.ord");
    const std::string message = kvtest::errorOf<kv::EngineError>([&] { (void)readStartingConfiguration(file, 3, 2); });
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

// ---- the descent ----

// Six points of the plane and their distances as dissimilarities, packed with the diagonal.
struct Plane {
  static constexpr std::int32_t n = 6;
  std::vector<float> points{0.0f, 1.1f, 0.3f, 3.1f, 1.7f, 5.3f, 0.0f, 0.2f, 2.3f, 1.4f, 4.5f, 2.9f};
  std::vector<float> packed() const {
    std::vector<float> d;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i <= j; ++i)
        d.push_back(std::hypot(points[static_cast<std::size_t>(i)] - points[static_cast<std::size_t>(j)],
                               points[static_cast<std::size_t>(n + i)] - points[static_cast<std::size_t>(n + j)]));
    return d;
  }
};

struct DescentRun {
  DescentResult result;
  std::vector<float> configuration;
  StringSink window;
};

DescentRun descendFrom(PairStore& store, std::vector<float> x, std::int32_t n) {
  DescentRun run;
  EXPECT_EQ(NormalizeConfiguration(n, 2, x), NormalizeStatus::Ok);
  std::vector<float> gradient(x.size()), saved(x.size());
  run.result = descend(n, 2, x, DescentWork{gradient, saved}, store.lists(), descentProgress(run.window));
  run.configuration = x;
  return run;
}

// A start that fits exactly ends at once: S = 0, where the gradient is not defined.
TEST(Descent, ExactStartEndsWithSmallGradientAtZeroStress) {
  Plane plane;
  PairStore store(Plane::n, plane.packed());
  const DescentRun run = descendFrom(store, plane.points, Plane::n);
  EXPECT_EQ(run.result.end, DescentEnd::SmallGradient);
  EXPECT_EQ(run.result.stress, 0.0f);
  EXPECT_EQ(run.result.steps, 0);
  ASSERT_EQ(run.window.records.size(), 2u);
  EXPECT_EQ(run.window.records[0], "                 STRESS =        0.00000000");
}

// After an end that follows a step search, the distances and fitted values are those of the
// configuration returned, not of the search's last trial, and the stress is theirs.
TEST(Descent, ListsHoldTheFinalConfigurationAfterAStepEnd) {
  Plane plane;
  PairStore store(Plane::n, plane.packed());
  std::vector<float> start = plane.points;
  start[0] += 1.6f;  // object 1 moved far enough to break the order of its distances
  start[8] -= 1.2f;
  const DescentRun run = descendFrom(store, start, Plane::n);
  ASSERT_NE(run.result.end, DescentEnd::SmallGradient);
  ASSERT_NE(run.result.end, DescentEnd::Inconsistent);
  EXPECT_GE(run.result.steps, 1);
  std::vector<float> distances(store.distances.size());
  ComputeConfigDistances(Plane::n, 2, run.configuration, store.first, store.second, distances);
  EXPECT_TRUE(kvtest::sameFloats(distances, store.distances));
  EXPECT_EQ(KruskalStress(store.distances, store.fitted).stress, run.result.stress);
  if (run.result.end == DescentEnd::MinimumReached) {
    EXPECT_LE(run.result.stress, 0.01f);
  }
}

// Descents on the distances of hidden points of the plane, with noise.
struct DescentCase {
  std::string name;
  std::int32_t n;
  std::int32_t d;
  float rounding;  // dissimilarities rounded to multiples of this (0: kept as they are)
  float noise;     // of the dissimilarities around the distances of the hidden points
  unsigned seed;
};

// The dissimilarities of a case (packed) and its random start (normalised).
struct DescentProblem {
  std::vector<float> packed;
  std::vector<float> start;
};

DescentProblem problemOf(const DescentCase& c) {
  std::mt19937 gen(c.seed);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  DescentProblem p;
  p.packed = hiddenPlane(c.n, c.rounding, gen, [&](float distance) { return distance + c.noise * u(gen); }).packed;
  p.start.resize(static_cast<std::size_t>(c.n) * static_cast<std::size_t>(c.d));
  for (float& x : p.start) x = u(gen);
  EXPECT_EQ(NormalizeConfiguration(c.n, c.d, p.start), NormalizeStatus::Ok);
  return p;
}

struct CaseRun {
  DescentResult result;
  std::vector<float> x;
  StringSink window;
};

// The descent from the case's start on the store's lists, with or without their guide and spare
// fitted-value vector.
CaseRun descendOnce(const DescentCase& c, const DescentProblem& p, PairStore& store, bool guided, bool spare) {
  CaseRun run;
  run.x = p.start;
  std::vector<float> gradient(p.start.size()), saved(p.start.size());
  PairLists lists = store.lists();
  if (!guided) lists.work.guide = nullptr;
  if (!spare) lists.spareFitted = {};
  run.result = descend(c.n, c.d, run.x, DescentWork{gradient, saved}, lists, descentProgress(run.window));
  return run;
}

void expectSameDescent(const CaseRun& a, const CaseRun& b, const PairStore& aStore, const PairStore& bStore) {
  EXPECT_EQ(a.result.end, b.result.end);
  EXPECT_EQ(a.result.steps, b.result.steps);
  EXPECT_TRUE(kvtest::sameFloats(std::span(&a.result.stress, 1), std::span(&b.result.stress, 1)));
  EXPECT_TRUE(kvtest::sameFloats(a.x, b.x));
  EXPECT_EQ(a.window.records, b.window.records);
  EXPECT_TRUE(kvtest::sameFloats(aStore.distances, bStore.distances));
  EXPECT_TRUE(kvtest::sameFloats(aStore.fitted, bStore.fitted));
}

// The descent with the spare fitted-value vector, where a pass after a step takes the fit the
// step search kept, against the descent without it, where every pass fits its configuration
// afresh: the same lines, steps, end, configuration and lists, float for float (both by the stack
// alone; the guide is compared below).
const DescentCase kKeptFitCases[] = {
    {"PlaneUntied", 30, 2, 0.0f, 0.05f, 21},
    {"PlaneTied", 30, 2, 0.1f, 0.05f, 22},
    {"NoisyTiedThreeDimensions", 25, 3, 0.05f, 0.3f, 23},
    {"ManyTiesFiveDimensions", 20, 5, 0.5f, 0.2f, 24},
    {"LargerNoisy", 60, 2, 0.01f, 0.5f, 25},
};

class KeptFit : public ::testing::TestWithParam<DescentCase> {};

TEST_P(KeptFit, DescentEqualsTheOneThatRefitsEveryPass) {
  const DescentCase& c = GetParam();
  const DescentProblem p = problemOf(c);
  PairStore kept(c.n, p.packed), refitted(c.n, p.packed);
  const CaseRun a = descendOnce(c, p, kept, false, true);
  const CaseRun b = descendOnce(c, p, refitted, false, false);
  ASSERT_GE(a.result.steps, 2);
  expectSameDescent(a, b, kept, refitted);
  // The spare vector was in use (a search of one trial never reaches it).
  EXPECT_TRUE(std::any_of(kept.spareFitted.begin(), kept.spareFitted.end(), [](float f) { return f != 0.0f; }));
}

INSTANTIATE_TEST_SUITE_P(Problems, KeptFit, ::testing::ValuesIn(kKeptFitCases),
                         [](const auto& info) { return info.param.name; });

// The descent whose fits start from the blocks of the fit before (the lists' guide) against the
// descent that fits every trial by the stack alone: the same lines, end, steps, stress,
// configuration and lists, float for float.
const DescentCase kGuidedCases[] = {
    {"PlaneUntied", 300, 2, 0.0f, 0.1f, 31},
    {"PlaneTied", 300, 2, 0.05f, 0.1f, 32},
    {"NoisyThreeDimensions", 200, 3, 0.0f, 0.6f, 33},
    {"CoarseTiesTwoDimensions", 250, 2, 0.5f, 0.3f, 34},
};

class GuidedDescent : public ::testing::TestWithParam<DescentCase> {};

TEST_P(GuidedDescent, EqualsTheDescentByTheStackAlone) {
  const DescentCase& c = GetParam();
  const DescentProblem p = problemOf(c);
  PairStore guidedStore(c.n, p.packed), plainStore(c.n, p.packed);
  const CaseRun guided = descendOnce(c, p, guidedStore, true, true);
  const CaseRun plain = descendOnce(c, p, plainStore, false, true);
  EXPECT_GT(guidedStore.guide.blocks, 0);
  ASSERT_GE(plain.result.steps, 5);
  expectSameDescent(guided, plain, guidedStore, plainStore);
}

INSTANTIATE_TEST_SUITE_P(Problems, GuidedDescent, ::testing::ValuesIn(kGuidedCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kv

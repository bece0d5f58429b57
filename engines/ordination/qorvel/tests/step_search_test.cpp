// Configuration distances, normalisation, stress gradient and step search: hand-computed cases,
// an independent double recomputation, central differences, and the scalar forms float for float.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "configuration.h"
#include "hidden_plane.h"
#include "kvtest/compare.h"
#include "kruskal_stress.h"
#include "monotone_regression.h"
#include "pair_lists.h"
#include "qorvel_report.h"
#include "record_sink.h"
#include "scalar_trial.h"
#include "packed_triangle.h"
#include "step_search.h"
#include "stress_gradient.h"

namespace kv {
namespace {

// ---- the step length on scripted stress functions ----

struct SearchCase {
  std::string name;
  float entryStress;
  std::function<float(float)> stressAt;
  std::vector<float> steps;  // the trial steps, in order
  bool accepted;
  float alpha;
  float stress;
};

const SearchCase kSearchCases[] = {
    // Falling up to 4, rising after: 1 lowers the stress, 0.5 is worse than 1, so it doubles.
    {"DoublesUntilTheStressRises", 1.0f,
     [](float t) { return t <= 4.0f ? 1.0f - 0.1f * t : 0.6f + 0.025f * (t - 4.0f); },
     {1, 0.5f, 2, 4, 8}, true, 4.0f, 0.6f},
    // Above the entry stress for large steps: halves until the step at 2 alpha is not above it.
    {"HalvesWhileTheStepOvershoots", 1.0f,
     [](float t) {
       if (t >= 1.0f) return 1.5f;
       if (t >= 0.5f) return 1.2f;
       if (t >= 0.25f) return 0.9f;
       if (t >= 0.125f) return 0.8f;
       return 0.85f;
     },
     {1, 0.5f, 0.25f, 0.125f, 0.0625f}, true, 0.125f, 0.8f},
    // Halving to 0.125, then doubling from 0.25: its first bracketing step, 0.5, was tried while
    // halving and is not tried again; its stress, above that at 0.25, accepts 0.25.
    {"DoublingBackToAStepTriedWhileHalving", 1.0f,
     [](float t) {
       if (t >= 1.0f) return 1.5f;
       if (t >= 0.5f) return 1.2f;
       if (t >= 0.25f) return 0.9f;
       return 0.95f;
     },
     {1, 0.5f, 0.25f, 0.125f}, true, 0.25f, 0.9f},
    // The stress at alpha equals the stress at 2 alpha: the product is 0 and alpha is accepted.
    {"EqualStressAcceptedAtOnce", 1.0f, [](float t) { return t >= 0.5f ? 0.9f : 0.95f; },
     {1, 0.5f, 0.25f}, true, 0.5f, 0.9f},
    // Every step raises the stress: twenty halvings, then failure.
    {"TwentyShrinkingTrialsFail", 1.0f, [](float t) { return 1.0f + t; },
     {1, 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f, 0.015625f, 0.0078125f, 0.00390625f,
      0.001953125f, 0.0009765625f, 0.00048828125f, 0.000244140625f, 0.0001220703125f,
      6.103515625e-05f, 3.0517578125e-05f, 1.52587890625e-05f, 7.62939453125e-06f,
      3.814697265625e-06f, 1.9073486328125e-06f},
     false, 0, 0},
    // The stress falls for ever: the doubling runs into the limit after twenty trials.
    {"DoublingRunsIntoTheLimit", 1.0f, [](float t) { return 1.0f / (1.0f + t); },
     {1, 0.5f, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 65536,
      131072, 262144},
     false, 0, 0},
    // A NaN stress (a collapsed trial) meets no test: the search goes on past it.
    {"NanMeetsNoTest", 1.0f,
     [](float t) {
       return t == 1.0f ? std::numeric_limits<float>::quiet_NaN() : 0.5f + std::fabs(t - 0.25f);
     },
     {1, 0.5f, 0.25f, 0.125f}, true, 0.25f, 0.5f},
};

class SearchCases : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchCases, TrialStepsAndOutcome) {
  const SearchCase& c = GetParam();
  std::vector<float> steps;
  const StepLength r = searchStepLength(c.entryStress, kStepTrialLimit, [&](float t, bool*, float) {
    steps.push_back(t);
    return c.stressAt(t);
  });
  EXPECT_EQ(steps, c.steps);
  EXPECT_EQ(r.trials, static_cast<std::int32_t>(c.steps.size()));
  EXPECT_LE(r.trials, kStepTrialLimit);
  EXPECT_EQ(r.accepted, c.accepted);
  if (c.accepted) {
    EXPECT_EQ(r.alpha, c.alpha);
    EXPECT_FLOAT_EQ(r.stress, c.stress);
    // The step accepted is the last of the trials with the lowest stress: the fit the step
    // search keeps of its trials.
    float lowest = std::numeric_limits<float>::infinity();
    float lastLowest = 0.0f;
    for (const float t : c.steps) {
      if (c.stressAt(t) <= lowest) {
        lowest = c.stressAt(t);
        lastLowest = t;
      }
    }
    EXPECT_EQ(r.alpha, lastLowest);
  }

  // Told only that a stress is above the entry stress wherever the search allows it, the search
  // takes the same steps to the same end.
  std::vector<float> boundedSteps;
  const StepLength b = searchStepLength(c.entryStress, kStepTrialLimit, [&](float t, bool*, float orAbove) {
    boundedSteps.push_back(t);
    const float exact = c.stressAt(t);
    return !std::isnan(orAbove) && exact > orAbove ? std::numeric_limits<float>::infinity() : exact;
  });
  EXPECT_EQ(boundedSteps, c.steps);
  EXPECT_EQ(b.accepted, r.accepted);
  EXPECT_EQ(b.alpha, r.alpha);
  EXPECT_EQ(b.stress, r.stress);
}

INSTANTIATE_TEST_SUITE_P(Scripted, SearchCases, ::testing::ValuesIn(kSearchCases),
                         [](const auto& info) { return info.param.name; });

// ---- distances and normalisation ----

TEST(ComputeConfigDistances, ThreeFourFive) {
  const std::vector<float> x{0, 3, 0, 4};  // objects (0, 0) and (3, 4), column by column
  const std::vector<std::int32_t> first{0}, second{1};
  std::vector<float> distances(1);
  ComputeConfigDistances(2, 2, x, first, second, distances);
  EXPECT_EQ(distances[0], 5.0f);
}

TEST(NormalizeConfiguration, CentresAndScalesToUnitSumOfSquares) {
  std::vector<float> x{0, 2, 1, 0, 0, 3};  // (0, 0), (2, 0), (1, 3)
  ASSERT_EQ(NormalizeConfiguration(3, 2, x), NormalizeStatus::Ok);
  const double r = 1.0 / std::sqrt(8.0);
  const double expected[] = {-r, r, 0, -r, -r, 2 * r};
  for (int e = 0; e < 6; ++e) EXPECT_NEAR(x[e], expected[e], 1e-7) << e;
}

TEST(NormalizeConfiguration, OnlyTheFirstDColumnsAreTouched) {
  std::vector<float> x{0, 2, 1, 0, 0, 3, 7, 8, 9};
  ASSERT_EQ(NormalizeConfiguration(3, 2, x), NormalizeStatus::Ok);
  EXPECT_EQ(std::vector<float>(x.begin() + 6, x.end()), (std::vector<float>{7, 8, 9}));
}

TEST(NormalizeConfiguration, AllObjectsAtOnePointAreRefusedUnchanged) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<std::vector<float>> degenerate = {
      {0.7f, 0.7f, 0.7f, 0.2f, 0.2f, 0.2f}, {0, 0, 0, 0, 0, 0}, {1, inf, 0, 0, 0, 0},
      {1, std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, 0}, {0x1p127f, 0x1p127f, 0x1p127f, 0, 0, 0}};
  for (const auto& start : degenerate) {
    std::vector<float> x = start;
    EXPECT_EQ(NormalizeConfiguration(3, 2, x), NormalizeStatus::Degenerate);
    EXPECT_TRUE(std::equal(x.begin(), x.end(), start.begin(), [](float a, float b) {
      return a == b || (std::isnan(a) && std::isnan(b));
    }));
  }
}

// Coordinates whose squares leave the float range are still a configuration: (1, 0), (0, 0),
// (0, 0) in any units normalises to (2, -1, -1) / sqrt(6) on the first axis (by hand), the second
// axis 0; so do the objects at (-3e38, 0), (3e38, 0), (0, 0), whose sum overflows, to (-1, 1, 0) /
// sqrt(2).
TEST(NormalizeConfiguration, CoordinatesBeyondTheSquaresRangeAreNormalized) {
  struct Units {
    std::vector<float> start;
    std::vector<double> expected;
  };
  const double a = 2.0 / std::sqrt(6.0), b = -1.0 / std::sqrt(6.0), c = 1.0 / std::sqrt(2.0);
  const Units cases[] = {{{1e-30f, 0, 0, 0, 0, 0}, {a, b, b, 0, 0, 0}},
                         {{1e-42f, 0, 0, 0, 0, 0}, {a, b, b, 0, 0, 0}},
                         {{1e30f, 0, 0, 0, 0, 0}, {a, b, b, 0, 0, 0}},
                         {{-3e38f, 3e38f, 0, 0, 0, 0}, {-c, c, 0, 0, 0, 0}}};
  for (const Units& u : cases) {
    std::vector<float> x = u.start;
    ASSERT_EQ(NormalizeConfiguration(3, 2, x), NormalizeStatus::Ok) << u.start[0];
    for (std::size_t k = 0; k < x.size(); ++k) EXPECT_NEAR(x[k], u.expected[k], 1e-6) << u.start[0] << " " << k;
  }
}

// ---- a random problem for the gradient and the step search ----

struct Problem {
  Problem(std::int32_t n, std::int32_t d, unsigned seed) : n(n), d(d) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::vector<float> packed(static_cast<std::size_t>(packedLength(n)), 0.0f);
    for (std::int32_t j = 1; j <= n; ++j)
      for (std::int32_t i = 1; i < j; ++i)  // tenths: many ties
        packed[static_cast<std::size_t>(SemimatrixPosition(i, j) - 1)] = std::floor(u(gen) * 10.0f) / 10.0f;
    store = std::make_unique<PairStore>(n, packed);
    x.resize(static_cast<std::size_t>(n) * d);
    for (float& c : x) c = u(gen);
    EXPECT_EQ(NormalizeConfiguration(n, d, x), NormalizeStatus::Ok);
  }
  StressParts evaluate() {
    StressParts parts;
    EXPECT_TRUE(evaluateConfiguration(n, d, x, store->lists(), parts));
    return parts;
  }
  std::int32_t n, d;
  std::unique_ptr<PairStore> store;
  std::vector<float> x;
};

// S / T in double at coordinates y, the fitted values held.
double stressOf(const Problem& p, const std::vector<double>& y) {
  double misfit = 0.0, squares = 0.0;
  for (std::int64_t m = 0; m < p.store->size(); ++m) {
    double s = 0.0;
    for (std::int32_t k = 0; k < p.d; ++k) {
      const double diff = y[static_cast<std::size_t>(k) * p.n + p.store->first[m]] -
                          y[static_cast<std::size_t>(k) * p.n + p.store->second[m]];
      s += diff * diff;
    }
    const double dist = std::sqrt(s);
    misfit += (dist - p.store->fitted[m]) * (dist - p.store->fitted[m]);
    squares += dist * dist;
  }
  return std::sqrt(misfit) / std::sqrt(squares);
}

class GradientByDimension : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(GradientByDimension, MatchesADoubleRecomputationAndCentralDifferences) {
  const std::int32_t d = GetParam();
  Problem p(37, d, 100 + d);  // 666 pairs: vector blocks, chunks and tails
  const StressParts parts = p.evaluate();
  ASSERT_GT(parts.s, 0.0f);
  std::vector<float> g(p.x.size());
  StressGradient(p.n, d, p.x, parts, p.store->first, p.store->second, p.store->distances,
                 p.store->fitted, g);

  // Independent double recomputation of the stress and of its analytic gradient.
  const std::vector<double> y(p.x.begin(), p.x.end());
  EXPECT_NEAR(parts.stress, stressOf(p, y), 1e-5 * stressOf(p, y));
  double misfit = 0.0, squares = 0.0;
  std::vector<double> dist(static_cast<std::size_t>(p.store->size()));
  for (std::size_t m = 0; m < dist.size(); ++m) {
    double s = 0.0;
    for (std::int32_t k = 0; k < d; ++k) {
      const double diff = y[static_cast<std::size_t>(k) * p.n + p.store->first[m]] -
                          y[static_cast<std::size_t>(k) * p.n + p.store->second[m]];
      s += diff * diff;
    }
    dist[m] = std::sqrt(s);
    misfit += (dist[m] - p.store->fitted[m]) * (dist[m] - p.store->fitted[m]);
    squares += dist[m] * dist[m];
  }
  const double S = std::sqrt(misfit), T = std::sqrt(squares);
  EXPECT_NEAR(parts.s, S, 1e-5 * S);
  EXPECT_NEAR(parts.t, T, 1e-5 * T);
  std::vector<double> reference(y.size(), 0.0);
  for (std::size_t m = 0; m < dist.size(); ++m) {
    const double factor = (dist[m] - p.store->fitted[m]) / (S * T * dist[m]) - S / (T * T * T);
    for (std::int32_t k = 0; k < d; ++k) {
      const std::size_t i = static_cast<std::size_t>(k) * p.n + p.store->first[m];
      const std::size_t j = static_cast<std::size_t>(k) * p.n + p.store->second[m];
      reference[i] += factor * (y[i] - y[j]);
      reference[j] -= factor * (y[i] - y[j]);
    }
  }
  double largest = 0.0;
  for (double r : reference) largest = std::max(largest, std::fabs(r));
  ASSERT_GT(largest, 0.0);
  for (std::size_t e = 0; e < g.size(); ++e) {
    EXPECT_NEAR(g[e], reference[e], 1e-5 * largest) << "entry " << e;
    std::vector<double> up = y, down = y;
    const double h = 1e-6;
    up[e] += h;
    down[e] -= h;
    const double central = (stressOf(p, up) - stressOf(p, down)) / (2 * h);
    EXPECT_NEAR(g[e], central, 1e-5 * largest) << "entry " << e;
  }
}

TEST_P(GradientByDimension, VectorisedStepsGiveTheScalarFloats) {
  const std::int32_t d = GetParam();
  Problem p(53, d, 200 + d);  // 1,378 pairs
  PairLists pairs = p.store->lists();
  std::vector<float> scalarDistances(pairs.distances.size());
  scalar::configDistances(p.n, d, p.x, pairs.first, pairs.second, scalarDistances);
  ComputeConfigDistances(p.n, d, p.x, pairs.first, pairs.second, pairs.distances);
  ASSERT_TRUE(std::equal(scalarDistances.begin(), scalarDistances.end(), pairs.distances.begin()));
  ASSERT_EQ(MonotoneRegression(pairs), RegressionStatus::Ok);
  const StressParts vectorParts = KruskalStress(pairs.distances, pairs.fitted);
  const StressParts scalarParts = scalar::stress(pairs.distances, pairs.fitted);
  EXPECT_EQ(vectorParts.s, scalarParts.s);
  EXPECT_EQ(vectorParts.t, scalarParts.t);
  EXPECT_EQ(vectorParts.stress, scalarParts.stress);
  // Coincident objects give pairs at distance 0, which both forms must skip alike.
  for (std::int32_t k = 0; k < d; ++k) p.x[static_cast<std::size_t>(k) * p.n + 1] = p.x[static_cast<std::size_t>(k) * p.n];
  ComputeConfigDistances(p.n, d, p.x, pairs.first, pairs.second, pairs.distances);
  ASSERT_EQ(MonotoneRegression(pairs), RegressionStatus::Ok);
  const StressParts parts = KruskalStress(pairs.distances, pairs.fitted);
  std::vector<float> g(p.x.size()), gs(p.x.size());
  StressGradient(p.n, d, p.x, parts, pairs.first, pairs.second, pairs.distances, pairs.fitted, g);
  scalar::gradient(p.n, d, p.x, parts, pairs.first, pairs.second, pairs.distances, pairs.fitted, gs);
  EXPECT_EQ(g, gs);
}

INSTANTIATE_TEST_SUITE_P(Dimensions, GradientByDimension, ::testing::Values(2, 3, 4, 5),
                         [](const auto& info) { return "D" + std::to_string(info.param); });

TEST(StressGradient, APairAtDistanceZeroAddsNothing) {
  // Objects 0 and 1 at (0, 0), object 2 at (3, 4); pairs (0,1), (0,2), (1,2).
  const std::vector<float> x{0, 0, 3, 0, 0, 4};
  const std::vector<std::int32_t> first{0, 0, 1}, second{1, 2, 2};
  const std::vector<float> distances{0, 5, 5}, fitted{1, 4, 4};
  const StressParts parts = KruskalStress(distances, fitted);
  std::vector<float> g(6), without(6);
  StressGradient(3, 2, x, parts, first, second, distances, fitted, g);
  StressGradient(3, 2, x, parts, std::span(first).subspan(1), std::span(second).subspan(1),
                 std::span(distances).subspan(1), std::span(fitted).subspan(1), without);
  EXPECT_EQ(g, without);
  for (float v : g) EXPECT_TRUE(std::isfinite(v));
}

// ---- the step search on a real configuration ----

TEST(StepSearch, AcceptedStepLowersTheStressOfTheReturnedConfiguration) {
  Problem p(30, 2, 7);
  const StressParts parts = p.evaluate();
  std::vector<float> g(p.x.size()), saved(p.x.size());
  StressGradient(p.n, p.d, p.x, parts, p.store->first, p.store->second, p.store->distances,
                 p.store->fitted, g);
  const StepSearchResult r = StepSearch(p.n, p.d, p.x, g, gradientNorm(p.n, p.d, g), parts.stress,
                                        kStepTrialLimit, saved, p.store->lists());
  ASSERT_EQ(r.status, StepSearchStatus::Accepted);
  EXPECT_LT(r.newStress, parts.stress);
  // The stress reported is that of the configuration returned, which is normalised.
  EXPECT_EQ(p.evaluate().stress, r.newStress);
  double sum = 0.0, squares = 0.0;
  for (std::int32_t i = 0; i < p.n; ++i) sum += p.x[i];
  for (float c : p.x) squares += static_cast<double>(c) * c;
  EXPECT_NEAR(sum, 0.0, 1e-5);
  EXPECT_NEAR(squares, 1.0, 1e-5);
}

TEST(StepSearch, TwentyFailedTrialsRestoreTheConfigurationAndSaySo) {
  Problem p(12, 2, 9);
  const StressParts parts = p.evaluate();
  std::vector<float> g(p.x.size()), saved(p.x.size());
  StressGradient(p.n, p.d, p.x, parts, p.store->first, p.store->second, p.store->distances,
                 p.store->fitted, g);
  const std::vector<float> entry = p.x;
  // An entry stress far below anything a step can reach: every trial fails the shrinking test.
  const StepSearchResult r = StepSearch(p.n, p.d, p.x, g, gradientNorm(p.n, p.d, g), parts.stress * 1e-3f,
                                        kStepTrialLimit, saved, p.store->lists());
  EXPECT_EQ(r.status, StepSearchStatus::NoImprovement);
  EXPECT_EQ(p.x, entry);
  // The descent says so in the window.
  StringSink window;
  descentProgress(window)(DescentStep::NoImprovement, 1, r.newStress);
  EXPECT_EQ(window.records, std::vector<std::string>{"    ANALYSIS STOPS, NO MORE OPTIMIZATION "});
}

TEST(StepSearch, InconsistentRegressionEndsTheSearch) {
  Problem p(6, 2, 11);
  const StressParts parts = p.evaluate();
  std::vector<float> g(p.x.size()), saved(p.x.size());
  StressGradient(p.n, p.d, p.x, parts, p.store->first, p.store->second, p.store->distances,
                 p.store->fitted, g);
  const std::vector<float> entry = p.x;
  p.store->runs[0] = 0;
  p.store->guide.blocks = 0;  // the guide of the runs before
  const StepSearchResult r = StepSearch(p.n, p.d, p.x, g, gradientNorm(p.n, p.d, g), parts.stress,
                                        kStepTrialLimit, saved, p.store->lists());
  EXPECT_EQ(r.status, StepSearchStatus::Inconsistent);
  EXPECT_EQ(p.x, entry);
}


// ---- distances and the bounded fit together ----

class DistancesWithin : public ::testing::TestWithParam<std::int32_t> {};

// Against the distances and the whole fit of the same configuration, for limits on either side of
// its misfit: an early end always has the misfit above its limit, and a fit carried to its end
// leaves the same distances and fitted values, float for float. The pieces of the first 4,096
// pairs find the lowest limit exceeded.
TEST_P(DistancesWithin, EndsEarlyOnlyAboveTheLimitAndOtherwiseFitsWhole) {
  Problem p(GetParam(), 2, 41);
  ASSERT_GE(p.store->size(), 4096);
  p.evaluate();
  double misfit = 0.0;
  for (std::int64_t k = 0; k < p.store->size(); ++k) {
    const double r = static_cast<double>(p.store->distances[k]) - static_cast<double>(p.store->fitted[k]);
    misfit += r * r;
  }
  PairStore bounded(p.n, std::vector<float>(static_cast<std::size_t>(packedLength(p.n)), 0.0f));
  bounded.first = p.store->first;
  bounded.second = p.store->second;
  bounded.runs = p.store->runs;
  bool exceeded = false;
  for (const double factor : {0.2, 0.6, 0.95, 0.999, 1.05, 3.0}) {
    const BoundedRegression r = DistancesAndRegressionWithin(p.n, p.d, p.x, bounded.lists(), factor * misfit);
    ASSERT_NE(r, BoundedRegression::Inconsistent);
    if (r == BoundedRegression::Exceeded) {
      EXPECT_LT(factor, 1.0);
      if (factor == 0.2) exceeded = true;
    } else {
      EXPECT_TRUE(kvtest::sameFloats(bounded.distances, p.store->distances)) << "limit " << factor << " x the misfit";
      EXPECT_TRUE(kvtest::sameFloats(bounded.fitted, p.store->fitted)) << "limit " << factor << " x the misfit";
    }
  }
  EXPECT_TRUE(exceeded);
}

// 4,950 pairs (one stretch of pieces and a rest), 19,900 (the fit's own checks as well).
INSTANTIATE_TEST_SUITE_P(Objects, DistancesWithin, ::testing::Values(100, 200));

// ---- the step search against one that fits every trial whole ----

// The search of StepSearch with every trial's distances fitted whole and its stress used as it
// is, the spare fitted-value vector left out: what the step search gives when no trial is cut
// short. The steps are taken as the step search takes them.
StepSearchResult wholeFitStepSearch(std::int32_t n, std::int32_t d, std::vector<float>& x,
                                    const std::vector<float>& gradient, float norm, float stress, PairStore& store) {
  const std::vector<float> saved = x;
  PairLists lists = store.lists();
  lists.spareFitted = {};
  const auto move = [&](float t) {
    for (std::size_t e = 0; e < x.size(); ++e) x[e] = saved[e] - t * gradient[e] / norm;
    return NormalizeConfiguration(n, d, x) == NormalizeStatus::Ok;
  };
  const StepLength step = searchStepLength(stress, kStepTrialLimit, [&](float t, bool* stop, float) {
    if (!move(t)) return std::numeric_limits<float>::quiet_NaN();
    StressParts parts;
    if (!evaluateConfiguration(n, d, x, lists, parts)) {
      *stop = true;
      return 0.0f;
    }
    return parts.stress;
  });
  StepSearchResult r;
  if (step.accepted) {
    EXPECT_TRUE(move(step.alpha));
    r.status = StepSearchStatus::Accepted;
    r.newStress = step.stress;
  } else {
    x = saved;
    r.newStress = stress;
    r.status = step.stopped ? StepSearchStatus::Inconsistent : StepSearchStatus::NoImprovement;
  }
  return r;
}

// Dissimilarities: distances of hidden points in the plane with noise, rounded (ties) or not; the
// start: the hidden points with noise (a start near a solution, as from an earlier ordination)
// or random. From 4,096 pairs on, a trial cut short may end before its regression starts, from
// 16,384 on also in its course.
struct WholeFitCase {
  std::string name;
  std::int32_t n;
  std::int32_t d;
  float rounding;     // dissimilarities rounded to multiples of this (0: kept as they are)
  float noise;        // of the dissimilarities around the hidden distances
  float startNoise;   // of the start around the hidden points (0: a random start)
  unsigned seed;
};

const WholeFitCase kWholeFitCases[] = {
    {"SmallTiedRandomStart", 20, 2, 0.1f, 0.1f, 0.0f, 31},
    {"UntiedNearStart", 100, 2, 0.0f, 0.2f, 0.1f, 32},
    {"TiedNearStart", 100, 2, 0.05f, 0.2f, 0.1f, 33},
    {"TiedRandomStartThreeDimensions", 120, 3, 0.02f, 0.3f, 0.0f, 34},
    {"LargeUntiedNearStart", 200, 2, 0.0f, 0.3f, 0.05f, 35},
    {"LargeTiedRandomStart", 200, 2, 0.01f, 0.3f, 0.0f, 36},
    {"LargeCoarseTiesNearStart", 240, 2, 0.1f, 0.1f, 0.2f, 37},
};

class WholeFit : public ::testing::TestWithParam<WholeFitCase> {};

// Pass after pass of a descent, the step search and the whole-fit search from the same
// configuration, gradient and stress end alike: status, stress and configuration, float for float.
TEST_P(WholeFit, StepSearchEqualsTheSearchThatFitsEveryTrialWhole) {
  const WholeFitCase& c = GetParam();
  std::mt19937 gen(c.seed);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  std::normal_distribution<float> noise(0.0f, 1.0f);
  const auto [hidden, packed] = hiddenPlane(
      c.n, c.rounding, gen, [&](float distance) { return std::max(0.0f, distance + c.noise * noise(gen)); });
  std::vector<float> x(static_cast<std::size_t>(c.n) * static_cast<std::size_t>(c.d));
  for (std::int32_t k = 0; k < c.d; ++k) {
    for (std::int32_t i = 0; i < c.n; ++i) {
      const float near = k < 2 ? hidden[static_cast<std::size_t>(k) * c.n + i] : 0.0f;
      x[static_cast<std::size_t>(k) * c.n + i] = c.startNoise > 0.0f ? near + c.startNoise * noise(gen) : u(gen);
    }
  }
  ASSERT_EQ(NormalizeConfiguration(c.n, c.d, x), NormalizeStatus::Ok);

  PairStore store(c.n, packed), wholeStore(c.n, packed);
  std::vector<float> gradient(x.size()), saved(x.size());
  std::int32_t accepted = 0;
  for (int pass = 0; pass < 8; ++pass) {
    StressParts parts;
    ASSERT_TRUE(evaluateConfiguration(c.n, c.d, x, store.lists(), parts));
    if (parts.s == 0.0f) break;
    StressGradient(c.n, c.d, x, parts, store.first, store.second, store.distances, store.fitted, gradient);
    const float norm = gradientNorm(c.n, c.d, gradient);
    if (!(norm > 0.0f)) break;
    std::vector<float> whole = x;
    const StepSearchResult w = wholeFitStepSearch(c.n, c.d, whole, gradient, norm, parts.stress, wholeStore);
    const StepSearchResult r = StepSearch(c.n, c.d, x, gradient, norm, parts.stress, kStepTrialLimit, saved, store.lists());
    ASSERT_EQ(r.status, w.status) << "pass " << pass;
    EXPECT_TRUE(kvtest::sameFloats(std::span(&r.newStress, 1), std::span(&w.newStress, 1))) << "pass " << pass;
    ASSERT_TRUE(kvtest::sameFloats(x, whole)) << "pass " << pass;
    if (r.status != StepSearchStatus::Accepted) break;
    ++accepted;
  }
  EXPECT_GE(accepted, 2);
}

INSTANTIATE_TEST_SUITE_P(Problems, WholeFit, ::testing::ValuesIn(kWholeFitCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kv

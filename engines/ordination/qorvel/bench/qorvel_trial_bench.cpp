// One trial of the stress descent (distances, monotone regression, stress, gradient) at 2,000 and
// 5,000 objects in two dimensions, and each step alone, beside the plain scalar forms; the
// regression also from the guide of a fit of a nearby configuration, as in a descent.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "configuration.h"
#include "kruskal_stress.h"
#include "monotone_regression.h"
#include "pair_lists.h"
#include "scalar_trial.h"
#include "packed_triangle.h"
#include "stress_gradient.h"

namespace {

constexpr std::int32_t kDims = 2;

// Dissimilarities: Euclidean distances of random points in five dimensions, rounded to two
// decimals so that ties occur as with real coefficients (or kept as they are: next to no ties); a
// random starting configuration.
struct Problem {
  Problem(std::int32_t n, bool rounded) : n(n) {
    std::mt19937 gen(static_cast<unsigned>(n));
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::vector<float> points(static_cast<std::size_t>(n) * 5);
    for (float& p : points) p = u(gen);
    std::vector<float> packed(static_cast<std::size_t>(kv::packedLength(n)), 0.0f);
    for (std::int32_t j = 1; j <= n; ++j) {
      for (std::int32_t i = 1; i < j; ++i) {
        float s = 0.0f;
        for (int k = 0; k < 5; ++k) {
          const float diff = points[static_cast<std::size_t>(i - 1) * 5 + k] -
                             points[static_cast<std::size_t>(j - 1) * 5 + k];
          s += diff * diff;
        }
        packed[static_cast<std::size_t>(kv::SemimatrixPosition(i, j) - 1)] =
            rounded ? std::round(std::sqrt(s) * 100.0f) / 100.0f : std::sqrt(s);
      }
    }
    store = std::make_unique<kv::PairStore>(n, packed);
    configuration.resize(static_cast<std::size_t>(n) * kDims);
    for (float& c : configuration) c = u(gen);
    if (kv::NormalizeConfiguration(n, kDims, configuration) != kv::NormalizeStatus::Ok) std::abort();
    // A configuration that already follows the dissimilarities (two of the five coordinates), as
    // in the later steps of a descent: its fit leaves many short blocks.
    fitting.resize(configuration.size());
    for (std::int32_t i = 0; i < n; ++i) {
      for (std::int32_t k = 0; k < kDims; ++k) {
        fitting[static_cast<std::size_t>(k) * n + i] = points[static_cast<std::size_t>(i) * 5 + k];
      }
    }
    if (kv::NormalizeConfiguration(n, kDims, fitting) != kv::NormalizeStatus::Ok) std::abort();
    gradient.resize(configuration.size());
  }
  std::int32_t n;
  std::unique_ptr<kv::PairStore> store;
  std::vector<float> configuration;
  std::vector<float> fitting;
  std::vector<float> gradient;
};

Problem& problem(std::int32_t n, bool rounded = true) {
  static std::map<std::pair<std::int32_t, bool>, std::unique_ptr<Problem>> cache;
  auto& p = cache[{n, rounded}];
  if (!p) p = std::make_unique<Problem>(n, rounded);
  return *p;
}

void trial(Problem& p, bool vectorised) {
  kv::PairLists pairs = p.store->lists();
  pairs.work.guide = nullptr;  // the stack alone: a guide would hold this very fit
  if (vectorised) {
    kv::ComputeConfigDistances(p.n, kDims, p.configuration, pairs.first, pairs.second, pairs.distances);
  } else {
    kv::scalar::configDistances(p.n, kDims, p.configuration, pairs.first, pairs.second, pairs.distances);
  }
  if (kv::MonotoneRegression(pairs) != kv::RegressionStatus::Ok) std::abort();
  const kv::StressParts parts = vectorised ? kv::KruskalStress(pairs.distances, pairs.fitted)
                                           : kv::scalar::stress(pairs.distances, pairs.fitted);
  if (vectorised) {
    kv::StressGradient(p.n, kDims, p.configuration, parts, pairs.first, pairs.second,
                       pairs.distances, pairs.fitted, p.gradient);
  } else {
    kv::scalar::gradient(p.n, kDims, p.configuration, parts, pairs.first, pairs.second,
                         pairs.distances, pairs.fitted, p.gradient);
  }
  benchmark::DoNotOptimize(p.gradient.data());
}

void BM_Trial(benchmark::State& state) {
  Problem& p = problem(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) trial(p, true);
  state.SetItemsProcessed(state.iterations() * p.store->size());
}
void BM_TrialScalar(benchmark::State& state) {
  Problem& p = problem(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) trial(p, false);
  state.SetItemsProcessed(state.iterations() * p.store->size());
}

// The steps alone, vectorised (arg 1 = 1) or scalar (0).
void BM_Distances(benchmark::State& state) {
  Problem& p = problem(static_cast<std::int32_t>(state.range(0)));
  kv::PairLists pairs = p.store->lists();
  for (auto _ : state) {
    if (state.range(1) != 0) {
      kv::ComputeConfigDistances(p.n, kDims, p.configuration, pairs.first, pairs.second, pairs.distances);
    } else {
      kv::scalar::configDistances(p.n, kDims, p.configuration, pairs.first, pairs.second, pairs.distances);
    }
    benchmark::DoNotOptimize(pairs.distances.data());
  }
  state.SetItemsProcessed(state.iterations() * p.store->size());
}
// The regression from the random start (arg 1 = 0) or from a configuration that follows the
// dissimilarities (1), on tied (arg 2 = 1) or untied (0) dissimilarities.
void BM_Regression(benchmark::State& state) {
  Problem& p = problem(static_cast<std::int32_t>(state.range(0)), state.range(2) != 0);
  kv::PairLists pairs = p.store->lists();
  pairs.work.guide = nullptr;
  kv::ComputeConfigDistances(p.n, kDims, state.range(1) != 0 ? p.fitting : p.configuration, pairs.first,
                             pairs.second, pairs.distances);
  for (auto _ : state) {
    if (kv::MonotoneRegression(pairs) != kv::RegressionStatus::Ok) std::abort();
    benchmark::DoNotOptimize(pairs.fitted.data());
  }
  state.SetItemsProcessed(state.iterations() * p.store->size());
}
// The regression of the configuration that follows the dissimilarities, guided by the fit of that
// configuration moved a little (each coordinate by up to 1% of the largest), on tied or untied
// dissimilarities (arg 1).
void BM_GuidedRegression(benchmark::State& state) {
  Problem& p = problem(static_cast<std::int32_t>(state.range(0)), state.range(1) != 0);
  kv::PairLists pairs = p.store->lists();
  std::vector<float> moved = p.fitting;
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> u(-0.01f, 0.01f);
  float largest = 0.0f;
  for (const float c : moved) largest = std::max(largest, std::fabs(c));
  for (float& c : moved) c += largest * u(gen);
  kv::ComputeConfigDistances(p.n, kDims, moved, pairs.first, pairs.second, pairs.distances);
  p.store->guide.blocks = 0;
  if (kv::MonotoneRegression(pairs) != kv::RegressionStatus::Ok) std::abort();
  const std::vector<std::int32_t> guide(p.store->guideLengths.begin(),
                                        p.store->guideLengths.begin() + p.store->guide.blocks);
  kv::ComputeConfigDistances(p.n, kDims, p.fitting, pairs.first, pairs.second, pairs.distances);
  for (auto _ : state) {
    std::copy(guide.begin(), guide.end(), p.store->guideLengths.begin());
    p.store->guide.blocks = static_cast<std::int64_t>(guide.size());
    if (kv::MonotoneRegression(pairs) != kv::RegressionStatus::Ok) std::abort();
    benchmark::DoNotOptimize(pairs.fitted.data());
  }
  state.SetItemsProcessed(state.iterations() * p.store->size());
}
void BM_Stress(benchmark::State& state) {
  Problem& p = problem(static_cast<std::int32_t>(state.range(0)));
  kv::PairLists pairs = p.store->lists();
  for (auto _ : state) {
    const kv::StressParts parts = state.range(1) != 0 ? kv::KruskalStress(pairs.distances, pairs.fitted)
                                                      : kv::scalar::stress(pairs.distances, pairs.fitted);
    benchmark::DoNotOptimize(parts);
  }
  state.SetItemsProcessed(state.iterations() * p.store->size());
}
void BM_Gradient(benchmark::State& state) {
  Problem& p = problem(static_cast<std::int32_t>(state.range(0)));
  kv::PairLists pairs = p.store->lists();
  kv::ComputeConfigDistances(p.n, kDims, p.configuration, pairs.first, pairs.second, pairs.distances);
  if (kv::MonotoneRegression(pairs) != kv::RegressionStatus::Ok) std::abort();
  const kv::StressParts parts = kv::KruskalStress(pairs.distances, pairs.fitted);
  for (auto _ : state) {
    if (state.range(1) != 0) {
      kv::StressGradient(p.n, kDims, p.configuration, parts, pairs.first, pairs.second,
                         pairs.distances, pairs.fitted, p.gradient);
    } else {
      kv::scalar::gradient(p.n, kDims, p.configuration, parts, pairs.first, pairs.second,
                           pairs.distances, pairs.fitted, p.gradient);
    }
    benchmark::DoNotOptimize(p.gradient.data());
  }
  state.SetItemsProcessed(state.iterations() * p.store->size());
}

}  // namespace

BENCHMARK(BM_Trial)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrialScalar)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Distances)->ArgsProduct({{2000, 5000}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Regression)->ArgsProduct({{2000, 5000}, {0, 1}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuidedRegression)->ArgsProduct({{2000, 5000}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stress)->ArgsProduct({{2000, 5000}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gradient)->ArgsProduct({{2000, 5000}, {1, 0}})->Unit(benchmark::kMillisecond);

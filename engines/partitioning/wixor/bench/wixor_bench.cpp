// Quick clustering of 100,000 objects of 10 values with a radius that makes about 2,000 seeds,
// beside the same leader rule over objects stored one after another and compared one at a time;
// and one seed's sweep over all objects for each kind of formula.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "quick_clustering.h"
#include "seed_dissimilarity.h"
#include "uniform_random.h"

namespace {

constexpr std::int32_t kObjects = 100000;
constexpr std::int32_t kVariables = 10;

// Uniform in [0, 1), object by object; a third of the values 0, for the binary formulas.
const std::vector<float>& data() {
  static const std::vector<float> values = [] {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    std::vector<float> v(static_cast<std::size_t>(kObjects) * kVariables);
    for (float& x : v) x = uniform(random) < 0.33f ? 0.0f : uniform(random);
    return v;
  }();
  return values;
}

std::span<const float> object(std::int32_t j) {
  return {data().data() + static_cast<std::size_t>(j) * kVariables, static_cast<std::size_t>(kVariables)};
}

// Radii that make about 2,000 seeds of these data from the random real 0.4711.
struct Setting {
  std::int32_t code;
  float radius;
};
constexpr Setting kEuclidean{35, 0.67f};
constexpr Setting kCityBlock{31, 1.55f};

void clustering(benchmark::State& state, Setting s) {
  std::int64_t seeds = 0;
  for (auto _ : state) {
    kv::QuickClustering c(s.code, s.radius, kObjects, kVariables);
    for (std::int32_t j = 0; j < kObjects; ++j) c.setObject(j, object(j));
    std::int32_t seed = kv::startingSeed(0.4711f);
    while (c.unclustered() > 0) c.clusterAround(c.chooseSeed(kv::UniformRandom(seed)));
    seeds = c.clusters();
    benchmark::DoNotOptimize(c.membership().data());
  }
  state.counters["seeds"] = static_cast<double>(seeds);
}

// The rule in its plain form: the objects one after another, every object's status looked at for
// every seed, one dissimilarity at a time (the Euclidean distance, summed in the same order).
void plainLeaderRule(benchmark::State& state) {
  std::int64_t seeds = 0;
  for (auto _ : state) {
    std::vector<std::int32_t> status(kObjects, 0);
    std::int32_t clustered = 0;
    std::int32_t clusters = 0;
    std::int32_t seed = kv::startingSeed(0.4711f);
    while (clustered < kObjects) {
      const float position = kv::UniformRandom(seed) * static_cast<float>(kObjects) + 1.0f;
      std::int32_t m = position < static_cast<float>(kObjects) ? static_cast<std::int32_t>(position) : kObjects;
      while (status[static_cast<std::size_t>(m - 1)] != 0) m = m % kObjects + 1;
      ++clusters;
      const std::span<const float> x = object(m - 1);
      for (std::int32_t j = 0; j < kObjects; ++j) {
        if (j == m - 1 || status[static_cast<std::size_t>(j)] != 0) continue;
        const std::span<const float> y = object(j);
        float t = 0.0f;
        for (std::int32_t v = 0; v < kVariables; ++v) {
          const float e = x[static_cast<std::size_t>(v)] - y[static_cast<std::size_t>(v)];
          t += e * e;
        }
        if (std::sqrt(t) <= kEuclidean.radius) {
          status[static_cast<std::size_t>(j)] = clusters;
          ++clustered;
        }
      }
      status[static_cast<std::size_t>(m - 1)] = clusters;
      ++clustered;
    }
    seeds = clusters;
    benchmark::DoNotOptimize(status.data());
  }
  state.counters["seeds"] = static_cast<double>(seeds);
}

// One seed against all objects held variable by variable.
void sweep(benchmark::State& state) {
  const auto code = static_cast<std::int32_t>(state.range(0));
  const std::int64_t stride = kv::seedBlockCeiling(kObjects);
  std::vector<float> columns(static_cast<std::size_t>(stride) * kVariables, 0.0f);
  for (std::int32_t j = 0; j < kObjects; ++j)
    for (std::int32_t v = 0; v < kVariables; ++v)
      columns[static_cast<std::size_t>(v * stride + j)] = object(j)[static_cast<std::size_t>(v)];
  std::vector<float> out(static_cast<std::size_t>(stride));
  for (auto _ : state) {
    kv::seedDissimilarities(code, object(17), columns.data(), stride, kObjects, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}

BENCHMARK_CAPTURE(clustering, Euclidean, kEuclidean)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(clustering, CityBlock, kCityBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(plainLeaderRule)->Unit(benchmark::kMillisecond);
// Binary (Jaccard), correlation (double sums), percentage difference (minima), Horn (logarithms),
// Canberra (a quotient a variable), Euclidean.
BENCHMARK(sweep)->ArgName("code")->Arg(4)->Arg(21)->Arg(22)->Arg(25)->Arg(33)->Arg(35)->Unit(benchmark::kMicrosecond);

}  // namespace

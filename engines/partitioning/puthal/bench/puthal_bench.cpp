// PUTHAL's parts on 10,000 objects of 10 variables and 10 clusters: the farthest-point seeds (also
// on 100,000), the relocation from them with the move cache (also on 2,000 and 100,000 objects), and
// with the full scan on 2,000 objects.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "farthest_point_seeds.h"
#include "kmeans_relocation.h"
#include "starting_partition.h"

namespace {

constexpr std::int32_t kVariables = 10;
constexpr std::int32_t kClusters = 10;

// Fifteen overlapping Gaussian blobs, object by object.
std::vector<float> data(std::int32_t objects) {
  // The fixed seed makes the data repeat from run to run. Values are drawn object by object after
  // the centres, so the 2,000 objects are also the first 2,000 of the larger sets.
  std::mt19937 random(11);
  std::normal_distribution<float> normal;
  std::uniform_real_distribution<float> uniform(-10.0f, 10.0f);
  std::vector<float> centres(15 * kVariables);
  for (float& c : centres) c = uniform(random);
  std::vector<float> v(static_cast<std::size_t>(objects) * kVariables);
  // Objects go to the blobs in turn through j % 15: object 17 is drawn about centre 2.
  for (std::int32_t j = 0; j < objects; ++j)
    for (std::int32_t k = 0; k < kVariables; ++k)
      v[static_cast<std::size_t>(j) * kVariables + k] = centres[static_cast<std::size_t>(j % 15) * kVariables + k] + 4.0f * normal(random);
  return v;
}

std::vector<std::int32_t> seeds(const std::vector<float>& x, std::int32_t n) {
  // The length of s is the only place where the number of seeds enters the call.
  std::vector<std::int32_t> s(kClusters);
  kv::farthestPointSeeds(x, kVariables, n, s);
  return s;
}

void farthestPoints(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const std::vector<float> x = data(n);
  for (auto _ : state) benchmark::DoNotOptimize(seeds(x, n).data());
}
BENCHMARK(farthestPoints)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void relocation(benchmark::State& state, kv::MoveSearch search) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const std::vector<float> x = data(n);
  // Seeds and starting partition are formed once, outside the timed loop, so every iteration
  // repeats the same moves.
  const std::vector<std::int32_t> start = kv::nearestSeedPartition(x, kVariables, n, seeds(x, n));
  std::int64_t moves = 0;
  for (auto _ : state) {
    // Stepping changes the relocation, so each iteration needs a new one; its construction, with
    // the cache when Cached, is part of the time.
    kv::KMeansRelocation r(x, kVariables, n, kClusters, start, search);
    while (r.step()) ++moves;
    benchmark::DoNotOptimize(r.membership().data());
  }
  // moves adds up over all iterations and kAvgIterations divides it again: 3 iterations of 500
  // moves show 500.
  state.counters["moves"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(relocation, Cached, kv::MoveSearch::Cached)
    ->Arg(2000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
// Each full-scan step computes up to 2,000 * 10 distances over 10 variables, about 200,000 squared
// differences for one move.
BENCHMARK_CAPTURE(relocation, FullScan, kv::MoveSearch::FullScan)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

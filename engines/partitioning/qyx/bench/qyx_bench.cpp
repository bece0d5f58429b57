// QYX's parts on 10,000 objects of 10 variables in 5 clusters with m = 2: the farthest-point
// start, one membership update, one centroid update, and the whole iteration to its stop.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "farthest_point_seeds.h"
#include "fuzzy_cmeans.h"

namespace {

constexpr std::int32_t kVariables = 10;
constexpr std::int32_t kClusters = 5;
constexpr float kFuzziness = 2.0f;

// Eight overlapping Gaussian blobs, object by object.
std::vector<float> data(std::int32_t objects) {
  // The fixed seed gives each benchmark the same objects, so their times refer to the same data.
  std::mt19937 random(17);
  std::normal_distribution<float> normal;
  std::uniform_real_distribution<float> uniform(-10.0f, 10.0f);
  std::vector<float> centres(8 * kVariables);
  for (float& c : centres) c = uniform(random);
  std::vector<float> v(static_cast<std::size_t>(objects) * kVariables);
  // Objects take the centres in turn: 0, 8, 16 and so on share centre 0, which makes 1,250 objects
  // a blob at 10,000. The noise has a standard deviation of 4 around centres drawn from -10 to 10.
  for (std::int32_t j = 0; j < objects; ++j)
    for (std::int32_t k = 0; k < kVariables; ++k)
      v[static_cast<std::size_t>(j) * kVariables + k] = centres[static_cast<std::size_t>(j % 8) * kVariables + k] + 4.0f * normal(random);
  return v;
}

// The length of seeds tells both calls how many clusters there are; the seeds are object numbers
// from 1.
std::vector<float> start(const std::vector<float>& x, std::int32_t n) {
  std::vector<std::int32_t> seeds(kClusters);
  kv::farthestPointSeeds(x, kVariables, n, seeds);
  return kv::seedCentroids(x, kVariables, seeds);
}

void farthestPointStart(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const std::vector<float> x = data(n);
  // Times the seed search together with the copy of the seeds into centroids; making the data
  // stays outside the loop.
  for (auto _ : state) benchmark::DoNotOptimize(start(x, n).data());
}
BENCHMARK(farthestPointStart)->Arg(10000)->Unit(benchmark::kMillisecond);

void membershipUpdate(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const std::vector<float> x = data(n);
  kv::FuzzyCMeans run(x, kVariables, n, kClusters, kFuzziness, start(x, n));
  // The centroids don't move in this loop, so each pass computes the same weights. From the second
  // pass on the reported change is 0, but the work is the same.
  for (auto _ : state) benchmark::DoNotOptimize(run.updateWeights());
}
BENCHMARK(membershipUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

void centroidUpdate(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const std::vector<float> x = data(n);
  kv::FuzzyCMeans run(x, kVariables, n, kClusters, kFuzziness, start(x, n));
  // Needed before the loop: the powers start at 0, and updateCentroids skips zero powers, so
  // without this call hardly any arithmetic would be timed.
  run.updateWeights();
  for (auto _ : state) {
    run.updateCentroids();
    benchmark::DoNotOptimize(run.centroids().data());
  }
}
BENCHMARK(centroidUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The iteration as the engine runs it (at most 51 steps), and with every one of the 51 steps.
void iteration(benchmark::State& state, float threshold) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const std::vector<float> x = data(n);
  const std::vector<float> v0 = start(x, n);
  std::int64_t steps = 0;
  for (auto _ : state) {
    // A new run for each pass, because a used one would continue from its converged centroids.
    // Allocating its tables is therefore part of the measured time.
    kv::FuzzyCMeans run(x, kVariables, n, kClusters, kFuzziness, v0);
    // The returned number counts from 0, so a run that stops at step 50 adds 51.
    steps += kv::iterateFuzzyCMeans(run, 50, threshold, [](std::int32_t, const kv::FuzzyStep&) {}) + 1;
    benchmark::DoNotOptimize(run.weights().data());
  }
  // kAvgIterations divides the total by the number of passes, which gives the steps of one run.
  state.counters["steps"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(iteration, EngineStop, 0.01f)->Arg(10000)->Unit(benchmark::kMillisecond);
// No change is below a threshold of 0, so only the step limit ends this run.
BENCHMARK_CAPTURE(iteration, FiftySteps, 0.0f)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

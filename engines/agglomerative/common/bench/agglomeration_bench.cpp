// The driver in closest-pairs mode (centroid on squared Euclidean distances): the fast sweep from
// the priority queue of minima beside the full scan of every pair in every sweep.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "agglomeration_driver.h"
#include "lance_williams.h"
#include "packed_triangle.h"

namespace {

// Times kv::agglomerate on random points in five dimensions, with the fast sweep switched on or
// off. The input comes from a generator with a fixed seed, so both variants cluster the same
// values at a given size. A shared body prepares a fresh copy of that input for each iteration and
// runs the driver on it, and two thin wrappers choose the sweep.
std::vector<float> squaredDistances(std::int32_t n) {
  std::mt19937 random(4242);
  std::normal_distribution<float> normal(0.0f, 1.0f);
  const std::int32_t dims = 5;
  std::vector<float> x(static_cast<std::size_t>(n * dims));
  for (float& v : x) v = normal(random);
  std::vector<float> d(static_cast<std::size_t>(kv::packedLength(n)), 0.0f);
  for (std::int32_t j = 1; j < n; ++j) {
    for (std::int32_t i = 0; i < j; ++i) {
      double s = 0.0;
      for (std::int32_t t = 0; t < dims; ++t) {
        // Widened to double before the subtraction, so the difference is not rounded to float.
        // Point i owns dims consecutive values: point 2 has x[10] to x[14].
        const double dt = double{x[static_cast<std::size_t>(i * dims + t)]} - x[static_cast<std::size_t>(j * dims + t)];
        s += dt * dt;
      }
      // Each pair is written once, with i < j: n = 2000 gives 1,999,000 pairs.
      d[static_cast<std::size_t>(kv::packedIndex(i, j))] = static_cast<float>(s);
    }
  }
  return d;
}

void centroid(benchmark::State& state, bool fast) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const std::vector<float> input = squaredDistances(n);
  kv::AgglomerationOptions options;
  options.settings = {kv::FusionMode::ClosestPairs, 0};
  options.fastClosestPairs = fast;
  kv::AgglomerationCallouts callouts;
  callouts.update = [](std::int32_t p, std::int32_t q, float value, float newSize, std::span<float> d,
                       std::span<float> sizes) {
    kv::LanceWilliamsUpdate(p, q, d, sizes, value, newSize, 4, 0.0f);
    // The fusion value is handed back as it was received.
    return value;
  };
  kv::AgglomerationListener silent;
  for (auto _ : state) {
    // The copy and the new merge matrix are kept out of the measured time; the copy is needed
    // because the update callback works on the distances in place.
    state.PauseTiming();
    std::vector<float> d = input;
    kv::MergeMatrix merge(n);
    state.ResumeTiming();
    const kv::AgglomerationResult r = kv::agglomerate(d, n, options, callouts, silent, merge);
    if (r.status != kv::AgglomerationStatus::Complete) state.SkipWithError("the agglomeration did not complete");
    // Keeps the compiler from treating the merge levels as unused.
    benchmark::DoNotOptimize(merge.levels.data());
  }
}

void BM_AgglomerationCentroidFast(benchmark::State& state) { centroid(state, true); }
void BM_AgglomerationCentroidFullScan(benchmark::State& state) { centroid(state, false); }

}  // namespace

BENCHMARK(BM_AgglomerationCentroidFast)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);
// The full scan takes n^3/3 pair visits: one run of each size is enough to compare.
BENCHMARK(BM_AgglomerationCentroidFullScan)->Arg(2000)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

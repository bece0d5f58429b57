// The ordinal agglomeration of 300 and 1,000 objects by the incremental search beside the
// straightforward one on 60 (which grows with the fifth power of n), and the ranking of the 4.5
// million dissimilarities of 3,000 objects.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "ordinal_agglomeration.h"
#include "packed_triangle.h"
#include "rank_dissimilarities.h"

namespace {

// Euclidean-like dissimilarities of points in five groups, with ties from rounding to 0.01.
std::vector<float> dissimilarities(std::int32_t n) {
  // The fixed seed gives the same points on every run with the same library, so timings compare
  // like with like.
  std::mt19937 gen(141);
  std::normal_distribution<float> noise(0.0f, 1.0f);
  std::vector<float> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
  for (std::int32_t k = 0; k < n; ++k) {
    x[static_cast<std::size_t>(k)] = static_cast<float>(k % 5) * 4.0f + noise(gen);
    y[static_cast<std::size_t>(k)] = static_cast<float>(k % 3) * 3.0f + noise(gen);
  }
  // The loops below write only the pairs i < j; entries outside them keep this 0.
  std::vector<float> d(static_cast<std::size_t>(kv::packedLength(n)), 0.0f);
  for (std::int32_t j = 1; j < n; ++j) {
    for (std::int32_t i = 0; i < j; ++i) {
      const float dx = x[static_cast<std::size_t>(i)] - x[static_cast<std::size_t>(j)];
      const float dy = y[static_cast<std::size_t>(i)] - y[static_cast<std::size_t>(j)];
      // Distances 1.229 and 1.234 both become 1.23, which gives the ranking tied values to handle.
      d[static_cast<std::size_t>(kv::packedIndex(i, j))] = std::round(std::sqrt(dx * dx + dy * dy) * 100.0f) / 100.0f;
    }
  }
  return d;
}

// The ranking overwrites d in place, so the vector returned holds ranks instead of distances.
std::vector<float> ranks(std::int32_t n) {
  std::vector<float> d = dissimilarities(n);
  kv::RankDissimilarities(n, d);
  return d;
}

// The ranks are prepared before the timed loop, so only the agglomeration is measured, and both
// searches get identical input for the same n.
void agglomeration(benchmark::State& state, kv::OrdinalSearch search) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const std::vector<float> d = ranks(n);
  for (auto _ : state) benchmark::DoNotOptimize(kv::agglomerateOrdinal(d, n, search));
}

void incremental(benchmark::State& state) { agglomeration(state, kv::OrdinalSearch::Incremental); }
void straightforward(benchmark::State& state) { agglomeration(state, kv::OrdinalSearch::Straightforward); }
// Size 60 is run by both searches for a direct comparison. At fifth-power growth, 300 objects
// would cost the straightforward search about 3,125 times as much as 60.
BENCHMARK(incremental)->Arg(60)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(straightforward)->Arg(60)->Unit(benchmark::kMillisecond);

void ranking(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const std::vector<float> d = dissimilarities(n);
  // Declared outside the loop so that later copies reuse its storage.
  std::vector<float> work;
  for (auto _ : state) {
    // Each iteration needs fresh dissimilarities, since the last one left ranks in work; the copy
    // is kept out of the measured time.
    state.PauseTiming();
    work = d;
    state.ResumeTiming();
    benchmark::DoNotOptimize(kv::RankDissimilarities(n, work));
  }
  // Taking n off the packed length leaves the pairs of distinct objects: 3000 * 2999 / 2 =
  // 4,498,500 items per iteration.
  state.SetItemsProcessed(state.iterations() * (kv::packedLength(n) - n));
}
BENCHMARK(ranking)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

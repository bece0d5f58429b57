// RAUNEK's relocation on the ranks of 1,000 and 2,000 objects in five clusters: the rank-sum
// table, and the literal re-summing search on 1,000.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "packed_triangle.h"
#include "rank_dissimilarities.h"
#include "rank_relocation.h"

namespace {

// Ranked distances between points of eight overlapping blobs in the plane.
std::vector<float> ranks(std::int32_t n) {
  // The fixed seed gives the same points in each run for a given n, so timings compare like with
  // like.
  std::mt19937 random(13);
  std::normal_distribution<double> normal;
  std::vector<double> x(n), y(n);
  for (std::int32_t i = 0; i < n; ++i) {
    // Point i is centred on (6 (i mod 8), 4 (i mod 3)); point 9, for example, on (6, 0). A
    // deviation of 3 against steps of 6 and 4 blurs neighbouring groups.
    x[i] = 6.0 * (i % 8) + 3.0 * normal(random);
    y[i] = 4.0 * (i % 3) + 3.0 * normal(random);
  }
  std::vector<float> d(static_cast<std::size_t>(kv::packedLength(n)), 0.0f);
  for (std::int32_t i = 1; i < n; ++i)
    for (std::int32_t j = 0; j < i; ++j)
      d[static_cast<std::size_t>(kv::packedIndex(i, j))] = float(std::hypot(x[i] - x[j], y[i] - y[j]));
  kv::RankDissimilarities(n, d);
  return d;
}

void relocation(benchmark::State& state, kv::RankSearch search) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const std::vector<float> d = ranks(n);
  // A variable, because the generator advances it by reference.
  std::int32_t seed = 471;
  const std::vector<std::int32_t> start = *kv::randomFullPartition(n, 5, seed);
  std::int64_t moves = 0;
  for (auto _ : state) {
    // Construction is timed too, including the filling of the rank-sum table, and each iteration
    // starts from the same partition.
    kv::RankRelocation r(d, n, 5, start, search);
    while (r.step()) ++moves;
    benchmark::DoNotOptimize(r.membership().data());
  }
  // The total over all iterations is divided by their number, giving moves per relocation.
  state.counters["moves"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(relocation, Table, kv::RankSearch::Table)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
// Here one step reads about n * n * k ranks, 5 million for 1,000 objects, against n * k table
// sums.
BENCHMARK_CAPTURE(relocation, Literal, kv::RankSearch::Literal)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

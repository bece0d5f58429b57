// FOSKAM's relocation from farthest-point seeds, k = 5: the cluster-sum table on 1,000 and 3,000
// objects, and the literal step beside it on 300.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "farthest_point_seeds.h"
#include "foskam_starts.h"
#include "packed_triangle.h"
#include "ratio_relocation.h"

namespace {

// Times the relocation to its end, from a fixed start, for two search methods. Synthetic distances
// are built, seeds picked and objects assigned to them once per benchmark run; the timed loop then
// repeats the relocation from that same partition.
constexpr std::int32_t kClusters = 5;

// Euclidean distances of points around eight overlapping centres in four dimensions.
std::vector<float> distances(std::int32_t n) {
  // The fixed seed gives both searches identical points at equal n, so their times can be
  // compared.
  std::mt19937 random(17);
  std::normal_distribution<double> normal;
  std::vector<double> x(static_cast<std::size_t>(n) * 4);
  // Object 3 scatters around (2.1, 4.2, 6.3, 8.4) with standard deviation 2; object 11 shares that
  // centre.
  for (std::int32_t i = 0; i < n; ++i)
    for (int v = 0; v < 4; ++v) x[static_cast<std::size_t>(i) * 4 + v] = (i % 8) * (v + 1) * 0.7 + 2.0 * normal(random);
  std::vector<float> d(static_cast<std::size_t>(kv::packedLength(n)), 0.0f);
  // Only pairs with i below j are filled; the diagonal keeps its initial zero.
  for (std::int64_t j = 1; j < n; ++j)
    for (std::int64_t i = 0; i < j; ++i) {
      double s = 0;
      for (int v = 0; v < 4; ++v) s += std::pow(x[static_cast<std::size_t>(i * 4 + v)] - x[static_cast<std::size_t>(j * 4 + v)], 2);
      d[static_cast<std::size_t>(kv::packedIndex(i, j))] = static_cast<float>(std::sqrt(s));
    }
  return d;
}

void relocation(benchmark::State& state, kv::RatioSearch search) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const std::vector<float> d = distances(n);
  std::vector<std::int32_t> seeds(kClusters);
  kv::farthestPointSeedsFromSemimatrix(d, n, seeds);
  const std::vector<std::int32_t> start = kv::nearestSeedPartition(d, n, seeds);
  std::int64_t moves = 0;
  for (auto _ : state) {
    // Built anew in each iteration, because stepping changes the membership; its construction is
    // therefore timed too.
    kv::RatioRelocation r(d, n, kClusters, start, search);
    while (r.step()) ++moves;
    benchmark::DoNotOptimize(r.membership().data());
  }
  // Moves add up over all iterations, so the counter is averaged to give moves per relocation.
  state.counters["moves"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(relocation, Table, kv::RatioSearch::Table)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(relocation, Literal, kv::RatioSearch::Literal)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace

// The global-optimization step: the heaps of least class-pair sums and the class-pair sums scored
// whole on 60, 500 and 2,000 objects, beside the form that rescans every object pair for every
// candidate, on 60.
#include <benchmark/benchmark.h>

#include <random>
#include <string_view>
#include <vector>

#include "global_optimization.h"
#include "packed_triangle.h"

namespace {

// The fixed seed gives every form the same distances at a given n, so their times can be compared.
// Only pairs with i < j are drawn, and the diagonal stays 0. Positions count from 1, hence the -
// 1.
std::vector<float> randomDistances(std::int32_t n) {
  std::mt19937 random(4242);
  std::uniform_real_distribution<float> value(0.5f, 10.0f);
  std::vector<float> d(static_cast<std::size_t>(kv::packedLength(n)), 0.0f);
  for (std::int32_t j = 2; j <= n; ++j)
    for (std::int32_t i = 1; i < j; ++i) d[static_cast<std::size_t>(kv::SemimatrixPosition(i, j) - 1)] = value(random);
  return d;
}

void agglomerate(benchmark::State& state, kv::DaltosCriterionForm form) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  // Built before the timed loop, so drawing the distances is not measured.
  const std::vector<float> d = randomDistances(n);
  kv::DaltosOptions options;
  options.form = form;
  for (auto _ : state) {
    kv::MergeMatrix merge;
    const kv::DaltosResult r = kv::GlobalOptimizationAgglomeration(d, n, options, merge);
    if (kv::isStop(r.end)) state.SkipWithError("the agglomeration stopped");
    // Keeps the compiler from dropping work whose result is otherwise unused.
    benchmark::DoNotOptimize(merge.levels.data());
  }
}

void BM_DaltosSortedClassPairs(benchmark::State& state) { agglomerate(state, kv::DaltosCriterionForm::SortedClassPairs); }
void BM_DaltosClassPairSums(benchmark::State& state) { agglomerate(state, kv::DaltosCriterionForm::ClassPairSums); }
void BM_DaltosRescanPairs(benchmark::State& state) { agglomerate(state, kv::DaltosCriterionForm::RescanPairs); }

}  // namespace

BENCHMARK(BM_DaltosSortedClassPairs)->Arg(60)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DaltosClassPairSums)->Arg(60)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
// Kept to 60 objects because the cost grows steeply: 60 objects have 1,770 pairs, so a first step
// with every pair a candidate takes about 3 million visits, against about 4 million million for
// 2,000 objects.
BENCHMARK(BM_DaltosRescanPairs)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(1);

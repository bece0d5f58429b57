// Cutting large dendrograms: a chain in which every fusion takes in the whole cluster so far under
// a new, smaller label (single linkage on points in falling order), and a balanced tree.
#include <benchmark/benchmark.h>

#include <string>

#include "dendrogram_cut.h"

namespace {

using kv::frontend::DendrogramFile;

DendrogramFile chain(std::int32_t n) {
  DendrogramFile d;
  d.objects = n;
  for (std::int32_t j = n - 1; j >= 1; --j) d.fusions.push_back({j, j + 1, 1, n - j, double(n - j)});
  return d;
}

DendrogramFile balanced(std::int32_t n) {
  DendrogramFile d;
  d.objects = n;
  double level = 0;
  for (std::int32_t step = 1; step < n; step *= 2) {
    for (std::int32_t a = 1; a + step <= n; a += 2 * step) d.fusions.push_back({a, a + step, step, step, ++level});
  }
  return d;
}

void BM_CutChain(benchmark::State& state) {
  const DendrogramFile d = chain(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(kv::frontend::cutDendrogram(d, 2).clusters.data());
}
BENCHMARK(BM_CutChain)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_CutBalanced(benchmark::State& state) {
  const DendrogramFile d = balanced(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(kv::frontend::cutDendrogram(d, 3).clusters.data());
}
BENCHMARK(BM_CutBalanced)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

// The polygon overlay's work for a large partition: reading 5000 cluster numbers and walking the
// convex polygons of their groups, few large ones or many small ones.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "group_layer.h"

namespace {

using namespace kv::frontend;

void BM_PolygonOverlay5000(benchmark::State& state) {
  const auto groups = static_cast<int>(state.range(0));
  const int n = 5000;
  std::mt19937 random(3);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::vector<double> x(n + 1), y(n + 1);
  std::string text = std::to_string(n) + "\r\n";
  for (int i = 1; i <= n; ++i) {
    x[static_cast<std::size_t>(i)] = normal(random);
    y[static_cast<std::size_t>(i)] = normal(random);
    text += std::to_string(1 + (i * 7) % groups) + (i % 20 == 0 ? "\r\n" : " ");
  }
  for (auto _ : state) {
    const PartitionRead read = readPartitionGroups(text, n);
    std::size_t edges = 0;
    for (const std::vector<std::int32_t>& members : read.groups->allMembers()) {
      const PolygonWalk walk = convexPolygonWalk(members, x, y);
      edges += walk.lower.size() + walk.upper.size();
    }
    benchmark::DoNotOptimize(edges);
  }
}
BENCHMARK(BM_PolygonOverlay5000)->Arg(5)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

// Benchmark of TIRVEC's steps: the joining beside its direct form, and the within-tree distances,
// fusion passes and rooted distances of a midpoint root, on 500 to 2,000 objects.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "literal_tirvec.h"
#include "packed_triangle.h"
#include "tree_rooting.h"

namespace {

// Euclidean distances of random points in 10 dimensions: tie-free, a bushy joining tree.
std::vector<float> semimatrix(std::int32_t n) {
  // Seeding with n makes the matrix repeatable, so the fast and direct runs at 500 time identical
  // input.
  std::mt19937 gen(static_cast<std::uint32_t>(n));
  std::normal_distribution<float> z;
  std::vector<float> x(std::size_t(n) * 10);
  for (float& v : x) v = z(gen);
  // Packed by rows with the diagonal included; the loops below fill only j < i, so every d(i, i)
  // stays 0.
  std::vector<float> d(std::size_t(kv::packedLength(n)), 0.0f);
  for (std::int32_t i = 0; i < n; ++i) {
    for (std::int32_t j = 0; j < i; ++j) {
      double s = 0.0;
      for (std::size_t t = 0; t < 10; ++t) {
        // The subtraction is done in single precision and widened afterwards; squares and sum are
        // double, and the root is rounded once when stored.
        const double e = x[std::size_t(i) * 10 + t] - x[std::size_t(j) * 10 + t];
        s += e * e;
      }
      d[std::size_t(kv::packedIndex(i, j))] = float(std::sqrt(s));
    }
  }
  return d;
}

void BM_Joining(benchmark::State& state) {
  const auto n = std::int32_t(state.range(0));
  const std::vector<float> d = semimatrix(n);
  // The input is built before the timed loop and passed as const, so each iteration joins the same
  // matrix.
  for (auto _ : state) benchmark::DoNotOptimize(kv::NeighbourJoining(d, n));
}
BENCHMARK(BM_Joining)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_JoiningDirect(benchmark::State& state) {
  const auto n = std::int32_t(state.range(0));
  const std::vector<float> d = semimatrix(n);
  for (auto _ : state) benchmark::DoNotOptimize(kv::reference::neighbourJoiningLiteral(d, n));
}
BENCHMARK(BM_JoiningDirect)->Arg(500)->Unit(benchmark::kMillisecond);

// Steps 1 to 8 of a midpoint root, fast or direct.
template <bool Direct>
void BM_MidpointRooting(benchmark::State& state) {
  const auto n = std::int32_t(state.range(0));
  // Not const: each iteration overwrites d with tree distances. That does no harm to the next one,
  // which starts again from the tree, made once outside the timing.
  std::vector<float> d = semimatrix(n);
  const kv::JoinedTree tree = kv::NeighbourJoining(d, n).tree;
  // One count per packed entry of d, addressed by the same positions.
  std::vector<std::int32_t> pathNodes(d.size());
  for (auto _ : state) {
    const auto largest = Direct ? kv::reference::withinTreeDistancesLiteral(tree, d, pathNodes)
                                : kv::WithinTreeDistances(tree, d, pathNodes);
    const std::vector<std::int8_t> side = kv::RootAtMidpoint(d, n, largest, pathNodes);
    // A fresh merge matrix and leaf vector are made in each iteration, so their allocation is part
    // of the measured time.
    kv::MergeMatrix merge(n);
    const kv::FusionResult fused =
        Direct ? kv::reference::fuseClustersLiteral(pathNodes, n, merge) : kv::FuseClusters(pathNodes, n, merge);
    if (!fused.ok()) state.SkipWithError("fusion stalled");
    std::vector<float> leaf(static_cast<std::size_t>(n));
    // Has to run before the rooted distances, which replace the within-tree distances that d still
    // holds here.
    kv::MidpointLevels(d, largest, side, merge, leaf);
    if (Direct) {
      kv::reference::rootedTreeDistancesLiteral(merge, leaf, d);
    } else {
      kv::RootedTreeDistances(merge, leaf, d);
    }
    benchmark::DoNotOptimize(d.data());
  }
}
// Only 500 is shared with the direct form, so that is the size at which the two can be compared.
BENCHMARK(BM_MidpointRooting<false>)->Name("BM_MidpointRooting")->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MidpointRooting<true>)->Name("BM_MidpointRootingDirect")->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

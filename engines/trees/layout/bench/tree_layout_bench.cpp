// Benchmark of LayoutTree on spanning trees and joining trees of 20,000 objects, beside the direct
// form at 500 objects.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "literal_tree_layout.h"
#include "tree_layout.h"

namespace {

using kv::TreeEdge;

struct Tree {
  std::int32_t n = 0;
  std::vector<TreeEdge> edges;
  std::vector<float> lengths;
};

void numberAtRandom(Tree& tree, std::mt19937& gen) {
  std::vector<std::int32_t> number(static_cast<std::size_t>(tree.n) + 1);
  std::iota(number.begin(), number.end(), 0);
  std::shuffle(number.begin() + 1, number.end(), gen);
  for (TreeEdge& e : tree.edges) e = {number[e.first], number[e.second]};
  std::uniform_real_distribution<float> length(0.1f, 2.0f);
  for (std::size_t k = 0; k < tree.edges.size(); ++k) tree.lengths.push_back(length(gen));
}

// Each object joins a random earlier one: a bushy tree with a short longest path.
Tree randomSpanningTree(std::int32_t n) {
  std::mt19937 gen(7u);
  Tree tree{n, {}, {}};
  for (std::int32_t i = 2; i <= n; ++i) {
    tree.edges.push_back({std::uniform_int_distribution<std::int32_t>(1, i - 1)(gen), i});
  }
  numberAtRandom(tree, gen);
  return tree;
}

// A long spine whose objects carry chains and fans: deep and wide branches on a long path.
Tree deepAndWideSpanningTree(std::int32_t n) {
  std::mt19937 gen(11u);
  Tree tree{n, {}, {}};
  const std::int32_t spine = n / 4;
  for (std::int32_t i = 2; i <= spine; ++i) tree.edges.push_back({i - 1, i});
  for (std::int32_t i = spine + 1; i <= n; ++i) {
    const std::int32_t kind = std::uniform_int_distribution<std::int32_t>(0, 2)(gen);
    const std::int32_t to =
        kind == 0 ? i - 1
                  : std::uniform_int_distribution<std::int32_t>(kind == 1 ? std::max(1, i - 8) : 1,
                                                                kind == 1 ? i - 1 : spine)(gen);
    tree.edges.push_back({to, i});
  }
  numberAtRandom(tree, gen);
  return tree;
}

// The joining of m objects: node m + k joins two active nodes (random ones, or the last node
// and the next object, which makes a comb), the last edge joins the final two; 2m - 2 nodes.
Tree joiningTree(std::int32_t m, bool comb) {
  std::mt19937 gen(13u);
  Tree tree{2 * m - 2, {}, {}};
  std::vector<std::int32_t> active(static_cast<std::size_t>(m));
  std::iota(active.begin(), active.end(), 1);
  for (std::int32_t k = 1; k <= m - 2; ++k) {
    for (int side = 0; side < 2; ++side) {
      const std::size_t pick =
          comb ? (side == 0 ? active.size() - 1 : 0)
               : std::uniform_int_distribution<std::size_t>(0, active.size() - 1)(gen);
      tree.edges.push_back({m + k, active[pick]});
      active.erase(active.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    active.push_back(m + k);
  }
  tree.edges.push_back({active[0], active[1]});
  std::uniform_real_distribution<float> length(-0.2f, 2.0f);
  for (std::size_t k = 0; k < tree.edges.size(); ++k) tree.lengths.push_back(length(gen));
  return tree;
}

template <class LayOut>
void layOut(benchmark::State& state, const Tree& tree, kv::TreeLayoutOptions options,
            LayOut lay) {
  const auto n = static_cast<std::size_t>(tree.n);
  std::vector<std::int32_t> path(n), column(n), row(n);
  std::vector<float> x(n), y(n);
  for (auto _ : state) {
    const kv::TreeLayoutResult result =
        lay(tree.n, tree.edges, tree.lengths, options, {path, column, row, x, y});
    if (!result.ok()) state.SkipWithError("not a tree");
    benchmark::DoNotOptimize(x.data());
  }
  state.counters["nodes"] = static_cast<double>(tree.n);
}

void BM_LayoutRandomSpanningTree(benchmark::State& state) {
  layOut(state, randomSpanningTree(static_cast<std::int32_t>(state.range(0))),
         kv::kSpanningTreeLayout, kv::LayoutTree);
}
void BM_LayoutDeepAndWideSpanningTree(benchmark::State& state) {
  layOut(state, deepAndWideSpanningTree(static_cast<std::int32_t>(state.range(0))),
         kv::kSpanningTreeLayout, kv::LayoutTree);
}
void BM_LayoutRandomJoiningTree(benchmark::State& state) {
  layOut(state, joiningTree(static_cast<std::int32_t>(state.range(0)), false),
         kv::kUnrootedTreeLayout, kv::LayoutTree);
}
void BM_LayoutCombJoiningTree(benchmark::State& state) {
  layOut(state, joiningTree(static_cast<std::int32_t>(state.range(0)), true),
         kv::kUnrootedTreeLayout, kv::LayoutTree);
}
void BM_LiteralRandomSpanningTree(benchmark::State& state) {
  layOut(state, randomSpanningTree(static_cast<std::int32_t>(state.range(0))),
         kv::kSpanningTreeLayout, kv::reference::layoutTreeLiteral);
}
void BM_LiteralRandomJoiningTree(benchmark::State& state) {
  layOut(state, joiningTree(static_cast<std::int32_t>(state.range(0)), false),
         kv::kUnrootedTreeLayout, kv::reference::layoutTreeLiteral);
}

}  // namespace

// Arguments are objects; a joining tree of m objects has 2m - 2 nodes.
BENCHMARK(BM_LayoutRandomSpanningTree)->Arg(500)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutDeepAndWideSpanningTree)->Arg(500)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutRandomJoiningTree)->Arg(250)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutCombJoiningTree)->Arg(250)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiteralRandomSpanningTree)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LiteralRandomJoiningTree)->Arg(250)->Unit(benchmark::kMillisecond)->Iterations(1);

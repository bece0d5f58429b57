// Reading and laying out a large dendrogram file: the work of "&Draw tree" and of every redraw
// after a change of dendrogram shape.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tree_drawing.h"

namespace {

using namespace kv::frontend;

// A random hierarchy of n objects in the engines' labelling: each fusion joins two live clusters
// and the fused one keeps the smaller label.
std::string randomDendrogram(int n) {
  std::mt19937 random(48);
  std::vector<int> live(static_cast<std::size_t>(n)), size(static_cast<std::size_t>(n) + 1, 1);
  for (int i = 0; i < n; ++i) live[static_cast<std::size_t>(i)] = i + 1;
  std::string text = "Dendrogram from bench\r\n " + std::to_string(n) + "\r\n";
  double level = 0;
  while (live.size() > 1) {
    std::uniform_int_distribution<std::size_t> pick(0, live.size() - 1);
    const std::size_t i = pick(random);
    std::size_t j = pick(random);
    while (j == i) j = pick(random);
    const int a = live[i], b = live[j];
    level += 0.5;
    text += " " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(size[static_cast<std::size_t>(a)]) +
            " " + std::to_string(size[static_cast<std::size_t>(b)]) + " " + std::to_string(level) + "\r\n";
    const int keep = std::min(a, b), drop = std::max(a, b);
    size[static_cast<std::size_t>(keep)] += size[static_cast<std::size_t>(drop)];
    live.erase(live.begin() + static_cast<std::ptrdiff_t>(live[i] == drop ? i : j));
  }
  return text;
}

void BM_ReadDendrogram(benchmark::State& state) {
  const std::string text = randomDendrogram(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(readDendrogramFile(text, false));
}
BENCHMARK(BM_ReadDendrogram)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_LayoutDendrogram(benchmark::State& state) {
  const DendrogramTree tree = *readDendrogramFile(randomDendrogram(static_cast<int>(state.range(0))), false).tree;
  for (auto _ : state) benchmark::DoNotOptimize(layoutDendrogram(tree, 1, false, nullptr));
}
BENCHMARK(BM_LayoutDendrogram)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

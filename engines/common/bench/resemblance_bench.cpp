// Time to compute a packed semimatrix of dissimilarities, by coefficient and problem size.
//
// Objects x variables as the range arguments. With KV_BENCH_DATA naming a raw data file (title,
// counts, rows of variables), the "File" benchmarks time that file instead, so that a script can
// time the very data it also gives to another implementation.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "resemblance.h"

namespace {

struct Data {
  std::int32_t nrow = 0;
  std::int32_t ncol = 0;
  std::vector<float> rows;
};

// Abundance-like data: about 40 % zeros, the rest small counts.
Data randomData(std::int32_t objects, std::int32_t variables) {
  Data d{variables, objects, {}};
  d.rows.resize(static_cast<std::size_t>(objects) * variables);
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  std::poisson_distribution<int> counts(5.0);
  for (float& v : d.rows) v = u(gen) < 0.4f ? 0.0f : static_cast<float>(counts(gen));
  return d;
}

const Data* fileData() {
  static const Data data = [] {
    Data d;
    const char* path = std::getenv("KV_BENCH_DATA");
    if (path == nullptr) return d;
    std::ifstream in(path);
    std::string title;
    std::getline(in, title);
    in >> d.nrow >> d.ncol;
    d.rows.resize(static_cast<std::size_t>(d.nrow) * d.ncol);
    for (float& v : d.rows) in >> v;
    if (!in) d = Data{};
    return d;
  }();
  return data.rows.empty() ? nullptr : &data;
}

void run(benchmark::State& state, const Data& data, std::int32_t code) {
  std::vector<float> d(static_cast<std::size_t>(data.ncol) * (data.ncol + 1) / 2);
  for (auto _ : state) {
    kv::ComputeResemblanceMatrix(data.rows, data.nrow, data.ncol, code, d);
    benchmark::DoNotOptimize(d.data());
  }
  state.counters["pairs/s"] = benchmark::Counter(
      static_cast<double>(data.ncol) * (data.ncol - 1) / 2, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Resemblance(benchmark::State& state) {
  const auto code = static_cast<std::int32_t>(state.range(0));
  const Data data = randomData(static_cast<std::int32_t>(state.range(1)),
                               static_cast<std::int32_t>(state.range(2)));
  run(state, data, code);
}

void BM_ResemblanceFile(benchmark::State& state) {
  run(state, *fileData(), static_cast<std::int32_t>(state.range(0)));
}

// The file benchmarks exist only when a data file is given.
const bool kFileBenchmarks = [] {
  if (std::getenv("KV_BENCH_DATA") == nullptr) return false;
  if (fileData() == nullptr) {
    std::fprintf(stderr, "KV_BENCH_DATA does not name a readable data file\n");
    std::exit(2);
  }
  benchmark::RegisterBenchmark("BM_ResemblanceFile", BM_ResemblanceFile)
      ->ArgName("code")->Arg(35)->Arg(22)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
  return true;
}();

}  // namespace

// code, objects, variables: Euclidean (35), Bray-Curtis (22), Jaccard (4), and the two
// double-precision sums, correlation (21) and Penrose shape (39).
BENCHMARK(BM_Resemblance)
    ->ArgNames({"code", "objects", "vars"})
    ->Args({35, 1000, 200})
    ->Args({22, 1000, 200})
    ->Args({4, 1000, 200})
    ->Args({21, 1000, 200})
    ->Args({39, 1000, 200})
    ->Args({35, 4000, 200})
    ->Args({22, 4000, 200})
    ->Args({4, 4000, 200})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

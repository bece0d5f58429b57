// PELDUAR's numerical steps on 5,000 observations of 100 left and 100 right variables: the data
// pass, the correlations, the canonical solution (inversion and generalized eigen-analysis), and the
// weights, with the observations in memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "canonical_correlation.h"

namespace {

constexpr std::int32_t kObservations = 5000;
constexpr std::int32_t kLeft = 100, kRight = 100, kVariables = kLeft + kRight;

// Observations as rows: both sets load on two shared factors, with their own noise, so the
// leading canonical correlations are high and the rest spread down towards zero.
std::vector<float> table() {
  std::mt19937 random(kObservations);
  std::normal_distribution<float> normal;
  std::vector<float> v(static_cast<std::size_t>(kObservations) * kVariables);
  for (std::int32_t i = 0; i < kObservations; ++i) {
    const float a = normal(random), b = normal(random);
    for (std::int32_t j = 0; j < kVariables; ++j)
      v[static_cast<std::size_t>(i) * kVariables + j] =
          100.0f + static_cast<float>(j) + (1.0f + static_cast<float>(j % 7)) * (normal(random) + (j % 3 == 0 ? a : b));
  }
  return v;
}

const std::vector<float>& data() {
  static const std::vector<float> t = table();
  return t;
}

kv::CorrelationSums dataPass() {
  const std::vector<float>& t = data();
  kv::CorrelationSums sums(kVariables);
  for (std::int32_t i = 0; i < kObservations; ++i)
    sums.add(std::span<const float>(t).subspan(static_cast<std::size_t>(i) * kVariables, kVariables));
  return sums;
}

void BM_PelduarDataPass(benchmark::State& state) {
  for (auto _ : state) {
    const kv::CorrelationSums sums = dataPass();
    benchmark::DoNotOptimize(sums.crossDeviations(0, kVariables - 1));
  }
  state.SetItemsProcessed(state.iterations() * kObservations);
}
BENCHMARK(BM_PelduarDataPass)->Unit(benchmark::kMillisecond);

void BM_PelduarCorrelations(benchmark::State& state) {
  const kv::CorrelationSums sums = dataPass();
  for (auto _ : state) {
    const kv::CorrelationMatrix m = kv::correlationMatrix(sums);
    benchmark::DoNotOptimize(m.r.data());
  }
}
BENCHMARK(BM_PelduarCorrelations)->Unit(benchmark::kMillisecond);

// R11's inversion, R21 R11^-1 R12 and the generalized eigen-analysis of order NR.
void BM_PelduarSolve(benchmark::State& state) {
  const kv::CorrelationMatrix m = kv::correlationMatrix(dataPass());
  for (auto _ : state) {
    const kv::CanonicalSolution s = kv::solveCanonical(m.r, kLeft, kRight);
    if (s.status != kv::CanonicalStatus::Solved) state.SkipWithError("not solved");
    benchmark::DoNotOptimize(s.vectors.data());
  }
}
BENCHMARK(BM_PelduarSolve)->Unit(benchmark::kMillisecond);

// The weights and the structure and interset correlations the report prints.
void BM_PelduarWeightsAndStructure(benchmark::State& state) {
  const kv::CorrelationMatrix m = kv::correlationMatrix(dataPass());
  const kv::CanonicalSolution s = kv::solveCanonical(m.r, kLeft, kRight);
  for (auto _ : state) {
    const kv::CanonicalWeights w = kv::canonicalWeights(m.r, s);
    if (w.status != kv::CanonicalStatus::Solved) state.SkipWithError("negative eigenvalue or dispersion");
    benchmark::DoNotOptimize(kv::blockTimes(m.r, kVariables, 0, kLeft, 0, kLeft, w.left, kRight).data());
    benchmark::DoNotOptimize(kv::blockTimes(m.r, kVariables, kLeft, kRight, kLeft, kRight, w.right, kRight).data());
    benchmark::DoNotOptimize(kv::blockTimes(m.r, kVariables, 0, kLeft, kLeft, kRight, w.right, kRight).data());
    benchmark::DoNotOptimize(kv::blockTimes(m.r, kVariables, kLeft, kRight, 0, kLeft, w.left, kRight).data());
  }
}
BENCHMARK(BM_PelduarWeightsAndStructure)->Unit(benchmark::kMillisecond);

}  // namespace

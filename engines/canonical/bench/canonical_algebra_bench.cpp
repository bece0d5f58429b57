// Gauss-Jordan inversion and the generalized symmetric eigen-analysis on random matrices of the
// orders the canonical engines meet (variables of one set; species for the inversion).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "invert_matrix_gauss_jordan.h"
#include "symmetric_eigen.h"

namespace {

// Random elements plus a dominant diagonal: well conditioned, so every run does the same work.
std::vector<float> wellConditioned(int n, unsigned seed, bool symmetric) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  std::vector<float> a(static_cast<std::size_t>(n) * n);
  for (int j = 0; j < n; ++j) {
    for (int i = symmetric ? j : 0; i < n; ++i) {
      a[j * n + i] = u(gen);
      if (symmetric) a[i * n + j] = a[j * n + i];
    }
    a[j * n + j] += static_cast<float>(n);
  }
  return a;
}

void BM_InvertMatrixGaussJordan(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<float> original = wellConditioned(n, 1, false);
  for (auto _ : state) {
    std::vector<float> a = original;
    benchmark::DoNotOptimize(kv::InvertMatrixGaussJordan(n, a, n));
    benchmark::DoNotOptimize(a.data());
  }
}
BENCHMARK(BM_InvertMatrixGaussJordan)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_GeneralizedSymmetricEigen(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<float> a0 = wellConditioned(n, 2, true);
  const std::vector<float> b0 = wellConditioned(n, 3, true);
  std::vector<float> lambda(n);
  std::vector<float> v(static_cast<std::size_t>(n) * n);
  for (auto _ : state) {
    std::vector<float> a = a0;
    std::vector<float> b = b0;
    benchmark::DoNotOptimize(kv::GeneralizedSymmetricEigen(n, n, a, b, lambda, v));
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(BM_GeneralizedSymmetricEigen)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

// Benchmark of JacobiEigen against the plain packed algorithm, at orders 250, 500 and 1000.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "jacobi_eigen.h"
#include "eigenanalysis.h"
#include "jacobi_packed_reference.h"
#include "record_sink.h"
#include "packed_triangle.h"

namespace {

class NullSink : public kv::RecordSink {
 public:
  void writeRecord(std::string_view) override {}
};

// A random symmetric matrix with entries uniform in [-1, 1], packed; the same for every run.
std::vector<float> randomPacked(std::int32_t n) {
  // The order is part of the seed, so each order has its own matrix, and all solvers get the same
  // one for a given order.
  std::mt19937 gen(20240601u + static_cast<unsigned>(n));
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  // A packed triangle holds n(n+1)/2 values, 31,375 for order 250.
  std::vector<float> a(static_cast<std::size_t>(kv::packedLength(n)));
  for (float& v : a) v = dist(gen);
  return a;
}

template <class Solve>
void runSolver(benchmark::State& state, Solve solve) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const std::vector<float> input = randomPacked(n);
  std::vector<float> a;
  // The cast comes first so that the product is formed in std::size_t and not in 32 bits.
  std::vector<float> r(static_cast<std::size_t>(n) * n);
  NullSink sink;
  for (auto _ : state) {
    state.PauseTiming();
    // The solver gets `a` as a modifiable vector, so each iteration starts again from the
    // untouched input. The copy is kept out of the timing.
    a = input;
    state.ResumeTiming();
    solve(sink, n, a, r);
    benchmark::DoNotOptimize(a.data());
    benchmark::DoNotOptimize(r.data());
  }
}

void BM_JacobiFast(benchmark::State& state) {
  // Set explicitly so that the result does not depend on a kernel chosen by an earlier benchmark.
  kv::detail::setJacobiKernel(kv::detail::JacobiKernel::Automatic);
  runSolver(state, [](auto& sink, auto n, auto& a, auto& r) { kv::JacobiEigen(sink, n, a, r); });
}

// The same routine held to 128-bit vectors, the width every x86-64 processor has.
void BM_JacobiFastSse(benchmark::State& state) {
  kv::detail::setJacobiKernel(kv::detail::JacobiKernel::Sse);
  runSolver(state, [](auto& sink, auto n, auto& a, auto& r) { kv::JacobiEigen(sink, n, a, r); });
  // The kernel setting outlasts this function, so it is put back for whatever runs next.
  kv::detail::setJacobiKernel(kv::detail::JacobiKernel::Automatic);
}

void BM_JacobiPacked(benchmark::State& state) {
  runSolver(state, [](auto& sink, auto n, auto& a, auto& r) {
    kv::reference::jacobiEigenPacked(sink, n, a, r);
  });
}

}  // namespace

BENCHMARK(BM_JacobiFast)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JacobiFastSse)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
// A fixed single iteration keeps the library from repeating this solver to reach its minimum time,
// as it may for the two above.
BENCHMARK(BM_JacobiPacked)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

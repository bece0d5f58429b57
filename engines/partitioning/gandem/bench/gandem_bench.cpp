// The k-means series on 100,000 objects of 10 variables, K from 2 to 10, at each vector width.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "multiple_partitions.h"

namespace {

constexpr std::int32_t kObjects = 100000;
constexpr std::int32_t kVariables = 10;

// Twelve Gaussian blobs, object by object.
const std::vector<float>& data() {
  // Built on the first call and then shared, so every kernel is timed on the same values and the
  // generation is not repeated.
  static const std::vector<float> values = [] {
    std::mt19937 random(7);
    std::normal_distribution<float> normal;
    std::uniform_real_distribution<float> uniform(-20.0f, 20.0f);
    std::vector<float> centres(12 * kVariables);
    for (float& c : centres) c = uniform(random);
    std::vector<float> v(static_cast<std::size_t>(kObjects) * kVariables);
    // Object j belongs to blob j % 12, so neighbouring objects lie in different blobs.
    for (std::int32_t j = 0; j < kObjects; ++j)
      for (std::int32_t k = 0; k < kVariables; ++k)
        v[static_cast<std::size_t>(j) * kVariables + k] = centres[static_cast<std::size_t>(j % 12) * kVariables + k] + 3.0f * normal(random);
    return v;
  }();
  return values;
}

void series(benchmark::State& state, kv::detail::AssignKernel kernel) {
  // The choice of kernel outlasts this call, which is why it is set back to Automatic after the
  // timing loop.
  if (!kv::detail::setAssignKernel(kernel)) {
    state.SkipWithError("not supported by this processor");
    return;
  }
  std::int64_t passes = 0;
  for (auto _ : state) {
    kv::MultiplePartitions s(data(), kVariables, kObjects);
    s.startTwoClusters(s.firstSeed().object);
    // Reaching 10 clusters takes nine relocations with eight splits between them; the series ends
    // sooner when no further seed is found.
    for (;;) {
      passes += s.relocate().passes;
      if (s.clusters() >= 10) break;
      const kv::SeedObject seed = s.nextSeed();
      if (!seed.found()) break;
      s.splitOff(seed.object);
    }
    benchmark::DoNotOptimize(s.membership().data());
  }
  kv::detail::setAssignKernel(kv::detail::AssignKernel::Automatic);
  // The total is divided by the number of iterations, so the counter shows passes per series: 120
  // passes over 3 iterations are shown as 40.
  state.counters["passes"] = benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(series, Sse, kv::detail::AssignKernel::Sse)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(series, Avx2, kv::detail::AssignKernel::Avx2)->Unit(benchmark::kMillisecond);

}  // namespace

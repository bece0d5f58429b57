// KEFLU's agglomeration of 2,000 objects on 50 presence-absence variables, as the front-end asks
// for it (closest pairs, arbitrary ties): the driver's fast closest-pairs sweep beside its full
// scan, by pooled entropy and by the increase of mutual information. Statistics, initial values
// and the hierarchy, without files.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "agglomeration_driver.h"
#include "information_criteria.h"
#include "keflu_agglomeration.h"
#include "merge_matrix.h"
#include "packed_triangle.h"

namespace {

constexpr std::int32_t kObjects = 2000;
constexpr std::int32_t kVariables = 50;

// Presences with probability 0.3, in blocks of objects that share a profile more often, so that
// the hierarchy has structure.
const std::vector<float>& presences() {
  static const std::vector<float> x = [] {
    std::mt19937 random(2025);
    std::vector<std::vector<float>> profiles(20, std::vector<float>(kVariables));
    for (auto& p : profiles) {
      for (float& v : p) v = static_cast<float>(random() % 10 < 3);
    }
    std::vector<float> values(static_cast<std::size_t>(kObjects) * kVariables);
    for (std::int32_t j = 0; j < kObjects; ++j) {
      const auto& profile = profiles[static_cast<std::size_t>(j) % profiles.size()];
      for (std::int32_t l = 0; l < kVariables; ++l) {
        const float v = profile[static_cast<std::size_t>(l)];
        values[static_cast<std::size_t>(l) * kObjects + static_cast<std::size_t>(j)] =
            random() % 10 == 0 ? 1.0f - v : v;
      }
    }
    return values;
  }();
  return x;
}

void agglomerateKeflu(benchmark::State& state, bool fast) {
  const auto criterion = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    kv::InformationCriteria criteria(criterion, kVariables, kObjects);
    const std::vector<float>& x = presences();
    for (std::int32_t l = 1; l <= kVariables; ++l) {
      for (std::int32_t j = 1; j <= kObjects; ++j) {
        criteria.setValue(l, j, x[static_cast<std::size_t>(l - 1) * kObjects + static_cast<std::size_t>(j - 1)]);
      }
    }
    std::vector<float> d(static_cast<std::size_t>(kv::packedLength(kObjects)));
    criteria.InitialValues(d);
    kv::AgglomerationOptions options = kv::kefluOptions(criterion, 0, 1, kObjects, kVariables);
    options.fastClosestPairs = fast;
    kv::KefluCallouts callouts(criteria, d);
    kv::AgglomerationListener silent;
    kv::MergeMatrix merge(kObjects);
    const kv::AgglomerationResult r = kv::agglomerate(d, kObjects, options, callouts.callouts(), silent, merge);
    if (r.status != kv::AgglomerationStatus::Complete) state.SkipWithError("the hierarchy is incomplete");
    benchmark::DoNotOptimize(merge.levels.data());
    state.counters["full sweeps"] = static_cast<double>(r.fullSweeps);
  }
}

void BM_KefluFastClosestPairs(benchmark::State& state) { agglomerateKeflu(state, true); }
void BM_KefluFullScan(benchmark::State& state) { agglomerateKeflu(state, false); }

BENCHMARK(BM_KefluFastClosestPairs)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_KefluFullScan)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

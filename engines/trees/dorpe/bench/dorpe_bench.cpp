// One choice of the dividing variable over 2,000 objects and 300 variables, both criteria: the
// bit sets with population counts beside the byte form counted member by member.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "dividing_variable.h"
#include "presence_sets.h"

namespace {

constexpr std::int32_t kObjects = 2000;
constexpr std::int32_t kVariables = 300;

struct Data {
  std::vector<std::uint8_t> bytes;
  std::vector<std::int32_t> membership;
  kv::PresenceBits bits{kVariables, kObjects};
  kv::ObjectMask members = kv::emptyMask(kObjects);
};

// Presences of varying frequency; about three objects in four belong to the cluster.
const Data& data() {
  static const Data d = [] {
    Data x;
    std::mt19937 random(31);
    std::uniform_real_distribution<double> frequency(0.05, 0.95);
    std::bernoulli_distribution member(0.75);
    x.bytes.assign(static_cast<std::size_t>(kObjects) * kVariables, 0);
    x.membership.assign(kObjects, 0);
    std::vector<double> p(kVariables);
    for (double& f : p) f = frequency(random);
    for (std::int32_t j = 0; j < kObjects; ++j) {
      if (member(random)) {
        x.membership[static_cast<std::size_t>(j)] = j + 1;
        kv::addObject(x.members, j);
      }
      for (std::int32_t i = 0; i < kVariables; ++i) {
        if (std::bernoulli_distribution(p[static_cast<std::size_t>(i)])(random)) {
          x.bytes[static_cast<std::size_t>(j) * kVariables + i] = 1;
          x.bits.set(i, j);
        }
      }
    }
    return x;
  }();
  return d;
}

template <bool kBits>
void choice(benchmark::State& state) {
  const Data& d = data();
  const auto algorithm = static_cast<kv::DivisionAlgorithm>(state.range(0));
  for (auto _ : state) {
    kv::VariableChoice c;
    if constexpr (kBits) {
      c = kv::chooseVariable(algorithm, kv::BitCluster(d.bits, d.members));
    } else {
      c = kv::chooseVariable(algorithm, kv::ByteCluster(d.bytes, kVariables, d.membership));
    }
    benchmark::DoNotOptimize(c.bestVariable);
  }
}

BENCHMARK(choice<true>)->Name("BitSets")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(choice<false>)->Name("Bytes")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

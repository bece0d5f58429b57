// Principal components kernels on 2,000 and 5,000 objects x 200 variables: the data pass, and the
// whole analysis (sums, correlations, eigen-analysis, scores) with the objects in memory; and the
// whole correspondence analysis of a 2,000 x 200 table of counts the same way.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "correspondence_analysis.h"
#include "principal_components.h"

namespace {

// Each benchmark builds its table once, before the timed loop, from a generator seeded by the
// object count, so every iteration works on the same numbers. Inside the loop the sums are made
// afresh and row() hands them views into that one table. A kernel that reads the records itself
// gets a callback that copies one row per call, and a counter in the benchmark holds the place, so
// the counter must stand at 0 before each reading pass. Passing the result's data pointer to
// DoNotOptimize keeps the compiler from dropping the work.
constexpr std::int32_t kVariables = 200;

// Objects as rows: correlated variables of different means and scales.
std::vector<float> table(std::int32_t objects) {
  std::mt19937 random(static_cast<std::uint32_t>(objects));
  std::normal_distribution<float> normal;
  std::vector<float> v(static_cast<std::size_t>(objects) * kVariables);
  for (std::int32_t i = 0; i < objects; ++i) {
    // Two hidden factors per object: variables whose index divides by 3 share a, the others share
    // b. Two variables of one group correlate at about 0.5, since one of their two equal variance
    // parts is common, and the groups are independent. Variable 8 has mean 108 and scale 1 + 8 % 7
    // = 2, and follows b.
    const float a = normal(random), b = normal(random);
    for (std::int32_t j = 0; j < kVariables; ++j)
      v[static_cast<std::size_t>(i) * kVariables + j] =
          100.0f + static_cast<float>(j) + (1.0f + static_cast<float>(j % 7)) * (normal(random) + (j % 3 == 0 ? a : b));
  }
  return v;
}

// A view, not a copy: the table must outlive it and i must be below the object count. Row 3 starts
// at element 600.
std::span<const float> row(const std::vector<float>& t, std::int64_t i) {
  return std::span<const float>(t).subspan(static_cast<std::size_t>(i) * kVariables, kVariables);
}

void BM_HaskorinDataPass(benchmark::State& state) {
  const auto objects = static_cast<std::int32_t>(state.range(0));
  const std::vector<float> t = table(objects);
  for (auto _ : state) {
    // Built inside the loop because the sums accumulate over the objects; its construction is
    // therefore part of the measured time.
    kv::DataPassSums sums(kVariables, true);
    for (std::int32_t i = 0; i < objects; ++i) sums.add(row(t, i));
    benchmark::DoNotOptimize(sums.shiftedCrossProducts.data());
  }
  // Makes the reported item rate objects per second: 10 iterations over 2,000 objects count as
  // 20,000 items.
  state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_HaskorinDataPass)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

// Type 3 with two components kept, as the front-end asks by default.
void BM_HaskorinCorrelationComponents(benchmark::State& state) {
  const auto objects = static_cast<std::int32_t>(state.range(0));
  const std::vector<float> t = table(objects);
  for (auto _ : state) {
    kv::DataPassSums sums(kVariables, true);
    for (std::int32_t i = 0; i < objects; ++i) sums.add(row(t, i));
    kv::ComponentsMatrix m = kv::componentsMatrix(sums, kv::ComponentsType::Correlations);
    const kv::ComponentsEigen e = kv::componentsEigen(m.packed, kVariables, 2, {});
    // The callback is given no object index, so this counter supplies it. Were it declared outside
    // the loop, the second iteration would start where the first ended, past the last row.
    std::int64_t next = 0;
    const kv::ComponentScores s =
        kv::componentScores(m, e, kv::VariableScoring::Correlations, kv::ObjectScoring::ToLambda,
                            [&](std::span<float> x) {
                              const auto r = row(t, next++);
                              std::copy(r.begin(), r.end(), x.begin());
                            });
    benchmark::DoNotOptimize(s.objects.data());
  }
}
BENCHMARK(BM_HaskorinCorrelationComponents)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

// Species counts along two gradients, the objects as rows; every margin positive.
std::vector<float> countTable(std::int32_t objects) {
  std::mt19937 random(static_cast<std::uint32_t>(objects) + 1u);
  std::uniform_real_distribution<float> uniform;
  // Variable j has its optimum at the pair (2j, 2j + 1), one coordinate for each gradient.
  std::vector<float> optima(2 * kVariables);
  for (float& o : optima) o = uniform(random);
  std::vector<float> v(static_cast<std::size_t>(objects) * kVariables);
  for (std::int32_t i = 0; i < objects; ++i) {
    const float x = uniform(random), y = uniform(random);
    for (std::int32_t j = 0; j < kVariables; ++j) {
      const float dx = x - optima[2 * static_cast<std::size_t>(j)], dy = y - optima[2 * static_cast<std::size_t>(j) + 1];
      // A bell-shaped response of height 30 around the optimum, plus noise below 2, cut down to a
      // whole count. At squared distance 0.08 the response is 30 / e = 11.04; with noise 1.0 the
      // count is 12. The extra 1 where j equals i % 200 gives each row a positive cell and, from
      // 200 objects up, each column too.
      v[static_cast<std::size_t>(i) * kVariables + j] =
          std::floor(30.0f * std::exp(-(dx * dx + dy * dy) / 0.08f) + 2.0f * uniform(random)) + (j == i % kVariables ? 1.0f : 0.0f);
    }
  }
  return v;
}

// Objects at the centroid of the variables, two axes kept, as the front-end asks by default.
void BM_HaskorinCorrespondence(benchmark::State& state) {
  const auto objects = static_cast<std::int32_t>(state.range(0));
  const std::vector<float> t = countTable(objects);
  for (auto _ : state) {
    std::int64_t next = 0;
    const kv::ObjectRecords read = [&](std::span<float> x) {
      const auto r = row(t, next++);
      std::copy(r.begin(), r.end(), x.begin());
    };
    // Only the margins are taken from these sums. The residual products need the totals first, so
    // correspondenceMatrix forms them in a second reading.
    kv::DataPassSums sums(kVariables, false);
    for (std::int32_t i = 0; i < objects; ++i) sums.add(row(t, i));
    const kv::CorrespondenceTable table = kv::correspondenceTable(std::move(sums));
    kv::CorrespondenceMatrix m = kv::correspondenceMatrix(table, read);
    const kv::ComponentsEigen e = kv::componentsEigen(std::move(m.packed), kVariables, 2, {});
    // The matrix step has read every object through the same counter, which now equals the object
    // count; objectCoordinates has to start again from row 0.
    next = 0;
    const std::vector<double> g = kv::standardVariableCoordinates(table, e);
    const std::vector<float> f =
        kv::objectCoordinates(table, e, g, kv::CorrespondenceScaling::ObjectsAtCentroid, read);
    benchmark::DoNotOptimize(f.data());
  }
}
BENCHMARK(BM_HaskorinCorrespondence)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

// Canonical correspondence kernels on 2,000 plots x 500 species with 10 constraining variables:
// the two passes of sums, the reduced matrix by reciprocals beside the elimination of the whole
// diagonal block it replaces, and the whole analysis with the objects in memory.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "canonical_correspondence.h"
#include "invert_matrix_gauss_jordan.h"
#include "symmetric_eigen.h"

namespace {

// Times the stages of a canonical correspondence analysis on one synthetic table. table() draws
// the data from a fixed seed, and sums() takes it through both passes in the order
// CorrespondenceSums needs. The benchmarks then time those passes, the reduced matrix, the
// elimination it is compared with, and the whole chain from sums to object scores. The table is
// built before each timed loop, so its cost stays out of the figures.
constexpr std::int32_t kObjects = 2000;
constexpr std::int32_t kSpecies = 500;
constexpr std::int32_t kRight = 10;

struct Table {
  std::vector<float> left, right;  // row by row
};

// Species counts peaking along two combinations of the constraining variables.
Table table() {
  std::mt19937 random(2000u);
  std::uniform_real_distribution<float> uniform;
  std::vector<float> optima(2 * kSpecies);
  for (float& o : optima) o = uniform(random);
  Table t;
  for (std::int32_t i = 0; i < kObjects; ++i) {
    float env[kRight];
    for (float& e : env) e = uniform(random);
    // The weights of each combination add up to 1, so x and y keep to the range 0 to 1 from which
    // the optima are drawn.
    const float x = 0.5f * env[0] + 0.3f * env[1] + 0.2f * env[2], y = 0.6f * env[3] + 0.4f * env[4];
    for (std::int32_t j = 0; j < kSpecies; ++j) {
      const float dx = x - optima[2 * static_cast<std::size_t>(j)], dy = y - optima[2 * static_cast<std::size_t>(j) + 1];
      // A count is a peak of at most 30 plus noise below 2, rounded down. The extra 1 goes to
      // species i % 500, so each species gets it in 4 of the 2,000 objects: no column or row total
      // can be 0.
      t.left.push_back(std::floor(30.0f * std::exp(-(dx * dx + dy * dy) / 0.05f) + 2.0f * uniform(random)) +
                       (j == i % kSpecies ? 1.0f : 0.0f));
    }
    t.right.insert(t.right.end(), env, env + kRight);
  }
  return t;
}

std::span<const float> leftRow(const Table& t, std::int32_t i) {
  return std::span<const float>(t.left).subspan(static_cast<std::size_t>(i) * kSpecies, kSpecies);
}

kv::CorrespondenceSums sums(const Table& t) {
  kv::CorrespondenceSums s(kObjects, kSpecies, kRight);
  for (std::int32_t i = 0; i < kObjects; ++i)
    s.addObject(leftRow(t, i), std::span<const float>(t.right).subspan(static_cast<std::size_t>(i) * kRight, kRight));
  // Centring needs the totals of all objects, and the cross products need centred values, so the
  // rows must be gone through a second time.
  s.centre();
  for (std::int32_t i = 0; i < kObjects; ++i) s.addCrossProducts(i, leftRow(t, i));
  s.weightedCrossProducts();
  return s;
}

void BM_YubePasses(benchmark::State& state) {
  const Table t = table();
  for (auto _ : state) {
    // The sums accumulate, so each iteration starts from a new object.
    const kv::CorrespondenceSums s = sums(t);
    benchmark::DoNotOptimize(s.s22().data());
  }
}
BENCHMARK(BM_YubePasses)->Unit(benchmark::kMillisecond);

void BM_YubeReducedByReciprocals(benchmark::State& state) {
  // The sums are prepared once outside the loop, which leaves only the reciprocals and the two
  // products in the timing.
  const kv::CorrespondenceSums s = sums(table());
  for (auto _ : state) {
    const std::vector<float> r = kv::reciprocalTotals(s.columnTotals());
    const std::vector<float> m = kv::reducedMatrix(s, r);
    const std::vector<float> p = kv::scaledCrossProducts(s, r);
    benchmark::DoNotOptimize(m.data());
    benchmark::DoNotOptimize(p.data());
  }
}
BENCHMARK(BM_YubeReducedByReciprocals)->Unit(benchmark::kMillisecond);

// What the reciprocals replace: the elimination of the order-500 diagonal block alone.
void BM_YubeDiagonalBlockEliminated(benchmark::State& state) {
  const kv::CorrespondenceSums s = sums(table());
  for (auto _ : state) {
    // The block is built anew in each iteration, so filling its 250,000 elements is part of the
    // measured time.
    std::vector<float> block(static_cast<std::size_t>(kSpecies) * kSpecies, 0.0f);
    for (std::int32_t j = 0; j < kSpecies; ++j) block[static_cast<std::size_t>(j) * kSpecies + j] = s.columnTotals()[j];
    benchmark::DoNotOptimize(kv::InvertMatrixGaussJordan(kSpecies, block, kSpecies));
  }
}
BENCHMARK(BM_YubeDiagonalBlockEliminated)->Unit(benchmark::kMillisecond);

// Everything after reading: sums, axes, the scores of both sets and of the objects (two axes shown).
void BM_YubeAnalysis(benchmark::State& state) {
  const Table t = table();
  for (auto _ : state) {
    const kv::CorrespondenceSums s = sums(t);
    const std::vector<float> r = kv::reciprocalTotals(s.columnTotals());
    std::vector<float> reduced = kv::reducedMatrix(s, r);
    // The solver overwrites its second matrix, while the axes and biplot scores below still need
    // the original S22; hence the copy.
    std::vector<float> s22 = s.s22();
    std::vector<float> lambda(kRight), v(kRight * kRight);
    // The solver is called directly on the reduced matrix and S22, without the scaling to unit
    // diagonal that analyseCanonicalCorrespondence goes through.
    if (kv::GeneralizedSymmetricEigen(kRight, kRight, reduced, s22, lambda, v).status !=
        kv::GeneralizedEigenStatus::Solved) {
      state.SkipWithError("eigen-analysis failed");
      break;
    }
    const kv::CanonicalAxes axes = kv::canonicalAxes(lambda, v, s.s22(), kRight);
    float factor = 0;
    const std::vector<float> u = kv::leftScores(kv::scaledCrossProducts(s, r), axes, kSpecies, factor);
    const std::vector<float> w = kv::biplotScores(s.s22(), axes);
    // The counter starts again at 0 in each iteration, so objectScores receives the rows in the
    // same order as the sums did.
    std::int32_t next = 0;
    const kv::ObjectScores o = kv::objectScores(s, u, axes, 1, [&](std::span<float> y) {
      const auto row = leftRow(t, next++);
      std::copy(row.begin(), row.end(), y.begin());
    });
    benchmark::DoNotOptimize(o.scores.data());
    benchmark::DoNotOptimize(w.data());
  }
}
BENCHMARK(BM_YubeAnalysis)->Unit(benchmark::kMillisecond);

}  // namespace

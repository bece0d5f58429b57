// RAUNEK's numbers against independent references, one run of each per binary: mid-ranks against
// scipy rankdata, Kendall's tau-b against scipy kendalltau, Goodman-Kruskal gamma and T(k)
// recomputed in numpy, and the partition of well-separated groups against R's cluster::pam.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "kvtest/compare.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "ordinal_coefficients.h"
#include "packed_triangle.h"
#include "rank_dissimilarities.h"
#include "rank_relocation.h"

namespace {

namespace fs = std::filesystem;
using kvtest::Interpreter;

// The group size and its three clusters are also written as plain numbers in the R script, so a
// change here must be made there too.
constexpr std::int32_t kVariables = 6;
constexpr std::int32_t kObjects = 12;
constexpr std::int32_t kClusters = 3;
constexpr std::int32_t kPartitions = 5;
constexpr std::int32_t kGroupObjects = 24;

// Small integers: many ties within objects and among the dissimilarities.
std::vector<float> rawData() {  // object j's values at j * kVariables
  // The engine is created afresh with a fixed seed, so each call returns the same values. The
  // tests rely on this: batch() writes one copy for the scripts and the test builds another for
  // the C++ side.
  std::mt19937 random(5);
  std::uniform_int_distribution<int> value(0, 4);
  std::vector<float> x(kVariables * kObjects);
  for (float& v : x) v = float(value(random));
  // No object constant (its coefficients would be undefined).
  for (std::int32_t j = 0; j < kObjects; ++j) {
    // Every object rises from 0 to 4 between the first two variables. Any two objects thus have at
    // least one concordant pair, and gamma's divisor c + q cannot be zero.
    x[j * kVariables] = 0;
    x[j * kVariables + 1] = 4;
  }
  return x;
}

std::vector<float> tiedDissimilarities() {  // packed, n = kObjects, values 0.1 .. 0.5, negatives too
  // The 66 pairs take only seven levels, from -0.1 to 0.5, so at least ten of them share one
  // value. Equal integers give identical floats, which keeps the ties exact.
  std::mt19937 random(9);
  std::uniform_int_distribution<int> value(-1, 5);
  std::vector<float> d(static_cast<std::size_t>(kv::packedLength(kObjects)), 0.0f);
  for (std::int32_t i = 1; i < kObjects; ++i)
    for (std::int32_t j = 0; j < i; ++j) d[static_cast<std::size_t>(kv::packedIndex(i, j))] = 0.1f * float(value(random));
  return d;
}

// Gives each cluster four objects for every r, as each run of three objects covers all three
// clusters. For r = 1, object index 3 gets (3 + 1) % 3 + 1 = 2. The result is 18 pairs within
// clusters.
std::vector<std::int32_t> partition(std::int32_t r) {
  std::vector<std::int32_t> m(kObjects);
  for (std::int32_t i = 0; i < kObjects; ++i) m[static_cast<std::size_t>(i)] = (i + r * (i / 3)) % kClusters + 1;
  return m;
}

// Three groups of eight points in the plane, far apart.
std::vector<float> groupDistances() {
  // Objects take the groups in turn, i % 3, and centres at least 20 apart with noise of deviation
  // 1 keep the groups distinct.
  std::mt19937 random(3);
  std::normal_distribution<double> noise;
  const double centres[3][2] = {{0, 0}, {20, 0}, {0, 20}};
  std::vector<double> x(kGroupObjects), y(kGroupObjects);
  for (std::int32_t i = 0; i < kGroupObjects; ++i) {
    x[i] = centres[i % 3][0] + noise(random);
    y[i] = centres[i % 3][1] + noise(random);
  }
  std::vector<float> d(static_cast<std::size_t>(kv::packedLength(kGroupObjects)), 0.0f);
  for (std::int32_t i = 1; i < kGroupObjects; ++i)
    for (std::int32_t j = 0; j < i; ++j)
      d[static_cast<std::size_t>(kv::packedIndex(i, j))] = float(std::hypot(x[i] - x[j], y[i] - y[j]));
  return d;
}

// Lists the pairs by rows of the upper triangle: (0,1), (0,2) and so on. Both scripts depend on
// this order, and packedFromCondensed is given the results in it.
std::string condensedText(const std::vector<float>& packed, std::int32_t n) {
  std::string s;
  char b[40];
  for (std::int32_t i = 0; i < n; ++i)
    for (std::int32_t j = i + 1; j < n; ++j) {
      // Nine significant digits are enough to recover a float exactly, so ties survive the trip
      // through text.
      std::snprintf(b, sizeof b, "%.9g\n", double(packed[static_cast<std::size_t>(kv::packedIndex(i, j))]));
      s += b;
    }
  return s;
}

// The static object is built at the first call and shared by all tests of the binary.
kvtest::ReferenceBatch& batch() {
  static kvtest::ReferenceBatch b("kv-raunek-reference", [](const fs::path& dir) {
    const std::vector<float> x = rawData();
    std::string s;
    for (std::int32_t v = 0; v < kVariables; ++v) {
      // One line per variable and one column per object, the transpose of the order in memory,
      // because the Python script takes objects as columns.
      for (std::int32_t j = 0; j < kObjects; ++j) s += std::to_string(int(x[j * kVariables + v])) + " ";
      s += "\n";
    }
    kvtest::writeFile(dir / "raw.txt", s);
    kvtest::writeFile(dir / "dis.txt", condensedText(tiedDissimilarities(), kObjects));
    s.clear();
    for (std::int32_t r = 0; r < kPartitions; ++r) {
      for (const std::int32_t c : partition(r)) s += std::to_string(c) + " ";
      s += "\n";
    }
    kvtest::writeFile(dir / "partitions.txt", s);
    std::vector<float> g = groupDistances();
    // pam gets the ranks and not the distances, so it works from the same numbers as
    // RankRelocation.
    kv::RankDissimilarities(kGroupObjects, g);
    kvtest::writeFile(dir / "group_ranks.txt", condensedText(g, kGroupObjects));
  });
  return b;
}

// The counter k walks through the ranks in the order of the i, j loops and must advance for pairs
// in different clusters too. With m = 66 and w = 18, the lowest possible sum is (324 + 18) / 2 =
// 171 and the divisor is 48 * 18 = 864. Pairs tied in either object have sign product 0 and enter
// neither c nor q.
constexpr const char* kPython = R"(
import numpy as np
from scipy.stats import rankdata, kendalltau
x = np.loadtxt("raw.txt"); p, n = x.shape
d = np.loadtxt("dis.txt")
r = rankdata(d, method="average")
np.savetxt("ranks.txt", r, fmt="%.17g")
tau, gamma = [], []
for i in range(n):
    for j in range(i + 1, n):
        tau.append(1 - kendalltau(x[:, i], x[:, j]).statistic)
        c = q = 0
        for a in range(p):
            for b in range(a + 1, p):
                s = np.sign(x[a, i] - x[b, i]) * np.sign(x[a, j] - x[b, j])
                c += s > 0; q += s < 0
        gamma.append(1 - (c - q) / (c + q))
np.savetxt("tau.txt", tau, fmt="%.17g")
np.savetxt("gamma.txt", gamma, fmt="%.17g")
parts = np.loadtxt("partitions.txt", dtype=int)
m = n * (n - 1) / 2
ts = []
for part in parts:
    s = w = 0
    k = 0
    for i in range(n):
        for j in range(i + 1, n):
            if part[i] == part[j]:
                s += r[k]; w += 1
            k += 1
    ts.append(1 - (s - (w * w + w) / 2) / ((m - w) * w))
np.savetxt("t.txt", ts, fmt="%.17g")
)";

constexpr const char* kR = R"(
library(cluster)
r <- scan("group_ranks.txt", quiet = TRUE)
n <- 24
m <- matrix(0, n, n)
m[lower.tri(m)] <- r
d <- as.dist(m)
write(pam(d, 3, diss = TRUE)$clustering, "pam.txt", ncolumns = 1)
)";

TEST(RaunekReference, RanksAreScipyMidRanks) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  ASSERT_EQ(batch().run(Interpreter::Python, kPython), "");
  std::vector<float> d = tiedDissimilarities();
  ASSERT_EQ(kv::RankDissimilarities(kObjects, d), 0);
  const std::vector<double> ranks = kvtest::packedFromCondensed(kObjects, kvtest::readNumbers(batch() / "ranks.txt"));
  // No tolerance is needed: mid-ranks are multiples of one half, which a float holds exactly at
  // this size.
  EXPECT_TRUE(kvtest::packedNear(d, ranks, kObjects, {0.0, 0.0}));
}

TEST(RaunekReference, OrdinalCoefficients) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  ASSERT_EQ(batch().run(Interpreter::Python, kPython), "");
  const std::vector<float> x = rawData();
  for (const auto& [kind, file] : {std::pair{kv::OrdinalKind::KendallTau, "tau.txt"},
                                   std::pair{kv::OrdinalKind::GoodmanKruskal, "gamma.txt"}}) {
    std::vector<float> d(static_cast<std::size_t>(kv::packedLength(kObjects)), 0.0f);
    kv::ComputeOrdinalCoefficients(x, kVariables, kObjects, kind, d);
    const std::vector<double> ref = kvtest::packedFromCondensed(kObjects, kvtest::readNumbers(batch() / file));
    // The engine stores floats while scipy and numpy compute in double, hence the small tolerance.
    EXPECT_TRUE(kvtest::packedNear(d, ref, kObjects, {1e-6, 1e-6})) << file;
  }
}

TEST(RaunekReference, CriterionIsOneMinusNormalizedRankSum) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  ASSERT_EQ(batch().run(Interpreter::Python, kPython), "");
  std::vector<float> d = tiedDissimilarities();
  kv::RankDissimilarities(kObjects, d);
  const std::vector<double> t = kvtest::readNumbers(batch() / "t.txt");
  ASSERT_EQ(t.size(), std::size_t{kPartitions});
  for (std::int32_t r = 0; r < kPartitions; ++r) {
    for (const kv::RankSearch search : {kv::RankSearch::Table, kv::RankSearch::Literal}) {
      const kv::RankRelocation relocation(d, kObjects, kClusters, partition(r), search);
      // No step is made, so this is T(k) of the given partition itself, and both search kinds must
      // start from the same value.
      EXPECT_NEAR(relocation.criterion(), t[r], 1e-6 * std::abs(t[r]) + 1e-7) << "partition " << r;
    }
  }
}

TEST(RaunekReference, WellSeparatedGroupsAsPam) {
  KV_REQUIRE_REFERENCE(Interpreter::R);
  ASSERT_EQ(batch().run(Interpreter::R, kR), "");
  const std::vector<double> pam = kvtest::readNumbers(batch() / "pam.txt");
  ASSERT_EQ(pam.size(), std::size_t{kGroupObjects});
  std::vector<float> d = groupDistances();
  kv::RankDissimilarities(kGroupObjects, d);
  // The best of ten random searches, as the engine keeps it (one start may stop at a local best).
  std::int32_t seed = 471;
  std::vector<std::int32_t> best;
  float bestT = -1.0f;
  for (int s = 0; s < 10; ++s) {
    // The seed is passed by reference and carries on from one search to the next, so the ten
    // starts are drawn one after another from one sequence.
    kv::RankRelocation search(d, kGroupObjects, 3, *kv::randomFullPartition(kGroupObjects, 3, seed));
    while (search.step()) {
    }
    // The criterion's lowest value is 0, so -1 lets the first search in, and the strict comparison
    // keeps the earlier of two equal results.
    if (search.criterion() > bestT) {
      bestT = search.criterion();
      best = search.membership();
    }
  }
  // The same partition: the cluster numbers correspond one to one.
  std::map<std::int32_t, double> to;
  // One map would not be enough: if our clusters 1 and 2 both lay in pam's cluster 1, the first
  // map would accept it and only this one would object.
  std::map<double, std::int32_t> from;
  for (std::int32_t i = 0; i < kGroupObjects; ++i) {
    const std::int32_t ours = best[static_cast<std::size_t>(i)];
    // emplace leaves an existing entry alone and returns it, so each object is compared with the
    // number first seen for its cluster.
    EXPECT_EQ(to.emplace(ours, pam[i]).first->second, pam[i]) << "object " << i + 1;
    EXPECT_EQ(from.emplace(pam[i], ours).first->second, ours) << "object " << i + 1;
  }
}

}  // namespace

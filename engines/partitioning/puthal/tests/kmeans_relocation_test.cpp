// The relocation against R kmeans (Hartigan-Wong) and sklearn KMeans, the cache against the full
// scan, data far from the origin, and the rules of ties, empty clusters and starting partitions.
#include "kmeans_relocation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "farthest_point_seeds.h"
#include "kvtest/compare.h"
#include "kvtest/reference.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"
#include "starting_partition.h"
#include "uniform_random.h"

namespace {

using kv::KMeansRelocation;
using kv::MoveSearch;
using kvtest::Interpreter;
using Clusters = std::vector<std::int32_t>;

// Object j's p values at j * p.
struct Data {
  std::int32_t n = 0;
  std::int32_t p = 0;
  std::vector<float> values;
};

// Five well-separated blobs of unequal sizes in four variables, shuffled. Values are multiples of
// 1/64 below 64 in magnitude, so that X + 10,000 is held exactly in single precision.
Data blobs() {
  Data d;
  d.p = 4;
  const double centres[5][4] = {{0, 0, 0, 0}, {22, -3, 5, 1}, {-9, 24, 2, -6}, {20, 18, -20, 7}, {-25, -12, 9, 21}};
  const int sizes[5] = {70, 40, 90, 55, 45};
  const double spread[5] = {3.0, 2.0, 4.0, 3.5, 2.5};
  std::mt19937 random(20240611);
  std::normal_distribution<double> normal;
  std::vector<std::vector<float>> objects;
  for (int b = 0; b < 5; ++b)
    for (int i = 0; i < sizes[b]; ++i) {
      std::vector<float> x;
      for (int v = 0; v < d.p; ++v)
        x.push_back(static_cast<float>(std::round((centres[b][v] + spread[b] * normal(random)) * 64) / 64));
      objects.push_back(x);
    }
  std::shuffle(objects.begin(), objects.end(), random);
  for (const auto& x : objects) d.values.insert(d.values.end(), x.begin(), x.end());
  d.n = static_cast<std::int32_t>(objects.size());
  return d;
}

struct Outcome {
  Clusters membership;
  std::vector<double> centroids;
  std::vector<kv::Move> moves;
  double ssq = 0.0;      // recomputed
  double running = 0.0;  // start plus changes
};

Outcome relocate(const Data& d, std::int32_t k, const Clusters& start, MoveSearch search = MoveSearch::Cached) {
  KMeansRelocation r(d.values, d.p, d.n, k, start, search);
  Outcome o;
  // Every move lowers the sum of squares, so no partition comes back; a cycle is a fault.
  while (const auto m = r.step()) {
    o.moves.push_back(*m);
    if (o.moves.size() > 100000) {
      ADD_FAILURE() << "no end after 100000 moves";
      break;
    }
  }
  o.membership = r.membership();
  o.centroids = r.centroids();
  o.ssq = r.withinSumOfSquares();
  o.running = r.sumOfSquares();
  return o;
}

Clusters farthestStart(const Data& d, std::int32_t k) {
  Clusters seeds(static_cast<std::size_t>(k));
  kv::farthestPointSeeds(d.values, d.p, d.n, seeds);
  return kv::nearestSeedPartition(d.values, d.p, d.n, seeds);
}

// ---- against R and sklearn: one run of each for the binary ----

struct Start {
  std::string name;
  std::int32_t k;
  Clusters membership;
};

class AgainstReferences : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    data_ = blobs();
    std::int32_t seed = kv::startingSeed(0.4711f);
    starts_.push_back({"farthest5", 5, farthestStart(data_, 5)});
    starts_.push_back({"farthest8", 8, farthestStart(data_, 8)});
    for (std::int32_t k : {3, 5, 7}) starts_.push_back({"random" + std::to_string(k), k, kv::randomPartition(data_.n, k, seed)});
    dir_ = new kvtest::ScratchDir("puthal-kmeans");
    kvtest::writeDataFile(dir_->path() / "x.dat", "blobs", data_.n, data_.p, data_.values);
    std::string names;
    for (const Start& s : starts_) {
      const Outcome o = relocate(data_, s.k, s.membership);
      outcomes_.push_back(o);
      // The centroids in full double precision, one cluster a line.
      std::FILE* f = std::fopen((dir_->path() / ("c_" + s.name + ".txt")).c_str(), "w");
      for (std::int32_t c = 0; c < s.k; ++c) {
        for (std::int32_t v = 0; v < data_.p; ++v)
          std::fprintf(f, " %.17g", o.centroids[static_cast<std::size_t>(c * data_.p + v)]);
        std::fprintf(f, "\n");
      }
      std::fclose(f);
      names += (names.empty() ? "'" : ", '") + s.name + "'";
    }
    // Twenty random searches on one generator sequence, as PUTHAL repeats them.
    for (int r = 0; r < 20; ++r) {
      const Outcome o = relocate(data_, 5, kv::randomPartition(data_.n, 5, seed));
      bestOfTwenty_ = r == 0 ? o.ssq : std::min(bestOfTwenty_, o.ssq);
    }
    if (kvtest::referenceAvailable(Interpreter::R)) {
      kvtest::runReference(Interpreter::R,
                                "x <- as.matrix(read.table('x.dat', skip = 2))\n"
                                "for (s in c(" + names + ")) {\n"
                                "  c0 <- as.matrix(read.table(paste0('c_', s, '.txt')))\n"
                                "  km <- kmeans(x, centers = c0, algorithm = 'Hartigan-Wong', iter.max = 100)\n"
                                "  write(km$cluster, paste0('r_labels_', s, '.txt'), ncolumns = 1)\n"
                                "  write(format(km$tot.withinss, digits = 17), paste0('r_ssq_', s, '.txt'))\n"
                                "}\n",
                                dir_->path());
      haveR_ = true;
    }
    if (kvtest::referenceAvailable(Interpreter::Python)) {
      kvtest::runReference(Interpreter::Python,
                                "import numpy as np\n"
                                "from sklearn.cluster import KMeans\n"
                                "x = np.loadtxt('x.dat', skiprows=2, ndmin=2)\n"
                                "for s in [" + names + "]:\n"
                                "    c0 = np.loadtxt('c_%s.txt' % s, ndmin=2)\n"
                                "    km = KMeans(n_clusters=len(c0), init=c0, n_init=1, max_iter=1).fit(x)\n"
                                "    np.savetxt('py_labels_%s.txt' % s, km.labels_ + 1, fmt='%d')\n"
                                "    np.savetxt('py_ssq_%s.txt' % s, [km.inertia_], fmt='%.17g')\n"
                                "best = KMeans(n_clusters=5, n_init=20, random_state=0).fit(x)\n"
                                "np.savetxt('py_best.txt', [best.inertia_], fmt='%.17g')\n",
                                dir_->path());
      havePython_ = true;
    }
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

 protected:
  // The reference started from our final centroids keeps every object where it is, and its sum of
  // squares is ours.
  static void compare(const std::string& prefix) {
    for (std::size_t i = 0; i < starts_.size(); ++i) {
      const Start& s = starts_[i];
      const Outcome& o = outcomes_[i];
      SCOPED_TRACE(prefix + ", start " + s.name);
      EXPECT_FALSE(o.moves.empty());
      const std::vector<double> labels = kvtest::readNumbers(dir_->path() / (prefix + "_labels_" + s.name + ".txt"));
      ASSERT_EQ(labels.size(), o.membership.size());
      for (std::size_t j = 0; j < labels.size(); ++j)
        ASSERT_EQ(o.membership[j], static_cast<std::int32_t>(labels[j])) << "object " << j + 1;
      const std::vector<double> ssq = kvtest::readNumbers(dir_->path() / (prefix + "_ssq_" + s.name + ".txt"));
      ASSERT_EQ(ssq.size(), 1u);
      EXPECT_NEAR(o.ssq, ssq[0], 1e-5 * ssq[0]);
      EXPECT_NEAR(o.running, ssq[0], 1e-5 * ssq[0]);
    }
  }

  static Data data_;
  static std::vector<Start> starts_;
  static std::vector<Outcome> outcomes_;
  static double bestOfTwenty_;
  static kvtest::ScratchDir* dir_;
  static bool haveR_;
  static bool havePython_;
};

Data AgainstReferences::data_;
std::vector<Start> AgainstReferences::starts_;
std::vector<Outcome> AgainstReferences::outcomes_;
double AgainstReferences::bestOfTwenty_ = 0.0;
kvtest::ScratchDir* AgainstReferences::dir_ = nullptr;
bool AgainstReferences::haveR_ = false;
bool AgainstReferences::havePython_ = false;

TEST_F(AgainstReferences, FinalPartitionIsStableUnderRKmeansHartiganWong) {
  KV_REQUIRE_REFERENCE(Interpreter::R);
  ASSERT_TRUE(haveR_);
  compare("r");
}

TEST_F(AgainstReferences, FinalPartitionIsStableUnderSklearnKMeans) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  ASSERT_TRUE(havePython_);
  compare("py");
}

TEST_F(AgainstReferences, BestOfTwentyRandomSearchesIsSklearnsBestOfTwenty) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  ASSERT_TRUE(havePython_);
  const std::vector<double> best = kvtest::readNumbers(dir_->path() / "py_best.txt");
  ASSERT_EQ(best.size(), 1u);
  EXPECT_NEAR(bestOfTwenty_, best[0], 1e-4 * best[0]);
}

// The changes are differences of distances, never SSX - |SUM|^2 / n: data moved by 10,000 give
// the same partitions, and the relocation ends.
TEST_F(AgainstReferences, DataFarFromTheOriginGiveTheSamePartitions) {
  Data moved = data_;
  for (float& v : moved.values) v += 10000.0f;
  for (std::size_t i = 0; i < starts_.size(); ++i) {
    const Outcome o = relocate(moved, starts_[i].k, starts_[i].membership);
    EXPECT_EQ(o.membership, outcomes_[i].membership) << starts_[i].name;
    EXPECT_EQ(o.moves.size(), outcomes_[i].moves.size()) << starts_[i].name;
    EXPECT_NEAR(o.ssq, outcomes_[i].ssq, 1e-6 * outcomes_[i].ssq) << starts_[i].name;
  }
  // The seeds are the same objects too (distances between objects lose nothing to the offset).
  EXPECT_EQ(farthestStart(moved, 5), starts_[0].membership);
}

// ---- the cache against the full scan ----

// Both searches must make the same moves with the same changes, to the last bit.
void expectSameMoves(const Data& d, std::int32_t k, const Clusters& start) {
  const Outcome cached = relocate(d, k, start, MoveSearch::Cached);
  const Outcome full = relocate(d, k, start, MoveSearch::FullScan);
  ASSERT_EQ(cached.moves.size(), full.moves.size());
  for (std::size_t s = 0; s < full.moves.size(); ++s) {
    EXPECT_EQ(cached.moves[s].object, full.moves[s].object) << "step " << s + 1;
    EXPECT_EQ(cached.moves[s].from, full.moves[s].from) << "step " << s + 1;
    EXPECT_EQ(cached.moves[s].to, full.moves[s].to) << "step " << s + 1;
    EXPECT_EQ(cached.moves[s].change, full.moves[s].change) << "step " << s + 1;
  }
  EXPECT_EQ(cached.membership, full.membership);
  EXPECT_EQ(cached.running, full.running);
}

// Every start kind on one data set.
std::vector<std::pair<std::string, Clusters>> everyStart(const Data& d, std::int32_t k) {
  std::int32_t seed = kv::startingSeed(0.25f);
  std::vector<std::pair<std::string, Clusters>> starts;
  starts.emplace_back("random", kv::randomPartition(d.n, k, seed));
  starts.emplace_back("random seeds", kv::nearestSeedPartition(d.values, d.p, d.n, *kv::randomSeeds(d.n, k, seed, 1000000)));
  starts.emplace_back("farthest points", farthestStart(d, k));
  Clusters given(static_cast<std::size_t>(k));
  const std::int32_t spacing = 3 * (k - 1) < d.n ? 3 : 1;
  for (std::int32_t c = 0; c < k; ++c) given[static_cast<std::size_t>(c)] = spacing * c + 1;
  starts.emplace_back("input seeds", kv::nearestSeedPartition(d.values, d.p, d.n, given));
  Clusters file(static_cast<std::size_t>(d.n));
  for (std::int32_t j = 0; j < d.n; ++j) file[static_cast<std::size_t>(j)] = j % k + 1;
  starts.emplace_back("input partition", file);
  return starts;
}

// Small integers, so that many moves tie exactly and the first one must be taken; every start
// kind.
TEST(MoveCache, GivesTheMovesOfTheFullScan) {
  std::mt19937 random(99);
  std::uniform_int_distribution<int> value(0, 3);
  for (std::int32_t p : {1, 2, 3}) {
    Data d;
    d.p = p;
    d.n = 60;
    for (std::int32_t i = 0; i < d.n * p; ++i) d.values.push_back(static_cast<float>(value(random)));
    // 26: more clusters than one vector scan takes; 50: too many for bounds, every object followed.
    for (std::int32_t k : {2, 3, 6, 26, 50}) {
      for (const auto& [name, start] : everyStart(d, k)) {
        SCOPED_TRACE("p = " + std::to_string(p) + ", k = " + std::to_string(k) + ", " + name);
        expectSameMoves(d, k, start);
      }
    }
  }
}

// Enough objects in groups that most of them are held aside on their bounds and come back as the
// centroids drift: small-integer blobs (ties everywhere), a few far outliers that start alone in
// their clusters and are joined later, and an empty cluster in the input partition; with few
// clusters and with more than one vector scan of them takes.
TEST(MoveCache, GivesTheMovesOfTheFullScanWithObjectsSetAside) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> noise(-3, 3);
  std::uniform_int_distribution<int> centre(-12, 12);
  for (std::int32_t p : {2, 3}) {
    Data d;
    d.p = p;
    d.n = 1500;
    std::vector<int> centres(static_cast<std::size_t>(9 * p));
    for (int& c : centres) c = centre(random);
    for (std::int32_t j = 0; j < d.n; ++j)
      for (std::int32_t v = 0; v < p; ++v) {
        const bool outlier = j % 500 == 7;
        const int at = centres[static_cast<std::size_t>((j % 9) * p + v)];
        d.values.push_back(static_cast<float>(outlier ? 40 * (v + 1) + j / 100 : at + noise(random)));
      }
    for (std::int32_t k : {4, 7, 30}) {
      auto starts = everyStart(d, k);
      Clusters empty = starts.back().second;
      for (std::int32_t& c : empty) c = c == k ? 1 : c;
      starts.emplace_back("input partition, one cluster empty", empty);
      for (const auto& [name, start] : starts) {
        SCOPED_TRACE("p = " + std::to_string(p) + ", k = " + std::to_string(k) + ", " + name);
        expectSameMoves(d, k, start);
      }
    }
  }
}

// ---- the rules, worked by hand ----

struct Rule {
  const char* name;
  std::int32_t p;
  std::vector<float> values;
  std::int32_t k;
  Clusters start;
  std::vector<kv::Move> moves;  // object, from, to, change
  Clusters final;
  double ssq;
  friend void PrintTo(const Rule& r, std::ostream* os) { *os << r.name; }
};

const Rule kRules[] = {
    // {-5, 1} and {-1, 5} about -2 and 2: moving -1 to the first and 1 to the second both change
    // the SSQ by 2/3 - 18; the first in scan order (object 2) moves. Then 1 goes over: 8 - 32/3.
    {"EqualBestMovesTheFirstIsMade", 1, {-5, -1, 1, 5}, 2, {1, 2, 1, 2},
     {{2, 2, 1, 2.0 / 3 - 18}, {3, 1, 2, 8 - 32.0 / 3}}, {1, 1, 2, 2}, 16},
    // An empty cluster takes the object whose removal lowers its own cluster's SSQ most: 10, at
    // 4/3 * 6.75^2 = 60.75 from the centroid 3.25 of four.
    {"EmptyClusterIsFilled", 1, {0, 1, 2, 10}, 2, {1, 1, 1, 1}, {{4, 1, 2, -60.75}}, {1, 1, 1, 2}, 2},
    // Two empty clusters tie for 10 (the lower one takes it); the other then takes 0, tied with 2
    // at 3/2 * 1 and met first.
    {"TwoEmptyClusters", 1, {0, 1, 2, 10}, 3, {1, 1, 1, 1}, {{4, 1, 2, -60.75}, {1, 1, 3, -1.5}}, {3, 1, 1, 2}, 0.5},
    // Two groups and an outlier from {1,2,3,4 | 5,6,7}: (10, 10) changes sides (3/4 * 58 -
    // 4/3 * 105.125), and {1,2,3 | 4,5,6,7} is a local optimum (SSQ 4/3 + 371.5).
    {"SevenPointsOneMove", 2, {0, 0, 0, 1, 1, 0, 10, 10, 10, 11, 11, 10, 30, 0}, 2, {1, 1, 1, 1, 2, 2, 2},
     {{4, 1, 2, 43.5 - 4.0 / 3 * 105.125}}, {1, 1, 1, 2, 2, 2, 2}, 4.0 / 3 + 371.5},
    // 1 is alone in its cluster and cannot move until 10 joins it (1/2 * 81 - 4/3 * 7.75^2); then
    // it goes over to {-1, 0, 0} (3/4 * (4/3)^2 - 2 * 4.5^2).
    {"LoneMemberMovesOnceJoined", 1, {-1, 0, 0, 10, 1}, 2, {1, 1, 1, 1, 2},
     {{4, 1, 2, 40.5 - 4.0 / 3 * 7.75 * 7.75}, {5, 2, 1, 4.0 / 3 - 40.5}}, {1, 1, 1, 2, 1}, 2},
    // One cluster: nothing to move.
    {"OneCluster", 1, {3, 1, 2}, 1, {1, 1, 1}, {}, {1, 1, 1}, 2},
};

class Rules : public ::testing::TestWithParam<Rule> {};

TEST_P(Rules, MovesAsWorkedByHand) {
  const Rule& r = GetParam();
  Data d;
  d.p = r.p;
  d.values = r.values;
  d.n = static_cast<std::int32_t>(r.values.size()) / r.p;
  for (const MoveSearch search : {MoveSearch::Cached, MoveSearch::FullScan}) {
    const Outcome o = relocate(d, r.k, r.start, search);
    ASSERT_EQ(o.moves.size(), r.moves.size());
    for (std::size_t s = 0; s < r.moves.size(); ++s) {
      EXPECT_EQ(o.moves[s].object, r.moves[s].object);
      EXPECT_EQ(o.moves[s].from, r.moves[s].from);
      EXPECT_EQ(o.moves[s].to, r.moves[s].to);
      EXPECT_NEAR(o.moves[s].change, r.moves[s].change, 1e-9);
    }
    EXPECT_EQ(o.membership, r.final);
    EXPECT_NEAR(o.ssq, r.ssq, 1e-9);
    EXPECT_NEAR(o.running, r.ssq, 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Rules, ::testing::ValuesIn(kRules),
                         [](const auto& info) { return std::string(info.param.name); });

// Thirds far from the origin: many objects and centroids coincide in exact arithmetic but not in
// floats, so that tied moves come out as rounding noise of either sign. The relocation must end
// (each real move lowers the sum of squares, so a partition can never come back).
TEST(Relocation, NoiseMovesDoNotCycle) {
  std::mt19937 random(3);
  std::uniform_int_distribution<int> value(0, 2);
  for (std::int32_t p : {1, 2}) {
    Data d;
    d.p = p;
    d.n = 48;
    for (std::int32_t i = 0; i < d.n * p; ++i) d.values.push_back(10000.0f + static_cast<float>(value(random)) / 3.0f);
    for (std::int32_t k : {2, 4, 7}) {
      std::int32_t seed = kv::startingSeed(0.125f);
      for (int search = 0; search < 20; ++search) {
        for (const MoveSearch how : {MoveSearch::Cached, MoveSearch::FullScan}) {
          KMeansRelocation r(d.values, p, d.n, k, kv::randomPartition(d.n, k, seed), how);
          int steps = 0;
          while (steps < 10000 && r.step()) ++steps;
          ASSERT_LT(steps, 10000) << "p = " << p << ", k = " << k << ", search " << search;
        }
      }
    }
  }
}

TEST(StartingPartition, EquidistantObjectJoinsTheLaterSeed) {
  const std::vector<float> values = {0, 5, 10, 2};
  EXPECT_EQ(kv::nearestSeedPartition(values, 1, 4, Clusters{1, 3}), (Clusters{1, 2, 2, 1}));
  EXPECT_EQ(kv::nearestSeedPartition(values, 1, 4, Clusters{3, 1}), (Clusters{2, 2, 1, 2}));
}

TEST(StartingPartition, RandomDrawsStayInRange) {
  std::int32_t seed = kv::startingSeed(0.5f);
  const Clusters m = kv::randomPartition(2000, 7, seed);
  for (std::int32_t c = 1; c <= 7; ++c) EXPECT_GT(std::count(m.begin(), m.end(), c), 200) << c;
  EXPECT_EQ(std::count_if(m.begin(), m.end(), [](std::int32_t c) { return c < 1 || c > 7; }), 0);
  // Every object a seed: ten distinct objects of ten.
  auto seeds = kv::randomSeeds(10, 10, seed, 100000);
  ASSERT_TRUE(seeds.has_value());
  std::sort(seeds->begin(), seeds->end());
  EXPECT_EQ(*seeds, (Clusters{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

// The seed 2^30 is a fixed point of the generator (u = 0.5 for ever): a random partition puts
// every object in one cluster, and the draw of seed objects gives up instead of drawing for ever.
TEST(StartingPartition, FixedPointOfTheGenerator) {
  std::int32_t seed = 1 << 30;
  EXPECT_EQ(kv::randomPartition(4, 4, seed), (Clusters{3, 3, 3, 3}));
  EXPECT_FALSE(kv::randomSeeds(10, 2, seed, 1000).has_value());
}

}  // namespace

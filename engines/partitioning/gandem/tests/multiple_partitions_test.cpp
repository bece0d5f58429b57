// The k-means series against R kmeans (Lloyd) and sklearn KMeans (lloyd) from the same starting
// centroids, and the rules of seeds, ties, emptied clusters and the end of the series.
#include "kvtest/compare.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"
#include "multiple_partitions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>


namespace {

using kv::MultiplePartitions;
using kvtest::Interpreter;
using Clusters = std::vector<std::int32_t>;

// Object j's p values at j * p.
struct Data {
  std::int32_t n = 0;
  std::int32_t p = 0;
  std::vector<float> values;
};

// Five blobs of unequal sizes and spreads in four variables. Values are multiples of 1/64 below
// 64 in magnitude, so that X + 10,000 is held exactly in single precision.
Data blobs() {
  Data d;
  d.p = 4;
  const double centres[5][4] = {{0, 0, 0, 0}, {12, -3, 5, 1}, {-9, 14, 2, -6}, {20, 18, -10, 7}, {-15, -12, 9, 11}};
  const int sizes[5] = {70, 40, 90, 55, 45};
  const double spread[5] = {3.0, 2.0, 4.0, 3.5, 2.5};
  std::mt19937 random(20240611);
  std::normal_distribution<double> normal;
  for (int b = 0; b < 5; ++b)
    for (int i = 0; i < sizes[b]; ++i) {
      for (int v = 0; v < d.p; ++v)
        d.values.push_back(static_cast<float>(std::round((centres[b][v] + spread[b] * normal(random)) * 64) / 64));
      ++d.n;
    }
  // Shuffle the objects so that the blobs are not in file order.
  std::vector<int> order(static_cast<std::size_t>(d.n));
  for (int j = 0; j < d.n; ++j) order[static_cast<std::size_t>(j)] = j;
  std::shuffle(order.begin(), order.end(), random);
  std::vector<float> shuffled;
  for (int j : order)
    for (int v = 0; v < d.p; ++v) shuffled.push_back(d.values[static_cast<std::size_t>(j * d.p + v)]);
  d.values = shuffled;
  return d;
}

// Everything one K of the series gives: its starting centroids, final memberships and centroids.
struct Step {
  std::int32_t k = 0;
  std::vector<float> start;
  Clusters membership;
  std::vector<float> centroids;
  bool stalled = false;
};

std::vector<Step> runSeries(const Data& d, std::int32_t maximum) {
  MultiplePartitions s(d.values, d.p, d.n);
  std::vector<Step> steps;
  const kv::SeedObject first = s.firstSeed();
  if (!first.found()) return steps;
  s.startTwoClusters(first.object);
  for (;;) {
    Step step;
    step.k = s.clusters();
    step.start = s.centroids();
    const kv::Relocation r = s.relocate();
    step.stalled = r.stalled;
    step.membership = s.membership();
    step.centroids = s.centroids();
    steps.push_back(step);
    if (step.k >= maximum) break;
    const kv::SeedObject seed = s.nextSeed();
    if (!seed.found()) break;
    s.splitOff(seed.object);
  }
  return steps;
}

constexpr std::int32_t kMaximum = 7;

void writeMatrix(const std::filesystem::path& file, std::int32_t rows, std::int32_t cols, const std::vector<float>& v) {
  kvtest::writeDataFile(file, "matrix", rows, cols, v);
}

// One R run and one Python run for the whole series, started once for the binary.
class AgainstReferences : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    data_ = blobs();
    steps_ = runSeries(data_, kMaximum);
    dir_ = new kvtest::ScratchDir("gandem-kmeans");
    writeMatrix(dir_->path() / "x.dat", data_.n, data_.p, data_.values);
    for (const Step& s : steps_) writeMatrix(dir_->path() / ("c0_" + std::to_string(s.k) + ".dat"), s.k, data_.p, s.start);
    const std::string ks = "2:" + std::to_string(steps_.empty() ? 2 : steps_.back().k);
    if (kvtest::referenceAvailable(Interpreter::R)) {
      kvtest::runReference(Interpreter::R,
                                "x <- as.matrix(read.table('x.dat', skip = 2))\n"
                                "for (k in " + ks + ") {\n"
                                "  c0 <- as.matrix(read.table(paste0('c0_', k, '.dat'), skip = 2))\n"
                                "  km <- kmeans(x, centers = c0, algorithm = 'Lloyd', iter.max = 1000)\n"
                                "  write(km$cluster, paste0('r_labels_', k, '.txt'), ncolumns = 1)\n"
                                "  write(format(t(km$centers), digits = 17), paste0('r_centers_', k, '.txt'), ncolumns = 1)\n"
                                "}\n",
                                dir_->path());
      haveR_ = true;
    }
    if (kvtest::referenceAvailable(Interpreter::Python)) {
      kvtest::runReference(Interpreter::Python,
                                "import numpy as np\n"
                                "from sklearn.cluster import KMeans\n"
                                "x = np.loadtxt('x.dat', skiprows=2, ndmin=2)\n"
                                "for k in range(" + ks.substr(0, 1) + ", " + ks.substr(2) + " + 1):\n"
                                "    c0 = np.loadtxt('c0_%d.dat' % k, skiprows=2, ndmin=2)\n"
                                "    km = KMeans(n_clusters=k, init=c0, n_init=1, algorithm='lloyd', tol=0,\n"
                                "                max_iter=1000).fit(x)\n"
                                "    np.savetxt('py_labels_%d.txt' % k, km.labels_ + 1, fmt='%d')\n"
                                "    np.savetxt('py_centers_%d.txt' % k, km.cluster_centers_.ravel(), fmt='%.17g')\n",
                                dir_->path());
      havePython_ = true;
    }
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

 protected:
  static void compare(const char* prefix) {
    ASSERT_EQ(steps_.size(), static_cast<std::size_t>(kMaximum - 1));
    for (const Step& s : steps_) {
      SCOPED_TRACE(std::string(prefix) + ", K = " + std::to_string(s.k));
      EXPECT_FALSE(s.stalled);
      const std::string k = std::to_string(s.k);
      const std::vector<double> labels = kvtest::readNumbers(dir_->path() / (std::string(prefix) + "_labels_" + k + ".txt"));
      ASSERT_EQ(labels.size(), s.membership.size());
      for (std::size_t j = 0; j < labels.size(); ++j)
        ASSERT_EQ(s.membership[j], static_cast<std::int32_t>(labels[j])) << "object " << j + 1;
      const std::vector<double> centers = kvtest::readNumbers(dir_->path() / (std::string(prefix) + "_centers_" + k + ".txt"));
      EXPECT_TRUE(kvtest::valuesNear(s.centroids, centers, {1e-5, 1e-5}));
    }
  }

  static Data data_;
  static std::vector<Step> steps_;
  static kvtest::ScratchDir* dir_;
  static bool haveR_;
  static bool havePython_;
};

Data AgainstReferences::data_;
std::vector<Step> AgainstReferences::steps_;
kvtest::ScratchDir* AgainstReferences::dir_ = nullptr;
bool AgainstReferences::haveR_ = false;
bool AgainstReferences::havePython_ = false;

TEST_F(AgainstReferences, EveryKMatchesRKmeansLloyd) {
  KV_REQUIRE_REFERENCE(Interpreter::R);
  ASSERT_TRUE(haveR_);
  compare("r");
}

TEST_F(AgainstReferences, EveryKMatchesSklearnKMeansLloyd) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  ASSERT_TRUE(havePython_);
  compare("py");
}

// Distances are differences summed in order, never expanded into squares of large values: moving
// every value by 10,000 leaves every partition as it was.
TEST_F(AgainstReferences, OffsetDataGiveTheSamePartitions) {
  Data moved = data_;
  for (float& v : moved.values) v += 10000.0f;
  const std::vector<Step> steps = runSeries(moved, kMaximum);
  ASSERT_EQ(steps.size(), steps_.size());
  for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i].membership, steps_[i].membership) << "K = " << steps[i].k;
}

// Every vector width stores the same floats, so the series is the same whatever the processor.
TEST_F(AgainstReferences, EveryVectorWidthGivesTheSameSeries) {
  ASSERT_TRUE(kv::detail::setAssignKernel(kv::detail::AssignKernel::Sse));
  const std::vector<Step> narrow = runSeries(data_, kMaximum);
  const bool wide = kv::detail::setAssignKernel(kv::detail::AssignKernel::Avx2);
  const std::vector<Step> widest = runSeries(data_, kMaximum);
  kv::detail::setAssignKernel(kv::detail::AssignKernel::Automatic);
  if (!wide) GTEST_SKIP() << "no AVX2 on this processor";
  ASSERT_EQ(narrow.size(), widest.size());
  for (std::size_t i = 0; i < narrow.size(); ++i) {
    EXPECT_EQ(narrow[i].membership, widest[i].membership);
    EXPECT_EQ(narrow[i].centroids, widest[i].centroids);
  }
}

// ---- the rules, on small fixtures ----

Data oneVariable(std::initializer_list<float> values) {
  Data d;
  d.p = 1;
  d.values = values;
  d.n = static_cast<std::int32_t>(d.values.size());
  return d;
}

TEST(Seeds, FirstSeedIsTheFirstOfTheFarthestFromTheCentroid) {
  // Centroid 0: objects 1 and 3 lie equally far; the first of them is the seed.
  const Data d = oneVariable({-4, 1, 4, -1});
  MultiplePartitions s(d.values, d.p, d.n);
  const kv::SeedObject seed = s.firstSeed();
  EXPECT_EQ(seed.object, 1);
  EXPECT_EQ(seed.distance, 16.0f);
}

TEST(Seeds, IdenticalObjectsGiveNoSeed) {
  const Data d = oneVariable({2.5f, 2.5f, 2.5f});
  MultiplePartitions s(d.values, d.p, d.n);
  EXPECT_FALSE(s.firstSeed().found());
  const Data one = oneVariable({7.0f});
  MultiplePartitions single(one.values, one.p, one.n);
  EXPECT_FALSE(single.firstSeed().found());
}

TEST(Seeds, SeriesStopsWhenEveryObjectSitsAtItsCentroid) {
  // Two distinct points, each twice: two clusters, then no object lies apart from its centroid.
  const Data d = oneVariable({1, 5, 1, 5});
  const std::vector<Step> steps = runSeries(d, 6);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].membership, (Clusters{2, 1, 2, 1}));  // the first seed is object 1
}

TEST(Relocation, TieBetweenTwoClustersGoesToTheLowerEvenWhenInTheOther) {
  // Cluster 2 is the seed 0 alone, cluster 1's centroid the mean of -10 and 10, also 0: all three
  // objects are equally near both centroids, so all join cluster 1, the seed included.
  const Data d = oneVariable({-10, 10, 0});
  MultiplePartitions s(d.values, d.p, d.n);
  s.startTwoClusters(3);
  const kv::Relocation r = s.relocate();
  EXPECT_EQ(s.membership(), (Clusters{1, 1, 1}));
  EXPECT_FALSE(r.stalled);
  // Cluster 2 emptied: it keeps its last centroid (0), with no member and no undefined mean.
  EXPECT_EQ(s.sizes(), (Clusters{3, 0}));
  EXPECT_EQ(s.centroids(), (std::vector<float>{0.0f, 0.0f}));
  // The kept centroid takes part in the next relocation: after -10 splits off, 0 is nearer to
  // cluster 2's kept centroid (0) than to cluster 1's new one (5), and cluster 2 fills again.
  const kv::SeedObject seed = s.nextSeed();
  EXPECT_EQ(seed.object, 1);
  s.splitOff(seed.object);
  s.relocate();
  EXPECT_EQ(s.membership(), (Clusters{3, 1, 2}));
  EXPECT_EQ(s.sizes(), (Clusters{1, 1, 1}));
}

// Values near 2^24, where floats lie 2 apart: a centroid rounds by up to 1 and memberships can
// change without lowering the sum of squares. Such a pass ends the relocation, so that rounding
// can never send the passes round for ever.
TEST(Relocation, EndsOnAPassThatDoesNotLowerTheSumOfSquares) {
  const float b = 16777216.0f;
  const Data d = oneVariable({b + 8, b, b + 4, b + 8, b + 6, b + 16, b + 8, b + 4, b, b + 2});
  MultiplePartitions s(d.values, d.p, d.n);
  s.startTwoClusters(s.firstSeed().object);
  kv::Relocation r;
  for (int k = 2; k <= 4; ++k) {
    r = s.relocate();
    if (k < 4) s.splitOff(s.nextSeed().object);
  }
  EXPECT_TRUE(r.stalled);
  // {4, 6, 4, 2} about 4, {16}, {8, 8, 8}, {0, 0}: 4 + 4, and every object at a nearest centroid.
  EXPECT_EQ(s.membership(), (Clusters{3, 4, 1, 3, 1, 2, 3, 1, 4, 1}));
  EXPECT_EQ(r.sumOfSquares, 8.0);
}

TEST(Relocation, SumOfSquaresOfTheFinalPartition) {
  const Data d = oneVariable({0, 1, 2, 10, 12});
  const std::vector<Step> steps = runSeries(d, 2);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].membership, (Clusters{1, 1, 1, 2, 2}));
  MultiplePartitions s(d.values, d.p, d.n);
  s.startTwoClusters(s.firstSeed().object);
  const kv::Relocation r = s.relocate();
  EXPECT_DOUBLE_EQ(r.sumOfSquares, 2.0 + 2.0);  // {0,1,2} about 1, {10,12} about 11
}

}  // namespace

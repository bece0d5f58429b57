// The relocation and the disagreement counts against independent references, each started once
// for the binary: numpy recomputes the ratio of every final partition and of every single move
// from it, and counts the pairs that each partition set puts apart; R cluster::pam partitions
// well-separated groups from the same dissimilarities.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "consensus_semimatrix.h"
#include "farthest_point_seeds.h"
#include "foskam_starts.h"
#include "packed_triangle.h"
#include "random_seeds.h"
#include "ratio_check_script.h"
#include "ratio_relocation.h"
#include "kvtest/compare.h"
#include "kvtest/errors.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"
#include "uniform_random.h"

namespace {

using kvtest::Interpreter;
using Clusters = std::vector<std::int32_t>;

// Euclidean distances (rounded to float) of points drawn around `centres` in the plane.
std::vector<float> blobDistances(const std::vector<std::pair<double, double>>& centres, int perBlob, double spread,
                                 std::uint32_t seed, std::int32_t& n) {
  // A fixed seed makes each call with the same arguments repeat its points within one standard
  // library; the standard leaves the normal_distribution algorithm open, so another library may
  // draw others.
  std::mt19937 random(seed);
  std::normal_distribution<double> normal;
  std::vector<std::pair<double, double>> points;
  // Takes one point from each centre in turn, so point i belongs to centre i % centres.size().
  // Four centres with perBlob 15 give n = 60, and objects 1 to 4 come from four different groups.
  for (int i = 0; i < perBlob; ++i)
    for (const auto& c : centres) points.push_back({c.first + spread * normal(random), c.second + spread * normal(random)});
  n = static_cast<std::int32_t>(points.size());
  // The zero fill supplies the diagonal, because the loops below set only pairs with i < j.
  std::vector<float> d(static_cast<std::size_t>(kv::packedLength(n)), 0.0f);
  for (std::int64_t j = 1; j < n; ++j)
    for (std::int64_t i = 0; i < j; ++i) {
      const double dx = points[static_cast<std::size_t>(i)].first - points[static_cast<std::size_t>(j)].first;
      const double dy = points[static_cast<std::size_t>(i)].second - points[static_cast<std::size_t>(j)].second;
      d[static_cast<std::size_t>(kv::packedIndex(i, j))] = static_cast<float>(std::sqrt(dx * dx + dy * dy));
    }
  return d;
}

// Seeds are object numbers counted from 1, and their order fixes the cluster numbers: objects
// nearest to the first seed form cluster 1.
Clusters seededStart(const std::vector<float>& d, std::int32_t n, Clusters seeds) {
  return kv::nearestSeedPartition(d, n, seeds);
}

// The length of the seed vector carries k to the seed search, so it must be sized before the call.
Clusters farthestStart(const std::vector<float>& d, std::int32_t n, std::int32_t k) {
  Clusters seeds(static_cast<std::size_t>(k));
  kv::farthestPointSeedsFromSemimatrix(d, n, seeds);
  return seededStart(d, n, seeds);
}

// Writes all the values on one line, each after a blank; the numpy script flattens what it loads,
// so the line breaks do not matter there.
void writeNumbers(const std::filesystem::path& file, const Clusters& values) {
  std::FILE* f = std::fopen(file.c_str(), "w");
  for (std::int32_t v : values) std::fprintf(f, " %d", v);
  std::fprintf(f, "\n");
  std::fclose(f);
}

// The adjusted Rand index of two partitions of the same objects.
double adjustedRand(const Clusters& a, const Clusters& b) {
  // Labels serve only as map keys, so two partitions that differ merely in how their clusters are
  // numbered get the same counts as identical ones.
  std::map<std::pair<std::int32_t, std::int32_t>, double> cells;
  std::map<std::int32_t, double> rows, cols;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ++cells[{a[i], b[i]}];
    ++rows[a[i]];
    ++cols[b[i]];
  }
  const auto pairs = [](double x) { return x * (x - 1) / 2; };
  double index = 0, sa = 0, sb = 0;
  for (const auto& c : cells) index += pairs(c.second);
  for (const auto& r : rows) sa += pairs(r.second);
  for (const auto& c : cols) sb += pairs(c.second);
  // The pair agreement expected by chance. For two equal partitions into five groups of 12, sa =
  // sb = index = 5 * 66 = 330 and pairs(60) = 1770, so expected is about 61.5 and the result is
  // exactly 1.
  const double expected = sa * sb / pairs(static_cast<double>(a.size()));
  return (index - expected) / ((sa + sb) / 2 - expected);
}

// One relocation run. The name is also the stem of its .dis, .m and .r files; final, ratio and
// moves stay empty or zero until the set-up has run the relocation.
struct RelocationCase {
  std::string name;
  std::int32_t k;
  Clusters start;
  Clusters final;
  double ratio = 0.0;
  int moves = 0;
};

// All computing and both reference runs happen in the suite set-up; the tests only read the shared
// results and the files left in the scratch directory, so they can run in any order.
class AgainstReferences : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    dir_ = new kvtest::ScratchDir("foskam-reference");
    const auto& path = dir_->path();

    // Four overlapping groups of 15: real distances, many local optima.
    overlapping_ = blobDistances({{0, 0}, {4, 1}, {1, 5}, {6, 6}}, 15, 2.0, 7, n_);
    // The random partitions advance this seed as they draw, so each start depends on those made
    // before it. Adding or reordering cases changes the later random starts, including
    // randomseeds4.
    std::int32_t seed = kv::startingSeed(0.4711f);
    for (std::int32_t k : {3, 4, 5})
      for (int r = 0; r < 2; ++r)
        cases_.push_back({"random" + std::to_string(k) + "_" + std::to_string(r), k,
                          kv::randomClusterPartition(n_, k, seed), {}, 0.0, 0});
    cases_.push_back({"farthest3", 3, farthestStart(overlapping_, n_, 3), {}, 0.0, 0});
    cases_.push_back({"farthest5", 5, farthestStart(overlapping_, n_, 5), {}, 0.0, 0});
    cases_.push_back({"randomseeds4", 4, seededStart(overlapping_, n_, *kv::randomSeeds(n_, 4, seed, 100000)), {}, 0.0, 0});
    std::vector<foskamtest::RatioCase> checks;
    // Taken by reference because the loop fills in the results. Each step that returns a move
    // counts as one, and the first empty step means that the partition is final.
    for (RelocationCase& c : cases_) {
      kv::RatioRelocation r(overlapping_, n_, c.k, c.start);
      while (r.step()) ++c.moves;
      c.final = r.membership();
      c.ratio = r.ratio();
      // The same dissimilarities are written once per case, since the script opens the .dis file
      // that carries the case's own name.
      kvtest::writeSemimatrixDataFile(path / (c.name + ".dis"), "overlapping groups", n_, overlapping_);
      writeNumbers(path / (c.name + ".m"), c.final);
      // k is passed on explicitly because it can't be read off the membership: a cluster left
      // empty is still a target that the script has to try.
      checks.push_back({c.name, c.k});
    }

    // Five groups of 12 far apart: every sound method finds them.
    separated_ = blobDistances({{0, 0}, {40, 0}, {0, 40}, {40, 40}, {20, 80}}, 12, 1.5, 11, separatedN_);
    // The centres lie at least 40 apart with a spread of 1.5, so the expected partition is plain
    // and any disagreement with pam points to the method and not to the data.
    kv::RatioRelocation s(separated_, separatedN_, 5, farthestStart(separated_, separatedN_, 5));
    while (s.step()) {
    }
    separatedPartition_ = s.membership();
    kvtest::writeSemimatrixDataFile(path / "separated.dis", "separated groups", separatedN_, separated_);

    // Seven partitions of 40 objects with labels that are not 1..k.
    std::mt19937 random(5);
    // Negative, zero and widely spaced labels make sure that only equality of labels counts, not
    // their size or order.
    const std::int32_t labelSet[] = {-3, 0, 7, 12, 99};
    std::uniform_int_distribution<int> pick(0, 4);
    std::string text;
    for (int p = 0; p < kPartitions; ++p) {
      for (int i = 0; i < kConsensusObjects; ++i) text += " " + std::to_string(labelSet[pick(random)]);
      text += "\r\n";
    }
    // Our counts come from the text in memory and numpy's from the file written next, so both must
    // hold the same partitions.
    consensus_ = kv::readDisagreementSemimatrix(text, kv::PartitionForm::MembershipVectors, kConsensusObjects, 5,
                                                kPartitions);
    // Binary mode keeps the \r\n endings as they are; text mode could turn them into \r\r\n on a
    // platform that translates newlines.
    std::FILE* f = std::fopen((path / "labels.txt").c_str(), "wb");
    std::fputs(text.c_str(), f);
    std::fclose(f);

    if (kvtest::referenceAvailable(Interpreter::Python)) {
      // Comparing the 7 x 40 labels with themselves gives a 7 x 40 x 40 array, and its sum over
      // the partitions counts how often a pair is together. A pair together in 5 of 7 is apart in
      // 2. The diagonal would come out as 0 and is overwritten with 7.
      kvtest::runReference(Interpreter::Python,
                                foskamtest::ratioCheckScript(checks, 0) +
                                    "labels = np.loadtxt('labels.txt', dtype=np.int64, ndmin=2)\n"
                                    "same = (labels[:, :, None] == labels[:, None, :]).sum(axis=0)\n"
                                    "apart = labels.shape[0] - same\n"
                                    "np.fill_diagonal(apart, labels.shape[0])\n"
                                    "np.savetxt('apart.txt', apart[np.tril_indices(labels.shape[1])], fmt='%d')\n",
                                path);
      havePython_ = true;
    }
    if (kvtest::referenceAvailable(Interpreter::R)) {
      // R fills a matrix column by column, so the upper triangle taken that way has the order of
      // the packed lower triangle row by row. Adding the transpose counts the diagonal twice,
      // hence the subtraction.
      kvtest::runReference(Interpreter::R,
                                "suppressPackageStartupMessages(library(cluster))\n"
                                "lines <- readLines('separated.dis')\n"
                                "n <- as.integer(strsplit(trimws(lines[2]), ' +')[[1]][1])\n"
                                "v <- as.numeric(unlist(strsplit(trimws(lines[-(1:2)]), ' +')))\n"
                                "m <- matrix(0, n, n)\n"
                                "m[upper.tri(m, diag = TRUE)] <- v\n"
                                "m <- m + t(m) - diag(diag(m))\n"
                                "fit <- pam(as.dist(m), 5, diss = TRUE)\n"
                                "write(fit$clustering, 'pam.txt', ncolumns = 1)\n",
                                path);
      haveR_ = true;
    }
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

 protected:
  static constexpr int kPartitions = 7;
  static constexpr int kConsensusObjects = 40;
  // Static because GoogleTest builds a new fixture object for every test, while the suite set-up
  // runs without one.
  static inline kvtest::ScratchDir* dir_ = nullptr;
  static inline std::vector<float> overlapping_;
  static inline std::int32_t n_ = 0;
  static inline std::vector<RelocationCase> cases_;
  static inline std::vector<float> separated_;
  static inline std::int32_t separatedN_ = 0;
  static inline Clusters separatedPartition_;
  static inline std::vector<float> consensus_;
  static inline bool havePython_ = false;
  static inline bool haveR_ = false;
};

// numpy's ratio of the final partition is ours, and no single move lowers it.
TEST_F(AgainstReferences, FinalRatioMatchesNumpyAndNoSingleMoveLowersIt) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  ASSERT_TRUE(havePython_);
  int moved = 0;
  for (const RelocationCase& c : cases_) {
    SCOPED_TRACE(c.name);
    const std::vector<double> r = kvtest::readNumbers(dir_->path() / (c.name + ".r"));
    // The script writes the ratio and then the best single-move ratio; both are indexed below, so
    // the count has to be certain first.
    ASSERT_EQ(r.size(), 2u);
    // After a move the relocation holds its ratio in single precision, so the match with numpy's
    // double is relative and not exact.
    EXPECT_NEAR(c.ratio, r[0], 1e-6 * r[0]);
    // The small allowance lets through a move that merely ties within rounding. An infinite r[1],
    // meaning no move with a defined ratio, passes as well.
    EXPECT_GE(r[1], r[0] * (1 - 1e-6)) << "a single move lowers the ratio to " << r[1];
    moved += c.moves;
  }
  // Without enough moves over the nine cases, the checks above could pass on starts that were
  // already final and say little about the steps.
  EXPECT_GT(moved, 20);
}

// The disagreement counts are p less numpy's co-association counts; the diagonal holds p.
TEST_F(AgainstReferences, DisagreementCountsMatchNumpy) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  ASSERT_TRUE(havePython_);
  // Holds 40 * 41 / 2 = 820 whole numbers from 0 to 7, which float represents exactly, so no
  // tolerance is needed.
  const std::vector<double> apart = kvtest::readNumbers(dir_->path() / "apart.txt");
  // numpy's lower triangle runs row by row, as the packed semimatrix does.
  EXPECT_TRUE(kvtest::packedNear(consensus_, apart, kConsensusObjects, {0.0, 0.0}));
}

TEST_F(AgainstReferences, SeparatedGroupsAsClusterPam) {
  KV_REQUIRE_REFERENCE(Interpreter::R);
  ASSERT_TRUE(haveR_);
  const std::vector<double> pam = kvtest::readNumbers(dir_->path() / "pam.txt");
  // adjustedRand indexes the second partition by the length of the first, so the lengths must
  // agree before it is called.
  ASSERT_EQ(pam.size(), separatedPartition_.size());
  Clusters theirs;
  for (double c : pam) theirs.push_back(static_cast<std::int32_t>(c));
  // pam numbers its clusters in its own way, so the groupings are compared and not the labels; 1
  // means the same groups.
  EXPECT_DOUBLE_EQ(adjustedRand(separatedPartition_, theirs), 1.0);
}

}  // namespace

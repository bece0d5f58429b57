// Mid-ranks of random semimatrices against scipy rankdata(method="average"): ties everywhere,
// zeros, negatives and continuous values; one Python run for the binary, compared exactly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "packed_triangle.h"
#include "rank_dissimilarities.h"
#include "kvtest/compare.h"
#include "kvtest/errors.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"

namespace kv {
namespace {

using kvtest::Interpreter;

// Pairs in the order (1,2), (1,3), ..., (2,3), ...: the order rankdata sees them in is of no
// account, since a rank depends only on the values.
constexpr const char* kScript = R"PY(
import numpy as np
from scipy.stats import rankdata
for name in open("sets.txt").read().split():
    lines = open(name + ".dis").read().split("\n")
    n = int(lines[1])
    values = [[float(v) for v in lines[2 + i].split()] for i in range(n)]
    pairs = [values[j][i] for i in range(n) for j in range(i + 1, n)]
    np.savetxt(name + ".ranks", rankdata(pairs, method="average"), fmt="%.17g")
)PY";

// The name serves as file stem, as key of the packed values and as suffix of the test name, so it
// has to be unique and may hold only letters, digits and underscores.
struct RankSet {
  const char* name;
  std::int32_t n;
  // A plain function pointer: the lambdas below capture nothing, and their randomness comes from
  // the generator handed in.
  float (*draw)(std::mt19937&);
};

// The sets draw in this order from one generator, so inserting, removing or resizing a set changes
// the values of those after it.
const RankSet kSets[] = {
    {"integers0to4", 40, [](std::mt19937& g) { return static_cast<float>(g() % 5); }},
    {"signedIntegers", 33, [](std::mt19937& g) { return static_cast<float>(static_cast<int>(g() % 7) - 3); }},
    {"mostlyZero", 25, [](std::mt19937& g) { return g() % 4 == 0 ? std::uniform_real_distribution<float>(0, 1)(g) : 0.0f; }},
    {"continuousSigned", 61, [](std::mt19937& g) { return std::normal_distribution<float>(0.0f, 100.0f)(g); }},
    {"twoObjects", 2, [](std::mt19937& g) { return static_cast<float>(g() % 3); }},
};

// The input files of all sets are written when the batch is first asked for; the script then works
// through every name in sets.txt, so one run yields the ranks for all parameters.
class RankBatch {
 public:
  static RankBatch& get() {
    static RankBatch batch;
    return batch;
  }
  const std::filesystem::path& dir() const { return reference_.dir(); }
  const std::vector<float>& packed(const std::string& name) const { return packed_.at(name); }
  const std::string& error() { return reference_.run(Interpreter::Python, kScript); }

 private:
  RankBatch() : reference_("kv-rank-reference") {
    std::mt19937 gen(5142);
    std::ofstream list(reference_ / "sets.txt");
    for (const RankSet& s : kSets) {
      // The length includes the diagonal, so two objects take three values. The diagonal is drawn
      // at random too, but the script reads only pairs with j > i.
      std::vector<float> d(static_cast<std::size_t>(packedLength(s.n)));
      for (float& v : d) v = s.draw(gen);
      kvtest::writeSemimatrixDataFile(reference_ / (std::string(s.name) + ".dis"), s.name, s.n, d);
      packed_[s.name] = d;
      list << s.name << '\n';
    }
  }

  kvtest::ReferenceBatch reference_;
  std::map<std::string, std::vector<float>> packed_;
};

class RankReference : public ::testing::TestWithParam<RankSet> {};

TEST_P(RankReference, EqualsScipyAverageRanks) {
  KV_REQUIRE_REFERENCE(Interpreter::Python);
  const RankSet& s = GetParam();
  RankBatch& batch = RankBatch::get();
  ASSERT_EQ(batch.error(), "");
  // Ranking overwrites its input, so the test works on a copy and the shared batch keeps the drawn
  // values.
  std::vector<float> d = batch.packed(s.name);
  EXPECT_EQ(RankDissimilarities(s.n, d), 0);
  const std::vector<double> reference =
      kvtest::packedFromCondensed(s.n, kvtest::readNumbers(batch.dir() / (std::string(s.name) + ".ranks")));
  // Zero tolerance is possible because mid-ranks are whole or half numbers; the largest set has 61
  // * 60 / 2 = 1830 pairs, and a float holds such ranks exactly.
  EXPECT_TRUE(kvtest::packedNear(d, reference, s.n, {0.0, 0.0}));
}

INSTANTIATE_TEST_SUITE_P(Sets, RankReference, ::testing::ValuesIn(kSets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv

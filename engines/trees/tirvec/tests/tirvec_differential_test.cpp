// The fast forms of the joining, the within-tree distances, the fusion passes, the rooted
// distances and the layout write the same report, window and files as the direct forms, on
// integer dissimilarities full of ties, in all three tree formats.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "literal_tirvec.h"
#include "packed_triangle.h"
#include "tirvec_output.h"

namespace {

using kv::testing::RunRecords;
using kv::testing::runInMemory;

struct Data {
  std::int32_t n;
  std::vector<float> d;
};

// Small integers, so that criteria, lengths and distances tie often; `spread` 0 makes every
// dissimilarity equal, and a few negative values give negative branch lengths.
Data integerData(std::int32_t n, std::uint32_t seed, std::int32_t spread, bool negatives) {
  std::mt19937 gen(seed);
  Data data{n, std::vector<float>(std::size_t(kv::packedLength(n)), 0.0f)};
  std::uniform_int_distribution<std::int32_t> value(negatives ? -2 : 1, 1 + spread);
  for (std::int32_t i = 1; i <= n; ++i) {
    for (std::int32_t j = 1; j < i; ++j) data.d[std::size_t(kv::SemimatrixPosition(i, j) - 1)] = float(value(gen));
  }
  return data;
}

// Distances of points on a few integer coordinates: additive-ish trees with many exact ties.
Data gridData(std::int32_t n, std::uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<std::int32_t> coordinate(0, 3);
  std::vector<std::int32_t> x(std::size_t(n) * 3);
  for (auto& v : x) v = coordinate(gen);
  Data data{n, std::vector<float>(std::size_t(kv::packedLength(n)), 0.0f)};
  for (std::int32_t i = 1; i <= n; ++i) {
    for (std::int32_t j = 1; j < i; ++j) {
      std::int32_t s = 0;
      for (std::size_t t = 0; t < 3; ++t) s += std::abs(x[std::size_t(i - 1) * 3 + t] - x[std::size_t(j - 1) * 3 + t]);
      data.d[std::size_t(kv::SemimatrixPosition(i, j) - 1)] = float(s);
    }
  }
  return data;
}

struct Case {
  std::string name;
  Data data;
};

std::vector<Case> cases() {
  std::vector<Case> c;
  for (const std::int32_t n : {3, 4, 5, 8, 17, 33, 70}) {
    c.push_back({"Integers" + std::to_string(n), integerData(n, 100u + std::uint32_t(n), 4, false)});
    c.push_back({"WithNegatives" + std::to_string(n), integerData(n, 200u + std::uint32_t(n), 3, true)});
    c.push_back({"Grid" + std::to_string(n), gridData(n, 300u + std::uint32_t(n))});
  }
  c.push_back({"AllEqual12", integerData(12, 1u, 0, false)});
  c.push_back({"AllZero9", {9, std::vector<float>(std::size_t(kv::packedLength(9)), 0.0f)}});
  // Wide enough for the working matrix to be squeezed several times.
  c.push_back({"Integers150", integerData(150, 7u, 6, false)});
  c.push_back({"Grid150", gridData(150, 8u)});
  return c;
}

struct TreeRun {
  Case data;
  std::int32_t format;
  std::int32_t outgroup;
  std::int32_t branchOrder;
};

std::vector<TreeRun> runs() {
  std::vector<TreeRun> r;
  for (const Case& c : cases()) {
    r.push_back({c, 0, 0, 0});
    r.push_back({c, 1, 0, 1});
    r.push_back({c, 2, 1, 0});
    r.push_back({c, 2, c.data.n, 2});
  }
  return r;
}

class FastAndLiteral : public testing::TestWithParam<TreeRun> {};

TEST_P(FastAndLiteral, WriteTheSameRecords) {
  const TreeRun& run = GetParam();
  kv::TirvecSettings s;
  s.n = run.data.data.n;
  s.treeFormat = run.format;
  s.outgroup = run.outgroup;
  s.distancesOption = 2;
  s.branchOrder = run.branchOrder;
  s.title = "differential " + run.data.name;
  const RunRecords fast = runInMemory(s, run.data.data.d, kv::kTirvecKernels);
  const RunRecords literal = runInMemory(s, run.data.data.d, kv::reference::kLiteralTirvecKernels);
  EXPECT_EQ(fast.stop, literal.stop);
  EXPECT_EQ(fast.report, literal.report);
  EXPECT_EQ(fast.window, literal.window);
  EXPECT_EQ(fast.tree, literal.tree);
  EXPECT_EQ(fast.distances, literal.distances);
  EXPECT_FALSE(fast.report.empty());
  if (fast.stop.empty()) {
    EXPECT_FALSE(fast.tree.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(TiedIntegers, FastAndLiteral, testing::ValuesIn(runs()),
                         [](const testing::TestParamInfo<TreeRun>& info) {
                           return info.param.data.name + "Format" + std::to_string(info.param.format) +
                                  "Outgroup" + std::to_string(info.param.outgroup);
                         });

}  // namespace

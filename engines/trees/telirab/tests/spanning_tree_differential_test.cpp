// Prim's tree sorted into the order of joining against the direct search over all pairs at every
// step: the same step lines and the same spanning-tree file, on values with ties everywhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "literal_spanning_tree.h"
#include "packed_triangle.h"
#include "record_sink.h"
#include "spanning_tree.h"
#include "spanning_tree_report.h"

namespace {

// The step block and the whole spanning-tree file of a tree, as the program writes them.
std::vector<std::string> stepLines(const kv::SpanningTree& tree) {
  kv::StringSink out;
  kv::writeSpanningTreeSteps(out, tree, {});
  return out.records;
}
std::vector<std::string> treeFile(std::int32_t n, const kv::SpanningTree& tree) {
  kv::StringSink out;
  kv::writeTreeFileEdges(out, "Random", n, tree.edges);
  kv::writeTreeFileCoordinates(out, kv::layOutSpanningTree(n, tree));
  return out.records;
}

void expectSameAsLiteral(const std::vector<float>& d, std::int32_t n) {
  const kv::SpanningTree fast = kv::BuildSpanningTree(d, n);
  const kv::SpanningTree literal = kvtest::literalSpanningTree(d, n);
  ASSERT_EQ(fast.edges.size(), static_cast<std::size_t>(n - 1));
  EXPECT_EQ(stepLines(fast), stepLines(literal));
  EXPECT_EQ(treeFile(n, fast), treeFile(n, literal));
  // The lengths too, bit for bit (the step lines round them).
  ASSERT_EQ(fast.lengths.size(), literal.lengths.size());
  for (std::size_t k = 0; k < fast.lengths.size(); ++k) {
    EXPECT_EQ(std::signbit(fast.lengths[k]), std::signbit(literal.lengths[k])) << k;
    EXPECT_EQ(fast.lengths[k], literal.lengths[k]) << k;
  }
}

class IntegerValues : public ::testing::TestWithParam<std::int32_t> {};

// Integers 0 to 5: most pairs tie with many others, so the order of the smaller and then the
// larger object decides nearly every step.
TEST_P(IntegerValues, SameStepsAndTreeFile) {
  const std::int32_t n = GetParam();
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    std::mt19937 random(seed * 7919u + static_cast<std::uint32_t>(n));
    std::uniform_int_distribution<int> value(0, 5);
    std::vector<float> d(static_cast<std::size_t>(kv::packedLength(n)), 0.0f);
    for (std::int32_t j = 2; j <= n; ++j) {
      for (std::int32_t i = 1; i < j; ++i) d[static_cast<std::size_t>(kv::SemimatrixPosition(i, j) - 1)] = static_cast<float>(value(random));
    }
    SCOPED_TRACE("n = " + std::to_string(n) + ", seed " + std::to_string(seed));
    expectSameAsLiteral(d, n);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, IntegerValues, ::testing::Values(2, 3, 4, 7, 16, 41, 100, 200));

// Values the order must take as they are: both zeros alike, negatives, 1.0E30 and beyond,
// infinity, all mixed with ties.
TEST(WideValues, SameStepsAndTreeFile) {
  const float inf = std::numeric_limits<float>::infinity();
  const float pool[] = {-0.0f, 0.0f, -2.5f, 1.0f, 1.0e30f, 3.0e38f, inf, -inf};
  for (const std::int32_t n : {2, 5, 12, 60}) {
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
      std::mt19937 random(seed + 100u * static_cast<std::uint32_t>(n));
      std::uniform_int_distribution<std::size_t> pick(0, std::size(pool) - 1);
      std::vector<float> d(static_cast<std::size_t>(kv::packedLength(n)), 0.0f);
      for (std::int32_t j = 2; j <= n; ++j) {
        for (std::int32_t i = 1; i < j; ++i) d[static_cast<std::size_t>(kv::SemimatrixPosition(i, j) - 1)] = pool[pick(random)];
      }
      SCOPED_TRACE("n = " + std::to_string(n) + ", seed " + std::to_string(seed));
      expectSameAsLiteral(d, n);
    }
  }
}

}  // namespace

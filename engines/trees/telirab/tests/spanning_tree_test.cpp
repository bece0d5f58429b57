// The spanning tree on hand-worked semimatrices, and a tree read from its edges with the faults
// that name their record.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "channel.h"
#include "packed_triangle.h"
#include "spanning_tree.h"
#include "engine_error.h"
#include "kvtest/compare.h"
#include "kvtest/errors.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/run_program.h"
#include "kvtest/scratch_dir.h"
#include "kvtest/test_data.h"
#include "tree_input.h"

namespace {

using Edges = std::vector<std::pair<std::int32_t, std::int32_t>>;

Edges edgesOf(const kv::SpanningTree& tree) {
  Edges out;
  for (const kv::TreeEdge& e : tree.edges) out.emplace_back(e.first, e.second);
  return out;
}

struct TreeCase {
  const char* name;
  std::int32_t n;
  std::vector<float> lower;  // d(2,1); d(3,1), d(3,2); ... (row by row below the diagonal)
  Edges edges;               // in the order of joining
  std::vector<float> lengths;
};
void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

std::vector<float> packed(std::int32_t n, const std::vector<float>& lower) {
  std::vector<float> d(static_cast<std::size_t>(kv::packedLength(n)), 0.0f);
  std::size_t k = 0;
  for (std::int32_t i = 2; i <= n; ++i) {
    for (std::int32_t j = 1; j < i; ++j) d[static_cast<std::size_t>(kv::SemimatrixPosition(j, i) - 1)] = lower.at(k++);
  }
  return d;
}

const TreeCase kTreeCases[] = {
    {"OneObject", 1, {}, {}, {}},
    {"TwoObjects", 2, {4.0f}, {{1, 2}}, {4.0f}},
    // Points (0,0), (3,0), (0,4), (10,10).
    {"FourPoints", 4, {3.0f, 4.0f, 5.0f, 14.142136f, 12.206555f, 11.661903f}, {{1, 2}, {1, 3}, {3, 4}},
     {3.0f, 4.0f, 11.661903f}},
    // All pairs equal: each step takes the pair with the smallest first, then second, object.
    {"AllEqual", 4, {1, 1, 1, 1, 1, 1}, {{1, 2}, {1, 3}, {1, 4}}, {1, 1, 1}},
    // Two pairs at the smallest value, then four at the next: the smaller objects go first.
    {"TiesDecidedByTheObjects", 4, {2, 9, 9, 9, 9, 2}, {{1, 2}, {3, 4}, {1, 3}}, {2, 2, 9}},
    // The tree grows from object 1 but joins in the order of the values: the closest pair first.
    {"OrderOfJoiningNotOfGrowth", 4, {5, 6, 1, 7, 8, 2}, {{2, 3}, {3, 4}, {1, 2}}, {1, 2, 5}},
    // A sentinel of 1.0E30 would never let these pairs win.
    {"HugeValues", 3, {1.0e30f, 3.0e30f, 2.0e30f}, {{1, 2}, {2, 3}}, {1.0e30f, 2.0e30f}},
    {"NegativeValues", 3, {-1, -3, 0}, {{1, 3}, {1, 2}}, {-3, -1}},
};

class SpanningTreeCases : public ::testing::TestWithParam<TreeCase> {};

TEST_P(SpanningTreeCases, EdgesInTheOrderOfJoining) {
  const TreeCase& c = GetParam();
  const kv::SpanningTree tree = kv::BuildSpanningTree(packed(c.n, c.lower), c.n);
  EXPECT_EQ(edgesOf(tree), c.edges);
  EXPECT_EQ(tree.lengths, c.lengths);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpanningTreeCases, ::testing::ValuesIn(kTreeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct GivenCase {
  const char* name;
  std::int32_t n;
  std::string body;  // after the title and counts records
  Edges edges;       // when read
  std::string message;  // when refused
};
void PrintTo(const GivenCase& c, std::ostream* os) { *os << c.name; }

const GivenCase kGivenCases[] = {
    {"Star", 4, "1 2\r\n1 3\r\n4 1\r\n", {{1, 2}, {1, 3}, {4, 1}}, ""},
    {"EdgesSpreadOverLines", 3, "2\r\n3\r\n1 2\r\n", {{2, 3}, {1, 2}}, ""},
    {"Cycle", 4, "1 2\r\n2 3\r\n3 1\r\n", {},
     "tree.dat, record 5: edge 3 (3 - 1) closes a cycle: the edges above it already join objects 3 and 1"},
    {"RepeatedEdge", 3, "1 2\r\n2 1\r\n", {},
     "tree.dat, record 4: edge 2 (2 - 1) closes a cycle: the edges above it already join objects 2 and 1"},
    {"ObjectZero", 3, "0 2\r\n2 3\r\n", {}, "tree.dat, record 3: edge 1 names object 0, not one of the 3 objects (1 to 3)"},
    {"Loop", 3, "1 2\r\n2 2\r\n", {}, "tree.dat, record 4: edge 2 joins object 2 to itself"},
    {"NotANumber", 3, "1 2\r\n2 x\r\n", {}, "tree.dat, record 4: "},
    {"TooFewEdges", 4, "1 2\r\n2 3\r\n", {}, "tree.dat"},
};

class GivenTreeCases : public ::testing::TestWithParam<GivenCase> {};

TEST_P(GivenTreeCases, ReadOrRefusedNamingTheRecord) {
  const GivenCase& c = GetParam();
  kvtest::ScratchDir dir;
  kvtest::writeFile(dir / "tree.dat", "Given\r\n" + std::to_string(c.n) + "\r\n" + c.body);
  kv::Channel input;
  input.openPath("tree.dat", dir / "tree.dat", false);
  input.skipRecord();
  input.skipRecord();
  kv::SpanningTree tree;
  const std::string message = kvtest::errorOf<kv::EngineError>([&] { tree = kv::readGivenTree(input, c.n); });
  if (c.message.empty()) {
    EXPECT_EQ(message, "");
    EXPECT_EQ(edgesOf(tree), c.edges);
    EXPECT_EQ(tree.lengths, std::vector<float>(c.edges.size(), 1.0f));
  } else {
    EXPECT_EQ(message.substr(0, c.message.size()), c.message) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GivenTreeCases, ::testing::ValuesIn(kGivenCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

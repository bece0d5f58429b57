// The fast layout against the direct one on random trees of many shapes, in both engines' variants.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "literal_tree_layout.h"
#include "tree_layout.h"

namespace {

using kv::TreeEdge;

// Builds random trees from fixed seeds, lays each one out with both implementations, and requires
// equal paths, columns and rows and bit-identical coordinates. A parameterised test takes a shape,
// an options variant and a tree count from a table. One generator per case supplies sizes, edges
// and lengths in sequence, so adding or removing a draw changes the trees that follow. Failures
// print the whole tree, so that it can be rebuilt by hand.
struct Tree {
  std::int32_t n = 0;
  std::vector<TreeEdge> edges;
  std::vector<float> lengths;
};

enum class Shape { RandomAttachment, Caterpillar, Star, DeepAndWide, Binary };

class TreeMaker {
 public:
  explicit TreeMaker(std::uint32_t seed) : gen_(seed) {}

  // Both bounds are included. The standard does not fix how the distribution uses the generator,
  // so the same seed can give other trees with another standard library.
  std::int32_t uniform(std::int32_t low, std::int32_t high) {
    return std::uniform_int_distribution<std::int32_t>(low, high)(gen_);
  }

  // Sizes spread over 2..300, small ones more often: they hold most of the special cases.
  std::int32_t size() {
    // Five tiers in ten give 2 to 16 objects, four give 17 to 80 and one gives 81 to 300.
    const std::int32_t tier = uniform(0, 9);
    if (tier < 5) return uniform(2, 16);
    if (tier < 9) return uniform(17, 80);
    return uniform(81, 300);
  }

  Tree make(Shape shape, std::int32_t n) {
    Tree tree;
    tree.n = n;
    switch (shape) {
      case Shape::RandomAttachment:
        // Joining each object to a lower number gives n - 1 edges, no cycle and one connected
        // piece. The other shapes numbered this way rely on the same rule.
        for (std::int32_t i = 2; i <= n; ++i) tree.edges.push_back({i, uniform(1, i - 1)});
        break;
      case Shape::Caterpillar: {
        // The extremes matter: a spine of n is a bare path, which can take the diagonal layout,
        // and a spine of 1 is a plain star.
        const std::int32_t spine = uniform(1, n);
        for (std::int32_t i = 2; i <= spine; ++i) tree.edges.push_back({i, i - 1});
        for (std::int32_t i = spine + 1; i <= n; ++i) tree.edges.push_back({i, uniform(1, spine)});
        break;
      }
      case Shape::Star: {
        // A centre with leaves, some of them lengthened into short chains.
        for (std::int32_t i = 2; i <= n; ++i) {
          // Object 2 always joins the centre, since uniform(2, i - 1) would have an empty range
          // for i = 2.
          const bool extend = i > 2 && uniform(0, 3) == 0;
          tree.edges.push_back({i, extend ? uniform(2, i - 1) : 1});
        }
        break;
      }
      case Shape::DeepAndWide: {
        // A spine; each further object continues a chain (deep) or fans out from a recent one (wide).
        const std::int32_t spine = std::max(1, n / uniform(2, 6));
        for (std::int32_t i = 2; i <= spine; ++i) tree.edges.push_back({i, i - 1});
        for (std::int32_t i = spine + 1; i <= n; ++i) {
          const std::int32_t kind = uniform(0, 2);
          const std::int32_t to = kind == 0   ? i - 1
                                  : kind == 1 ? uniform(std::max(1, i - 6), i - 1)
                                              : uniform(1, spine);
          tree.edges.push_back({i, to});
        }
        break;
      }
      case Shape::Binary:
        // This shape returns early: its numbering is left unshuffled, and binary() adds the
        // lengths itself.
        return binary(n);
    }
    // lengths[k] belongs to edges[k] and shuffle() moves only the edges, so the lengths are drawn
    // afterwards.
    shuffle(tree);
    lengthsFor(tree);
    return tree;
  }

 private:
  // A joining of m objects: node m + k joins two active nodes, the last edge joins the final two.
  Tree binary(std::int32_t size) {
    // The object count is always even and at least 4, so it can differ from the size asked for: 17
    // gives m = 9 and 16 objects, and 2 gives m = 3 and 4 objects. Callers must read tree.n.
    const std::int32_t m = std::max(3, size / 2 + 1);
    Tree tree;
    tree.n = 2 * m - 2;
    std::vector<std::int32_t> active(static_cast<std::size_t>(m));
    std::iota(active.begin(), active.end(), 1);
    for (std::int32_t k = 1; k <= m - 2; ++k) {
      const std::int32_t node = m + k;
      for (int side = 0; side < 2; ++side) {
        const auto pick = static_cast<std::size_t>(uniform(0, static_cast<std::int32_t>(active.size()) - 1));
        tree.edges.push_back({node, active[pick]});
        // Removing the first pick before the second draw keeps a node from joining the same object
        // twice. Each round takes two and adds one, so two remain after m - 2 rounds.
        active.erase(active.begin() + static_cast<std::ptrdiff_t>(pick));
      }
      active.push_back(node);
    }
    tree.edges.push_back({active[0], active[1]});
    lengthsFor(tree);
    return tree;
  }

  // New numbers for the objects, edges in a new order with their ends either way round.
  void shuffle(Tree& tree) {
    std::vector<std::int32_t> number(static_cast<std::size_t>(tree.n) + 1);
    std::iota(number.begin(), number.end(), 0);
    // Slot 0 stays out of the shuffle because object numbers start at 1.
    std::shuffle(number.begin() + 1, number.end(), gen_);
    for (TreeEdge& e : tree.edges) {
      e = {number[e.first], number[e.second]};
      if (uniform(0, 1) == 1) std::swap(e.first, e.second);
    }
    std::shuffle(tree.edges.begin(), tree.edges.end(), gen_);
  }

  // Small integers (ties everywhere, some negative), or reals with an occasional negative one.
  void lengthsFor(Tree& tree) {
    const bool integers = uniform(0, 1) == 0;
    for (std::size_t k = 0; k < tree.edges.size(); ++k) {
      if (integers) {
        tree.lengths.push_back(static_cast<float>(uniform(-2, 5)));
      } else {
        const float v = std::uniform_real_distribution<float>(0.0f, 3.0f)(gen_);
        // One real length in eight is made negative, to exercise the clamping and the flipped
        // directions.
        tree.lengths.push_back(uniform(0, 7) == 0 ? -v : v);
      }
    }
  }

  std::mt19937 gen_;
};

struct Layout {
  kv::TreeLayoutResult result;
  std::vector<std::int32_t> path, column, row;
  std::vector<float> x, y;
};

template <class LayOut>
Layout run(const Tree& tree, kv::TreeLayoutOptions options, LayOut layOut) {
  const auto n = static_cast<std::size_t>(tree.n);
  // The filler -7 is no valid row, column or object number, so an entry that only one
  // implementation leaves unwritten shows up as a difference.
  Layout l{{}, std::vector<std::int32_t>(n, -7), std::vector<std::int32_t>(n, -7),
           std::vector<std::int32_t>(n, -7), std::vector<float>(n, -7.0f),
           std::vector<float>(n, -7.0f)};
  l.result = layOut(tree.n, tree.edges, tree.lengths, options,
                    kv::TreeLayoutOutput{l.path, l.column, l.row, l.x, l.y});
  return l;
}

// Comparing bit patterns allows no rounding difference and also tells -0 from 0, which a float
// comparison would treat as equal.
std::vector<std::uint32_t> bits(const std::vector<float>& v) {
  std::vector<std::uint32_t> out;
  for (const float f : v) out.push_back(std::bit_cast<std::uint32_t>(f));
  return out;
}

std::string describe(const Tree& tree) {
  std::string s = "n=" + std::to_string(tree.n) + " edges:";
  for (std::size_t k = 0; k < tree.edges.size(); ++k) {
    s += " (" + std::to_string(tree.edges[k].first) + "," + std::to_string(tree.edges[k].second) +
         ":" + std::to_string(tree.lengths[k]) + ")";
  }
  return s;
}

struct Case {
  const char* name;
  Shape shape;
  kv::TreeLayoutOptions options;
  int trees;
};

class Differential : public testing::TestWithParam<Case> {};

TEST_P(Differential, FastAndLiteralFormsAgree) {
  const Case& c = GetParam();
  // The shape adds at most 4 * 7919 = 31676, less than the 104729 for the flag, so no two pairs of
  // shape and flag share a seed.
  TreeMaker maker(20240917u + static_cast<std::uint32_t>(c.shape) * 7919u +
                  (c.options.chainOnDiagonal ? 0u : 104729u));
  for (int t = 0; t < c.trees; ++t) {
    const Tree tree = maker.make(c.shape, maker.size());
    const Layout fast = run(tree, c.options, kv::LayoutTree);
    const Layout literal = run(tree, c.options, kv::reference::layoutTreeLiteral);
    ASSERT_TRUE(literal.result.ok()) << describe(tree);
    ASSERT_TRUE(fast.result.ok()) << describe(tree);
    // Checks follow the order in which results build on each other, so the first failure points to
    // the earliest differing stage. ASSERT also ends the case there.
    ASSERT_EQ(fast.result.pathEdges, literal.result.pathEdges) << describe(tree);
    ASSERT_EQ(fast.path, literal.path) << describe(tree);
    ASSERT_EQ(fast.column, literal.column) << describe(tree);
    ASSERT_EQ(fast.row, literal.row) << describe(tree);
    ASSERT_EQ(bits(fast.x), bits(literal.x)) << describe(tree);
    ASSERT_EQ(bits(fast.y), bits(literal.y)) << describe(tree);
    if (c.shape == Shape::Binary) {
      // Each interior path node of a joining tree has one side subtree, placed below the path.
      const std::int32_t pathRow = fast.row[static_cast<std::size_t>(fast.path[0] - 1)];
      // Path entries count from 1, hence the - 1 above. These trees always have a node with three
      // edges, so they are never a bare path and the diagonal layout cannot upset this check.
      ASSERT_LE(*std::max_element(fast.row.begin(), fast.row.end()), pathRow) << describe(tree);
    }
  }
}

constexpr kv::TreeLayoutOptions kSpanning = kv::kSpanningTreeLayout;
constexpr kv::TreeLayoutOptions kUnrooted = kv::kUnrootedTreeLayout;

const Case kCases[] = {
    {"RandomAttachmentSpanning", Shape::RandomAttachment, kSpanning, 500},
    {"RandomAttachmentUnrooted", Shape::RandomAttachment, kUnrooted, 250},
    {"CaterpillarSpanning", Shape::Caterpillar, kSpanning, 400},
    {"CaterpillarUnrooted", Shape::Caterpillar, kUnrooted, 200},
    {"StarSpanning", Shape::Star, kSpanning, 300},
    {"StarUnrooted", Shape::Star, kUnrooted, 150},
    {"DeepAndWideSpanning", Shape::DeepAndWide, kSpanning, 500},
    {"DeepAndWideUnrooted", Shape::DeepAndWide, kUnrooted, 250},
    {"JoiningTreeUnrooted", Shape::Binary, kUnrooted, 500},
    {"JoiningTreeSpanning", Shape::Binary, kSpanning, 150},
};

// The case name becomes part of the test name, so it must be unique and use only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(RandomTrees, Differential, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace

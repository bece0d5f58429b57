// TIRVEC's trees beside R: ape::nj for the topology (dist.topo), the total length and the path
// lengths (cophenetic.phylo), phangorn::midpoint and ape::root for the levels of the rooted trees.
// One R run for the whole binary.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kvtest/compare.h"
#include "kvtest/reference.h"
#include "kvtest/scratch_dir.h"
#include "packed_triangle.h"
#include "tirvec_output.h"

namespace {

namespace fs = std::filesystem;
using kvtest::Interpreter;

// d is the lower triangle with its diagonal, at SemimatrixPosition - 1. outgroup counts objects
// from 1. name is also a file stem, a map key and a test name, so it must be unique and free of
// blanks.
struct Case {
  std::string name;
  std::int32_t n;
  std::vector<float> d;  // packed
  std::int32_t outgroup;
};

// Path lengths of a random binary tree (tips added by splitting random edges, lengths 0.2 to 2),
// each multiplied by 1 + noise * u, u uniform in [-1, 1]: tie-free, nearly additive.
Case treeCase(std::string name, std::int32_t n, double noise, std::uint32_t seed, std::int32_t outgroup) {
  // The fixed seed matters: cases() is called several times in this binary, and each call must
  // give the same matrices.
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> length(0.2, 2.0), unit(-1.0, 1.0);
  // Nodes 0..n-1 tips, then internal nodes; edges as (a, b, length).
  struct Edge { std::int32_t a, b; double len; };
  // The start is a star of tips 0, 1 and 2 around node n, so n must be at least 3.
  std::vector<Edge> edges = {{0, n, length(gen)}, {1, n, length(gen)}, {2, n, length(gen)}};
  std::int32_t next = n + 1;
  for (std::int32_t tip = 3; tip < n; ++tip) {
    const std::size_t e = std::uniform_int_distribution<std::size_t>(0, edges.size() - 1)(gen);
    // A copy, because the slot is overwritten next and push_back may move the whole vector.
    const Edge old = edges[e];
    const std::int32_t mid = next++;
    // Cutting between 20 and 80 percent keeps both parts positive. Their sum is the old length, so
    // the paths between tips already placed do not change.
    const double cut = old.len * std::uniform_real_distribution<double>(0.2, 0.8)(gen);
    edges[e] = {old.a, mid, cut};
    edges.push_back({mid, old.b, old.len - cut});
    edges.push_back({tip, mid, length(gen)});
  }
  // The count ends at 2n - 2, for example 22 nodes for 12 tips.
  const std::int32_t nodes = next;
  std::vector<std::vector<std::pair<std::int32_t, double>>> adj(static_cast<std::size_t>(nodes));
  for (const Edge& e : edges) {
    adj[std::size_t(e.a)].push_back({e.b, e.len});
    adj[std::size_t(e.b)].push_back({e.a, e.len});
  }
  Case c{std::move(name), n, std::vector<float>(std::size_t(kv::packedLength(n)), 0.0f), outgroup};
  for (std::int32_t i = 0; i < n; ++i) {
    // -1 marks a node not reached yet. That works because edge lengths are positive, and as a tree
    // has one path between two nodes, the order of the visits does not affect the distances.
    std::vector<double> dist(std::size_t(nodes), -1.0);
    std::vector<std::int32_t> stack = {i};
    dist[std::size_t(i)] = 0.0;
    while (!stack.empty()) {
      const std::int32_t x = stack.back();
      stack.pop_back();
      for (const auto& [y, len] : adj[std::size_t(x)]) {
        if (dist[std::size_t(y)] >= 0.0) continue;
        dist[std::size_t(y)] = dist[std::size_t(x)] + len;
        stack.push_back(y);
      }
    }
    // Each pair is visited once and draws its noise once, so both objects share one value. Noise
    // 0.02 scales a path by 0.98 to 1.02, noise 0.5 by 0.5 to 1.5.
    for (std::int32_t j = 0; j < i; ++j) {
      c.d[std::size_t(kv::SemimatrixPosition(i + 1, j + 1) - 1)] =
          float(dist[std::size_t(j)] * (1.0 + noise * unit(gen)));
    }
  }
  return c;
}

// Distances between random points in four dimensions. Unlike the path lengths above they come from
// no tree, so the joining has to approximate them.
Case euclideanCase(std::string name, std::int32_t n, std::uint32_t seed, std::int32_t outgroup) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> z;
  std::vector<double> x(std::size_t(n) * 4);
  for (double& v : x) v = z(gen);
  Case c{std::move(name), n, std::vector<float>(std::size_t(kv::packedLength(n)), 0.0f), outgroup};
  for (std::int32_t i = 0; i < n; ++i) {
    for (std::int32_t j = 0; j < i; ++j) {
      double s = 0.0;
      for (std::size_t t = 0; t < 4; ++t) s += std::pow(x[std::size_t(i) * 4 + t] - x[std::size_t(j) * 4 + t], 2);
      c.d[std::size_t(kv::SemimatrixPosition(i + 1, j + 1) - 1)] = float(std::sqrt(s));
    }
  }
  return c;
}

// The outgroups include the first object of a case (1 of 20) and the last (30 of 30), the two ends
// of the allowed range.
std::vector<Case> cases() {
  return {treeCase("NearlyAdditive12", 12, 0.01, 11u, 3), treeCase("NearlyAdditive40", 40, 0.02, 12u, 17),
          treeCase("Noisy30", 30, 0.5, 13u, 30), euclideanCase("Euclidean20", 20, 14u, 1)};
}

// Nine significant digits are enough to restore a float exactly, so R works on the same
// dissimilarities as the joining.
std::string real(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

// The unrooted tree in Newick form, hung from node n + 1, tips named t1..tn.
std::string newick(const kv::JoinedTree& tree) {
  // Nodes are numbered from 1, so slot 0 stays empty.
  std::vector<std::vector<std::pair<std::int32_t, float>>> adj(static_cast<std::size_t>(tree.nodeCount()) + 1);
  for (std::size_t e = 0; e < tree.edges.size(); ++e) {
    adj[std::size_t(tree.edges[e].first)].push_back({tree.edges[e].second, tree.lengths[e]});
    adj[std::size_t(tree.edges[e].second)].push_back({tree.edges[e].first, tree.lengths[e]});
  }
  // Walks outward from x and skips the neighbour it came from, which is what ends the recursion in
  // a graph stored in both directions. Tips are 1 to n and return at once.
  std::function<std::string(std::int32_t, std::int32_t)> write = [&](std::int32_t x, std::int32_t from) {
    if (x <= tree.n) return "t" + std::to_string(x);
    std::string s = "(";
    bool first = true;
    for (const auto& [y, len] : adj[std::size_t(x)]) {
      if (y == from) continue;
      if (!first) s += ",";
      first = false;
      s += write(y, x) + ":" + real(len);
    }
    return s + ")";
  };
  // Node n + 1 is the first internal node, and 0 matches no node, so nothing is skipped at the
  // top. Three objects give the form (t1:a,t2:b,t3:c); with three branches at the top, which ape
  // reads as unrooted.
  return write(tree.n + 1, 0) + ";";
}

struct Ours {
  kv::JoinedTree tree;
  bool negativeLengths = false;
  std::vector<float> midpointDistances, outgroupDistances;  // packed, rooted tree path lengths
  std::vector<double> midpointLevels, outgroupLevels;       // leaf levels from the .adt records
};

// topology starts at -1 because 0 means that the trees agree; a value never filled in cannot pass.
struct Theirs {
  double topology = -1;
  double total = 0;
  std::vector<double> cophenetic;  // packed, diagonal 0
  std::vector<double> midpointLevels, outgroupLevels;
};

// The levels are the last n records of a rooted tree file: for 12 objects, the last 12 of 2 + 11 +
// 12 = 25.
std::vector<double> leafLevels(const std::vector<std::string>& records, std::int32_t n) {
  std::vector<double> v;
  for (std::size_t r = records.size() - std::size_t(n); r < records.size(); ++r) v.push_back(std::stod(records[r]));
  return v;
}

Ours runOurs(const Case& c) {
  Ours o;
  o.tree = kv::NeighbourJoining(c.d, c.n).tree;
  for (const float len : o.tree.lengths) o.negativeLengths = o.negativeLengths || len < 0.0f;
  for (const std::int32_t format : {1, 2}) {
    kv::TirvecSettings s;
    s.n = c.n;
    s.treeFormat = format;
    s.outgroup = c.outgroup;
    s.distancesOption = 2;
    s.title = c.name;
    // A fresh copy for each format, because runSteps overwrites the dissimilarities with the path
    // lengths of the rooted tree. These are what is kept afterwards.
    std::vector<float> d = c.d;
    kv::testing::MemoryOutput out;
    kv::testing::runSteps(s, d, {}, out);
    (format == 1 ? o.midpointDistances : o.outgroupDistances) = d;
    (format == 1 ? o.midpointLevels : o.outgroupLevels) = leafLevels(out.tree.records, c.n);
  }
  return o;
}

// Writes one number per line for each case: topology distance, total length, the packed path
// lengths row by row, then the midpoint and the outgroup levels. A level is the depth of the
// deepest tip minus the tip's own: depths 3, 5 and 4 give levels 2, 0 and 1. Indexing by labs puts
// the tips back in object order, which the C++ side relies on.
constexpr const char* kScript = R"(
suppressPackageStartupMessages({ library(ape); library(phangorn) })
cases <- scan("cases.txt", what = "", quiet = TRUE)
levels_of <- function(tr, labs) {
  depth <- node.depth.edgelength(tr)[seq_along(tr$tip.label)]
  names(depth) <- tr$tip.label
  (max(depth) - depth)[labs]
}
for (name in cases) {
  m <- as.matrix(read.table(paste0(name, ".dist")))
  n <- nrow(m); labs <- paste0("t", 1:n); dimnames(m) <- list(labs, labs)
  o <- scan(paste0(name, ".outgroup"), quiet = TRUE)
  tr <- nj(as.dist(m))
  ours <- read.tree(paste0(name, ".nwk"))
  co <- cophenetic.phylo(tr)[labs, labs]
  packed <- unlist(lapply(1:n, function(i) co[i, 1:i]))
  out <- c(dist.topo(unroot(ours), unroot(tr)), sum(tr$edge.length), packed,
           levels_of(midpoint(tr), labs),
           levels_of(root(tr, outgroup = labs[o], resolve.root = TRUE), labs))
  write(format(out, digits = 17), paste0(name, ".out"), ncolumns = 1)
}
)";

class AgainstApe : public testing::TestWithParam<Case> {
 protected:
  // Runs once before the suite's first test, so that a single R process serves all the cases.
  // Without R the maps stay empty, and the test checks for R before it looks into them.
  static void SetUpTestSuite() {
    if (!kvtest::referenceAvailable(Interpreter::R)) return;
    kvtest::ScratchDir dir("kv-tirvec-ape");
    std::ofstream list(dir / "cases.txt");
    for (const Case& c : cases()) {
      list << c.name << "\n";
      std::ofstream m(dir / (c.name + ".dist"));
      for (std::int32_t i = 1; i <= c.n; ++i) {
        for (std::int32_t j = 1; j <= c.n; ++j) {
          // R gets the full square matrix, so each pair is written twice from its one packed
          // value.
          m << (i == j ? "0" : real(c.d[std::size_t(kv::SemimatrixPosition(i, j) - 1)])) << (j < c.n ? " " : "\n");
        }
      }
      Ours o = runOurs(c);
      std::ofstream(dir / (c.name + ".nwk")) << newick(o.tree) << "\n";
      std::ofstream(dir / (c.name + ".outgroup")) << c.outgroup << "\n";
      ours()[c.name] = std::move(o);
    }
    // The other streams close as they go out of scope, but this one is still open and its text
    // might not be on disk when R starts.
    list.close();
    kvtest::runReference(Interpreter::R, kScript, dir.path());
    for (const Case& c : cases()) {
      const std::vector<double> v = kvtest::readNumbers(dir / (c.name + ".out"));
      const auto n = std::size_t(c.n);
      const std::size_t packed = std::size_t(kv::packedLength(c.n));
      // For n = 12 this is 2 + 78 + 24 = 104 numbers. A mismatch leaves setup at once, and the
      // cases not stored yet are caught by the count check in the test.
      ASSERT_EQ(v.size(), 2 + packed + 2 * n);
      Theirs t;
      t.topology = v[0];
      t.total = v[1];
      t.cophenetic.assign(v.begin() + 2, v.begin() + 2 + std::ptrdiff_t(packed));
      t.midpointLevels.assign(v.begin() + 2 + std::ptrdiff_t(packed), v.begin() + 2 + std::ptrdiff_t(packed + n));
      t.outgroupLevels.assign(v.begin() + 2 + std::ptrdiff_t(packed + n), v.end());
      theirs()[c.name] = std::move(t);
    }
  }
  // Static, because the test framework makes a new fixture object for each test while the results
  // must outlive them all.
  static std::map<std::string, Ours>& ours() {
    static std::map<std::string, Ours> m;
    return m;
  }
  static std::map<std::string, Theirs>& theirs() {
    static std::map<std::string, Theirs> m;
    return m;
  }
};

std::vector<float> asFloats(const std::vector<double>& v) { return {v.begin(), v.end()}; }

TEST_P(AgainstApe, TreeLengthsAndLevels) {
  KV_REQUIRE_REFERENCE(Interpreter::R);
  const Case& c = GetParam();
  ASSERT_EQ(theirs().count(c.name), 1u) << "the R run gave no result";
  const Ours& o = ours().at(c.name);
  const Theirs& t = theirs().at(c.name);
  const kvtest::Tolerance tolerance{1e-4, 1e-5};
  // An exact comparison is right here: the topology distance counts differing splits and is not a
  // rounded length.
  EXPECT_EQ(t.topology, 0.0) << "the joining's tree differs from ape::nj's";
  // The margin is relative: a total length of 20 may differ by 0.002.
  EXPECT_NEAR(o.tree.total, t.total, 1e-4 * std::fabs(t.total));
  // Rooting only inserts a node on an edge: the rooted tree's path lengths are the unrooted
  // tree's, for the outgroup always and for the midpoint when no branch is negative.
  EXPECT_TRUE(kvtest::packedNear(o.outgroupDistances, t.cophenetic, c.n, tolerance));
  EXPECT_TRUE(kvtest::valuesNear(asFloats(o.outgroupLevels), t.outgroupLevels, tolerance));
  if (!o.negativeLengths) {
    EXPECT_TRUE(kvtest::packedNear(o.midpointDistances, t.cophenetic, c.n, tolerance));
    EXPECT_TRUE(kvtest::valuesNear(asFloats(o.midpointLevels), t.midpointLevels, tolerance));
  }
}

INSTANTIATE_TEST_SUITE_P(Tirvec, AgainstApe, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// The cases above are meant to cover both sides: trees without negative branches (where the
// midpoint is checked too) and one with them.
TEST(AgainstApeCases, CoverNegativeAndPositiveBranches) {
  // Counts trees, not branches, hence the break at the first negative length. With one or two such
  // trees among the four, at least two still go through the midpoint checks.
  std::int32_t negative = 0;
  for (const Case& c : cases()) {
    const kv::JoinedTree tree = kv::NeighbourJoining(c.d, c.n).tree;
    for (const float len : tree.lengths) {
      if (len < 0.0f) {
        ++negative;
        break;
      }
    }
  }
  EXPECT_GE(negative, 1);
  EXPECT_LE(negative, 2);
}

}  // namespace

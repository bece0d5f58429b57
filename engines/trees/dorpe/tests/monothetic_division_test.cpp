// The division loop and the tree file: record orders, the minimum size, clusters that cannot be
// divided or only ambiguously, the division limit, and trees that read back as dendrograms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "channel.h"
#include "kvtest/files.h"
#include "kvtest/scratch_dir.h"
#include "monothetic_division.h"
#include "print_dendrogram.h"
#include "tree_file.h"

namespace kv {
namespace {

using Kind = DivisionStep::Kind;

// One string per variable, one character per object ('1' present).
PresenceBits presenceOf(const std::vector<std::string>& rows) {
  PresenceBits bits(static_cast<std::int32_t>(rows.size()), static_cast<std::int32_t>(rows.front().size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = 0; j < rows[i].size(); ++j) {
      if (rows[i][j] == '1') bits.set(static_cast<std::int32_t>(i), static_cast<std::int32_t>(j));
    }
  }
  return bits;
}

struct DivisiveRun {
  std::vector<DivisionStep> steps;
  std::vector<Division> divisions;
  std::vector<TreeRecord> tree;
  double ambiguityMaximum = 0.0;
};

DivisiveRun divide(const PresenceBits& bits, DivisionAlgorithm algorithm, std::int32_t minimumSize) {
  MonotheticDivision d(bits, algorithm, minimumSize);
  DivisiveRun r;
  while (auto step = d.next()) r.steps.push_back(std::move(*step));
  r.divisions = d.divisions();
  r.tree = treeRecords(d.divisions(), d.undividedWhole());
  r.ambiguityMaximum = d.ambiguityMaximum();
  return r;
}

// A tree record without its level: labels and sizes.
struct Fusion {
  std::int32_t first, second, firstSize, secondSize;
  bool chain;
  friend bool operator==(const Fusion&, const Fusion&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Fusion& f) {
    return os << '(' << f.first << ", " << f.second << ", " << f.firstSize << ", " << f.secondSize
              << (f.chain ? ", chain)" : ")");
  }
};

std::vector<Fusion> fusions(const std::vector<TreeRecord>& tree) {
  std::vector<Fusion> out;
  for (const TreeRecord& r : tree) out.push_back({r.first, r.second, r.firstSize, r.secondSize, r.chain});
  return out;
}

struct LoopCase {
  const char* name;
  std::vector<std::string> rows;
  DivisionAlgorithm algorithm;
  std::int32_t minimumSize;
  std::vector<Kind> kinds;             // the passes
  std::vector<std::int32_t> numbers;   // their division numbers (0 for a cluster not divisible)
  std::vector<Fusion> tree;            // the tree file's records, last division first
  friend void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }
};

constexpr auto kMutual = DivisionAlgorithm::MutualInformation;
constexpr auto kFall = DivisionAlgorithm::InformationFall;
constexpr Fusion chain(std::int32_t a, std::int32_t b, std::int32_t size) { return {a, b, size, 1, true}; }
constexpr Fusion division(std::int32_t a, std::int32_t b, std::int32_t na, std::int32_t nb) {
  return {a, b, na, nb, false};
}

const LoopCase kLoopCases[] = {
    // Both parts above the minimum: the lacking part's label first; the possessing part goes on.
    {"BothPartsLarge", {"111000"}, kFall, 2, {Kind::Divided, Kind::NotDivisible, Kind::NotDivisible}, {1, 0, 0},
     {chain(4, 5, 1), chain(4, 6, 2), chain(1, 2, 1), chain(1, 3, 2), division(4, 1, 3, 3)}},
    // Only the lacking part small: it is placed, its label still first.
    {"LackingPartSmall", {"111100"}, kFall, 2, {Kind::Divided, Kind::NotDivisible}, {1, 0},
     {chain(5, 6, 1), chain(1, 2, 1), chain(1, 3, 2), chain(1, 4, 3), division(5, 1, 2, 4)}},
    // Only the possessing part small: its label first, the lacking part goes on.
    {"PossessingPartSmall", {"110000"}, kFall, 2, {Kind::Divided, Kind::NotDivisible}, {1, 0},
     {chain(1, 2, 1), chain(3, 4, 1), chain(3, 5, 2), chain(3, 6, 3), division(1, 3, 2, 4)}},
    // Both small: the part holding the lower object first, whichever possesses the variable.
    {"BothSmallLackingLower", {"0011"}, kFall, 2, {Kind::Divided}, {1},
     {chain(1, 2, 1), chain(3, 4, 1), division(1, 3, 2, 2)}},
    {"BothSmallPossessingLower", {"1100"}, kFall, 2, {Kind::Divided}, {1},
     {chain(1, 2, 1), chain(3, 4, 1), division(1, 3, 2, 2)}},
    // A part of the minimum size is placed undivided; one of the minimum + 1 is examined.
    {"PartsOfMinimumAndOneMore", {"1110000"}, kFall, 3, {Kind::Divided, Kind::NotDivisible}, {1, 0},
     {chain(1, 2, 1), chain(1, 3, 2), chain(4, 5, 1), chain(4, 6, 2), chain(4, 7, 3), division(1, 4, 3, 4)}},
    // A minimum of 1 acts as 2: parts of two objects are not examined.
    {"MinimumOneActsAsTwo", {"1100", "1100"}, kMutual, 1, {Kind::Divided}, {1},
     {chain(1, 2, 1), chain(3, 4, 1), division(1, 3, 2, 2)}},
    // Nothing divides identical objects: every object joins at level 0, still n - 1 records.
    {"IdenticalObjects", {"11111", "00000"}, kMutual, 2, {Kind::NotDivisible}, {0},
     {chain(1, 2, 1), chain(1, 3, 2), chain(1, 4, 3), chain(1, 5, 4)}},
    // Algorithm 1 needs two varying variables; the whole set is examined even when small.
    {"OneVaryingVariableMutual", {"1100", "1111"}, kMutual, 5, {Kind::NotDivisible}, {0},
     {chain(1, 2, 1), chain(1, 3, 2), chain(1, 4, 3)}},
    {"AmbiguousFirstStep", {"1100", "1100", "1010", "1010"}, kMutual, 2, {Kind::Ignored}, {1},
     {chain(1, 2, 1), chain(1, 3, 2), chain(1, 4, 3)}},
    // An ignored step does not count: the next division takes its number.
    {"IgnoredStepKeepsItsNumber", {"11110000", "11000000", "10100000", "00001110"}, kFall, 2,
     {Kind::Divided, Kind::Ignored, Kind::Divided, Kind::NotDivisible}, {1, 2, 2, 0},
     {chain(5, 6, 1), chain(5, 7, 2), division(8, 5, 1, 3), chain(1, 2, 1), chain(1, 3, 2), chain(1, 4, 3),
      division(5, 1, 4, 4)}},
};

class DivisionLoop : public ::testing::TestWithParam<LoopCase> {};

TEST_P(DivisionLoop, PassesAndTree) {
  const LoopCase& c = GetParam();
  const DivisiveRun r = divide(presenceOf(c.rows), c.algorithm, c.minimumSize);
  ASSERT_EQ(r.steps.size(), c.kinds.size());
  for (std::size_t s = 0; s < r.steps.size(); ++s) {
    EXPECT_EQ(r.steps[s].kind, c.kinds[s]) << "pass " << s + 1;
    EXPECT_EQ(r.steps[s].number, c.numbers[s]) << "pass " << s + 1;
  }
  EXPECT_EQ(fusions(r.tree), c.tree);
  for (const TreeRecord& t : r.tree) {
    if (t.chain) {
      EXPECT_EQ(t.level, 0.0f);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DivisionLoop, ::testing::ValuesIn(kLoopCases),
                         [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

// The levels and the stopping level of the ignored-step case (algorithm 2: the cluster's
// information in natural-logarithm units, hand-computed from the counts).
TEST(DivisionLoop, InformationFallLevels) {
  const DivisiveRun r = divide(presenceOf({"11110000", "11000000", "10100000", "00001110"}), kFall, 2);
  ASSERT_EQ(r.steps.size(), 4u);
  // Whole set: v1, v2, v3 split 4 + 4, 2 + 6, 2 + 6 and v4 3 + 5.
  const double whole = 4 * 8 * std::log(8.0) - 2 * 4 * std::log(4.0) - 2 * (2 * std::log(2.0) + 6 * std::log(6.0)) -
                       (3 * std::log(3.0) + 5 * std::log(5.0));
  EXPECT_NEAR(r.steps[0].level, whole, 1e-12);
  EXPECT_EQ(r.steps[0].variable, 1);
  EXPECT_EQ(r.steps[0].possessing, (std::vector<std::int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(r.steps[0].lacking, (std::vector<std::int32_t>{5, 6, 7, 8}));
  // Objects 1 to 4: v2 and v3 both split 2 + 2, on different members.
  EXPECT_NEAR(r.steps[1].level, 2 * (4 * std::log(4.0) - 4 * std::log(2.0)), 1e-12);
  EXPECT_EQ(r.steps[1].variable, 3);
  ASSERT_EQ(r.steps[1].ties.size(), 1u);
  EXPECT_EQ(r.steps[1].ties[0].variable, 2);
  EXPECT_EQ(r.steps[1].ties[0].relation, Relation::Different);
  EXPECT_NEAR(r.ambiguityMaximum, r.steps[1].level, 0.0);
  EXPECT_EQ(r.steps[3].members, (std::vector<std::int32_t>{5, 6, 7}));
  EXPECT_EQ(r.tree[2].level, static_cast<float>(r.steps[2].level));
  EXPECT_EQ(r.tree.back().level, static_cast<float>(whole));
}

// Random presence data: 300 mostly distinct objects need more than 100 divisions. The pass after
// the 100th division reports the limit and the loop ends.
TEST(DivisionLoop, TheHundredAndFirstDivisionStops) {
  std::mt19937 gen(101);
  std::bernoulli_distribution present(0.5);
  PresenceBits bits(40, 300);
  for (std::int32_t i = 0; i < 40; ++i)
    for (std::int32_t j = 0; j < 300; ++j)
      if (present(gen)) bits.set(i, j);
  const DivisiveRun r = divide(bits, kMutual, 2);
  ASSERT_FALSE(r.steps.empty());
  EXPECT_EQ(r.steps.back().kind, Kind::LimitExceeded);
  EXPECT_EQ(r.divisions.size(), 100u);
  EXPECT_EQ(std::count_if(r.steps.begin(), r.steps.end(), [](const DivisionStep& s) { return s.kind == Kind::Divided; }),
            100);
}

// Random data, both algorithms, several minimum sizes: the tree file holds n - 1 records, reads
// back as a dendrogram file, and the printed order keeps each division's first part above its
// second and the members of an undivided part together in increasing order.
TEST(TreeFile, ReadsBackAsADendrogram) {
  std::mt19937 gen(5131);
  for (const std::int32_t n : {2, 9, 64, 150}) {
    for (const DivisionAlgorithm algorithm : {kMutual, kFall}) {
      for (const std::int32_t minimumSize : {2, 5}) {
        SCOPED_TRACE("n = " + std::to_string(n) + ", algorithm " + std::to_string(int(algorithm)) + ", minimum " +
                     std::to_string(minimumSize));
        const std::int32_t p = 6;
        std::bernoulli_distribution present(0.35);
        PresenceBits bits(p, n);
        for (std::int32_t i = 0; i < p; ++i)
          for (std::int32_t j = 0; j < n; ++j)
            if (present(gen)) bits.set(i, j);
        const DivisiveRun r = divide(bits, algorithm, minimumSize);
        ASSERT_NE(r.steps.back().kind, Kind::LimitExceeded);
        ASSERT_EQ(static_cast<std::int32_t>(r.tree.size()), n - 1);

        kvtest::ScratchDir dir;
        Channel file(dir / "tree.den");
        writeTreeFile(file, "Random data", n, r.tree);
        const MergeMatrix merge = readTreeFile(file, n);
        file.close();
        const std::vector<std::string> lines = kvtest::lines(kvtest::readFile(dir / "tree.den"));
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(n + 1));
        EXPECT_EQ(lines[0].size(), 110u);
        EXPECT_EQ(lines[0].substr(0, 21), "Tree from Random data");
        EXPECT_EQ(lines[1], " " + std::to_string(n));
        for (std::int32_t k = 1; k < n; ++k) {
          const TreeRecord& t = r.tree[static_cast<std::size_t>(k - 1)];
          EXPECT_EQ(merge.row(k), (MergeRow{t.first, t.second, t.firstSize, t.secondSize}));
          EXPECT_EQ(merge.level(k), t.level);
          const std::string& line = lines[static_cast<std::size_t>(k + 1)];
          if (t.chain) {
            EXPECT_EQ(line.substr(line.size() - 2), " 0") << line;  // the integer level of a chain record
          }
        }

        const DendrogramOrder order = dendrogramOrder(merge);
        const auto position = [&order](std::int32_t object) {
          return order.positions[static_cast<std::size_t>(object - 1)];
        };
        std::size_t made = 0;
        for (const DivisionStep& s : r.steps) {
          if (s.kind != Kind::Divided) continue;
          const Division& d = r.divisions[made++];
          const bool possessingFirst = d.record.first == s.possessing.front();
          const std::vector<std::int32_t>& upper = possessingFirst ? s.possessing : s.lacking;
          const std::vector<std::int32_t>& lower = possessingFirst ? s.lacking : s.possessing;
          std::int32_t lowest = n + 1;
          for (const std::int32_t o : lower) lowest = std::min(lowest, position(o));
          for (const std::int32_t o : upper) EXPECT_LT(position(o), lowest) << "division " << made;
          for (const std::vector<std::int32_t>& part : d.undividedParts) {
            for (std::size_t i = 1; i < part.size(); ++i) EXPECT_EQ(position(part[i]), position(part[i - 1]) + 1);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace kv

// Tests of fusion recording, canonical relabelling and the dendrogram file.
#include "merge_matrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <sstream>

#include "channel.h"
#include "console.h"
#include "dendrogram_file.h"
#include "kvtest/files.h"
#include "kvtest/scratch_dir.h"
#include "r_hierarchy.h"

namespace kv {
namespace {


// The numbers of a list-directed record, read back in free format.
std::vector<double> numbersOf(const std::string& record) {
  std::istringstream in(record);
  std::vector<double> values;
  for (std::string token; in >> token;) values.push_back(std::strtod(token.c_str(), nullptr));
  return values;
}

TEST(RecordFusion, PutsTheSmallerLabelFirstWithItsSize) {
  MergeMatrix m(8);
  RecordFusion(m, 1, 7, 3, 2, 5);
  RecordFusion(m, 2, 3, 7, 5, 2);
  RecordFusion(m, 3, 4, 4, 1, 6);
  EXPECT_EQ(m.row(1), (MergeRow{3, 7, 5, 2}));
  EXPECT_EQ(m.row(2), (MergeRow{3, 7, 5, 2}));
  EXPECT_EQ(m.row(3), (MergeRow{4, 4, 1, 6}));
}

// Five objects: 2 and 4 fused keeping 4, then 3 joins that cluster, 1 and 5 fused keeping 5, and
// the two clusters last. Levels repeat so that equal levels stay separate records.
TEST(WriteDendrogramFile, RelabelsToSmallestObjectAndWritesEveryFusion) {
  MergeMatrix m(5);
  RecordFusion(m, 1, 2, 4, 1, 1);
  m.level(1) = 0.5f;
  RecordFusion(m, 2, 3, 4, 1, 2);
  m.level(2) = 0.5f;
  RecordFusion(m, 3, 1, 5, 1, 1);
  m.level(3) = 1.25f;
  RecordFusion(m, 4, 4, 5, 3, 2);
  m.level(4) = 3.0f;

  StringSink file;
  WriteDendrogramFile(m, "Five test objects", file);

  EXPECT_EQ(m.row(1), (MergeRow{2, 4, 1, 1}));
  EXPECT_EQ(m.row(2), (MergeRow{3, 2, 1, 2}));  // first label larger: readers must not assume order
  EXPECT_EQ(m.row(3), (MergeRow{1, 5, 1, 1}));
  EXPECT_EQ(m.row(4), (MergeRow{2, 1, 3, 2}));

  ASSERT_EQ(file.records.size(), 6u);
  const std::string title = "Five test objects" + std::string(83, ' ');
  EXPECT_EQ(file.records[0], "Dendrogram from " + title);
  EXPECT_EQ(file.records[0].size(), 116u);
  EXPECT_EQ(numbersOf(file.records[1]), (std::vector<double>{5}));
  EXPECT_EQ(numbersOf(file.records[2]), (std::vector<double>{2, 4, 1, 1, 0.5}));
  EXPECT_EQ(numbersOf(file.records[3]), (std::vector<double>{3, 2, 1, 2, 0.5}));
  EXPECT_EQ(numbersOf(file.records[4]), (std::vector<double>{1, 5, 1, 1, 1.25}));
  EXPECT_EQ(numbersOf(file.records[5]), (std::vector<double>{2, 1, 3, 2, 3}));
  for (std::size_t r = 1; r < file.records.size(); ++r) EXPECT_EQ(file.records[r][0], ' ');
}

TEST(WriteDendrogramFile, OneObjectWritesTitleAndCountOnly) {
  MergeMatrix m(1);
  StringSink file;
  WriteDendrogramFile(m, std::string(120, 'x'), file);
  ASSERT_EQ(file.records.size(), 2u);
  EXPECT_EQ(file.records[0], "Dendrogram from " + std::string(100, 'x'));
  EXPECT_EQ(numbersOf(file.records[1]), (std::vector<double>{1}));
}

TEST(WriteDendrogramFile, LevelReadsBackAsTheSameFloat) {
  MergeMatrix m(2);
  RecordFusion(m, 1, 1, 2, 1, 1);
  m.level(1) = 0.1f;
  StringSink file;
  WriteDendrogramFile(m, "t", file);
  ASSERT_EQ(file.records.size(), 3u);
  std::istringstream in(file.records[2]);
  std::string token;
  for (int i = 0; i < 5; ++i) in >> token;
  EXPECT_EQ(std::strtof(token.c_str(), nullptr), 0.1f);
}

// The file as the front-ends and DORPE read it back: through the record layer, free format.
TEST(WriteDendrogramFile, ReadsBackThroughAChannel) {
  kvtest::ScratchDir dir;
  const std::string name = dir / "TREE.DEN";
  MergeMatrix m(3);
  RecordFusion(m, 1, 3, 2, 1, 1);
  m.level(1) = 0.1f;
  RecordFusion(m, 2, 1, 3, 1, 2);
  m.level(2) = 2.5e-7f;
  {
    Channel out(name);
    WriteDendrogramFile(m, "Read back", out);
    out.close();
  }
  const std::string bytes = kvtest::readFile(name);
  EXPECT_EQ(bytes.substr(0, 18), "Dendrogram from Re");
  EXPECT_EQ(bytes.substr(116, 2), "\r\n");
  Channel in(name);
  EXPECT_EQ(in.readText(116), "Dendrogram from Read back" + std::string(91, ' '));
  EXPECT_EQ(in.readInteger(), 3);
  for (std::int32_t k = 1; k <= 2; ++k) {
    std::int32_t a = 0, b = 0, na = 0, nb = 0;
    float level = 0;
    in.readList({&a, &b, &na, &nb, &level});
    EXPECT_EQ((MergeRow{a, b, na, nb}), m.row(k));
    EXPECT_EQ(level, m.level(k));
  }
}

// Against a hierarchy built by R's hclust: an engine that keeps the larger label of every fusion
// gets back, for every row, the smallest object of each of the two clusters, each beside its size;
// one that keeps the smaller label gets its matrix back unchanged.
class RelabelAgainstR : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { reference = &test::rHierarchy(); }
  static const test::RHierarchy* reference;

  struct Cluster {
    int smallest;
    int size;
    int keptLabel;
  };
  // Clusters of R's merge entries, with the label an engine keeping `larger` labels would use.
  static std::vector<std::pair<Cluster, Cluster>> children(bool keepLarger) {
    std::vector<Cluster> formed;
    std::vector<std::pair<Cluster, Cluster>> rows;
    const auto of = [&](int entry) {
      return entry < 0 ? Cluster{-entry, 1, -entry} : formed[std::size_t(entry - 1)];
    };
    for (std::size_t k = 0; k < reference->left.size(); ++k) {
      const Cluster a = of(reference->left[k]);
      const Cluster b = of(reference->right[k]);
      rows.emplace_back(a, b);
      const int kept = keepLarger ? std::max(a.keptLabel, b.keptLabel)
                                  : std::min(a.keptLabel, b.keptLabel);
      formed.push_back({std::min(a.smallest, b.smallest), a.size + b.size, kept});
    }
    return rows;
  }
};
const test::RHierarchy* RelabelAgainstR::reference = nullptr;

TEST_F(RelabelAgainstR, LargerKeptLabelsBecomeSmallestObjects) {
  ASSERT_TRUE(reference->ok) << "Rscript with hclust is needed for this reference";
  const auto rows = children(true);
  MergeMatrix m(9);
  for (std::int32_t k = 1; k <= 8; ++k) {
    const auto& [a, b] = rows[std::size_t(k - 1)];
    RecordFusion(m, k, a.keptLabel, b.keptLabel, a.size, b.size);
    m.level(k) = float(reference->height[std::size_t(k - 1)]);
  }
  StringSink file;
  WriteDendrogramFile(m, "R", file);
  for (std::int32_t k = 1; k <= 8; ++k) {
    const auto& [a, b] = rows[std::size_t(k - 1)];
    const MergeRow& r = m.row(k);
    SCOPED_TRACE(k);
    EXPECT_EQ(std::minmax(r.first, r.second), std::minmax(a.smallest, b.smallest));
    EXPECT_EQ(r.firstSize, r.first == a.smallest ? a.size : b.size);
    EXPECT_EQ(r.secondSize, r.second == a.smallest ? a.size : b.size);
  }
}

TEST_F(RelabelAgainstR, SmallerKeptLabelsStayUnchanged) {
  ASSERT_TRUE(reference->ok) << "Rscript with hclust is needed for this reference";
  const auto rows = children(false);
  MergeMatrix m(9);
  for (std::int32_t k = 1; k <= 8; ++k) {
    const auto& [a, b] = rows[std::size_t(k - 1)];
    RecordFusion(m, k, a.keptLabel, b.keptLabel, a.size, b.size);
  }
  const std::vector<MergeRow> before = m.rows;
  relabelMergeMatrix(m);
  EXPECT_EQ(m.rows, before);
}

// Random hierarchies, each fused cluster going on under either of its labels, written in either
// order within a row: the relabelling against the substitution done row by row over every later
// row, as it is defined.
TEST(RelabelMergeMatrix, EveryRowTakesTheSubstitutionsOfTheRowsBeforeIt) {
  for (const std::int32_t n : {2, 3, 9, 60, 400}) {
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
      std::mt19937 random(seed * 7919 + static_cast<std::uint32_t>(n));
      std::vector<std::int32_t> active(static_cast<std::size_t>(n));
      for (std::int32_t i = 0; i < n; ++i) active[static_cast<std::size_t>(i)] = i + 1;
      MergeMatrix m(n);
      for (std::int32_t k = 1; k < n; ++k) {
        std::shuffle(active.begin(), active.end(), random);
        const std::int32_t kept = active[0];
        const std::int32_t gone = active[1];
        m.row(k) = random() % 2 ? MergeRow{kept, gone, k, 1} : MergeRow{gone, kept, 1, k};
        active.erase(active.begin() + 1);
      }
      MergeMatrix expected = m;
      for (std::size_t r = 0; r + 1 < expected.rows.size(); ++r) {
        const std::int32_t lo = std::min(expected.rows[r].first, expected.rows[r].second);
        const std::int32_t hi = std::max(expected.rows[r].first, expected.rows[r].second);
        for (std::size_t t = r + 1; t < expected.rows.size(); ++t) {
          if (expected.rows[t].first == hi) expected.rows[t].first = lo;
          if (expected.rows[t].second == hi) expected.rows[t].second = lo;
        }
      }
      relabelMergeMatrix(m);
      EXPECT_EQ(m.rows, expected.rows) << n << " objects, seed " << seed;
    }
  }
}

}  // namespace
}  // namespace kv

// Partitions cut from dendrogram files: the worked examples, the faults of a file, and the same
// partitions as R's cutree(hclust(d), k) on random tie-free data.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <sstream>

#include "dendrogram_cut.h"
#include "input_files.h"
#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "partition_files.h"

namespace kv::frontend {
namespace {

using kvtest::Interpreter;
using Clusters = std::vector<std::int32_t>;

// Fusions (1,2) at 0.1, (3,4) at 0.2, (1,3) at 0.2 and (1,5) at 0.5.
const char* const kFive = "Five objects\n5\n1 2 1 1 0.1\n3 4 1 1 0.2\n1 3 2 2 0.2\n1 5 4 1 0.5\n";

struct CutCase {
  const char* name;
  const char* file;
  std::int32_t k;
  Clusters clusters;
  bool equivocal;
};

class Cut : public testing::TestWithParam<CutCase> {};

TEST_P(Cut, GivesTheWorkedPartition) {
  const CutCase& c = GetParam();
  const DendrogramCut cut = cutDendrogram(parseDendrogram(c.file), c.k);
  EXPECT_EQ(cut.clusters, c.clusters);
  EXPECT_EQ(cut.equivocal, c.equivocal);
}

const CutCase kCuts[] = {
    // Fusions 2 and 3 tie at 0.2: the cut between them is equivocal.
    {"FiveAtThree", kFive, 3, {1, 1, 2, 2, 3}, true},
    {"FiveAtTwo", kFive, 2, {1, 1, 1, 1, 2}, false},
    {"FiveAtFour", kFive, 4, {1, 1, 2, 3, 4}, false},
    {"KEqualsN", kFive, 5, {1, 2, 3, 4, 5}, false},
    {"KAboveN", kFive, 9, {1, 2, 3, 4, 5}, false},
    {"KIsOne", kFive, 1, {1, 1, 1, 1, 1}, false},
    // (5,2) is taken as (2,5): the later (1,2) then brings 5 along with 2. Read as written, 2
    // would have joined 5's cluster and (1,2) would have moved nothing.
    {"LargerFirstLabel", "T\n5\n5 2 1 1 0.1\n1 2 1 2 0.2\n3 4 1 1 0.3\n1 3 3 2 0.4\n", 3, {1, 1, 2, 3, 1}, false},
    // Applied in level order (1,3), (2,4), (1,2), not in file order.
    {"UnsortedLevels", "T\n4\n1 2 2 2 0.5\n1 3 1 1 0.1\n2 4 1 1 0.3\n", 2, {1, 2, 1, 2}, false},
    // Equal levels keep their file order: (3,4) comes first.
    {"TiesKeepFileOrder", "T\n4\n3 4 1 1 0.2\n1 2 1 1 0.2\n1 3 2 2 0.6\n", 3, {1, 2, 3, 3}, true},
    // The first object need not be in cluster 1's fusions first; numbering follows objects.
    {"NumberedByFirstObject", "T\n4\n3 4 1 1 0.1\n2 3 1 2 0.2\n1 2 1 3 0.3\n", 2, {1, 2, 2, 2}, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, Cut, testing::ValuesIn(kCuts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DendrogramCut, TitleCountAndRecordsAreRead) {
  const DendrogramFile d = parseDendrogram("Dendrogram from meadow\r\n5 objects\r\n1 2 1 1 0.1\r\n3 4 1 1 0.2 1 3 2 2 .2\n1 5 4 1 5e-1");
  EXPECT_EQ(d.title, "Dendrogram from meadow");
  EXPECT_EQ(d.objects, 5);
  ASSERT_EQ(d.fusions.size(), 4u);
  EXPECT_EQ(d.fusions[2].a, 1);
  EXPECT_EQ(d.fusions[2].b, 3);
  EXPECT_EQ(d.fusions[2].sizeA, 2);
  EXPECT_EQ(d.fusions[3].level, 0.5);
}

// Each object its own cluster: a line of ten numbers, another, then three numbers followed by
// two blanks.
TEST(DendrogramCut, TwentyThreeObjectsInThePartitionFileLayout) {
  std::string file = "T\n23\n";
  for (int j = 2; j <= 23; ++j) file += "1 " + std::to_string(j) + " 1 1 " + std::to_string(j) + "\n";
  const DendrogramCut cut = cutDendrogram(parseDendrogram(file), 23);
  EXPECT_EQ(frontEndPartitionText(cut.clusters),
            "23\r\n1 2 3 4 5 6 7 8 9 10\r\n11 12 13 14 15 16 17 18 19 20\r\n21 22 23  \r\n");
  const DendrogramCut two = cutDendrogram(parseDendrogram(file), 2);
  EXPECT_EQ(frontEndPartitionText(two.clusters),
            "23\r\n1 1 1 1 1 1 1 1 1 1\r\n1 1 1 1 1 1 1 1 1 1\r\n1 1 2  \r\n");
}

struct BadFile {
  const char* name;
  const char* text;
  const char* message;
};

class DendrogramErrors : public testing::TestWithParam<BadFile> {};

TEST_P(DendrogramErrors, NamesTheFault) {
  try {
    parseDendrogram(GetParam().text);
    FAIL() << "accepted";
  } catch (const InputFileError& e) {
    EXPECT_STREQ(e.what(), GetParam().message);
  }
}

const BadFile kBadDendrograms[] = {
    {"NoCount", "Title only\n", "Error in input file!"},
    {"CountNotANumber", "T\nfive\n1 2 1 1 0.1\n", "Error in input file!"},
    {"OneObject", "T\n1\n", "Error in input file!"},
    {"CountBeyondTheFile", "T\n2000000000\n1 2 1 1 0.5\n", "Error in input file!"},
    {"LevelNotANumber", "T\n3\n1 2 1 1 0.1\n1 3 2 1 high\n", "Error in input file! Row 2"},
    {"LabelNotAnInteger", "T\n3\n1 2.0 1 1 0.1\n1 3 2 1 0.2\n", "Error in input file! Row 1"},
    {"MissingLevel", "T\n4\n1 2 1 1 0.1\n1 3 2 1 0.2\n4 1 1 3", "Error in input file! Row 3"},
    {"LabelAboveN", "T\n3\n1 4 1 1 0.1\n1 2 2 1 0.2\n", "Error in input file! Row 1"},
    {"LabelZero", "T\n3\n1 2 1 1 0.1\n0 1 1 2 0.2\n", "Error in input file! Row 2"},
};
INSTANTIATE_TEST_SUITE_P(Cases, DendrogramErrors, testing::ValuesIn(kBadDendrograms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DendrogramCut, NoClustersIsRefused) {
  const DendrogramFile d = parseDendrogram(kFive);
  for (const std::int32_t k : {0, -3, INT_MIN}) {
    EXPECT_THROW(cutDendrogram(d, k), InputFileError) << k;
  }
}

TEST(DendrogramCut, ClusterCountRoundsHalfToEven) {
  EXPECT_EQ(clusterCountFromValue(2.5), 2);
  EXPECT_EQ(clusterCountFromValue(3.5), 4);
  EXPECT_EQ(clusterCountFromValue(2.4999), 2);
  EXPECT_EQ(clusterCountFromValue(-0.5), 0);
  EXPECT_EQ(clusterCountFromValue(1e300), INT_MAX);
  EXPECT_EQ(clusterCountFromValue(-1e300), INT_MIN);
}

// hclust on random points (no ties): its merges written as a dendrogram file, labels as the suite
// keeps them (a cluster is labelled by its smallest object; hclust's order of the two sides is
// kept, so the larger label often comes first), and cutree for every k.
const char* const kRScript = R"(
set.seed(45)
cases <- list(list("single9", "single", 9, 3), list("complete12", "complete", 12, 2),
              list("average20", "average", 20, 4), list("ward15", "ward.D2", 15, 3))
for (cs in cases) {
  name <- cs[[1]]; n <- cs[[3]]
  h <- hclust(dist(matrix(runif(n * cs[[4]]), n)), method = cs[[2]])
  lab <- integer(n - 1); sz <- integer(n - 1)
  side <- function(v) if (v < 0) c(-v, 1) else c(lab[v], sz[v])
  lines <- c(paste("Dendrogram from", name), as.character(n))
  for (s in 1:(n - 1)) {
    l <- side(h$merge[s, 1]); r <- side(h$merge[s, 2])
    lab[s] <- min(l[1], r[1]); sz[s] <- l[2] + r[2]
    lines <- c(lines, sprintf("%d %d %d %d %.17g", l[1], r[1], l[2], r[2], h$height[s]))
  }
  writeLines(lines, paste0(name, ".den"))
  writeLines(sapply(1:n, function(k) paste(k, paste(cutree(h, k), collapse = " "))), paste0(name, ".cut"))
}
)";

kvtest::ReferenceBatch& rBatch() {
  static kvtest::ReferenceBatch b("kv-dendrogram-cut");
  return b;
}

// Clusters renumbered by first appearance, so partitions compare whatever the labels.
Clusters canonical(const Clusters& c) {
  std::map<std::int32_t, std::int32_t> number;
  Clusters out;
  for (const std::int32_t x : c) out.push_back(number.emplace(x, static_cast<std::int32_t>(number.size()) + 1).first->second);
  return out;
}

class AgainstCutree : public testing::TestWithParam<const char*> {};

TEST_P(AgainstCutree, EveryNumberOfClusters) {
  KV_REQUIRE_REFERENCE(Interpreter::R);
  ASSERT_EQ(rBatch().run(Interpreter::R, kRScript), "");
  const std::string name = GetParam();
  const DendrogramFile d = parseDendrogram(kvtest::readFile(rBatch() / (name + ".den")));
  std::istringstream cuts(kvtest::readFile(rBatch() / (name + ".cut")));
  std::string line;
  int checked = 0;
  while (std::getline(cuts, line)) {
    std::istringstream in(line);
    std::int32_t k = 0;
    in >> k;
    Clusters expected;
    for (std::int32_t x; in >> x;) expected.push_back(x);
    const DendrogramCut cut = cutDendrogram(d, k);
    EXPECT_EQ(cut.clusters, canonical(expected)) << name << " at k = " << k;
    EXPECT_FALSE(cut.equivocal) << name << " at k = " << k;
    ++checked;
  }
  EXPECT_EQ(checked, d.objects);
}

INSTANTIATE_TEST_SUITE_P(Methods, AgainstCutree, testing::Values("single9", "complete12", "average20", "ward15"));

}  // namespace
}  // namespace kv::frontend

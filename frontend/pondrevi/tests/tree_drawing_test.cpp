// The tree renderer without widgets: the readers' refusals, the dendrogram layout against R's
// hclust hierarchies, the level scale, and the spanning and unrooted tree tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kvtest/files.h"
#include "kvtest/reference.h"
#include "kvtest/scratch_dir.h"
#include "tree_drawing.h"

namespace fs = std::filesystem;
using namespace kv::frontend;

namespace {

// Records that collect the messages a renderer shows.
class MessageLog final : public UserDialogs {
 public:
  // Messages are kept in the order they were shown, so a test can tell them apart by index. The
  // other overrides answer as a user who cancels or says no.
  std::vector<std::string> messages;
  std::optional<std::string> openFileName(const FileQuestion&) override { return std::nullopt; }
  std::optional<std::string> saveFileName(const FileQuestion&) override { return std::nullopt; }
  void showMessage(const std::string& text) override { messages.push_back(text); }
  Answer askQuestion(const std::string&, bool) override { return Answer::No; }
  std::optional<std::string> promptValue(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::int32_t> chooseColour(std::int32_t) override { return std::nullopt; }
  std::optional<FontSetting> chooseFont(const FontSetting&) override { return std::nullopt; }
};

// Each fusion row holds the labels of the two clusters, their sizes and the level; a cluster goes
// by the label of its smallest object. The count is written as given and need not fit the rows,
// which lets the refusal tests build faulty files.
std::string den(std::int32_t n, const std::string& fusions) {
  return "Dendrogram from test\r\n " + std::to_string(n) + "\r\n" + fusions;
}

// Objects 1..3 fused into cluster 1 (size 3), 4..8 into cluster 4 (size 5), then the two.
const std::string kThreeAndFive = den(8,
                                      " 1 2 1 1 1.0\r\n 1 3 2 1 2.0\r\n 4 5 1 1 1.5\r\n 4 6 2 1 2.5\r\n"
                                      " 7 8 1 1 0.5\r\n 4 7 3 2 3.0\r\n 1 4 3 5 4.0\r\n");

// With additive set, one height for each leaf is expected after the fusions. A refused text is
// recorded as a failure with the reader's error, and an empty tree is returned so that the calling
// test can go on.
DendrogramTree readOk(const std::string& text, bool additive = false) {
  TreeRead<DendrogramTree> r = readDendrogramFile(text, additive);
  EXPECT_TRUE(r.tree.has_value()) << r.error;
  return r.tree.value_or(DendrogramTree{});
}

// Lays the tree out without labels and with its top bracket. A failed layout gives an empty order,
// so a caller that takes a range of it should check the size first.
std::vector<std::int32_t> leafOrder(const DendrogramTree& t, std::int32_t shape) {
  const auto pic = layoutDendrogram(t, shape, false, nullptr);
  EXPECT_TRUE(pic.has_value());
  return pic ? pic->leafObjects : std::vector<std::int32_t>{};
}

}  // namespace

TEST(DendrogramLayout, LargeGroupsLeftPutsTheFiveObjectsLeft) {
  const DendrogramTree t = readOk(kThreeAndFive);
  const std::vector<std::int32_t> order = leafOrder(t, 1);
  // This must be an ASSERT: with fewer than eight leaves, the range of five built below would run
  // past the end.
  ASSERT_EQ(order.size(), 8u);
  // Compared as a set, because only the side on which the group of five stands is at issue here,
  // not the order inside it.
  EXPECT_EQ(std::set<std::int32_t>(order.begin(), order.begin() + 5), (std::set<std::int32_t>{4, 5, 6, 7, 8}));
  // Large groups right: the five on the right.
  const std::vector<std::int32_t> right = leafOrder(t, 2);
  EXPECT_EQ(std::set<std::int32_t>(right.begin() + 3, right.end()), (std::set<std::int32_t>{4, 5, 6, 7, 8}));
  // Smallest id. left keeps the file's order where the first label is the smaller.
  EXPECT_EQ(leafOrder(t, 0), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(DendrogramLayout, EqualSizesAreAlwaysExchangedAndARedrawGivesTheSamePicture) {
  // The first fusion turns 1 2 into 2 1, the second 3 4 into 4 3, and the last, with two against
  // two, puts the second pair in front: 4 3 2 1.
  const DendrogramTree t = readOk(den(4, " 1 2 1 1 1.0\r\n 3 4 1 1 2.0\r\n 1 3 2 2 3.0\r\n"));
  // Both shapes that look at sizes exchange every pair of equal clusters.
  EXPECT_EQ(leafOrder(t, 1), (std::vector<std::int32_t>{4, 3, 2, 1}));
  EXPECT_EQ(leafOrder(t, 2), (std::vector<std::int32_t>{4, 3, 2, 1}));

  MessageLog log;
  kvtest::ScratchDir dir("tree-redraw");
  kvtest::writeFile(dir / "four.den", den(4, " 1 2 1 1 1.0\r\n 3 4 1 1 2.0\r\n 1 3 2 2 3.0\r\n"));
  TreeRenderer r(log);
  const TreeSettings large{1, kLabelsHorizontal, true};
  ASSERT_TRUE(r.ShowTree(TreeType::Dendrogram, {dir.path().string() + "/", "four.den", "", false, false, false}, large));
  const std::vector<std::int32_t> first = r.dendrogram().leafObjects;
  // The exchange must be worked out anew from the tree as read. If a layout changed the stored
  // tree, each redraw would swap the equal clusters again and the order would flip to and fro.
  r.Resizetofit1Click(large);
  r.Resizetofit1Click(large);
  EXPECT_EQ(r.dendrogram().leafObjects, first);
  // The left cluster of the last fusion holds objects 4 and 3 at positions 1 and 2, so its bracket
  // starts at their middle, 1.5.
  EXPECT_EQ(r.dendrogram().brackets.back().firstX, 1.5);
}

// Each limit belongs to the step below it: 0.001 still gives 1e6, and 0.0011 already 1e5. The
// pairs stand on both sides of each limit, so a < in place of <= would be found.
TEST(DendrogramLayout, LevelScaleFactorAtItsBoundaries) {
  const std::pair<double, double> cases[] = {
      {0.0, 1e6},   {0.001, 1e6},  {0.0011, 1e5}, {0.01, 1e5}, {0.0101, 1e4}, {1, 1e4},
      {1.001, 1e3}, {100, 1e3},    {100.5, 100},  {420, 100},  {420.5, 10},   {1000, 10},
      {1000.5, 1},  {1e8, 1},      {1.0000001e8, 1e-6}, {1e300, 1e-6}};
  for (const auto& [m, f] : cases) EXPECT_EQ(levelScaleFactor(m), f) << m;
}

// A level is multiplied by the factor for the highest level, rounded and divided again. With a
// maximum of 0.5 the factor is 1e4, so 0.123456 becomes 1234.56, then 1235, and is drawn at
// 0.1235.
TEST(DendrogramLayout, BracketLevelsCarryThePrecisionOfTheScale) {
  struct Case {
    const char* fusions;
    double levels[2];
  };
  const Case cases[] = {
      // Maximum level 0.5: four decimals.
      {" 1 2 1 1 0.123456\r\n 1 3 2 1 0.5\r\n", {0.1235, 0.5}},
      // Maximum level 2 500: whole numbers, half to even.
      {" 1 2 1 1 1234.5\r\n 1 3 2 1 2500\r\n", {1234, 2500}},
      {" 1 2 1 1 1235.5\r\n 1 3 2 1 2500.4\r\n", {1236, 2500}},
      // Beyond 1e8 whole millions, and a level far beyond any integer does not overflow.
      {" 1 2 1 1 376543210\r\n 1 3 2 1 1e300\r\n", {377e6, 1e300}},
  };
  for (const Case& c : cases) {
    const auto pic = layoutDendrogram(readOk(den(3, c.fusions)), 0, false, nullptr);
    ASSERT_TRUE(pic.has_value()) << c.fusions;
    for (int k = 0; k < 2; ++k) {
      // The tolerance is relative, because the expected levels run from about 0.1 to 1e300 and no
      // fixed bound would suit both ends.
      EXPECT_NEAR(pic->brackets[k].level, c.levels[k], std::fabs(c.levels[k]) * 1e-12) << c.fusions << " fusion " << k;
    }
  }
}

TEST(DendrogramLayout, TablesOfASmallTree) {
  // Objects 2 and 3 are fused first, at positions 2 and 3. Their cluster then stands at x 2.5 and
  // height 1, where the second bracket joins it to object 1 at x 1 and height 0.
  const auto pic = layoutDendrogram(readOk(den(3, " 2 3 1 1 1.0\r\n 1 2 1 2 2.5\r\n")), 0, false, nullptr);
  ASSERT_TRUE(pic.has_value());
  EXPECT_EQ(pic->leafObjects, (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(pic->leafTexts, (std::vector<std::string>{"1", "2", "3"}));
  const Bracket& low = pic->brackets[0];
  EXPECT_EQ(std::vector<double>({low.firstX, low.firstHeight, low.level, low.secondX, low.secondHeight}),
            std::vector<double>({2, 0, 1, 3, 0}));
  const Bracket& top = pic->brackets[1];
  EXPECT_EQ(std::vector<double>({top.firstX, top.firstHeight, top.level, top.secondX, top.secondHeight}),
            std::vector<double>({1, 0, 2.5, 2.5, 1}));
  // The picture reaches half a step beyond the last leaf, 3 + 0.5, and up to the highest level.
  EXPECT_EQ(pic->extent.maxX, 3.5);
  EXPECT_EQ(pic->extent.maxY, 2.5);
  EXPECT_EQ(pic->extent.minX, 0);
  EXPECT_EQ(pic->extent.minY, 0);
}

// The third argument of layoutDendrogram says that the hierarchy ends in a global optimization.
// The last bracket then stays in the table, so that indexes still match the fusions, but it is
// zeroed and marked as not drawn.
TEST(DendrogramLayout, NoTopBracketAfterAGlobalOptimization) {
  const DendrogramTree t = readOk(kThreeAndFive);
  const auto pic = layoutDendrogram(t, 0, true, nullptr);
  ASSERT_TRUE(pic.has_value());
  const Bracket& top = pic->brackets.back();
  EXPECT_FALSE(top.drawn);
  EXPECT_EQ(top.level, 0);
  EXPECT_EQ(top.firstX, 0);
  for (std::size_t k = 0; k + 1 < pic->brackets.size(); ++k) EXPECT_TRUE(pic->brackets[k].drawn);
  EXPECT_EQ(pic->extent.maxY, 4.0);  // the axis still spans the whole hierarchy
}

TEST(DendrogramLayout, RootedAdditiveTreeLeavesStandAtTheirHeights) {
  // The three numbers after the fusions are the heights of objects 1, 2 and 3; the reader looks
  // for them only because the additive flag is true.
  const DendrogramTree t = readOk(den(3, " 1 2 1 1 3.0\r\n 1 3 2 1 5.0\r\n 0.5\r\n 1.25\r\n 2\r\n"), true);
  const auto pic = layoutDendrogram(t, 0, false, nullptr);
  ASSERT_TRUE(pic.has_value());
  EXPECT_EQ(pic->leaves[0].height, 0.5);
  EXPECT_EQ(pic->leaves[2].height, 2);
  EXPECT_EQ(pic->brackets[0].firstHeight, 0.5);
  EXPECT_EQ(pic->brackets[0].secondHeight, 1.25);
  // The second fusion joins a cluster and a leaf: the cluster's side starts at its own level, 3.0,
  // and the leaf's side at the height read from the file, 2.
  EXPECT_EQ(pic->brackets[1].firstHeight, 3.0);
  EXPECT_EQ(pic->brackets[1].secondHeight, 2);
}

// These texts are well formed, and so get an error of their own, kNoDendrogram, not the one for
// faulty input. Levels count as equal when the first and the last are the same.
TEST(DendrogramReader, NoDendrogramDrawnForTwoObjectsAndEqualEndLevels) {
  EXPECT_EQ(readDendrogramFile(den(2, " 1 2 1 1 1.5\r\n"), false).error, kNoDendrogram);
  EXPECT_EQ(readDendrogramFile(den(3, " 1 2 1 1 2\r\n 1 3 2 1 2\r\n"), false).error, kNoDendrogram);
  // Equal levels in between do not matter.
  EXPECT_TRUE(readDendrogramFile(den(4, " 1 2 1 1 1\r\n 3 4 1 1 1\r\n 1 3 2 2 2\r\n"), false).tree.has_value());
}

// Besides plain syntax, the reader must check that the rows agree with each other. In "a cluster
// fused twice" object 1 already stands for a cluster of two when the second row gives it size 1,
// and in "sizes beyond the tree" 2 + 7 exceeds the three objects.
TEST(DendrogramReader, RefusesWhatCannotBeATree) {
  const std::pair<const char*, std::string> cases[] = {
      {"no count", "title\r\n"},
      {"count not a number", "title\r\n x\r\n"},
      {"one object", den(1, "")},
      {"zero objects", den(0, "")},
      {"more objects than the text holds", den(999999999, " 1 2 1 1 1.0\r\n")},
      {"label zero", den(3, " 0 2 1 1 1\r\n 1 3 2 1 2\r\n")},
      {"label beyond n", den(3, " 1 4 1 1 1\r\n 1 3 2 1 2\r\n")},
      {"size zero", den(3, " 1 2 0 1 1\r\n 1 3 2 1 2\r\n")},
      {"level not finite", den(3, " 1 2 1 1 nan\r\n 1 3 2 1 2\r\n")},
      {"level infinite", den(3, " 1 2 1 1 1\r\n 1 3 2 1 inf\r\n")},
      {"fusion cut short", den(3, " 1 2 1 1 1\r\n 1 3 2\r\n")},
      {"a real as a label", den(3, " 1.5 2 1 1 1\r\n 1 3 2 1 2\r\n")},
      {"leaves overlap", den(3, " 1 2 1 1 1\r\n 1 2 2 1 2\r\n")},
      {"sizes beyond the tree", den(3, " 1 2 1 1 1\r\n 1 3 2 7 2\r\n")},
      {"a cluster fused twice", den(4, " 1 2 1 1 1\r\n 1 3 1 1 2\r\n 1 4 3 1 3\r\n")},
  };
  for (const auto& [name, text] : cases) {
    // The huge count in one of the rows must end in the same plain error as the others, so it has
    // to be refused before any table of that size is needed.
    EXPECT_EQ(readDendrogramFile(text, false).error, kTreeInputError) << name;
  }
  // A rooted additive tree without its leaf heights.
  EXPECT_EQ(readDendrogramFile(den(3, " 1 2 1 1 1\r\n 1 3 2 1 2\r\n 0.5 0.5\r\n"), true).error, kTreeInputError);
}

TEST(TreeLabels, CutToEightAndEmptyWhereTheFileEnds) {
  // The first line is the count, not a label. The third label shows that the cut counts characters
  // and not bytes: Ä, Ö and ß take two bytes each in UTF-8, yet eight letters remain. Blanks at
  // the end are dropped.
  const std::vector<std::string> labels = readTreeLabels("4\r\nLongerThanEight\r\nShort  \r\nÄrzteÖlßxyz\r\n", 4);
  EXPECT_EQ(labels, (std::vector<std::string>{"LongerTh", "Short", "ÄrzteÖlß", ""}));
  const auto pic = layoutDendrogram(readOk(den(4, " 1 2 1 1 1\r\n 3 4 1 1 1\r\n 1 3 2 2 2\r\n")), 0, false, &labels);
  ASSERT_TRUE(pic.has_value());
  // Shape 0 leaves the objects in the order 1 to 4 here, so the leaf texts can be compared with
  // the label list directly.
  EXPECT_EQ(pic->leafTexts, labels);
}

namespace {

// An unrooted tree of 5 objects and 3 inner nodes 6, 7, 8. The edge list mentions objects in the
// order 3, 1, 5, 2, 4.
const std::string kUnrooted =
    " Unrooted NJ tree from test\r\n 8 5\r\n"
    " 6 3\r\n 6 1\r\n 7 6\r\n 7 5\r\n 8 7\r\n 8 2\r\n 8 4\r\n"
    " 1 1 0.5 1.5\r\n 1 5 0.25 4.5\r\n 1 2 0.0 2.0\r\n 1 4 1.0 4.0\r\n 1 3 2.0 3.0\r\n"
    " 2 2 1.0 2.0\r\n 3 3 2.0 2.5\r\n 4 4 3.0 3.5\r\n";

}  // namespace

TEST(TreeLayout, UnrootedTreeOfFiveObjectsAndThreeInnerNodes) {
  // The flag announces an unrooted tree, whose count line holds two numbers, nodes and objects.
  // The nodes beyond the objects, 6 to 8 here, are inner nodes.
  const TreeRead<EdgeTree> read = readTreeEdgeFile(kUnrooted, true);
  ASSERT_TRUE(read.tree.has_value()) << read.error;
  EXPECT_EQ(read.tree->nodes, 8);
  EXPECT_EQ(read.tree->objects, 5);
  const TreePicture topology = layoutTree(*read.tree, true, nullptr);
  ASSERT_EQ(topology.edges.size(), 7u);
  std::vector<std::int32_t> nodes;
  std::vector<std::string> texts;
  for (const LabelledNode& n : topology.labelled) {
    nodes.push_back(n.node);
    texts.push_back(n.text);
  }
  // Labels follow the first mention in the edge list: the edges 6-3, 6-1, 7-6, 7-5, 8-7, 8-2 and
  // 8-4 give 3, 1, 5, 2, 4. Inner nodes are passed over.
  EXPECT_EQ(nodes, (std::vector<std::int32_t>{3, 1, 5, 2, 4}));
  EXPECT_EQ(texts, (std::vector<std::string>{"3", "1", "5", "2", "4"}));
  // A node row holds the grid position first and the position by branch lengths after it. Node 6
  // has the row 2 2 1.0 2.0, so x is 2 in the topology and 1.0 in the plane picture below.
  EXPECT_EQ(topology.edges[0].x1, 2);  // node 6 in grid coordinates
  EXPECT_EQ(topology.edges[0].y2, 2);  // node 3
  EXPECT_EQ(topology.extent.minX, 1);
  EXPECT_EQ(topology.extent.maxY, 5);

  // Branch lengths change the coordinates only: the same edges and nodes in the same order.
  const TreePicture plane = layoutTree(*read.tree, false, nullptr);
  ASSERT_EQ(plane.edges.size(), topology.edges.size());
  ASSERT_EQ(plane.labelled.size(), topology.labelled.size());
  for (std::size_t k = 0; k < plane.labelled.size(); ++k) EXPECT_EQ(plane.labelled[k].node, nodes[k]);
  EXPECT_EQ(plane.edges[0].x1, 1.0);
  EXPECT_EQ(plane.edges[0].y1, 2.0);
  EXPECT_EQ(plane.edges[0].x2, 0.0);
  EXPECT_EQ(plane.edges[0].y2, 2.0);
  // The extent is taken over the nodes, inner ones included: the largest x, 3.0, is that of inner
  // node 8, while the smallest y, 1.5, is that of object 1.
  EXPECT_EQ(plane.extent.minX, 0.0);
  EXPECT_EQ(plane.extent.maxX, 3.0);
  EXPECT_EQ(plane.extent.minY, 1.5);
  EXPECT_EQ(plane.extent.maxY, 4.5);

  const std::vector<std::string> labels = {"One", "Two", "Three"};  // a short label file
  const TreePicture named = layoutTree(*read.tree, true, &labels);
  // Labels are looked up by object number, not by place in the list of labelled nodes: the first
  // entry is object 3 and gets "Three". Object 5 lies beyond the three labels and gets an empty
  // text.
  EXPECT_EQ(named.labelled[0].text, "Three");
  EXPECT_EQ(named.labelled[2].text, "");
}

TEST(TreeLayout, SpanningTreeLabelsEveryNode) {
  // Without the unrooted flag the count line holds the number of nodes alone, and each node is an
  // object with a label.
  const TreeRead<EdgeTree> read = readTreeEdgeFile(
      "  Tree from test\r\n 3\r\n      2      3\r\n      1      2\r\n"
      "      1      1       0.0000       0.0000\r\n      2      2       2.8595       2.8595\r\n"
      "      3      3       7.2881       7.2881\r\n",
      false);
  ASSERT_TRUE(read.tree.has_value()) << read.error;
  const TreePicture pic = layoutTree(*read.tree, false, nullptr);
  ASSERT_EQ(pic.labelled.size(), 3u);
  // The edges 2-3 and 1-2 mention the nodes in the order 2, 3, 1, so node 1 comes last.
  EXPECT_EQ(pic.labelled[0].node, 2);
  EXPECT_EQ(pic.labelled[2].node, 1);
  EXPECT_EQ(pic.edges[1].x2, 2.8595);
}

TEST(TreeReader, RefusesWhatCannotBeATree) {
  // The flag travels with each text because it decides how the count line is read: the two cases
  // about the number of objects make sense only with true.
  const std::pair<const char*, std::pair<std::string, bool>> cases[] = {
      {"one node", {"t\r\n 1\r\n 1 1 0 0\r\n", false}},
      {"more objects than nodes", {"t\r\n 2 3\r\n 1 2\r\n 1 1 0 0\r\n 2 2 1 1\r\n", true}},
      {"no objects", {"t\r\n 2 0\r\n 1 2\r\n 1 1 0 0\r\n 2 2 1 1\r\n", true}},
      {"node zero", {"t\r\n 2\r\n 0 2\r\n 1 1 0 0\r\n 2 2 1 1\r\n", false}},
      {"node beyond N", {"t\r\n 2\r\n 1 3\r\n 1 1 0 0\r\n 2 2 1 1\r\n", false}},
      {"coordinate not a number", {"t\r\n 2\r\n 1 2\r\n 1 1 0 x\r\n 2 2 1 1\r\n", false}},
      {"node rows cut short", {"t\r\n 2\r\n 1 2\r\n 1 1 0 0\r\n 2 2 1\r\n", false}},
      {"more nodes than the text holds", {"t\r\n 2000000000\r\n 1 2\r\n", false}},
      {"no count", {"t\r\n", false}},
  };
  for (const auto& [name, c] : cases) EXPECT_EQ(readTreeEdgeFile(c.first, c.second).error, kTreeInputError) << name;
}

TEST(TreeRenderer, ReadsFilesAndSetsMenus) {
  MessageLog log;
  kvtest::ScratchDir dir("tree-renderer");
  kvtest::writeFile(dir / "u.utr", kUnrooted);
  kvtest::writeFile(dir / "u.lab", "5\r\nA\r\nB\r\nC\r\nD\r\nE\r\n");
  kvtest::writeFile(dir / "d.den", kThreeAndFive);
  TreeRenderer r(log);
  std::string title;
  // The callback is set before the first ShowTree, as the title is handed over while a file is
  // being read. It arrives as it stands in the file, with its leading blank.
  r.titleRead = [&title](const std::string& t) { title = t; };
  const std::string folder = dir.path().string() + "/";

  ASSERT_TRUE(r.ShowTree(TreeType::EdgeTree, {folder, "u.utr", "u.lab", false, true, false}, {0, kLabelsVertical, false}));
  EXPECT_EQ(r.pictureKind(), 2);
  EXPECT_EQ(title, " Unrooted NJ tree from test");
  // The first labelled node is object 3, so the third label of the file is expected.
  EXPECT_EQ(r.tree().labelled[0].text, "C");
  TreeChartMenus m = r.menus();
  EXPECT_TRUE(m.unrootedShapeEnabled && m.symbolEnabled);
  EXPECT_FALSE(m.dendrogramShapeEnabled || m.axisCaptionFontEnabled || m.axisColourEnabled || m.verticalEnabled);
  EXPECT_EQ(m.labelDirection, kLabelsHorizontal);  // trees are labelled horizontally
  EXPECT_FALSE(m.topologyShown);
  // A redraw takes new settings without reading the file again: "not used" is accepted as a label
  // direction, and with the topology shown, node 6 moves from x 1.0 to its grid position 2.
  r.Resizetofit1Click({0, kLabelsNotUsed, true});
  EXPECT_EQ(r.menus().labelDirection, kLabelsNotUsed);
  EXPECT_EQ(r.tree().edges[0].x1, 2);

  ASSERT_TRUE(r.ShowTree(TreeType::Dendrogram, {folder, "d.den", "", false, false, true}, {2, kLabelsVertical, true}));
  EXPECT_EQ(r.pictureKind(), 1);
  m = r.menus();
  EXPECT_FALSE(m.unrootedShapeEnabled || m.symbolEnabled);
  EXPECT_TRUE(m.dendrogramShapeEnabled && m.axisCaptionFontEnabled && m.axisColourEnabled && m.verticalEnabled);
  EXPECT_EQ(m.labelDirection, kLabelsVertical);
  EXPECT_EQ(m.dendrogramShape, 2);
  // The last flag of the request is true this time and leaves out the top bracket, as after a
  // global optimization.
  EXPECT_FALSE(r.dendrogram().brackets.back().drawn);
  // Nothing has been shown up to here, so the three messages checked below belong to the three
  // failing calls, in their order.
  EXPECT_TRUE(log.messages.empty());

  // A file that is not there, and a bad one: the message, status 99, the last picture kept.
  EXPECT_FALSE(r.ShowTree(TreeType::Dendrogram, {folder, "none.den", "", false, false, false}, {}));
  kvtest::writeFile(dir / "bad.den", den(3, " 1 2 1 1 1\r\n 1 9 2 1 2\r\n"));
  EXPECT_FALSE(r.ShowTree(TreeType::Dendrogram, {folder, "bad.den", "", false, false, false}, {}));
  // The tree file itself is good; a label file that cannot be read is enough to refuse the whole
  // picture.
  EXPECT_FALSE(r.ShowTree(TreeType::EdgeTree, {folder, "u.utr", "missing.lab", false, true, false}, {}));
  ASSERT_EQ(log.messages.size(), 3u);
  EXPECT_NE(log.messages[0].find("none.den"), std::string::npos);
  EXPECT_EQ(log.messages[1], kTreeInputError);
  EXPECT_NE(log.messages[2].find("missing.lab"), std::string::npos);
  EXPECT_EQ(r.readStatus(), 99);
  EXPECT_EQ(r.pictureKind(), 1);
  // Eight objects are those of d.den, so neither the faulty files nor the edge tree has replaced
  // the picture that was shown.
  EXPECT_EQ(r.dendrogram().n, 8);
}

// Random hierarchies from R's hclust, written as dendrogram files with the engines' labels (the
// smallest object of each cluster): every cluster takes consecutive leaf positions under every
// branch order, each bracket joins the positions of its two clusters, and the levels are R's to
// the precision of the scale.
namespace {

// The four cases differ in size, linkage and scale, so the levels fall into different steps of the
// level scale. In h$merge a negative number is a single object and a positive one an earlier row,
// which is how labels, sizes and members are carried along. The format %.17g writes the levels
// without loss.
const char* const kHclustScript = R"(
set.seed(48)
cases <- list(c(5, 1), c(12, 0.004), c(40, 300), c(75, 2e9))
for (k in seq_along(cases)) {
  n <- cases[[k]][1]; scale <- cases[[k]][2]
  x <- matrix(runif(n * 3), n, 3) * scale
  h <- hclust(dist(x), method = c("average", "complete", "single", "ward.D2")[k])
  lab <- integer(n - 1); size <- integer(n - 1)
  labelOf <- function(i) if (i < 0) -i else lab[i]
  sizeOf <- function(i) if (i < 0) 1L else size[i]
  lines <- c("Dendrogram from R", sprintf(" %d", n))
  members <- character(0)
  memberList <- vector("list", n - 1)
  for (r in 1:(n - 1)) {
    a <- h$merge[r, 1]; b <- h$merge[r, 2]
    lab[r] <- min(labelOf(a), labelOf(b)); size[r] <- sizeOf(a) + sizeOf(b)
    lines <- c(lines, sprintf(" %d %d %d %d %.17g", labelOf(a), labelOf(b), sizeOf(a), sizeOf(b), h$height[r]))
    ma <- if (a < 0) -a else memberList[[a]]
    mb <- if (b < 0) -b else memberList[[b]]
    memberList[[r]] <- c(ma, mb)
    members <- c(members, paste(c(ma, "|", mb), collapse = " "))
  }
  writeLines(lines, sprintf("case%d.den", k), sep = "\r\n")
  writeLines(members, sprintf("case%d.members", k))
}
cat("done\n")
)";

// A static local, so the test parameters and the calls inside one test share one batch, and with
// it the folder in which the script leaves its files.
kvtest::ReferenceBatch& hclustBatch() {
  static kvtest::ReferenceBatch batch("kv-tree-hclust");
  return batch;
}

// Each line "a1 a2 ... | b1 b2 ...": the objects of the two clusters of one fusion.
std::vector<std::pair<std::vector<int>, std::vector<int>>> readMembers(const fs::path& file) {
  std::vector<std::pair<std::vector<int>, std::vector<int>>> rows;
  std::istringstream in(kvtest::readFile(file));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::pair<std::vector<int>, std::vector<int>> row;
    bool second = false;
    std::string w;
    while (words >> w) {
      // The bar switches from the first cluster to the second: "3 | 1 2" gives {3} and {1, 2}.
      if (w == "|") {
        second = true;
      } else {
        (second ? row.second : row.first).push_back(std::stoi(w));
      }
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

// The parameter is the number of the case in the script and thus part of the file names, case1 to
// case4.
class HclustDendrogram : public ::testing::TestWithParam<int> {};

TEST_P(HclustDendrogram, ClustersAreBlocksAndBracketsJoinThem) {
  KV_REQUIRE_REFERENCE(kvtest::Interpreter::R);
  // run() gives back an empty string on success; anything else is shown as the difference and ends
  // the test before files are read.
  ASSERT_EQ(hclustBatch().run(kvtest::Interpreter::R, kHclustScript), "");
  const int k = GetParam();
  const std::string text = kvtest::readFile(hclustBatch() / ("case" + std::to_string(k) + ".den"));
  const auto members = readMembers(hclustBatch() / ("case" + std::to_string(k) + ".members"));
  const DendrogramTree tree = readOk(text);
  // From here on, members, fusions and brackets are read with the same index, so their lengths
  // must agree.
  ASSERT_EQ(members.size(), tree.fusions.size());
  for (std::int32_t shape = 0; shape < 3; ++shape) {
    const auto pic = layoutDendrogram(tree, shape, false, nullptr);
    ASSERT_TRUE(pic.has_value());
    // Indexed by object number, which starts at 1; hence one element more than there are objects,
    // with element 0 unused.
    std::vector<double> position(static_cast<std::size_t>(tree.n) + 1);
    for (std::size_t p = 0; p < pic->leafObjects.size(); ++p) {
      position[static_cast<std::size_t>(pic->leafObjects[p])] = static_cast<double>(p + 1);
      EXPECT_EQ(pic->leaves[p].x, static_cast<double>(p + 1));
      EXPECT_EQ(pic->leaves[p].height, 0);
    }
    // The x of a cluster: a leaf's position, or the middle of its two clusters' x.
    std::map<std::vector<int>, double> xOf;
    // The list is taken by value because it is sorted here: the map's keys are sorted object
    // lists. at() would throw for a cluster not yet entered, which cannot happen while fusions
    // come after those of their parts.
    const auto clusterX = [&](std::vector<int> objects) {
      std::sort(objects.begin(), objects.end());
      if (objects.size() == 1) return position[static_cast<std::size_t>(objects[0])];
      return xOf.at(objects);
    };
    for (std::size_t f = 0; f < members.size(); ++f) {
      const auto& [a, b] = members[f];
      std::vector<int> all = a;
      all.insert(all.end(), b.begin(), b.end());
      std::vector<double> ps;
      for (int o : all) ps.push_back(position[static_cast<std::size_t>(o)]);
      std::sort(ps.begin(), ps.end());
      // A cluster is a block when its positions have no gap: for 3, 4, 5 the span 5 - 3 + 1 equals
      // the three members.
      EXPECT_EQ(ps.back() - ps.front() + 1, static_cast<double>(ps.size())) << "shape " << shape << " fusion " << f;
      const double xa = clusterX(a), xb = clusterX(b);
      const Bracket& br = pic->brackets[f];
      // Only the smaller and the larger x are compared, since a shape may exchange the two sides
      // of a bracket.
      EXPECT_EQ(std::min(br.firstX, br.secondX), std::min(xa, xb)) << "shape " << shape << " fusion " << f;
      EXPECT_EQ(std::max(br.firstX, br.secondX), std::max(xa, xb)) << "shape " << shape << " fusion " << f;
      std::sort(all.begin(), all.end());
      xOf[all] = (xa + xb) / 2;
      const double level = tree.fusions[f].level;
      // Rounding moves a level by half a unit of the scale at most: 0.00005 at scale 1e4, but 500
      // 000 at scale 1e-6. The small factor leaves room for floating-point error in the division.
      EXPECT_LE(std::fabs(br.level - level), 0.5 / pic->scale * (1 + 1e-9)) << "fusion " << f;
    }
  }
}

// The values must match the cases in the script. A further case needs its number here and a
// linkage of its own in the script's list of four methods.
INSTANTIATE_TEST_SUITE_P(Cases, HclustDendrogram, ::testing::Values(1, 2, 3, 4));

// Hand-worked layouts of small trees, for the fast and the direct form, and the trees refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "literal_tree_layout.h"
#include "tree_layout.h"

namespace {

using kv::TreeEdge;
using kv::TreeLayoutStatus;

// Grid column and row, true X and Y of one object.
struct Placed {
  std::int32_t column;
  std::int32_t row;
  double x;
  double y;
};

struct Case {
  std::string name;
  kv::TreeLayoutOptions options;
  std::int32_t n;
  std::vector<TreeEdge> edges;
  std::vector<float> lengths;
  std::vector<std::int32_t> path;
  std::vector<Placed> objects;  // objects 1 to n
};

constexpr kv::TreeLayoutOptions kSpanning = kv::kSpanningTreeLayout;
constexpr kv::TreeLayoutOptions kUnrooted = kv::kUnrootedTreeLayout;

// True coordinates worked out by hand in double precision (angles t pi / (g + 1) and equal shares
// of the parent's sector); cos(pi / 2) in single precision is about -4.4e-8, far inside the margin.
std::vector<Case> cases() {
  return {
      {"TwoObjects", kSpanning, 2, {{1, 2}}, {3}, {1, 2},
       {{1, 1, 0, 0}, {2, 2, 2.1213203, 2.1213203}}},
      // Edge lengths 1, 2, 3 from object 2 to 3 along the diagonal, each divided by sqrt(2).
      {"ChainOnTheDiagonal", kSpanning, 4, {{3, 1}, {1, 4}, {4, 2}}, {1, 2, 3}, {2, 4, 1, 3},
       {{3, 3, 3.5355339, 3.5355339},
        {1, 1, 0, 0},
        {4, 4, 4.2426407, 4.2426407},
        {2, 2, 2.1213203, 2.1213203}}},
      {"ChainOnOneRowWhenUnrooted", kUnrooted, 3, {{1, 2}, {2, 3}}, {1, 2}, {1, 2, 3},
       {{1, 1, 1, 3}, {2, 1, 2, 3}, {3, 1, 4, 3}}},
      // Pairs (1, 3), (1, 4), (3, 4) all at distance 2: the first in scan order wins.
      {"LongestPathTiesTakeTheFirstPair", kSpanning, 4, {{1, 2}, {2, 3}, {2, 4}}, {1, 1, 2},
       {1, 2, 3},
       {{1, 2, 1, 4}, {2, 2, 2, 4}, {3, 2, 3, 4}, {2, 1, 2, 2}}},
      // The longest path 4-3-1-2-5 starts at its smaller-numbered end, not at object 1.
      {"PathStartsAtTheSmallerEnd", kSpanning, 6,
       {{2, 1}, {1, 3}, {3, 4}, {2, 5}, {1, 6}}, {1, 1, 1, 1, 1}, {4, 3, 1, 2, 5},
       {{3, 2, 3, 6}, {4, 2, 4, 6}, {2, 2, 2, 6}, {1, 2, 1, 6}, {5, 2, 5, 6}, {3, 1, 3, 5}}},
      {"TwoLeavesBelowAndAbove", kSpanning, 5, {{1, 2}, {2, 3}, {2, 4}, {2, 5}}, {1, 1, 1, 1},
       {1, 2, 3},
       {{1, 2, 1, 5}, {2, 2, 2, 5}, {3, 2, 3, 5}, {2, 1, 2, 4}, {2, 3, 2, 6}}},
      {"ChainOfTwoStraightDown", kSpanning, 7,
       {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {3, 6}, {6, 7}}, {1, 1, 1, 1, 2, 1}, {1, 2, 3, 4, 5},
       {{1, 3, 1, 7}, {2, 3, 2, 7}, {3, 3, 3, 7}, {4, 3, 4, 7}, {5, 3, 5, 7},
        {3, 2, 3, 5}, {3, 1, 3, 4}}},
      {"ChainOfTwoNumberedOutsideIn", kSpanning, 7,
       {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {3, 7}, {7, 6}}, {1, 1, 1, 1, 2, 1}, {1, 2, 3, 4, 5},
       {{1, 3, 1, 7}, {2, 3, 2, 7}, {3, 3, 3, 7}, {4, 3, 4, 7}, {5, 3, 5, 7},
        {3, 1, 3, 4}, {3, 2, 3, 5}}},
      // Leaves 5-9 of object 2 in columns 2, 2, 3, 3, 4; object 3 goes to column 6 and is pulled
      // back to 5, next to leaf 9 in the row of its own leaf 10. The long edge to leaf 5 reaches
      // left of X = 0, so every X moves right by 4 cos(pi / 5) - 2.
      {"FiveLeaves", kSpanning, 10,
       {{1, 2}, {2, 3}, {3, 4}, {2, 5}, {2, 6}, {2, 7}, {2, 8}, {2, 9}, {3, 10}},
       {1, 1, 1, 4, 1, 1, 1, 1, 1}, {1, 2, 3, 4},
       {{1, 2, 2.236068, 10},
        {2, 2, 3.236068, 10},
        {5, 2, 4.236068, 10},
        {6, 2, 5.236068, 10},
        {2, 1, 0, 7.648859},
        {2, 3, 2.736068, 10.866025},
        {3, 1, 2.927051, 9.048943},
        {3, 3, 3.736068, 10.866025},
        {4, 1, 3.545085, 9.048943},
        {5, 1, 5.045085, 9.412215}}},
      // Seven leaves of the last interior path object reach columns 4 and 5, right of the last
      // path object's column 3; they are fanned out like the others.
      {"WideBranchRightOfTheLastPathObject", kSpanning, 10,
       {{1, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7}, {2, 8}, {2, 9}, {2, 10}},
       {1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 2, 3},
       {{1, 2, 1, 10},
        {2, 2, 2, 10},
        {3, 2, 3, 10},
        {2, 1, 1.190983, 9.412215},
        {2, 3, 1.292893, 10.707107},
        {3, 1, 1.690983, 9.048943},
        {3, 3, 2, 11},
        {4, 1, 2.309017, 9.048943},
        {4, 3, 2.707107, 10.707107},
        {5, 1, 2.809017, 9.412215}}},
      // Object 3 holds a branch 6 -> {7, 8} (placed below) and a leaf 9 (above); 7 and 8 share
      // the sector of 6 from pi / 2 to pi.
      {"BranchShareItsParentsSector", kSpanning, 9,
       {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {3, 6}, {6, 7}, {6, 8}, {3, 9}},
       {1, 1, 1, 1, 1, 1, 1, 1}, {1, 2, 3, 4, 5},
       {{1, 3, 1, 9}, {2, 3, 2, 9}, {3, 3, 3, 9}, {4, 3, 4, 9}, {5, 3, 5, 9},
        {3, 2, 3, 8}, {3, 1, 3, 7}, {4, 1, 3.7071068, 7.2928932}, {3, 4, 3, 10}}},
      // On the path a negative length counts as 0; in a branch it flips the object through its
      // parent (leaf 4 ends above the path).
      {"NegativeLengthsOfTheSpanningTree", kSpanning, 4, {{1, 2}, {2, 3}, {2, 4}}, {-1.5, 2, -2},
       {1, 2, 3},
       {{1, 2, 1, 4}, {2, 2, 1, 4}, {3, 2, 3, 4}, {2, 1, 1, 6}}},
      {"NegativeLengthsOfTheUnrootedTree", kUnrooted, 4, {{1, 2}, {2, 3}, {2, 4}}, {-1.5, 2, -2},
       {1, 2, 3},
       {{1, 2, 1, 4}, {2, 2, 1, 4}, {3, 2, 3, 4}, {2, 1, 1, 4}}},
      {"EveryYShiftedWhenOneIsNegative", kSpanning, 4, {{1, 2}, {2, 3}, {2, 4}}, {1, 1, 10},
       {1, 2, 3},
       {{1, 2, 1, 10}, {2, 2, 2, 10}, {3, 2, 3, 10}, {2, 1, 2, 0}}},
      // The joining of three objects: node 4 joins 1 and 2, then 4 and 3; the path at Y = 4 (the
      // node count), object 3 straight below node 4, the negative length drawn as 0.
      {"JoiningOfThreeObjects", kUnrooted, 4, {{4, 1}, {4, 2}, {4, 3}}, {1.5, -0.5, 3},
       {1, 4, 2},
       {{1, 2, 1, 4}, {3, 2, 2.5, 4}, {2, 1, 2.5, 1}, {2, 2, 2.5, 4}}},
  };
}

enum class Form { Fast, Literal };

kv::TreeLayoutResult layOut(Form form, std::int32_t n, std::span<const TreeEdge> edges,
                            std::span<const float> lengths, kv::TreeLayoutOptions options,
                            const kv::TreeLayoutOutput& out) {
  return form == Form::Fast ? kv::LayoutTree(n, edges, lengths, options, out)
                            : kv::reference::layoutTreeLiteral(n, edges, lengths, options, out);
}

class HandWorked : public testing::TestWithParam<std::tuple<Form, Case>> {};

TEST_P(HandWorked, GridAndTrueCoordinates) {
  const auto& [form, c] = GetParam();
  const auto n = static_cast<std::size_t>(c.n);
  std::vector<std::int32_t> path(n), column(n), row(n);
  std::vector<float> x(n), y(n);
  const kv::TreeLayoutResult result =
      layOut(form, c.n, c.edges, c.lengths, c.options, {path, column, row, x, y});
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.pathEdges, static_cast<std::int32_t>(c.path.size()) - 1);
  std::vector<std::int32_t> expectedPath = c.path;
  expectedPath.resize(n, 0);
  EXPECT_EQ(path, expectedPath);
  for (std::size_t i = 0; i < n; ++i) {
    SCOPED_TRACE("object " + std::to_string(i + 1));
    EXPECT_EQ(column[i], c.objects[i].column);
    EXPECT_EQ(row[i], c.objects[i].row);
    EXPECT_NEAR(x[i], c.objects[i].x, 2e-6 * (1 + c.objects[i].x));
    EXPECT_NEAR(y[i], c.objects[i].y, 2e-6 * (1 + c.objects[i].y));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Trees, HandWorked, testing::Combine(testing::Values(Form::Fast, Form::Literal),
                                        testing::ValuesIn(cases())),
    [](const testing::TestParamInfo<std::tuple<Form, Case>>& info) {
      return std::string(std::get<0>(info.param) == Form::Fast ? "Fast" : "Literal") +
             std::get<1>(info.param).name;
    });

struct Refusal {
  const char* name;
  std::int32_t n;
  std::vector<TreeEdge> edges;
  std::vector<float> lengths;
  TreeLayoutStatus status;
  std::int32_t edge;
};

const Refusal kRefusals[] = {
    {"NoObject", 0, {}, {}, TreeLayoutStatus::TooFewObjects, 0},
    {"OneObject", 1, {}, {}, TreeLayoutStatus::TooFewObjects, 0},
    {"TooFewEdges", 4, {{1, 2}, {2, 3}}, {1, 1}, TreeLayoutStatus::WrongEdgeCount, 0},
    {"TooManyEdges", 3, {{1, 2}, {2, 3}, {3, 1}}, {1, 1, 1}, TreeLayoutStatus::WrongEdgeCount, 0},
    {"LengthMissing", 3, {{1, 2}, {2, 3}}, {1}, TreeLayoutStatus::WrongLengthCount, 0},
    {"EndZero", 3, {{1, 2}, {0, 3}}, {1, 1}, TreeLayoutStatus::EndOutOfRange, 2},
    {"EndBeyondN", 3, {{1, 4}, {2, 3}}, {1, 1}, TreeLayoutStatus::EndOutOfRange, 1},
    {"EndNegative", 3, {{1, 2}, {2, -3}}, {1, 1}, TreeLayoutStatus::EndOutOfRange, 2},
    {"Loop", 3, {{1, 2}, {2, 2}}, {1, 1}, TreeLayoutStatus::Cycle, 2},
    {"RepeatedEdge", 3, {{1, 2}, {2, 1}}, {1, 1}, TreeLayoutStatus::Cycle, 2},
    // n - 1 edges, but a triangle and an object joined to nothing.
    {"CycleBesideALoneObject", 4, {{1, 2}, {2, 3}, {3, 1}}, {1, 1, 1}, TreeLayoutStatus::Cycle, 3},
};

class Refused : public testing::TestWithParam<std::tuple<Form, Refusal>> {};

TEST_P(Refused, BeforeAnythingIsPlaced) {
  const auto& [form, r] = GetParam();
  const std::size_t n = 4;
  std::vector<std::int32_t> path(n, -9), column(n, -9), row(n, -9);
  std::vector<float> x(n, -9.0f), y(n, -9.0f);
  const kv::TreeLayoutResult result =
      layOut(form, r.n, r.edges, r.lengths, kSpanning, {path, column, row, x, y});
  EXPECT_EQ(result.status, r.status);
  EXPECT_EQ(result.edge, r.edge);
  EXPECT_EQ(path, std::vector<std::int32_t>(n, -9));
  EXPECT_EQ(column, std::vector<std::int32_t>(n, -9));
  EXPECT_EQ(row, std::vector<std::int32_t>(n, -9));
  EXPECT_EQ(x, std::vector<float>(n, -9.0f));
  EXPECT_EQ(y, std::vector<float>(n, -9.0f));
}

INSTANTIATE_TEST_SUITE_P(
    NotTrees, Refused, testing::Combine(testing::Values(Form::Fast, Form::Literal),
                                        testing::ValuesIn(kRefusals)),
    [](const testing::TestParamInfo<std::tuple<Form, Refusal>>& info) {
      return std::string(std::get<0>(info.param) == Form::Fast ? "Fast" : "Literal") +
             std::get<1>(info.param).name;
    });

// A branch 10,001 edges deep at the middle of a path of 20,002 edges: its depth sets the rows in
// full (a search for the nearest path object that starts from 10,000 would stop short of it and
// leave its tip in row 0, outside every pass of the true-length layout).
TEST(DeepBranch, RowsFollowTheWholeDepth) {
  const std::int32_t depth = 10001;
  const std::int32_t pathObjects = 2 * depth + 1;
  const std::int32_t n = pathObjects + depth;
  std::vector<TreeEdge> edges;
  for (std::int32_t i = 1; i < pathObjects; ++i) edges.push_back({i, i + 1});
  edges.push_back({depth + 1, pathObjects + 1});
  for (std::int32_t i = pathObjects + 1; i < n; ++i) edges.push_back({i, i + 1});
  const std::vector<float> lengths(edges.size(), 1.0f);
  const auto count = static_cast<std::size_t>(n);
  std::vector<std::int32_t> path(count), column(count), row(count);
  std::vector<float> x(count), y(count);
  const kv::TreeLayoutResult result =
      kv::LayoutTree(n, edges, lengths, kSpanning, {path, column, row, x, y});
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.pathEdges, 2 * depth);
  EXPECT_EQ(path[0], 1);
  EXPECT_EQ(path[2 * depth], pathObjects);
  EXPECT_EQ(row[0], depth + 1);
  const std::size_t tip = count - 1;
  EXPECT_EQ(row[tip], 1);
  EXPECT_EQ(column[tip], column[depth]);  // straight below its path object
  EXPECT_FLOAT_EQ(y[tip], static_cast<float>(n - depth));
  EXPECT_NEAR(x[tip], x[depth], 1e-3);
}

}  // namespace

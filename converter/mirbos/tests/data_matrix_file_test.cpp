// Data files in the converter: tokens across lines, counts checked against the file, the
// rectangle that Save DAT writes and the cells it refuses.
#include "data_matrix_file.h"

#include <gtest/gtest.h>

#include <vector>

namespace kv::mirbos {
namespace {

// Starts at 1 in both directions, because row 0 and column 0 are the fixed ones. A grid with just
// the fixed row gives an empty list, which is what the case with zero rows expects.
std::vector<std::vector<std::string>> cells(const CellGrid& g) {
  std::vector<std::vector<std::string>> out;
  for (int r = 1; r < g.rowCount(); ++r) {
    out.emplace_back();
    for (int c = 1; c < g.columnCount(); ++c) out.back().push_back(g.cell(c, r));
  }
  return out;
}

using Rows = std::vector<std::vector<std::string>>;

// The name becomes part of the test's name, so it must be unique and made of letters and digits,
// as GoogleTest demands.
struct LoadCase {
  const char* name;
  std::string text;
  DataLoad outcome;
  Rows expected;  // the data cells afterwards
};

// Surplus values still count as loaded, while a file that ends early reports ShortFile and leaves
// the rest of the cells empty. In that case the blanks after the 3 matter: 4 values need at least
// 7 characters, and "1 2 3" alone has 5.
const LoadCase kLoads[] = {
    {"TokensAcrossLines", "Meadow\r\n 2 3\r\n1 2\r\n3 4 5 6\r\n", DataLoad::Loaded, {{"1", "2", "3"}, {"4", "5", "6"}}},
    {"TokensLeftOver", "t\n2 2\n1 2 3 4 5 6 7\n", DataLoad::Loaded, {{"1", "2"}, {"3", "4"}}},
    {"TextKeptUnchecked", "t\n1 3\n1.5 abc -2e3\n", DataLoad::Loaded, {{"1.5", "abc", "-2e3"}}},
    {"TabsAndEmptyLines", "t\n  2\t2 rest of the line ignored\n\n\t1\t\t2\r\n\r\n   3\n4", DataLoad::Loaded,
     {{"1", "2"}, {"3", "4"}}},
    {"CountsOverLines", "t\n2\n1\n7 8\n", DataLoad::Loaded, {{"7"}, {"8"}}},
    {"EndsBeforeAllTokens", "t\n2 2\n1 2 3   \n", DataLoad::ShortFile, {{"1", "2"}, {"3", ""}}},
    {"ZeroRows", "t\n0 3\n", DataLoad::Loaded, {}},
};

class LoadTest : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadTest, FillsTheGrid) {
  const LoadCase& c = GetParam();
  CellGrid grid;
  // One old text lies where new values go and one outside most of the loaded grids, so that
  // leftovers of either kind would show.
  grid.setCell(1, 1, "old");
  grid.setCell(4, 4, "old");
  std::string title;
  EXPECT_EQ(loadDataFile(c.text, grid, title), c.outcome);
  EXPECT_EQ(cells(grid), c.expected);
  const int rows = static_cast<int>(c.expected.size());
  EXPECT_EQ(grid.rowCount(), rows + 1);
  // With no rows there is no first row to take the width from; front() on an empty vector is
  // undefined.
  if (rows > 0) {
    EXPECT_EQ(grid.columnCount(), static_cast<int>(c.expected.front().size()) + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(DataFiles, LoadTest, testing::ValuesIn(kLoads),
                         [](const testing::TestParamInfo<LoadCase>& i) { return std::string(i.param.name); });

// Counts that cannot be right leave the grid as it was, whatever the title line held.
TEST(DataFileCounts, BadCountsSizeNoGrid) {
  // In the case with 9 values, these and the 8 separators make 17 characters, but the text after
  // the counts has 10 with its line end.
  const char* const texts[] = {
      "",                                  // no title line
      "t\n",                               // no counts
      "t\n2 x\n1 2\n",                     // not an integer
      "t\n2.0 1\n1 2\n",                   // not an integer
      "t\n-1 3\n",                         // below 0
      "t\n3 -1\n",                         // below 0
      "t\n1000000 1000000\n1 2 3\n",       // far more cells than the file holds
      "t\n3 3\n1 2 3 4 5\n",               // 9 tokens need at least 17 characters
      "t\n0 2147483647\n",                 // an empty grid of two thousand million columns
      "t\n99999999999 1\n1\n",             // beyond 32 bits
  };
  for (const char* text : texts) {
    CellGrid grid;
    // The cell lies inside a new grid of 5 by 5, so the sizes checked below are those from before
    // the load.
    grid.setCell(2, 2, "kept");
    std::string title = "before";
    EXPECT_EQ(loadDataFile(text, grid, title), DataLoad::BadCounts) << text;
    EXPECT_EQ(grid.columnCount(), 5) << text;
    EXPECT_EQ(grid.rowCount(), 5) << text;
    EXPECT_EQ(grid.cell(2, 2), "kept") << text;
  }
}

TEST(DataFileText, TitleInWindows1252BecomesUtf8) {
  CellGrid grid;
  std::string title;
  // A lone E9 byte before a letter is not valid UTF-8, so the text is taken as Windows-1252. Byte
  // 96 tells that from Latin-1: it is an en dash in the first and a control character in the
  // second.
  ASSERT_EQ(loadDataFile("R\xE9tis \x96 2024\r\n1 1\r\n\xE9t\xE9\r\n", grid, title), DataLoad::Loaded);
  EXPECT_EQ(title, "R\xC3\xA9tis \xE2\x80\x93 2024");
  EXPECT_EQ(grid.cell(1, 1), "\xC3\xA9t\xC3\xA9");
}

TEST(DataFileText, Utf8StaysAsItIs) {
  CellGrid grid;
  std::string title;
  // Converting these bytes again would turn each two-byte letter into two characters.
  ASSERT_EQ(loadDataFile("Rét\n1 1\nß\n", grid, title), DataLoad::Loaded);
  EXPECT_EQ(title, "Rét");
  EXPECT_EQ(grid.cell(1, 1), "ß");
}

// Cells (1..3, 1) and column 3 down to row 4, with texts outside that rectangle (x, y, z).
CellGrid rectangleGrid() {
  CellGrid grid;
  grid.resize(6, 7);
  const Rows rows = {{"1", "2", "3", "", "x"}, {"4", "abc", "6"}, {"7", "8", "9", "", "y"}, {"10", "11", "12"},
                     {"", "z", ""}};
  // Indexes count from 0 and cells from 1, hence the added ones: x lands in (5, 1), y in (5, 3)
  // and z in (2, 5). Cells past the end of a shorter row stay empty.
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      grid.setCell(static_cast<int>(c) + 1, static_cast<int>(r) + 1, rows[r][c]);
  return grid;
}

TEST(SaveDat, WritesTheRectangleWithABlankAfterEveryValue) {
  const CellGrid grid = rectangleGrid();
  // Row 1 is filled up to column 3, and column 3 holds 3, 6, 9 and 12 before its first empty cell,
  // so the extent is 3 columns by 4 rows. The file names the rows first.
  const DataExtent e = dataExtent(grid);
  EXPECT_EQ(e.columns, 3);
  EXPECT_EQ(e.rows, 4);
  EXPECT_FALSE(dataExtentFault(grid, e));
  EXPECT_EQ(dataFileText(grid, "Sites", e),
            "Sites\r\n   4 3\r\n1 2 3 \r\n4 abc 6 \r\n7 8 9 \r\n10 11 12 \r\n");
}

// The measuring starts at (1, 1), so filled neighbours on both sides do not help; zero columns is
// the sign that there is nothing to save.
TEST(SaveDat, EmptyFirstCellMeansNothingToSave) {
  CellGrid grid;
  grid.setCell(2, 1, "5");
  grid.setCell(1, 2, "5");
  EXPECT_EQ(dataExtent(grid).columns, 0);
}

TEST(SaveDat, RefusesACellThatWouldChangeTheTokenCount) {
  struct Case {
    int col, row;
    std::string text;
    std::string message;
  };
  // The cells changed lie outside row 1 and column 3, which set the extent; a change there could
  // shrink the rectangle instead of causing a fault. A text of blanks counts as empty, and "a b"
  // would be read back as two values, 13 instead of 12.
  const Case cases[] = {
      {1, 3, "", "Column 1, row 3 is empty: the file would not hold 4 x 3 values. Nothing saved."},
      {2, 2, "   ", "Column 2, row 2 is empty: the file would not hold 4 x 3 values. Nothing saved."},
      {2, 4, "a b", "Column 2, row 4 holds blanks inside its text: the file would not hold 4 x 3 values. Nothing saved."},
      {1, 2, "1\t2", "Column 1, row 2 holds blanks inside its text: the file would not hold 4 x 3 values. Nothing saved."},
  };
  for (const Case& c : cases) {
    CellGrid grid = rectangleGrid();
    grid.setCell(c.col, c.row, c.text);
    const auto fault = dataExtentFault(grid, dataExtent(grid));
    // Stops the test when there is no fault, since the next line reads the message.
    ASSERT_TRUE(fault) << c.text;
    EXPECT_EQ(*fault, c.message);
  }
  // Blanks around a text are no fault: the text stays one token.
  CellGrid grid = rectangleGrid();
  grid.setCell(2, 2, " 5 ");
  EXPECT_FALSE(dataExtentFault(grid, dataExtent(grid)));
}

TEST(SaveDat, TextLoadsBackAsTheSameCells) {
  const CellGrid grid = rectangleGrid();
  const DataExtent e = dataExtent(grid);
  CellGrid back;
  std::string title;
  ASSERT_EQ(loadDataFile(dataFileText(grid, "Sites", e), back, title), DataLoad::Loaded);
  EXPECT_EQ(title, "Sites");
  // Compares the rectangle alone: x, y and z were not written and so cannot come back.
  for (int r = 1; r <= e.rows; ++r)
    for (int c = 1; c <= e.columns; ++c) EXPECT_EQ(back.cell(c, r), grid.cell(c, r));
}

}  // namespace
}  // namespace kv::mirbos

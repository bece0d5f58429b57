// Tests of the column-major view: where each (row, col) of a small matrix lies in the flat array,
// the column spans, and that a writable view writes through and reads as a const one.
#include "matrix_view.h"

#include <gtest/gtest.h>

#include <array>
#include <span>

namespace kv {
namespace {

// The 3x2 matrix [[1, 4], [2, 5], [3, 6]] held column after column.
std::array<int, 6> threeByTwo() { return {1, 2, 3, 4, 5, 6}; }

TEST(ColumnMajorView, ElementsOfThreeByTwoSitColumnAfterColumn) {
  auto a = threeByTwo();
  const ColumnMajorView<int> m(std::span<int>(a), 3, 2);
  EXPECT_EQ(m.rows(), 3);
  EXPECT_EQ(m.cols(), 2);
  EXPECT_EQ(m(0, 0), 1);  // first element
  EXPECT_EQ(m(2, 0), 3);  // last row, first column
  EXPECT_EQ(m(0, 1), 4);  // first row, last column
  EXPECT_EQ(m(2, 1), 6);  // last element
  m(1, 1) = 50;
  EXPECT_EQ(a[4], 50);
}

TEST(ColumnMajorView, ColumnsAreContiguousSpansOfRowsElements) {
  auto a = threeByTwo();
  const ColumnMajorView<int> m(a.data(), 3, 2);
  for (Index col = 0; col < m.cols(); ++col) {
    const std::span<int> c = m.column(col);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c.data(), a.data() + 3 * col);
    for (Index row = 0; row < m.rows(); ++row) EXPECT_EQ(&c[static_cast<std::size_t>(row)], &m(row, col));
  }
  const ConstColumnMajorView<int> readOnly = m;  // a writable view reads as a const one
  EXPECT_EQ(readOnly(2, 1), 6);
  EXPECT_EQ(readOnly.column(1).front(), 4);
}

TEST(ColumnMajorView, RowAfterRowStorageIsTheTransposedView) {
  // Two objects of three values each, object after object: object j's value v is view(v, j).
  const std::array<double, 6> byObject = {1.0, 2.0, 3.0, 10.0, 20.0, 30.0};
  const ConstColumnMajorView<double> objects(std::span<const double>(byObject), 3, 2);
  EXPECT_EQ(objects(2, 0), 3.0);
  EXPECT_EQ(objects(0, 1), 10.0);
}

}  // namespace
}  // namespace kv

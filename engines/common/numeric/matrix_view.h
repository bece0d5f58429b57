// The index type of the engines' arrays and a view of a column-major matrix held in a flat array.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

namespace kv {

// Positions and counts in the engines' arrays: signed, so that loops may count down and
// differences stay meaningful, and 64-bit, so that a product of two counts cannot overflow where
// a 32-bit one would.
using Index = std::int64_t;

// A rows x cols matrix stored column after column: element (row, col), both counted from 0, lies
// at col * rows + row. The view owns nothing and allocates nothing; it is a pointer and two
// counts, passed by value. ColumnMajorView<const T> (ConstColumnMajorView<T>) reads only, and a
// writable view converts to it. A matrix held row after row is the same view with the roles of
// rows and columns exchanged: object j's p values at j * p + v are view(v, j) of a p x n view.
template <class T>
class ColumnMajorView {
 public:
  using element_type = T;

  constexpr ColumnMajorView() = default;
  constexpr ColumnMajorView(T* data, Index rows, Index cols) : data_(data), rows_(rows), cols_(cols) {}
  // The first rows * cols elements of the span, which must hold them.
  constexpr ColumnMajorView(std::span<T> data, Index rows, Index cols) : ColumnMajorView(data.data(), rows, cols) {
    assert(static_cast<Index>(data.size()) >= rows * cols);
  }
  template <class U>
    requires(std::is_same_v<const U, T> && !std::is_same_v<U, T>)
  constexpr ColumnMajorView(ColumnMajorView<U> other)  // implicit: a writable view reads as well
      : data_(other.data()), rows_(other.rows()), cols_(other.cols()) {}

  constexpr Index rows() const { return rows_; }
  constexpr Index cols() const { return cols_; }
  constexpr T* data() const { return data_; }

  // Element (row, col), both from 0. Neither this nor column() checks its arguments: they sit in
  // the kernels' inner loops, where the programs keep their assertions, and must cost no more than
  // the multiply and add they stand for.
  constexpr T& operator()(Index row, Index col) const { return data_[col * rows_ + row]; }

  // Column col (from 0): its rows() elements, contiguous.
  constexpr std::span<T> column(Index col) const {
    return std::span<T>(data_ + col * rows_, static_cast<std::size_t>(rows_));
  }

 private:
  T* data_ = nullptr;
  Index rows_ = 0;
  Index cols_ = 0;
};

template <class T>
using ConstColumnMajorView = ColumnMajorView<const T>;

}  // namespace kv

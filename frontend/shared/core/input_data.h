// The front-end's in-memory input: a raw data matrix or a dissimilarity semimatrix, 1-based.
#pragma once

#include <cassert>
#include <cstdint>
#include <vector>

namespace kv::frontend {

// rows x columns reals, element (i, j) for 1 <= i <= rows, 1 <= j <= columns.
class DataMatrix {
 public:
  DataMatrix() = default;
  DataMatrix(std::int32_t rows, std::int32_t columns, std::vector<double> rowMajor)
      : rows_(rows), columns_(columns), values_(std::move(rowMajor)) {
    assert(values_.size() == static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_));
  }
  std::int32_t rows() const { return rows_; }
  std::int32_t columns() const { return columns_; }
  bool empty() const { return values_.empty(); }
  double at(std::int32_t i, std::int32_t j) const { return values_[index(i, j)]; }
  double& at(std::int32_t i, std::int32_t j) { return values_[index(i, j)]; }

 private:
  std::size_t index(std::int32_t i, std::int32_t j) const {
    assert(i >= 1 && i <= rows_ && j >= 1 && j <= columns_);
    return static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(j - 1);
  }
  std::int32_t rows_ = 0;
  std::int32_t columns_ = 0;
  std::vector<double> values_;
};

// The lower triangle with its diagonal of an n x n dissimilarity matrix, as the file holds it:
// d(i, j), i >= j, sits at position (i*i - i)/2 + j counted from 1.
class SemiMatrix {
 public:
  SemiMatrix() = default;
  SemiMatrix(std::int32_t n, std::vector<double> packed) : n_(n), values_(std::move(packed)) {
    assert(values_.size() == packedSize(n_));
  }
  static std::size_t packedSize(std::int64_t n) { return static_cast<std::size_t>(n * (n + 1) / 2); }
  std::int32_t size() const { return n_; }
  bool empty() const { return values_.empty(); }
  // Symmetric access: (i, j) and (j, i) give the same stored value.
  double at(std::int32_t i, std::int32_t j) const {
    if (i < j) std::swap(i, j);
    assert(j >= 1 && i <= n_);
    const std::int64_t wide = i;
    return values_[static_cast<std::size_t>((wide * wide - wide) / 2 + j - 1)];
  }

 private:
  std::int32_t n_ = 0;
  std::vector<double> values_;
};

}  // namespace kv::frontend

// The resemblance coefficients 1 to 40 between the objects (columns) of a data matrix.
#pragma once

#include <cstdint>
#include <span>

#include "coefficient_catalogue.h"

namespace kv {

// Pairs whose coefficient is not a finite number (a 0/0 such as JACCARD of two empty objects or
// CORRELATION with a constant object; the IEEE value is kept in the matrix). Objects from 1.
struct UndefinedPairs {
  std::int64_t count = 0;
  std::int32_t first = 0;   // the first such pair in semimatrix order: first < second
  std::int32_t second = 0;
  float firstValue = 0.0f;
};

// Holds the first-pass sums of code 39 while the second pass runs. keep() receives the sum of
// every pair (h, w), h < w, in the order h = 1..n-1, w = h+1..n; recall() must give back exactly
// those values in that order. The engines keep them in the scratch file TMP.KV$.
class PairSumScratch {
 public:
  virtual ~PairSumScratch() = default;
  virtual void keep(std::span<const double> sums) = 0;
  virtual void recall(std::span<double> sums) = 0;
};

// Fills the packed semimatrix d (ncol(ncol+1)/2 values, lower triangle with its diagonal, row by
// row) with the dissimilarities between the ncol objects of `rows`: nrow rows (variables) of ncol
// values each, one row after another, already transformed. Pair sums run over the rows in order;
// arithmetic is single precision except for the one-pass sums that cancel (CORRELATION and
// PENROSE SHAPE), which are accumulated in double and rounded once. The diagonal is 0.
// Codes 1 to 20 count a value greater than zero as a presence.
// Throws EngineError for a code outside isResemblanceCode. scratch is used by code 39 only; without
// one the first-pass sums stay in memory.
UndefinedPairs ComputeResemblanceMatrix(std::span<const float> rows, std::int32_t nrow,
                                        std::int32_t ncol, std::int32_t code, std::span<float> d,
                                        PairSumScratch* scratch = nullptr);

// Scans the off-diagonal elements of a packed semimatrix for values that are not finite numbers.
UndefinedPairs findUndefinedPairs(std::span<const float> d, std::int32_t ncol);

}  // namespace kv

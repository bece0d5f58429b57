// Shuffles, bootstraps, permutations and random samples of a raw data matrix.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <span>

#include "input_data.h"

namespace kv::frontend {

// One uniform draw of an index from 1 to k (k >= 1). The commands take it from the main form's
// clock-seeded generator; tests script it.
using RandomIndex = std::function<std::int32_t(std::int32_t k)>;
RandomIndex generatorIndex(std::mt19937& generator);

// Fisher-Yates: for a = k down to 1, b is drawn from 1 to a and entries a and b are exchanged.
// ShuffleWholeMatrix shuffles the k = work.size() entries of the work vector; the other two
// shuffle each column over its rows (columns 1 to m in turn) or each row over its columns (rows 1
// to n in turn).
void ShuffleWholeMatrix(std::span<double> work, const RandomIndex& draw);
void PermuteWithinColumns(DataMatrix& work, const RandomIndex& draw);
void PermuteWithinRows(DataMatrix& work, const RandomIndex& draw);

enum class Resampling {
  Randomize,        // all n x m values shuffled, written back row by row
  RowBootstrap,     // n rows drawn with replacement, in the order drawn
  ColumnBootstrap,  // m column indices drawn with replacement, applied to every row
  PermuteRows,      // each row shuffled over its columns
  PermuteColumns,   // each column shuffled over its rows
};

// One data set drawn afresh from x.
DataMatrix resampledDataSet(const DataMatrix& x, Resampling kind, const RandomIndex& draw);

// k distinct rows (1 <= k <= n) drawn one by one (an index already drawn is drawn again), in the
// order drawn.
DataMatrix rowSample(const DataMatrix& x, std::int32_t k, const RandomIndex& draw);
// k distinct columns (1 <= k <= m) marked the same way, every row written with the values of the
// marked columns in column order.
DataMatrix columnSample(const DataMatrix& x, std::int32_t k, const RandomIndex& draw);

}  // namespace kv::frontend

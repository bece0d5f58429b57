// Shuffles, bootstraps, permutations and random samples of a raw data matrix.
#include "resampling.h"

#include <cassert>
#include <utility>
#include <vector>

namespace kv::frontend {

namespace {

// Builds resampled copies of a data matrix from a caller-supplied source of random indices.
// resampledDataSet picks the scheme and runs the in-place shuffles on a copy, so x stays
// unchanged; rowSample and columnSample draw distinct indices themselves. Every index goes through
// drawChecked. Matrices and draws count from 1 but vectors from 0, hence the - 1 in vector
// subscripts.
std::vector<double> zeros(std::int32_t rows, std::int32_t columns) {
  return std::vector<double>(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), 0.0);
}

// Callers use the result directly as a 1-based index, so draw must stay within 1..k; the assert
// disappears under NDEBUG.
std::int32_t drawChecked(const RandomIndex& draw, std::int32_t k) {
  const std::int32_t b = draw(k);
  assert(b >= 1 && b <= k);
  return b;
}

}  // namespace

// The lambda keeps a reference: generator must outlive the returned function, and each draw
// advances the caller's generator.
RandomIndex generatorIndex(std::mt19937& generator) {
  return [&generator](std::int32_t k) { return std::uniform_int_distribution<std::int32_t>(1, k)(generator); };
}

void ShuffleWholeMatrix(std::span<double> work, const RandomIndex& draw) {
  // The step a = 1 swaps an entry with itself yet still consumes a draw, so 5 entries take 5
  // draws; an empty span takes none.
  for (std::size_t a = work.size(); a >= 1; --a) {
    const auto b = static_cast<std::size_t>(drawChecked(draw, static_cast<std::int32_t>(a)));
    std::swap(work[a - 1], work[b - 1]);
  }
}

void PermuteWithinColumns(DataMatrix& work, const RandomIndex& draw) {
  for (std::int32_t j = 1; j <= work.columns(); ++j) {
    for (std::int32_t a = work.rows(); a >= 1; --a) std::swap(work.at(a, j), work.at(drawChecked(draw, a), j));
  }
}

void PermuteWithinRows(DataMatrix& work, const RandomIndex& draw) {
  for (std::int32_t i = 1; i <= work.rows(); ++i) {
    for (std::int32_t a = work.columns(); a >= 1; --a) std::swap(work.at(i, a), work.at(i, drawChecked(draw, a)));
  }
}

DataMatrix resampledDataSet(const DataMatrix& x, Resampling kind, const RandomIndex& draw) {
  const std::int32_t n = x.rows();
  const std::int32_t m = x.columns();
  DataMatrix out(n, m, zeros(n, m));
  switch (kind) {
    case Resampling::Randomize: {
      std::vector<double> vector;
      vector.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(m));
      for (std::int32_t i = 1; i <= n; ++i) {
        for (std::int32_t j = 1; j <= m; ++j) vector.push_back(x.at(i, j));
      }
      ShuffleWholeMatrix(vector, draw);
      return DataMatrix(n, m, std::move(vector));
    }
    case Resampling::RowBootstrap:
      for (std::int32_t i = 1; i <= n; ++i) {
        const std::int32_t r = drawChecked(draw, n);
        for (std::int32_t j = 1; j <= m; ++j) out.at(i, j) = x.at(r, j);
      }
      return out;
    case Resampling::ColumnBootstrap: {
      std::vector<std::int32_t> columns;
      columns.reserve(static_cast<std::size_t>(m));
      // Indices are fixed before any row is copied, so all rows share them: draws 3, 1, 3 turn a
      // row (a, b, c) into (c, a, c).
      for (std::int32_t j = 1; j <= m; ++j) columns.push_back(drawChecked(draw, m));
      for (std::int32_t i = 1; i <= n; ++i) {
        for (std::int32_t j = 1; j <= m; ++j) out.at(i, j) = x.at(i, columns[static_cast<std::size_t>(j - 1)]);
      }
      return out;
    }
    case Resampling::PermuteRows:
      out = x;
      PermuteWithinRows(out, draw);
      return out;
    case Resampling::PermuteColumns:
      out = x;
      PermuteWithinColumns(out, draw);
      return out;
  }
  // Reached only when kind is none of the enumerators; the result is then all zeros.
  return out;
}

DataMatrix rowSample(const DataMatrix& x, std::int32_t k, const RandomIndex& draw) {
  const std::int32_t n = x.rows();
  const std::int32_t m = x.columns();
  assert(k >= 1 && k <= n);
  std::vector<bool> drawn(static_cast<std::size_t>(n) + 1, false);
  DataMatrix out(k, m, zeros(k, m));
  for (std::int32_t s = 1; s <= k; ++s) {
    std::int32_t r = 0;
    // Ends only because k <= n leaves an undrawn row at each step; redraws grow more frequent as k
    // nears n.
    do {
      r = drawChecked(draw, n);
    } while (drawn[static_cast<std::size_t>(r)]);
    drawn[static_cast<std::size_t>(r)] = true;
    for (std::int32_t j = 1; j <= m; ++j) out.at(s, j) = x.at(r, j);
  }
  return out;
}

DataMatrix columnSample(const DataMatrix& x, std::int32_t k, const RandomIndex& draw) {
  const std::int32_t n = x.rows();
  const std::int32_t m = x.columns();
  assert(k >= 1 && k <= m);
  std::vector<bool> marked(static_cast<std::size_t>(m) + 1, false);
  for (std::int32_t s = 1; s <= k; ++s) {
    std::int32_t c = 0;
    do {
      c = drawChecked(draw, m);
    } while (marked[static_cast<std::size_t>(c)]);
    marked[static_cast<std::size_t>(c)] = true;
  }
  DataMatrix out(n, k, zeros(n, k));
  for (std::int32_t i = 1; i <= n; ++i) {
    std::int32_t s = 0;
    for (std::int32_t j = 1; j <= m; ++j) {
      // s counts the marked columns passed in this row and ends at k: draws 4, 2 put source
      // columns 2 and 4 into output columns 1 and 2.
      if (marked[static_cast<std::size_t>(j)]) out.at(i, ++s) = x.at(i, j);
    }
  }
  return out;
}

}  // namespace kv::frontend

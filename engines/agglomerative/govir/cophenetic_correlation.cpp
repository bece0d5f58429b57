// The cophenetic values of a hierarchy and their correlation with the values it was built from.
#include "cophenetic_correlation.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>
#include <vector>

#include "packed_triangle.h"

namespace kv {

void CopheneticValues(MergeMatrix& merge, std::span<float> cophenetic) {
  const std::int32_t n = merge.objectCount;
  assert(static_cast<std::int64_t>(cophenetic.size()) >= semimatrixLength(n));
  std::fill(cophenetic.begin(), cophenetic.end(), 0.0f);
  if (n < 2) return;
  for (MergeRow& row : merge.rows) {
    if (row.first >= row.second) {
      std::swap(row.first, row.second);
      std::swap(row.firstSize, row.secondSize);
    }
  }
  // Every cluster is a contiguous block of an order of the objects: the last fusion's smaller
  // label takes the front, and going back through the fusions each block is split in two, the
  // smaller label first. A block keeps its start when it is split, so every start is final once
  // set, and fusion k joins the blocks [start(a), start(a) + na) and [start(b), start(b) + nb).
  std::vector<std::int32_t> order(static_cast<std::size_t>(n) + 1, 0);
  std::vector<std::int32_t> start(static_cast<std::size_t>(n) + 1, 0);
  const auto at = [](std::vector<std::int32_t>& v, std::int32_t i) -> std::int32_t& {
    return v[static_cast<std::size_t>(i)];
  };
  const MergeRow& last = merge.rows.back();
  at(start, last.first) = 1;
  at(order, 1) = last.first;
  at(start, last.second) = 1 + last.firstSize;
  at(order, 1 + last.firstSize) = last.second;
  for (std::int32_t k = n - 2; k >= 1; --k) {
    const MergeRow& row = merge.row(k);
    const std::int32_t a = row.first;
    const std::int32_t b = row.second;
    if (at(start, b) == 0) {
      at(start, b) = at(start, a) + row.firstSize;
    } else {
      // The merged cluster went on under the larger label: its block starts with a.
      at(start, a) = at(start, b);
      at(start, b) = at(start, a) + row.firstSize;
      at(order, at(start, a)) = a;
    }
    at(order, at(start, b)) = b;
  }
  for (std::int32_t k = n - 1; k >= 1; --k) {
    const MergeRow& row = merge.row(k);
    const float level = merge.level(k);
    const std::int32_t sa = at(start, row.first);
    const std::int32_t sb = at(start, row.second);
    assert(sa >= 1 && sa + row.firstSize - 1 <= n && sb >= 1 && sb + row.secondSize - 1 <= n);
    for (std::int32_t u = sa; u < sa + row.firstSize; ++u) {
      const std::int32_t x = at(order, u);
      for (std::int32_t v = sb; v < sb + row.secondSize; ++v) {
        cophenetic[static_cast<std::size_t>(SemimatrixPosition(x, at(order, v)) - 1)] = level;
      }
    }
  }
}

float CorrelatePairs(std::span<const float> x, std::span<const float> y, std::int32_t n, bool squareRootX) {
  assert(static_cast<std::int64_t>(x.size()) >= semimatrixLength(n));
  assert(static_cast<std::int64_t>(y.size()) >= semimatrixLength(n));
  const auto xValue = [squareRootX](float v) {
    return squareRootX && v > 0.0f ? std::sqrt(double{v}) : double{v};
  };
  // Row s of the packed triangle holds the pairs (r, s), r < s, then the diagonal.
  const auto forPairs = [&](auto&& f) {
    for (std::int32_t s = 2; s <= n; ++s) {
      const std::int64_t row = packedRowStart(s - 1);
      for (std::int32_t r = 0; r < s - 1; ++r) {
        const auto i = static_cast<std::size_t>(row + r);
        f(xValue(x[i]), double{y[i]});
      }
    }
  };
  const double pairs = 0.5 * static_cast<double>(n) * (static_cast<double>(n) - 1.0);
  double sumX = 0.0;
  double sumY = 0.0;
  forPairs([&](double a, double b) {
    sumX += a;
    sumY += b;
  });
  const double meanX = sumX / pairs;
  const double meanY = sumY / pairs;
  double xy = 0.0;
  double xx = 0.0;
  double yy = 0.0;
  forPairs([&](double a, double b) {
    const double da = a - meanX;
    const double db = b - meanY;
    xy += da * db;
    xx += da * da;
    yy += db * db;
  });
  return static_cast<float>(xy / std::sqrt(xx * yy));
}

}  // namespace kv

// The cophenetic values of a hierarchy and their correlation with the values it was built from.
#include "cophenetic_correlation.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "packed_triangle.h"

namespace kv {

namespace {

// The cophenetic values of a hierarchy one row of the triangle at a time.
class CopheneticRows {
 public:
  // Puts every row of `merge` in label order (its only change) and lays the objects out.
  explicit CopheneticRows(MergeMatrix& merge);

  // Fills row[h] for h = 1..w with the values of objects h and w (row[w] = 0), or with `whole`
  // for every h = 1..n: reads in order, writes inside the row.
  template <bool whole>
  void fill(std::int32_t w, float* row) const;

 private:
  static std::int32_t at(const std::vector<std::int32_t>& v, std::int32_t i) { return v[static_cast<std::size_t>(i)]; }
  static std::int32_t& at(std::vector<std::int32_t>& v, std::int32_t i) { return v[static_cast<std::size_t>(i)]; }

  std::int32_t n_;
  const float* level_;                 // level_[k] of fusion k
  std::vector<std::int32_t> order_;    // order_[u]: the object at position u
  std::vector<std::int32_t> parting_;  // parting_[u]: the fusion that parts positions u and u + 1
  std::vector<std::int32_t> position_;
};

CopheneticRows::CopheneticRows(MergeMatrix& merge)
    : n_(merge.objectCount),
      level_(merge.levels.data() - 1),
      order_(static_cast<std::size_t>(merge.objectCount) + 1, 0),
      parting_(static_cast<std::size_t>(merge.objectCount) + 1, 0),
      position_(static_cast<std::size_t>(merge.objectCount) + 1, 0) {
  const std::int32_t n = n_;
  assert(n >= 2);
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
  std::vector<std::int32_t> start(static_cast<std::size_t>(n) + 1, 0);
  const MergeRow& last = merge.rows.back();
  at(start, last.first) = 1;
  at(order_, 1) = last.first;
  at(start, last.second) = 1 + last.firstSize;
  at(order_, 1 + last.firstSize) = last.second;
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
      at(order_, at(start, a)) = a;
    }
    at(order_, at(start, b)) = b;
  }
  // Fusion k joins two neighbouring blocks: it is the one that parts positions u and u + 1 where
  // the first block ends.
  for (std::int32_t k = 1; k <= n - 1; ++k) {
    const MergeRow& row = merge.row(k);
    const std::int32_t end = at(start, row.first) + row.firstSize - 1;
    assert(end >= 1 && end < n);
    at(parting_, end) = k;
  }
  for (std::int32_t u = 1; u <= n; ++u) at(position_, at(order_, u)) = u;
}

// Objects at positions s < t first meet in the latest fusion parting any of the positions s..t,
// so the row is filled by walking out from its object's position with the running latest fusion.
template <bool whole>
void CopheneticRows::fill(std::int32_t w, float* row) const {
  row[w] = 0.0f;
  const std::int32_t pw = at(position_, w);
  std::int32_t latest = 0;
  for (std::int32_t u = pw - 1; u >= 1; --u) {
    latest = std::max(latest, at(parting_, u));
    const std::int32_t h = at(order_, u);
    if (whole || h < w) row[h] = level_[latest];
  }
  latest = 0;
  for (std::int32_t u = pw; u < n_; ++u) {
    latest = std::max(latest, at(parting_, u));
    const std::int32_t h = at(order_, u + 1);
    if (whole || h < w) row[h] = level_[latest];
  }
}

// The product-moment correlation of CorrelatePairs, its y of row s (the pairs (r, s), r < s) from
// yRow(s)[r], r = 1..s-1; the sum of the y values summed over the rows too, or `sumOfY` when given
// (the rows are then made once, for the centred sums).
template <class YRow>
float correlate(std::span<const float> x, std::int32_t n, bool squareRootX, YRow&& yRow,
                std::optional<double> sumOfY = std::nullopt) {
  assert(static_cast<std::int64_t>(x.size()) >= packedLength(n));
  const auto xValue = [squareRootX](float v) {
    return squareRootX && v > 0.0f ? std::sqrt(double{v}) : double{v};
  };
  // Row s of the packed triangle holds the pairs (r, s), r < s, then the diagonal.
  const auto forPairs = [&](auto&& f) {
    for (std::int32_t s = 2; s <= n; ++s) {
      const std::int64_t row = packedRowStart(s - 1);
      const float* const y = yRow(s) + 1;
      for (std::int32_t r = 0; r < s - 1; ++r) {
        f(xValue(x[static_cast<std::size_t>(row + r)]), double{y[r]});
      }
    }
  };
  const double pairs = 0.5 * static_cast<double>(n) * (static_cast<double>(n) - 1.0);
  double sumX = 0.0;
  double sumY = 0.0;
  if (sumOfY) {
    for (std::int32_t s = 2; s <= n; ++s) {
      const std::int64_t row = packedRowStart(s - 1);
      for (std::int32_t r = 0; r < s - 1; ++r) sumX += xValue(x[static_cast<std::size_t>(row + r)]);
    }
    sumY = *sumOfY;
  } else {
    forPairs([&](double a, double b) {
      sumX += a;
      sumY += b;
    });
  }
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

}  // namespace

void CopheneticValues(MergeMatrix& merge, std::span<float> cophenetic) {
  const std::int32_t n = merge.objectCount;
  assert(static_cast<std::int64_t>(cophenetic.size()) >= packedLength(n));
  if (n < 2) {
    std::fill(cophenetic.begin(), cophenetic.end(), 0.0f);
    return;
  }
  const CopheneticRows rows(merge);
  // row[h] is the value of objects h and w for h <= w.
  for (std::int32_t w = 1; w <= n; ++w) rows.fill<false>(w, cophenetic.data() + (packedRowStart(w - 1) - 1));
}

float CorrelatePairs(std::span<const float> x, std::span<const float> y, std::int32_t n, bool squareRootX) {
  assert(static_cast<std::int64_t>(y.size()) >= packedLength(n));
  // yRow(s)[r] is the value of r and s: the packed row of s seen from 1.
  return correlate(x, n, squareRootX, [&y](std::int32_t s) { return y.data() + (packedRowStart(s - 1) - 1); });
}

float CopheneticCorrelation(MergeMatrix& merge, std::span<const float> x, bool squareRootX) {
  const std::int32_t n = merge.objectCount;
  if (n < 2) return correlate(x, n, squareRootX, [](std::int32_t) -> const float* { return nullptr; });
  const CopheneticRows rows(merge);
  // Fusion k gives its level to the na nb pairs it joins.
  double sumY = 0.0;
  for (std::int32_t k = 1; k <= n - 1; ++k) {
    const MergeRow& row = merge.row(k);
    sumY += double{merge.level(k)} * (static_cast<double>(row.firstSize) * static_cast<double>(row.secondSize));
  }
  std::vector<float> y(static_cast<std::size_t>(n) + 1, 0.0f);
  return correlate(
      x, n, squareRootX,
      [&](std::int32_t s) {
        rows.fill<true>(s, y.data());
        return y.data();
      },
      sumY);
}

}  // namespace kv

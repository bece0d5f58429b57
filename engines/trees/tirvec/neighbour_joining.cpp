// Neighbour joining on a full working matrix: row sums added across rows, the criterion scanned
// four columns at a time, inactive positions squeezed out as they accumulate.
#include "neighbour_joining.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "byte_counts.h"
#include "matrix_view.h"
#include "packed_triangle.h"

namespace kv {

namespace {

constexpr std::int32_t kLanes = 4;
using Floats = float __attribute__((vector_size(kLanes * sizeof(float))));
using Ints = std::int32_t __attribute__((vector_size(kLanes * sizeof(std::int32_t))));

Floats load(const float* p) {
  Floats v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void store(float* p, Floats v) { std::memcpy(p, &v, sizeof v); }

std::int64_t paddedWidth(std::int64_t s) { return (s + kLanes - 1) / kLanes * kLanes; }

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The working values of the positions still held, in position order. Row and column x of the
// matrix belong to slot x; the diagonal holds -0.0, which added to any sum leaves it as it is
// (+0.0 included), so that a row sum can run over its own column without a test. Columns past the
// last slot pad each row to a whole number of vectors; the row sum of an inactive slot or of a
// padding column is NaN, so every criterion involving it is NaN and never chosen.
class WorkingMatrix {
 public:
  WorkingMatrix(std::span<const float> d, std::int32_t n)
      : slots_(n), width_(paddedWidth(n)), values_(std::size_t(slots_) * std::size_t(width_), 0.0f),
        rowSum_(std::size_t(width_), kNaN), label_(std::size_t(n)), active_(std::size_t(n), 1) {
    for (std::int64_t i = 0; i < n; ++i) {
      label_[std::size_t(i)] = std::int32_t(i + 1);
      float* row = at(i);
      for (std::int64_t j = 0; j < i; ++j) row[j] = at(j)[i] = d[std::size_t(packedIndex(i, j))];
      row[i] = -0.0f;
    }
  }

  float* at(std::int64_t x) { return matrix().column(x).data(); }
  std::int64_t slots() const { return slots_; }
  bool active(std::int64_t x) const { return active_[std::size_t(x)] != 0; }
  std::int32_t& label(std::int64_t x) { return label_[std::size_t(x)]; }
  float rowSum(std::int64_t x) const { return rowSum_[std::size_t(x)]; }

  // R(x) for every active slot: 0, then d(x, m) added for the active m in ascending order.
  void computeRowSums() {
    float* sum = rowSum_.data();
    std::fill(rowSum_.begin(), rowSum_.end(), 0.0f);
    for (std::int64_t m = 0; m < slots_; ++m) {
      if (!active(m)) continue;
      const float* row = at(m);
      for (std::int64_t x = 0; x < width_; x += kLanes) store(sum + x, load(sum + x) + load(row + x));
    }
    for (std::int64_t x = 0; x < width_; ++x) {
      if (x >= slots_ || !active(x)) rowSum_[std::size_t(x)] = kNaN;
    }
  }

  // The first pair (p, q), p < q, in scan order with the least criterion below kCriterionStart;
  // false when there is none.
  bool choosePair(float rMinus2, std::int64_t& p, std::int64_t& q) const {
    float best = kCriterionStart;
    bool found = false;
    const float* sum = rowSum_.data();
    const Floats divisor = Floats{} + rMinus2;
    for (std::int64_t i = 0; i + 1 < slots_; ++i) {
      if (!active(i)) continue;
      const float* row = matrix().column(i).data();
      const float ri = sum[i];
      float rowBest = kCriterionStart;
      std::int64_t rowChoice = -1;
      const std::int64_t aligned = std::min(paddedWidth(i + 1), width_);
      for (std::int64_t j = i + 1; j < aligned; ++j) {
        const float c = row[j] - (ri + sum[j]) / rMinus2;
        if (c < rowBest) {
          rowBest = c;
          rowChoice = j;
        }
      }
      if (aligned < width_) {
        Floats laneBest = Floats{} + kCriterionStart;
        Ints laneChoice = Ints{} - 1;
        Ints column;
        for (std::int32_t l = 0; l < kLanes; ++l) column[l] = std::int32_t(aligned + l);
        const Floats vri = Floats{} + ri;
        for (std::int64_t j = aligned; j < width_; j += kLanes) {
          const Floats c = load(row + j) - (vri + load(sum + j)) / divisor;
          const Ints lower = c < laneBest;
          laneBest = lower ? c : laneBest;
          laneChoice = lower ? column : laneChoice;
          column += kLanes;
        }
        // Equal values: the smallest column, as the scan in order finds it first.
        for (std::int32_t l = 0; l < kLanes; ++l) {
          if (laneChoice[l] < 0) continue;
          if (laneBest[l] < rowBest || (laneBest[l] == rowBest && laneChoice[l] < rowChoice)) {
            rowBest = laneBest[l];
            rowChoice = laneChoice[l];
          }
        }
      }
      if (rowChoice >= 0 && rowBest < best) {
        best = rowBest;
        p = i;
        q = rowChoice;
        found = true;
      }
    }
    return found;
  }

  void deactivate(std::int64_t q) {
    active_[std::size_t(q)] = 0;
    ++inactive_;
  }

  // Drops the inactive slots once they are a quarter of all, keeping the order of the rest.
  void squeeze() {
    if (inactive_ * 4 < slots_ || slots_ <= 2 * kLanes) return;
    std::vector<std::int64_t> keep;
    for (std::int64_t x = 0; x < slots_; ++x) {
      if (active(x)) keep.push_back(x);
    }
    const auto s = std::int64_t(keep.size());
    const std::int64_t width = paddedWidth(s);
    std::vector<float> values(std::size_t(s) * std::size_t(width), 0.0f);
    const ColumnMajorView<float> squeezed(values.data(), width, s);
    std::vector<std::int32_t> label(static_cast<std::size_t>(s));
    for (std::int64_t a = 0; a < s; ++a) {
      const float* from = at(keep[std::size_t(a)]);
      float* to = squeezed.column(a).data();
      for (std::int64_t b = 0; b < s; ++b) to[b] = from[keep[std::size_t(b)]];
      label[std::size_t(a)] = label_[std::size_t(keep[std::size_t(a)])];
    }
    values_ = std::move(values);
    label_ = std::move(label);
    slots_ = s;
    width_ = width;
    rowSum_.assign(std::size_t(width), kNaN);
    active_.assign(std::size_t(s), 1);
    inactive_ = 0;
  }

 private:
  std::int64_t slots_;
  std::int64_t width_;
  std::vector<float> values_;
  std::vector<float> rowSum_;
  std::vector<std::int32_t> label_;
  std::vector<char> active_;
  std::int64_t inactive_ = 0;

  // Slot x's row (the matrix is symmetric) as column x of a width x slots view.
  ColumnMajorView<float> matrix() { return {values_.data(), width_, slots_}; }
  ConstColumnMajorView<float> matrix() const { return {values_.data(), width_, slots_}; }
};

}  // namespace

std::uint64_t NeighbourJoiningWorkspaceBytes(std::int32_t n) {
  const auto s = std::uint64_t(std::max(n, 0));
  const std::uint64_t width = std::uint64_t(paddedWidth(std::int64_t(s)));
  const std::uint64_t matrix = arrayBytes(arrayBytes(s, width), sizeof(float));
  // A squeeze builds the smaller matrix beside the old one (at most three quarters of it).
  return addBytes(addBytes(matrix, matrix / 4 * 3), arrayBytes(s, 4 * sizeof(float) + 8 * sizeof(std::int32_t)));
}

JoiningResult NeighbourJoining(std::span<const float> d, std::int32_t n) {
  JoiningResult result;
  JoinedTree& tree = result.tree;
  tree.n = n;
  if (n < 2) return result;  // no edge at all; the engine stops below three objects
  tree.edges.reserve(std::size_t(2 * n - 3));
  tree.lengths.reserve(std::size_t(2 * n - 3));
  WorkingMatrix w(d, n);
  float r = float(n);
  for (std::int32_t k = 1; r > 2.0f; ++k) {
    w.computeRowSums();
    const float rMinus2 = r - 2.0f;
    std::int64_t p = 0, q = 0;
    if (!w.choosePair(rMinus2, p, q)) {
      result.status = JoiningStatus::NoPairChosen;
      result.failedJoin = k;
      return result;
    }
    float* rowP = w.at(p);
    float* rowQ = w.at(q);
    const float dpq = rowP[q];
    const float bp = dpq / 2.0f + (w.rowSum(p) - w.rowSum(q)) / (2.0f * rMinus2);
    const float bq = dpq - bp;
    const std::int32_t node = n + k;
    tree.edges.push_back({node, w.label(p)});
    tree.lengths.push_back(bp);
    tree.edges.push_back({node, w.label(q)});
    tree.lengths.push_back(bq);
    tree.total = tree.total + (bp + bq);
    w.label(p) = w.label(q) = node;
    for (std::int64_t m = 0; m < w.slots(); ++m) {
      if (m == p || m == q || !w.active(m)) continue;
      const float v = (rowP[m] + rowQ[m] - dpq) / 2.0f;
      rowP[m] = v;
      w.at(m)[p] = v;
    }
    w.deactivate(q);
    r = r - 1.0f;
    if (r > 2.0f) w.squeeze();
  }
  std::int64_t p = -1, q = -1;
  for (std::int64_t x = 0; x < w.slots(); ++x) {
    if (!w.active(x)) continue;
    (p < 0 ? p : q) = x;
    if (q >= 0) break;
  }
  const float dpq = w.at(p)[q];
  tree.total = tree.total + dpq;
  tree.edges.push_back({w.label(p), w.label(q)});
  tree.lengths.push_back(dpq);
  return result;
}

}  // namespace kv

// Register-tiled accumulation of per-pair sums over the rows of a data matrix, vectorised across pairs.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kv::tiles {

// Portable SIMD through the compiler's vector extension: every lane is an ordinary IEEE operation,
// so a lane's result is bit-identical to the scalar expression (the build keeps contraction off).
template <class Elem>
struct Simd;
template <>
struct Simd<float> {
  using V = float __attribute__((vector_size(16)));
  using Mask = std::int32_t __attribute__((vector_size(16)));
  static constexpr int kLanes = 4;
};
template <>
struct Simd<double> {
  using V = double __attribute__((vector_size(16)));
  using Mask = std::int64_t __attribute__((vector_size(16)));
  static constexpr int kLanes = 2;
};

template <class Elem>
using Vec = typename Simd<Elem>::V;
template <class Elem>
using MaskOf = typename Simd<Elem>::Mask;

template <class Elem>
inline Vec<Elem> splat(Elem s) {
  // Lane by lane rather than "Vec{} + s", which would turn -0 into +0.
  Vec<Elem> v;
  for (int l = 0; l < Simd<Elem>::kLanes; ++l) v[l] = s;
  return v;
}

// Lane-wise "mask ? a : b" for a mask from a vector comparison (all bits set or clear per lane).
template <class Elem>
inline Vec<Elem> select(MaskOf<Elem> mask, Vec<Elem> a, Vec<Elem> b) {
  using M = MaskOf<Elem>;
  return reinterpret_cast<Vec<Elem>>((reinterpret_cast<M>(a) & mask) |
                                     (reinterpret_cast<M>(b) & ~mask));
}

// Lane-wise "mask ? a : +0".
template <class Elem>
inline Vec<Elem> zeroUnless(MaskOf<Elem> mask, Vec<Elem> a) {
  return reinterpret_cast<Vec<Elem>>(reinterpret_cast<MaskOf<Elem>>(a) & mask);
}

// Lane-wise absolute value: the sign bit cleared, as std::fabs does.
template <class Elem>
inline Vec<Elem> absolute(Vec<Elem> a) {
  using M = MaskOf<Elem>;
  const M signBit = reinterpret_cast<M>(splat<Elem>(Elem(-0.0)));
  return reinterpret_cast<Vec<Elem>>(reinterpret_cast<M>(a) & ~signBit);
}

// The data matrix regrouped into panels of kWidth objects: within a panel the kWidth values of
// row t are adjacent and rows follow one another, so the pair loop streams through memory
// instead of striding by a whole row. Objects past the last one are padded with zeros.
template <class Elem>
class ObjectPanels {
 public:
  static constexpr int kLanes = Simd<Elem>::kLanes;
  static constexpr int kWidth = 2 * kLanes;

  ObjectPanels(std::int32_t nrow, std::int32_t ncol)
      : nrow_(nrow),
        ncol_(ncol),
        panels_((static_cast<std::size_t>(ncol) + kWidth - 1) / kWidth + 1),
        values_(panels_ * static_cast<std::size_t>(nrow) * kWidth, Elem(0)) {}

  std::int32_t rows() const { return nrow_; }
  std::int32_t objects() const { return ncol_; }

  // Row t, object j, both from 0.
  Elem& at(std::int32_t t, std::int32_t j) {
    return values_[offset(static_cast<std::size_t>(j) / kWidth) +
                   static_cast<std::size_t>(t) * kWidth + static_cast<std::size_t>(j) % kWidth];
  }
  const Elem* panel(std::size_t p) const { return values_.data() + offset(p); }

 private:
  std::size_t offset(std::size_t p) const { return p * static_cast<std::size_t>(nrow_) * kWidth; }
  std::int32_t nrow_;
  std::int32_t ncol_;
  std::size_t panels_;
  std::vector<Elem> values_;
};

// For every pair of objects h < w (from 0) computes S(h, w) = sum over t = 0..nrow-1, in that
// order, of term(x(t, h), x(t, w)), and hands it to emit(h, w, S). Each lane of an accumulator
// belongs to one pair, so every pair's sum runs over the rows in file order exactly as a scalar
// loop would; the tiling only changes which pairs are in flight together. A tile is four objects
// w against two vectors of objects h: one row of the data is loaded once for eight accumulators.
template <class Elem, class Term, class Emit>
void forEachPairSum(const ObjectPanels<Elem>& x, Term term, Emit emit) {
  using V = typename Simd<Elem>::V;
  constexpr int kLanes = Simd<Elem>::kLanes;
  constexpr int kWidth = ObjectPanels<Elem>::kWidth;
  constexpr int kTileW = 4;
  static_assert(kWidth % kTileW == 0);
  const std::int32_t nrow = x.rows();
  const std::int32_t ncol = x.objects();

  for (std::int32_t w0 = 0; w0 < ncol; w0 += kTileW) {
    const Elem* wPanel = x.panel(static_cast<std::size_t>(w0 / kWidth)) + w0 % kWidth;
    const std::int32_t wLast = std::min(w0 + kTileW, ncol) - 1;
    for (std::int32_t h0 = 0; h0 < wLast; h0 += kWidth) {
      const Elem* hPanel = x.panel(static_cast<std::size_t>(h0 / kWidth));
      V acc[kTileW][2] = {};
      for (std::int32_t t = 0; t < nrow; ++t) {
        const Elem* hRow = hPanel + static_cast<std::size_t>(t) * kWidth;
        const Elem* wRow = wPanel + static_cast<std::size_t>(t) * kWidth;
        V a;
        V b;
        std::memcpy(&a, hRow, sizeof(V));
        std::memcpy(&b, hRow + kLanes, sizeof(V));
#pragma GCC unroll 4
        for (int k = 0; k < kTileW; ++k) {
          const V y = splat<Elem>(wRow[k]);
          acc[k][0] = acc[k][0] + term(a, y);
          acc[k][1] = acc[k][1] + term(b, y);
        }
      }
      for (int k = 0; k < kTileW; ++k) {
        const std::int32_t w = w0 + k;
        if (w >= ncol) break;
        for (int l = 0; l < kWidth; ++l) {
          const std::int32_t h = h0 + l;
          if (h >= w) break;
          emit(h, w, acc[k][l / kLanes][l % kLanes]);
        }
      }
    }
  }
}

}  // namespace kv::tiles

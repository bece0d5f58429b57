// Stress formula 1 with its two sums of squares in double, four pairs at a time.
#include "kruskal_stress.h"

#include <cassert>
#include <cmath>
#include <cstddef>

namespace kv {

namespace {
using Double2 = double __attribute__((vector_size(16)));
using Float4 = float __attribute__((vector_size(16)));
}  // namespace

StressParts KruskalStress(std::span<const float> distances, std::span<const float> fitted) {
  assert(fitted.size() == distances.size());
  const std::size_t m = distances.size();
  const float* d = distances.data();
  const float* f = fitted.data();
  // Four partial sums per quantity (pairs m mod 4), added together at the end: every pair's
  // terms are the scalar ones, only the grouping of the double sums differs.
  Double2 misfitLow{0.0, 0.0}, misfitHigh{0.0, 0.0}, squaresLow{0.0, 0.0}, squaresHigh{0.0, 0.0};
  std::size_t k = 0;
  for (; k + 4 <= m; k += 4) {
    Float4 dv, fv;
    __builtin_memcpy(&dv, d + k, sizeof dv);
    __builtin_memcpy(&fv, f + k, sizeof fv);
    const Double2 dLow = __builtin_convertvector(__builtin_shufflevector(dv, dv, 0, 1), Double2);
    const Double2 dHigh = __builtin_convertvector(__builtin_shufflevector(dv, dv, 2, 3), Double2);
    const Double2 fLow = __builtin_convertvector(__builtin_shufflevector(fv, fv, 0, 1), Double2);
    const Double2 fHigh = __builtin_convertvector(__builtin_shufflevector(fv, fv, 2, 3), Double2);
    const Double2 rLow = dLow - fLow;
    const Double2 rHigh = dHigh - fHigh;
    misfitLow += rLow * rLow;
    misfitHigh += rHigh * rHigh;
    squaresLow += dLow * dLow;
    squaresHigh += dHigh * dHigh;
  }
  double misfit = (misfitLow[0] + misfitLow[1]) + (misfitHigh[0] + misfitHigh[1]);
  double squares = (squaresLow[0] + squaresLow[1]) + (squaresHigh[0] + squaresHigh[1]);
  for (; k < m; ++k) {
    const double dk = d[k];
    const double r = dk - static_cast<double>(f[k]);
    misfit += r * r;
    squares += dk * dk;
  }
  StressParts p;
  p.s = static_cast<float>(std::sqrt(misfit));
  p.t = static_cast<float>(std::sqrt(squares));
  p.stress = p.s / p.t;
  return p;
}

}  // namespace kv

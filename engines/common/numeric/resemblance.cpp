// The resemblance coefficients 1 to 40 between the objects (columns) of a data matrix.
//
// Each coefficient is a per-pair sum over the rows (variables) finished by a formula that also
// uses per-object totals. The sums are formed by the tiled pair loop of pair_sum_tiles.h; the
// formulas are written out below in the order of evaluation the single-precision results depend
// on. Sources of the formulas: Legendre & Legendre, Numerical Ecology (binary and quantitative
// coefficients), Orloci (chord distance), Penrose (1954, size and shape).
#include "resemblance.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>
#include <vector>

#include "engine_error.h"
#include "pair_sum_tiles.h"
#include "packed_triangle.h"
#include "power_of_two_scaling.h"

namespace kv {
namespace {

using tiles::ObjectPanels;
using Vf = tiles::Vec<float>;
using Vd = tiles::Vec<double>;

// Index of pair (h, w), h < w, both from 0, in the order h = 0..n-2, w = h+1..n-1.
inline std::size_t pairOrderIndex(std::int64_t n, std::int64_t h, std::int64_t w) {
  return static_cast<std::size_t>(h * (2 * n - h - 1) / 2 + (w - h - 1));
}

struct Input {
  std::span<const float> rows;
  std::int32_t nrow;
  std::int32_t ncol;
  float value(std::int32_t t, std::int32_t j) const {
    return rows[static_cast<std::size_t>(t) * static_cast<std::size_t>(ncol) +
                static_cast<std::size_t>(j)];
  }
};

// ---- Presence-absence coefficients, codes 1 to 20 -------------------------------------------

// a joint presences, wh and ww the presences of each object, n the number of variables.
float finishBinary(std::int32_t code, float a, float wh, float ww, float n) {
  const float b = wh - a;
  const float c = ww - a;
  const float d = n - wh - ww + a;
  // Baroni-Urbani & Buser: the root is taken only of a positive product.
  const auto buserT = [&] { return a * d > 0.0f ? std::sqrt(a * d) + a : a; };
  switch (code) {
    case 1: {
      const float q = (c + d) * (b + d) * (a + c) * (a + b);
      return q > 0.0f ? 1.0f - (a * d - b * c) / std::sqrt(q) : 1.0f;
    }
    case 2: {
      const float t = buserT();
      return 1.0f - (t - b - c) / (t + b + c);
    }
    case 3:
      return 1.0f - (a * d - b * c) / (b * c + a * d);
    case 4:
      return 1.0f - a / (a + b + c);
    case 5:
      return 1.0f - (a + d) / n;
    case 6:
      return 1.0f - a / n;
    case 7:
      return 1.0f - 2.0f * a / (2.0f * a + b + c);
    case 8:
      return 1.0f - (a + d) / (a + d + 2.0f * b + 2.0f * c);
    case 9: {
      const float t = buserT();
      return 1.0f - t / (t + b + c);
    }
    case 10: {
      const float q = (a + c) * (a + b);
      return q <= 0.0f ? 1.0f : 1.0f - a / std::sqrt(q);
    }
    case 11: {
      const float p = (d / (c + d)) * (d / (b + d)) * (a / (a + c)) * (a / (a + b));
      return p <= 0.0f ? 1.0f : 1.0f - std::sqrt(p);
    }
    case 12:
      return 1.0f - (d / (c + d) + d / (b + d) + a / (a + c) + a / (a + b)) / 4.0f;
    case 13:
      return 1.0f - (a / (a + c) + a / (a + b)) / 2.0f;
    case 14:
      return 1.0f - a / (a + 2.0f * (b + c));
    case 15:
      return 1.0f - (a + d / 2.0f) / n;
    case 18: {
      const float q = (a + c) * (a + b);
      if (!(q > 0.0f)) return 1.4142135f;  // no presence in one object: the chord of sqrt(2)
      float v = 2.0f * (1.0f - a / std::sqrt(q));
      if (v < 0.0f) v = 0.0f;
      return v > 0.0f ? std::sqrt(v) : 0.0f;
    }
    case 19:
      return b + c > 0.0f ? std::sqrt(b + c) : 0.0f;
    default:
      assert(false && "not a binary code");
      return 0.0f;
  }
}

void binaryCoefficients(const Input& in, std::int32_t code, std::span<float> d) {
  ObjectPanels<float> presence(in.nrow, in.ncol);
  std::vector<float> totals(static_cast<std::size_t>(in.ncol), 0.0f);
  for (std::int32_t t = 0; t < in.nrow; ++t) {
    for (std::int32_t j = 0; j < in.ncol; ++j) {
      if (in.value(t, j) > 0.0f) {
        presence.at(t, j) = 1.0f;
        totals[static_cast<std::size_t>(j)] += 1.0f;
      }
    }
  }
  const float n = static_cast<float>(in.nrow);
  // With 0/1 values the product counts joint presences exactly (in float up to 2^24 rows).
  tiles::forEachPairSum(
      presence, [](Vf x, Vf y) { return x * y; },
      [&](std::int32_t h, std::int32_t w, float a) {
        d[packedIndex(h, w)] = finishBinary(code, a, totals[static_cast<std::size_t>(h)],
                                            totals[static_cast<std::size_t>(w)], n);
      });
}

// Code 20: each variable weighted by the fraction of objects in which it is present; a pair adds
// the weight of every variable present in exactly one of its two objects.
void weightedDissimilarity(const Input& in, std::span<float> d) {
  ObjectPanels<float> weighted(in.nrow, in.ncol);
  float weightSum = 0.0f;
  for (std::int32_t t = 0; t < in.nrow; ++t) {
    float present = 0.0f;
    for (std::int32_t j = 0; j < in.ncol; ++j) {
      if (in.value(t, j) > 0.0f) present += 1.0f;
    }
    const float weight = present / static_cast<float>(in.ncol);
    weightSum += weight;
    for (std::int32_t j = 0; j < in.ncol; ++j) {
      if (in.value(t, j) > 0.0f) weighted.at(t, j) = weight;
    }
  }
  // A row holds only 0 and its weight: unequal values mean exactly one presence, and their sum is
  // then the weight itself; a matched row adds +0, which leaves the sum unchanged.
  tiles::forEachPairSum(
      weighted, [](Vf x, Vf y) { return tiles::zeroUnless<float>(x != y, x + y); },
      [&](std::int32_t h, std::int32_t w, float s) { d[packedIndex(h, w)] = s / weightSum; });
}

// ---- Correlation, code 21 --------------------------------------------------------------------

// 1 - r with the covariances of divisor n. The products are summed in double about each object's
// mean (the same sums as sum(xy) - sum(x)sum(y)/n, without the cancellation); a constant object
// has a standard deviation of exactly 0 and so a 0/0 coefficient.
void correlation(const Input& in, std::span<float> d) {
  const auto ncol = static_cast<std::size_t>(in.ncol);
  const double n = static_cast<double>(in.nrow);
  std::vector<double> mean(ncol, 0.0);
  for (std::int32_t t = 0; t < in.nrow; ++t) {
    for (std::size_t j = 0; j < ncol; ++j) mean[j] += in.value(t, static_cast<std::int32_t>(j));
  }
  for (double& m : mean) m /= n;
  ObjectPanels<double> centred(in.nrow, in.ncol);
  std::vector<double> sd(ncol, 0.0);
  for (std::int32_t t = 0; t < in.nrow; ++t) {
    for (std::size_t j = 0; j < ncol; ++j) {
      const double v = in.value(t, static_cast<std::int32_t>(j)) - mean[j];
      centred.at(t, static_cast<std::int32_t>(j)) = v;
      sd[j] += v * v;
    }
  }
  for (double& s : sd) {
    const double variance = s / n;
    s = variance > 0.0 ? std::sqrt(variance) : 0.0;
  }
  tiles::forEachPairSum(
      centred, [](Vd x, Vd y) { return x * y; },
      [&](std::int32_t h, std::int32_t w, double s) {
        double v = 1.0 - (s / n) / (sd[static_cast<std::size_t>(h)] * sd[static_cast<std::size_t>(w)]);
        if (v < 0.0) v = 0.0;
        d[packedIndex(h, w)] = static_cast<float>(v);
      });
}

// ---- Quantitative coefficients, codes 22 to 40 -----------------------------------------------

struct ObjectTotals {
  std::vector<float> sum;      // W
  std::vector<float> entropy;  // WT of code 25: sum of x ln x over x > 0
};

float scaledValue(const Input& in, std::int32_t t, std::int32_t j, int e) {
  const float v = in.value(t, j);
  return e == 0 ? v : std::ldexp(v, e);
}

ObjectTotals objectTotals(const Input& in, std::int32_t code, int e) {
  ObjectTotals totals;
  const auto ncol = static_cast<std::size_t>(in.ncol);
  const bool plain = code == 22 || code == 23 || code == 25;
  const bool squares = code == 24 || code == 36 || code == 37;
  if (!plain && !squares) return totals;
  totals.sum.assign(ncol, 0.0f);
  if (code == 25) totals.entropy.assign(ncol, 0.0f);
  for (std::int32_t t = 0; t < in.nrow; ++t) {
    for (std::size_t j = 0; j < ncol; ++j) {
      const float x = scaledValue(in, t, static_cast<std::int32_t>(j), e);
      totals.sum[j] += squares ? x * x : x;
      if (code == 25 && x > 0.0f) totals.entropy[j] += x * std::log(x);
    }
  }
  return totals;
}

// The HORN term needs a logarithm per lane; the vector extension has none, so it runs lane by lane.
Vf hornTerm(Vf x, Vf y) {
  Vf r = {};
  for (int l = 0; l < tiles::Simd<float>::kLanes; ++l) {
    const float s = x[l] + y[l];
    r[l] = s > 0.0f ? s * std::log(s) : 0.0f;
  }
  return r;
}

template <class Term, class Finish>
void quantitativeSums(const ObjectPanels<float>& x, std::span<float> d, Term term, Finish finish) {
  tiles::forEachPairSum(x, term, [&](std::int32_t h, std::int32_t w, float s) {
    d[packedIndex(h, w)] = finish(s, static_cast<std::size_t>(h), static_cast<std::size_t>(w));
  });
}

// The degree of the coefficient in the values (2 for code 40, whose result is of degree 1/2) and
// of its largest intermediate: 1 for sums of values, 2 for sums of squares and products, 4 for the
// product of two sums of squares under the root of codes 36 and 37. With values of 1e9 that
// product overflows a float; with values of 1e20 (or 1e-20) the squares do.
struct Degrees {
  int result;  // in halves: 2 is degree 1
  int intermediate;
};
Degrees degreesOf(std::int32_t code) {
  switch (code) {
    case 31: case 32: case 38: return {2, 1};
    case 35: return {2, 2};
    case 40: return {1, 2};
    case 24: return {0, 2};
    case 36: case 37: return {0, 4};
    default: return {0, 1};
  }
}

// The power of two by which the quantitative codes multiply the data before their sums
// (power_of_two_scaling.h): a sum over the variables of terms up to (2 max|x|)^k, or for codes 36
// and 37 the product of two such sums of squares. The sums are then formed on values near 1, and a
// coefficient of degree k in the values is multiplied back by 2^(-k e): exact, as every step is a
// product, quotient or root of values that scale by powers of two; e is even so that code 40's
// square root scales back exactly. A result that itself exceeds single precision comes back
// infinite, as an undefined pair.
// HORN's logarithms (code 25) do not scale. Canberra's terms (codes 33, 34) are ratios of each
// variable's own values, below 1, that no sum can take out of range; one scale shared with a huge
// variable would instead push a tiny variable's values below the normal range and its terms to 0.
int dataScaleExponent(const Input& in, std::int32_t code) {
  if (code == 25 || code == 33 || code == 34) return 0;
  const int k = degreesOf(code).intermediate;
  const double rows = static_cast<double>(std::max(in.nrow, 1));
  const double terms = k == 4 ? rows * rows * 16.0 : rows * std::pow(2.0, k);
  return powerOfTwoScaleExponent(in.rows, {k, terms, 2});
}

void quantitativeInRange(const Input& in, std::int32_t code, int e, std::span<float> d);

void quantitative(const Input& in, std::int32_t code, std::span<float> d) {
  const int e = dataScaleExponent(in, code);
  quantitativeInRange(in, code, e, d);
  const int result = degreesOf(code).result;
  if (e == 0 || result == 0) return;
  scaleByPowerOfTwo(d, -e * result / 2);
}

// The sums on the data times 2^e, scaled as they are copied into the panels: no scaled copy of the
// data is held besides them.
void quantitativeInRange(const Input& in, std::int32_t code, int e, std::span<float> d) {
  ObjectPanels<float> x(in.nrow, in.ncol);
  for (std::int32_t t = 0; t < in.nrow; ++t) {
    for (std::int32_t j = 0; j < in.ncol; ++j) x.at(t, j) = scaledValue(in, t, j, e);
  }
  const ObjectTotals totals = objectTotals(in, code, e);
  const std::vector<float>& W = totals.sum;
  const std::vector<float>& WT = totals.entropy;
  const float n = static_cast<float>(in.nrow);

  const auto minimum = [](Vf a, Vf b) { return tiles::select<float>(b < a, b, a); };
  const auto product = [](Vf a, Vf b) { return a * b; };
  const auto absDiff = [](Vf a, Vf b) { return tiles::absolute<float>(a - b); };
  const auto canberra = [](Vf a, Vf b) {
    const Vf den = tiles::absolute<float>(a) + tiles::absolute<float>(b);
    return tiles::zeroUnless<float>(den > 0.0f, tiles::absolute<float>(a - b) / den);
  };

  switch (code) {
    case 22:
      quantitativeSums(x, d, minimum, [&](float s, std::size_t h, std::size_t w) {
        return 1.0f - 2.0f * s / (W[h] + W[w]);
      });
      return;
    case 23:
      quantitativeSums(x, d, minimum, [&](float s, std::size_t h, std::size_t w) {
        return 1.0f - s / (W[h] + W[w] - s);
      });
      return;
    case 24:
      quantitativeSums(x, d, product, [&](float s, std::size_t h, std::size_t w) {
        return 1.0f - s / (W[h] + W[w] - s);
      });
      return;
    case 25:
      quantitativeSums(x, d, hornTerm, [&](float s, std::size_t h, std::size_t w) {
        const float both = W[h] + W[w];
        const float l = both * std::log(both) - W[h] * std::log(W[h]) - W[w] * std::log(W[w]);
        return 1.0f - (s - WT[h] - WT[w]) / l;
      });
      return;
    case 31:
    case 32:
      quantitativeSums(x, d, absDiff, [&](float s, std::size_t, std::size_t) {
        return code == 32 ? s / n : s;
      });
      return;
    case 33:
    case 34:
      quantitativeSums(x, d, canberra, [&](float s, std::size_t, std::size_t) {
        return code == 34 ? s / n : s;
      });
      return;
    case 35:
      quantitativeSums(
          x, d,
          [](Vf a, Vf b) {
            const Vf diff = a - b;
            return diff * diff;
          },
          [](float s, std::size_t, std::size_t) { return std::sqrt(s); });
      return;
    case 36:
      quantitativeSums(x, d, product, [&](float s, std::size_t h, std::size_t w) {
        const float v = 2.0f * (1.0f - s / std::sqrt(W[h] * W[w]));
        return v <= 0.0f ? 0.0f : std::sqrt(v);  // NaN (an object of zeros) stays NaN
      });
      return;
    case 37:
      quantitativeSums(x, d, product, [&](float s, std::size_t h, std::size_t w) {
        const float v = 1.0f - s / std::sqrt(W[h] * W[w]);
        return v <= 0.0f ? 0.0f : v;
      });
      return;
    case 38:
      // sqrt(S^2 / n^2) is |S| / n; the square could overflow where the quotient does not.
      quantitativeSums(
          x, d, [](Vf a, Vf b) { return a - b; },
          [&](float s, std::size_t, std::size_t) { return std::fabs(s) / n; });
      return;
    case 40:
      quantitativeSums(
          x, d,
          [](Vf a, Vf b) {
            const Vf sum = a + b;
            const Vf diff = a - b;
            return tiles::zeroUnless<float>(sum > 0.0f, diff * diff / sum);
          },
          [](float s, std::size_t, std::size_t) { return std::sqrt(s); });
      return;
    default:
      assert(false && "not a quantitative code");
  }
}

// ---- PENROSE SHAPE, code 39 --------------------------------------------------------------------

// The standard deviation (divisor n - 1) of the differences x - y over the variables, from the
// sum of squared differences (first pass) and the sum of differences (second pass). Both sums
// and the finish are in double: Q/(n-1) - S^2/(n^2-n) cancels badly when the objects differ by
// an offset much larger than the spread of their differences.
void penroseShape(const Input& in, std::span<float> d, PairSumScratch* scratch) {
  ObjectPanels<double> x(in.nrow, in.ncol);
  for (std::int32_t t = 0; t < in.nrow; ++t) {
    for (std::int32_t j = 0; j < in.ncol; ++j) x.at(t, j) = in.value(t, j);
  }
  const std::int64_t ncol = in.ncol;
  std::vector<double> squares(static_cast<std::size_t>(ncol * (ncol - 1) / 2), 0.0);
  tiles::forEachPairSum(
      x,
      [](Vd a, Vd b) {
        const Vd diff = a - b;
        return diff * diff;
      },
      [&](std::int32_t h, std::int32_t w, double s) { squares[pairOrderIndex(ncol, h, w)] = s; });
  if (scratch != nullptr) {
    scratch->keep(squares);
    scratch->recall(squares);
  }
  const double n = static_cast<double>(in.nrow);
  tiles::forEachPairSum(
      x, [](Vd a, Vd b) { return a - b; },
      [&](std::int32_t h, std::int32_t w, double s) {
        double v = squares[pairOrderIndex(ncol, h, w)] / (n - 1.0) - s * s / (n * n - n);
        // A variance of differences cannot be negative: a value below zero is rounding (objects
        // that differ by the same amount in every variable) and gives 0.
        if (v > 0.0) {
          v = std::sqrt(v);
        } else if (v < 0.0) {
          v = 0.0;
        }
        d[packedIndex(h, w)] = static_cast<float>(v);
      });
}

}  // namespace

UndefinedPairs ComputeResemblanceMatrix(std::span<const float> rows, std::int32_t nrow,
                                        std::int32_t ncol, std::int32_t code, std::span<float> d,
                                        PairSumScratch* scratch) {
  if (!isResemblanceCode(code)) {
    throw EngineError("coefficient code " + std::to_string(code) +
                      " is not a resemblance coefficient (defined: 1 to 15, 18 to 25, 31 to 40)");
  }
  assert(nrow >= 0 && ncol >= 0);
  assert(rows.size() == static_cast<std::size_t>(nrow) * static_cast<std::size_t>(ncol));
  assert(d.size() == static_cast<std::size_t>(ncol) * (static_cast<std::size_t>(ncol) + 1) / 2);
  std::fill(d.begin(), d.end(), 0.0f);
  if (ncol < 2) return {};
  const Input in{rows, nrow, ncol};
  if (code == 20) {
    weightedDissimilarity(in, d);
  } else if (code <= 19) {
    binaryCoefficients(in, code, d);
  } else if (code == 21) {
    correlation(in, d);
  } else if (code == kCodePenroseShape) {
    penroseShape(in, d, scratch);
  } else {
    quantitative(in, code, d);
  }
  return findUndefinedPairs(d, ncol);
}

UndefinedPairs findUndefinedPairs(std::span<const float> d, std::int32_t ncol) {
  UndefinedPairs found;
  for (std::int32_t w = 1; w < ncol; ++w) {
    const float* row = d.data() + packedIndex(0, w);
    for (std::int32_t h = 0; h < w; ++h) {
      if (std::isfinite(row[h])) continue;
      if (found.count == 0) {
        found.first = h + 1;
        found.second = w + 1;
        found.firstValue = row[h];
      }
      ++found.count;
    }
  }
  return found;
}

}  // namespace kv

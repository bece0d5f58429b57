// WIXOR's coefficient formulas, swept over blocks of objects held variable by variable.
#include "seed_dissimilarity.h"

#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>
#include <vector>

#include "matrix_view.h"
#include "wixor_coefficients.h"

namespace kv {
namespace {

struct Sweep {
  const float* seed;
  std::int32_t variables;
  const float* columns;
  std::int64_t stride;
  std::int64_t count;
  float* out;
};

// Up to three sums a lane, taken over the variables in order. The inner loop runs a whole block of
// lanes with no dependence between lanes, which the compiler turns into vector instructions; the
// block's sums stay in the first-level cache.
template <typename T, typename Step, typename Finish>
void sweep(const Sweep& s, Step step, Finish finish) {
  for (std::int64_t start = 0; start < s.count; start += kSeedBlock) {
    T a0[kSeedBlock] = {};
    T a1[kSeedBlock] = {};
    T a2[kSeedBlock] = {};
    for (std::int32_t v = 0; v < s.variables; ++v) {
      const float x = s.seed[v];
      const float* y = s.columns + v * s.stride + start;
      for (std::int64_t k = 0; k < kSeedBlock; ++k) step(x, y[k], a0[k], a1[k], a2[k]);
    }
    for (std::int64_t k = 0; k < kSeedBlock; ++k) s.out[start + k] = finish(a0[k], a1[k], a2[k]);
  }
}

// c ? a : b by bit masks. A conditional expression on floats in the lane loop would stay a branch
// (the compiler keeps a division or a comparison that may raise a floating-point exception under
// its condition) and the loop would not be vectorised; the masks give the same values.
inline float pick(bool c, float a, float b) {
  const std::uint32_t m = 0u - static_cast<std::uint32_t>(c);
  return std::bit_cast<float>((std::bit_cast<std::uint32_t>(a) & m) | (std::bit_cast<std::uint32_t>(b) & ~m));
}

// The root of a value that may come out slightly negative from rounding (proportional vectors):
// 0 then; an undefined value stays undefined.
inline float rootOrZero(float v) {
  if (v > 0.0f) return std::sqrt(v);
  return std::isnan(v) ? v : 0.0f;
}

// The presence-absence coefficients from a (present in both), b (seed only), c (object only) and
// d (neither) among p variables; a variable is present when its value is greater than 0.
float binaryCoefficient(std::int32_t code, float a, float b, float c, float d, float p) {
  switch (code) {
    case 1: return 1.0f - (a * d - b * c) / std::sqrt((a + b) * (a + c) * (b + d) * (c + d));
    case 2: {
      const float r = std::sqrt(a * d);
      return 1.0f - (r + a - b - c) / (r + a + b + c);
    }
    case 3: return 1.0f - (a * d - b * c) / (a * d + b * c);
    case 4: return 1.0f - a / (a + b + c);
    case 5: return 1.0f - (a + d) / p;
    case 6: return 1.0f - a / p;
    case 7: return 1.0f - 2.0f * a / (2.0f * a + b + c);
    case 8: return 1.0f - (a + d) / (a + 2.0f * b + 2.0f * c + d);
    case 9: {
      const float r = std::sqrt(a * d);
      return 1.0f - (r + a) / (r + a + b + c);
    }
    case 10: return 1.0f - a / std::sqrt((a + b) * (a + c));
    case 11: return 1.0f - std::sqrt(a / (a + b) * (a / (a + c)) * (d / (b + d)) * (d / (c + d)));
    case 12: return 1.0f - (a / (a + b) + a / (a + c) + d / (b + d) + d / (c + d)) / 4.0f;
    case 13: return 1.0f - (a / (a + b) + a / (a + c)) / 2.0f;
    case 14: return 1.0f - a / (a + 2.0f * b + 2.0f * c);
    case 15: return 1.0f - (a + d / 2.0f) / p;
    case 18: return rootOrZero(2.0f * (1.0f - a / std::sqrt((a + b) * (a + c))));
    case 19: return std::sqrt(b + c);
    default: return std::numeric_limits<float>::quiet_NaN();
  }
}

// x ln x for x > 0, 0 otherwise; the logarithm as log2 times 0.6931472, as WIXOR computes it.
inline float xLogX(float x) { return x > 0.0f ? x * (std::log2(x) * 0.6931472f) : 0.0f; }

}  // namespace

void seedDissimilarities(std::int32_t code, std::span<const float> seed, const float* columns, std::int64_t stride,
                         std::int64_t count, float* out) {
  assert(hasSeedFormula(code));
  assert(stride % kSeedBlock == 0 && stride >= seedBlockCeiling(count));
  const auto p = static_cast<std::int32_t>(seed.size());
  const float pf = static_cast<float>(p);
  const Sweep s{seed.data(), p, columns, stride, count, out};

  // The seed's own sums, in the order the one-pass loop would add them.
  float sxx = 0.0f;
  float sx = 0.0f;
  double sxD = 0.0;
  double sxxD = 0.0;
  for (const float x : seed) {
    sxx += x * x;
    sx += x;
    sxD += x;
    sxxD += static_cast<double>(x) * x;
  }

  if (code <= 19) {
    sweep<std::int32_t>(
        s,
        [](float x, float y, std::int32_t& a, std::int32_t& b, std::int32_t& c) {
          const std::int32_t xp = x > 0.0f ? 1 : 0;
          const std::int32_t yp = y > 0.0f ? 1 : 0;
          a += xp & yp;
          b += xp & (1 - yp);
          c += (1 - xp) & yp;
        },
        [code, pf](std::int32_t a, std::int32_t b, std::int32_t c) {
          const auto af = static_cast<float>(a);
          const auto bf = static_cast<float>(b);
          const auto cf = static_cast<float>(c);
          return binaryCoefficient(code, af, bf, cf, pf - af - bf - cf, pf);
        });
    return;
  }

  switch (code) {
    case 21: {
      // One pass, as WIXOR does it, but in double: Sxx - Sx^2/P cancels badly in single precision.
      const double pd = p;
      sweep<double>(
          s,
          [](float x, float y, double& sy, double& syy, double& sxy) {
            sy += y;
            syy += static_cast<double>(y) * y;
            sxy += static_cast<double>(x) * y;
          },
          [=](double sy, double syy, double sxy) {
            const double r = (sxy - sxD * sy / pd) / std::sqrt((sxxD - sxD * sxD / pd) * (syy - sy * sy / pd));
            return static_cast<float>(1.0 - r);
          });
      return;
    }
    case 22:
      sweep<float>(
          s,
          [](float x, float y, float& smin, float& ssum, float&) {
            smin += pick(x < y, x, y);
            ssum += x + y;
          },
          [](float smin, float ssum, float) { return 1.0f - 2.0f * smin / ssum; });
      return;
    case 23:
      sweep<float>(
          s,
          [](float x, float y, float& smin, float& smax, float&) {
            const bool less = x < y;
            smin += pick(less, x, y);
            smax += pick(less, y, x);
          },
          [](float smin, float smax, float) { return 1.0f - smin / smax; });
      return;
    case 24:
      sweep<float>(
          s,
          [](float x, float y, float& sxy, float& syy, float&) {
            sxy += x * y;
            syy += y * y;
          },
          [sxx](float sxy, float syy, float) { return 1.0f - sxy / (sxx + syy - sxy); });
      return;
    case 25: {
      const float xlx = [&] {
        float t = 0.0f;
        for (const float x : seed) t += xLogX(x);
        return t;
      }();
      sweep<float>(
          s,
          [](float x, float y, float& joint, float& yly, float& sy) {
            joint += xLogX(x + y);
            yly += xLogX(y);
            sy += y;
          },
          [=](float joint, float yly, float sy) {
            return 1.0f - (joint - xlx - yly) / (xLogX(sx + sy) - xLogX(sx) - xLogX(sy));
          });
      return;
    }
    case 31:
    case 32:
      sweep<float>(
          s, [](float x, float y, float& t, float&, float&) { t += std::fabs(x - y); },
          [code, pf](float t, float, float) { return code == 31 ? t : t / pf; });
      return;
    case 33:
    case 34:
      sweep<float>(
          s,
          [](float x, float y, float& t, float&, float&) {
            // A variable whose denominator is not positive adds 0 / 1.
            const float den = std::fabs(x) + std::fabs(y);
            const bool counted = den > 0.0f;
            t += pick(counted, std::fabs(x - y), 0.0f) / pick(counted, den, 1.0f);
          },
          [code, pf](float t, float, float) { return code == 33 ? t : t / pf; });
      return;
    case 35:
      sweep<float>(
          s,
          [](float x, float y, float& t, float&, float&) {
            const float e = x - y;
            t += e * e;
          },
          [](float t, float, float) { return std::sqrt(t); });
      return;
    case 36:
    case 37:
      sweep<float>(
          s,
          [](float x, float y, float& sxy, float& syy, float&) {
            sxy += x * y;
            syy += y * y;
          },
          [code, sxx](float sxy, float syy, float) {
            const float r = sxy / std::sqrt(sxx * syy);
            return code == 37 ? 1.0f - r : rootOrZero(2.0f * (1.0f - r));
          });
      return;
    case 38:
      sweep<float>(
          s, [](float x, float y, float& t, float&, float&) { t += x - y; },
          [pf](float t, float, float) { return t * t / (pf * pf); });
      return;
    case 39:
      sweep<float>(
          s,
          [](float x, float y, float& squares, float& t, float&) {
            const float e = x - y;
            squares += e * e;
            t += e;
          },
          [pf](float squares, float t, float) { return squares / (pf - 1.0f) - t * t / (pf * pf - pf); });
      return;
    case 40:
      sweep<float>(
          s,
          [](float x, float y, float& t, float&, float&) {
            const float e = x - y;
            const float den = x + y;
            const bool counted = den > 0.0f;
            t += pick(counted, e * e, 0.0f) / pick(counted, den, 1.0f);
          },
          [](float t, float, float) { return t; });
      return;
    default:
      for (std::int64_t k = 0; k < seedBlockCeiling(count); ++k) out[k] = std::numeric_limits<float>::quiet_NaN();
      return;
  }
}

float ObjectSeedDissimilarity(std::int32_t code, std::span<const float> seed, std::span<const float> object) {
  assert(seed.size() == object.size());
  // One block whose lane 0 holds the object; the other lanes hold zeros.
  const auto p = static_cast<Index>(object.size());
  std::vector<float> columns(object.size() * kSeedBlock, 0.0f);
  const ColumnMajorView<float> lanes(std::span<float>(columns), kSeedBlock, p);
  for (Index v = 0; v < p; ++v) lanes(0, v) = object[v];
  std::array<float, kSeedBlock> out{};
  seedDissimilarities(code, seed, columns.data(), kSeedBlock, 1, out.data());
  return out[0];
}

}  // namespace kv

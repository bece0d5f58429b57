// Per-variable standardizations and transformations applied to one data row before coefficients.
#include "transform_variable.h"

#include <cassert>
#include <cmath>

namespace kv {
namespace {

void standardizeBySd(std::span<float> x) {
  const std::size_t n = x.size();
  if (n == 0) return;
  double sum = 0.0;
  for (float v : x) sum += v;
  const double mean = sum / static_cast<double>(n);
  double ss = 0.0;
  for (float v : x) {
    const double dv = v - mean;
    ss += dv * dv;
  }
  // A row without spread (this includes a row of one value) stays as it was, not even centred.
  if (!(ss > 0.0)) return;
  const double sd = std::sqrt(ss / static_cast<double>(n - 1));
  for (float& v : x) v = static_cast<float>((v - mean) / sd);
}

void scaleToRange(std::span<float> x) {
  if (x.empty()) return;
  // Strict comparisons from the first value: a later equal value never replaces the extreme.
  float lo = x[0];
  float hi = x[0];
  for (float v : x) {
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
  const float range = hi - lo;
  if (range > 0.0f) {
    for (float& v : x) v = (v - lo) / range;
  } else {
    for (float& v : x) v = 0.0f;
  }
}

}  // namespace

void TransformVariable(std::span<float> x, std::int32_t opt, float c) {
  switch (opt) {
    case 0:
      return;
    case 2:
      scaleToRange(x);
      return;
    case 3: {
      const float logBase = std::log(c);
      for (float& v : x) v = std::log(v + 1.0f) / logBase;
      return;
    }
    case 4: {
      const float denominator = 1.0f - std::exp(-c);
      for (float& v : x) {
        v = v / 100.0f;
        v = (1.0f - std::exp(-c * v)) / denominator;
      }
      return;
    }
    case 5: {
      const float power = 1.0f / c;
      for (float& v : x) {
        if (v > 0.0f) v = std::pow(v, power);
      }
      return;
    }
    case 6:
      for (float& v : x) v = std::asin(std::sqrt(v));
      return;
    default:  // 1, and every code outside 0 to 6
      standardizeBySd(x);
      return;
  }
}

void transformRows(std::span<float> rows, std::int32_t nrow, std::int32_t ncol, std::int32_t opt,
                   float c) {
  assert(nrow >= 0 && ncol >= 0);
  assert(rows.size() == static_cast<std::size_t>(nrow) * static_cast<std::size_t>(ncol));
  if (opt == 0) return;
  for (std::int32_t t = 0; t < nrow; ++t) {
    TransformVariable(rows.subspan(static_cast<std::size_t>(t) * static_cast<std::size_t>(ncol),
                                  static_cast<std::size_t>(ncol)),
                      opt, c);
  }
}

}  // namespace kv

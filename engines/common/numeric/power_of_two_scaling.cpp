// The power-of-two scaling of the engines; the contract is in the header.
#include "power_of_two_scaling.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace kv {
namespace {

float largestFinite(std::span<const float> values) {
  float largest = 0.0f;
  for (float v : values) {
    if (std::isfinite(v)) largest = std::max(largest, std::fabs(v));
  }
  return largest;
}

int unitExponent(float largest, int multipleOf) {
  if (largest == 0.0f) return 0;
  int e = -std::ilogb(largest);
  // Rounded down to the multiple, so that the scaled largest moves below 1 rather than beyond 2.
  const int r = ((e % multipleOf) + multipleOf) % multipleOf;
  return e - r;
}

}  // namespace

int powerOfTwoScaleExponent(std::span<const float> values, const ScalingNeed& need) {
  assert(need.degree >= 1 && need.degree <= 8 && need.multipleOf >= 1 && need.terms >= 1.0 &&
         need.floor > 0.0 && need.floor <= 1.0);
  const float largest = largestFinite(values);
  if (largest == 0.0f) return 0;
  // In double a float to the eighth power, times any count of terms, stays finite and normal.
  const double power = std::pow(static_cast<double>(largest), need.degree);
  if (need.terms * power <= 0x1p120 && need.floor * power >= 0x1p-120) return 0;
  return unitExponent(largest, need.multipleOf);
}

int powerOfTwoUnitExponent(std::span<const float> values, int multipleOf) {
  assert(multipleOf >= 1);
  return unitExponent(largestFinite(values), multipleOf);
}

void scaleByPowerOfTwo(std::span<float> values, int e) {
  if (e == 0) return;
  for (float& v : values) v = std::ldexp(v, e);
}

}  // namespace kv

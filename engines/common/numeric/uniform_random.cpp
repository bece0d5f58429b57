// The engines' uniform pseudo-random generator (multiplicative congruential, 32-bit seed).
#include "uniform_random.h"

#include <cmath>
#include <limits>

namespace kv {

float UniformRandom(std::int32_t& seed) {
  std::uint32_t s = static_cast<std::uint32_t>(seed) * 261u;
  s *= (s & 0x80000000u) ? 4101u : 65539u;
  s &= 0x7fffffffu;  // adding 2^31 to a negative 32-bit value clears its sign bit
  seed = static_cast<std::int32_t>(s);
  return static_cast<float>(static_cast<double>(s) * 4.656612873077392578125e-10);
}

std::int32_t startingSeed(float frontEndReal) {
  // The product is a single-precision one, as in the rest of the engines' arithmetic: it decides
  // the integer part where the written real is a whole number of thousandths (0.005 gives the
  // float 5 exactly, seed 5, where the exact product 4.99999989... would give 4).
  const float scaled = frontEndReal * 1000.0f;
  if (std::isnan(scaled)) return normalizedSeed(0);
  // Clamped in floating point before the conversion; 2^31 is the first float beyond the range.
  if (scaled >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (scaled <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return normalizedSeed(static_cast<std::int32_t>(std::trunc(scaled)));
}

}  // namespace kv

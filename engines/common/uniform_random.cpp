// The engines' uniform pseudo-random generator (multiplicative congruential, 32-bit seed).
#include "uniform_random.h"

#include <cmath>

namespace kv {

float UniformRandom(std::int32_t& seed) {
  std::uint32_t s = static_cast<std::uint32_t>(seed) * 261u;
  s *= (s & 0x80000000u) ? 4101u : 65539u;
  s &= 0x7fffffffu;  // adding 2^31 to a negative 32-bit value clears its sign bit
  seed = static_cast<std::int32_t>(s);
  return static_cast<float>(static_cast<double>(s) * 4.656612873077392578125e-10);
}

std::int32_t startingSeed(float frontEndReal) {
  double scaled = static_cast<double>(frontEndReal) * 1000.0;
  if (std::isnan(scaled)) scaled = 0.0;
  if (scaled > 2147483647.0) scaled = 2147483647.0;
  if (scaled < -2147483648.0) scaled = -2147483648.0;
  return normalizedSeed(static_cast<std::int32_t>(std::trunc(scaled)));
}

}  // namespace kv

// The engines' uniform pseudo-random generator (multiplicative congruential, 32-bit seed).
#pragma once

#include <cstdint>

namespace kv {

// Advances SEED and returns it scaled into [0, 1]:
//   s = SEED * 261; s *= (s < 0 ? 4101 : 65539); if (s < 0) s += 2^31; SEED = s; return s * 2^-31.
// Products wrap modulo 2^32 as two's-complement 32-bit values; the arithmetic is done in unsigned
// integers, where wrap-around is defined. The result is rounded to single precision, so seeds from
// 2^31 - 64 upwards return exactly 1.0. A seed of 0 is a fixed point (returns 0 for ever); engines
// start the generator through startingSeed(), which never yields 0.
float UniformRandom(std::int32_t& seed);

// The seed an engine starts from: the integer part (toward zero) of 1000 times the random real a
// front-end writes into the parameter file. Out-of-range and non-finite reals are clamped in
// floating point first (never converted undefined); a seed of 0 would repeat 0 for ever and
// becomes 1.
std::int32_t startingSeed(float frontEndReal);

// A seed as given (for engines that read an integer seed): 0 becomes 1, anything else stays.
inline std::int32_t normalizedSeed(std::int32_t seed) { return seed == 0 ? 1 : seed; }

}  // namespace kv

// Byte counts worked from counts read from files: what a run and its kernels hold, stated before
// anything is sized. A count beyond what 64 bits hold saturates at the largest value instead of
// wrapping round to a small one, so that it can only ever ask for too much memory.
#pragma once

#include <cstdint>
#include <limits>

namespace kv {

inline constexpr std::uint64_t kUnboundedBytes = std::numeric_limits<std::uint64_t>::max();

inline std::uint64_t arrayBytes(std::uint64_t count, std::uint64_t elementSize) {
  std::uint64_t bytes = 0;
  return __builtin_mul_overflow(count, elementSize, &bytes) ? kUnboundedBytes : bytes;
}

inline std::uint64_t addBytes(std::uint64_t a, std::uint64_t b) {
  std::uint64_t bytes = 0;
  return __builtin_add_overflow(a, b, &bytes) ? kUnboundedBytes : bytes;
}

// A byte count worked in floating point (a sum of products of counts, each of which may go beyond
// 64 bits), truncated to a whole count; from 1.8e19 on, just below 2^64 where the conversion
// would be undefined, it is kUnboundedBytes. A negative count (minus infinity too) needs no bytes:
// 0. A NaN says nothing of the size, so it asks for the most: kUnboundedBytes.
inline std::uint64_t saturatedBytes(double bytes) {
  if (bytes != bytes) return kUnboundedBytes;
  if (bytes <= 0.0) return 0;
  return bytes >= 1.8e19 ? kUnboundedBytes : static_cast<std::uint64_t>(bytes);
}

}  // namespace kv

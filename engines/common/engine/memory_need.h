// The memory a run needs, from its counts, against the memory the machine can give it.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace kv {

// Byte counts from counts read from files: products and sums saturate at the largest value
// instead of wrapping round to a small one.
inline constexpr std::uint64_t kUnboundedBytes = std::numeric_limits<std::uint64_t>::max();
inline std::uint64_t arrayBytes(std::uint64_t count, std::uint64_t elementSize) {
  std::uint64_t bytes = 0;
  return __builtin_mul_overflow(count, elementSize, &bytes) ? kUnboundedBytes : bytes;
}
inline std::uint64_t addBytes(std::uint64_t a, std::uint64_t b) {
  std::uint64_t bytes = 0;
  return __builtin_add_overflow(a, b, &bytes) ? kUnboundedBytes : bytes;
}

// The memory this process can still obtain: the least of what the system has available (its
// available memory and free swap, from /proc/meminfo) and what the address-space and data-size
// limits of the process leave (when set). Nothing when none of these can be read.
std::optional<std::uint64_t> availableMemory();

// A byte count as messages show it: "512 bytes", "12.3 KB", "812.0 MB", "50.4 GB", "14.0 TB"
// (powers of 1000).
std::string byteText(std::uint64_t bytes);

}  // namespace kv

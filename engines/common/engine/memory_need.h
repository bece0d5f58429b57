// The memory a run needs, from its counts, against the memory the machine can give it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "byte_counts.h"  // the byte counts a run's need is worked in

namespace kv {

// The memory this process can still obtain: the least of what the system has available (its
// available memory and free swap, from /proc/meminfo) and what the address-space and data-size
// limits of the process leave (when set). Nothing when none of these can be read.
std::optional<std::uint64_t> availableMemory();

// A byte count as messages show it: "512 bytes", "12.3 KB", "812.0 MB", "50.4 GB", "14.0 TB"
// (powers of 1000).
std::string byteText(std::uint64_t bytes);

}  // namespace kv

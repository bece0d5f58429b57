// The starting partitions of the relocation engines PUTHAL and FOSKAM: the codes their parameter
// files hold, which are also the items of Sateluk's "Starting partition" group.
#pragma once

#include <cstdint>

namespace kv {

inline constexpr std::int32_t kStartFromPartition = 0;    // a partition read from a file
inline constexpr std::int32_t kStartRandom = 1;           // a partition drawn at random
inline constexpr std::int32_t kStartFromSeeds = 2;        // seed objects read from a file
inline constexpr std::int32_t kStartFromRandomSeeds = 3;  // seed objects drawn at random
inline constexpr std::int32_t kStartFarthestPoints = 4;   // mutually far seed objects
inline constexpr std::int32_t kStartLast = kStartFarthestPoints;

}  // namespace kv

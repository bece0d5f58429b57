// The plain packed Jacobi eigen-analysis, kept as the yardstick for the fast one.
#pragma once

#include <cstdint>
#include <span>

#include "record_sink.h"

namespace kv::reference {

// Same contract as kv::JacobiEigen, written the direct way: every rotation walks the packed
// triangle through SemimatrixPosition, and the sort exchanges eigenvector columns in place.
void jacobiEigenPacked(RecordSink& console, std::int32_t n, std::span<float> a, std::span<float> r);

}  // namespace kv::reference

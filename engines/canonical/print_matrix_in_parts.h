// A square matrix printed in slices of at most ten columns.
#pragma once

#include <cstdint>
#include <span>

#include "record_sink.h"

namespace kv {

// Writes the n x n matrix x (column by column, element (i, j), from 1, at (j - 1) * n + i) to
// `out` in parts of ten columns: each part is headed by its column numbers and lists every row
// (row number, then the values with four decimals); parts after the first begin with " PART " and
// their number. The engines pass a sink that shows each line in the window and then writes it to
// the report. Throws EngineError when x holds fewer than n * n values.
void PrintMatrixInParts(RecordSink& out, std::int32_t n, std::span<const float> x);

}  // namespace kv

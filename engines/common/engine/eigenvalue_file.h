// The eigenvalue file EIGENV.KV$ that feeds the scree plot of the ordination front-end.
#pragma once

#include <span>

#include "record_sink.h"
#include "work_files.h"

namespace kv {

// Values a line in the value records; readers take the values in free format, so only the
// count matters to them.
inline constexpr std::size_t kEigenvaluesPerRecord = 8;

// A list-directed record with the count c, then the c values list-directed, at most
// kEigenvaluesPerRecord to a record. With c = 0 the value part is one empty record.
// The values are the eigenvalues as percentages of the sum the engine names (100 * lambda / sum).
void writeEigenvalueFile(RecordSink& out, std::span<const float> percentages);

}  // namespace kv

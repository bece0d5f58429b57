// The eigenvalue file EIGENV.KV$ that feeds the scree plot of the ordination front-end.
#pragma once

#include <span>
#include <string_view>

#include "record_sink.h"

namespace kv {

// The file's fixed name in the working (program) directory; each run that produces it writes it anew.
inline constexpr std::string_view kEigenvalueFileName = "EIGENV.KV$";

// Values a line in the value records; readers take the values in free format, so only the
// count matters to them.
inline constexpr std::size_t kEigenvaluesPerRecord = 8;

// A list-directed record with the count c, then the c values list-directed, at most
// kEigenvaluesPerRecord to a record. With c = 0 the value part is one empty record.
// The values are the eigenvalues as percentages of the sum the engine names (100 * lambda / sum).
void writeEigenvalueFile(RecordSink& out, std::span<const float> percentages);

}  // namespace kv

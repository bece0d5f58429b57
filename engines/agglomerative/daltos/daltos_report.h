// DALTOS's report of the global-optimization agglomeration: the account of the run laid out as
// its lines.
#pragma once

#include <span>

#include "global_optimization.h"
#include "record_sink.h"

namespace kv {

// Each entry of the account as its lines, in order: most to the report and the window (`both`),
// the end of a consensus run's fusions at 0 to the window only, and the
// closing line of a run without a hierarchy to the report only.
void writeAgglomerationSteps(std::span<const DaltosStep> steps, RecordSink& both, RecordSink& window,
                             RecordSink& report);

}  // namespace kv

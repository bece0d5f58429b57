// Correspondence analysis, type 4 of HASKORIN: not yet part of this build.
#include "correspondence_scores.h"

#include <string>

#include "engine_error.h"

namespace kv {

void CorrespondenceScores(HaskorinRun&, std::int32_t mode) {
  // Unreachable while kCorrespondenceAnalysisBuilt is false: the parameter check refuses type 4.
  throw EngineError("internal fault: correspondence analysis (stage " + std::to_string(mode) +
                    ") is not part of this build");
}

}  // namespace kv

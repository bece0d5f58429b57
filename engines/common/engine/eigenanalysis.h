// JacobiEigen as the engines run it: progress lines on the console, a failure as the stop message.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "jacobi_eigen.h"
#include "record_sink.h"

namespace kv {

// The console lines of the eigen-analysis: " EIGENANALYSIS UNDERWAY" with the final threshold
// once, then one "+CURRENT V.=" line per threshold stage.
JacobiProgress eigenanalysisProgress(RecordSink& console);

// The stop message of a run that did not converge (empty for Converged).
std::string eigenanalysisFailure(const JacobiResult& result);

// Runs JacobiEigen with its progress on `console` and throws EngineError with the failure's
// message when it does not converge.
void JacobiEigen(RecordSink& console, std::int32_t n, std::span<float> a, std::span<float> r);

}  // namespace kv

// JacobiEigen as the engines run it: progress lines on the console, a failure as the stop message.
#include "eigenanalysis.h"

#include <cstdio>

#include "engine_error.h"
#include "finite_dissimilarities.h"
#include "format.h"

namespace kv {

JacobiProgress eigenanalysisProgress(RecordSink& console) {
  return [&console](JacobiStep step, float threshold) {
    static const Layout kUnderway =
        Layout::parse("1(/' EIGENANALYSIS UNDERWAY'//' THRESHOLD =',F25.15/)");
    static const Layout kStage = Layout::parse("2(1H+,'CURRENT V.=',F25.15)");
    writeFormatted(console, step == JacobiStep::Underway ? kUnderway : kStage, {threshold});
  };
}

std::string eigenanalysisFailure(const JacobiResult& result) {
  switch (result.status) {
    case JacobiStatus::Converged:
      return {};
    case JacobiStatus::NotFinite:
      // Data values are finite when read (requireFiniteRow): the matrix formed from them is not
      // when a square or a product left single precision, or a coefficient was undefined.
      return "EIGENANALYSIS IMPOSSIBLE: THE MATRIX HOLDS AN INFINITE OR UNDEFINED VALUE\n" +
             std::string(kBeyondSinglePrecision);
    case JacobiStatus::BeyondSinglePrecision:
      return "EIGENANALYSIS IMPOSSIBLE: AN EIGENVALUE LIES OUTSIDE SINGLE PRECISION (1.2E-38 TO 3.4E+38); "
             "RESCALING THE DATA HELPS";
    case JacobiStatus::NoConvergence: {
      char threshold[64];
      std::snprintf(threshold, sizeof threshold, "%.6g", static_cast<double>(result.threshold));
      return "EIGENANALYSIS ABANDONED: NO CONVERGENCE AFTER " +
             std::to_string(result.sweeps) + " SWEEPS AT THRESHOLD " + threshold;
    }
  }
  return "EIGENANALYSIS ABANDONED";
}

void JacobiEigen(RecordSink& console, std::int32_t n, std::span<float> a, std::span<float> r) {
  const JacobiResult result = JacobiEigen(n, a, r, eigenanalysisProgress(console));
  if (result.status != JacobiStatus::Converged) throw EngineError(eigenanalysisFailure(result));
}

}  // namespace kv

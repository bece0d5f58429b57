// The report sections BISTELO writes after its first pass, from the canonical variates.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bistelo_group_pass.h"
#include "canonical_variates.h"
#include "record_sink.h"

namespace kv {

// The univariate F ratios of the first pass: their heading with the degrees of freedom, then one
// line per variable.
void writeUnivariateFRatios(RecordSink& out, const UnivariateF& f);

// Eigenvalues, the eigenvalue table, the chi-square tests, the weights, the total-sample
// correlations, the structure, the communalities and the trace shares, in that order.
void writeVariatesSections(RecordSink& out, const CanonicalVariates& cv,
                           const std::vector<std::string>& variableLabels);

// The centroid of every group (with its confidence radius for spherized scores), then the
// isodensity note for spherized scores.
void writeCentroidSections(RecordSink& out, const CanonicalVariates& cv, ScoreType type);

// The object scores, group by group: `scores` objects by variates (object i on variate k at
// k * N + i), N = the sum of `sizes`.
void writeObjectScoreSection(RecordSink& out, std::span<const float> scores, std::int32_t variates,
                             std::span<const std::int32_t> sizes, ScoreType type,
                             const std::vector<std::string>& objectLabels);

}  // namespace kv

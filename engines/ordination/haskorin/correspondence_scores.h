// Correspondence analysis, type 4 of HASKORIN: its matrix stage and its score stage.
#pragma once

#include <cstdint>

#include "haskorin_run.h"

namespace kv {

// Whether this build carries correspondence analysis; without it the parameter check refuses
// type 4 before the parameter file becomes the report.
inline constexpr bool kCorrespondenceAnalysisBuilt = false;

// Mode 1, after the data pass: the matrix of the table's standardized residuals into run.matrix
// from the column sums, object totals and grand total of run.sums and the records. Mode 2, after
// the eigenvalue report: the object and variable coordinates, their report blocks, score files and
// scattergrams.
void CorrespondenceScores(HaskorinRun& run, std::int32_t mode);

}  // namespace kv

// Correspondence analysis, type 4 of HASKORIN: its matrix stage and its score stage.
#pragma once

#include <cstdint>

#include "haskorin_run.h"

namespace kv {

// Mode 1 (below 2), after the data pass: the table's margins into run.table and the matrix of its
// standardized residuals into run.matrix. A table with a value that is negative or not a finite
// number, or with a row or column total of 0, stops the run with the report's message before any
// result is written. Mode 2 (2 or more), after the eigenvalue report: the object and variable
// coordinates under the run's scaling, their report blocks, score files and scattergrams, the
// variables first unless the scaling puts them at the centroid of the objects.
void CorrespondenceScores(HaskorinRun& run, std::int32_t mode);

}  // namespace kv

// Correspondence analysis, type 4 of HASKORIN: the matrix stage and the score stage of a run.
#pragma once

#include "correspondence_analysis.h"
#include "haskorin_run.h"

namespace kv {

class CorrespondenceStages {
 public:
  // After the data pass: the table's margins, and the matrix of its standardized residuals into
  // run.matrix. A table with a value that is negative or not a finite number, or with a row or
  // column total of 0, stops the run with the report's message before any result is written.
  void matrixStage(HaskorinRun& run);
  // After the eigenvalue report: the object and variable coordinates under the run's scaling,
  // their report blocks, score files and scattergrams, the variables first unless the scaling
  // puts them at the centroid of the objects.
  void scoreStage(HaskorinRun& run);

 private:
  CorrespondenceTable table_;
};

}  // namespace kv

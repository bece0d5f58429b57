// Principal components, types 1 to 3 of HASKORIN: the matrix stage and the score stage of a run.
#pragma once

#include "haskorin_run.h"
#include "principal_components.h"

namespace kv {

class PrincipalComponentsStages {
 public:
  // After the data pass: the variable statistics (and, for cross products, the sums of squares)
  // in the report; a value that is not finite, a single object or a variable with zero variance
  // stops the run with the report's message; the
  // analysed matrix in the report (detailed printout) and in the matrix file (matrix option 2),
  // and into run.matrix.
  void matrixStage(HaskorinRun& run);
  // After the eigenvalue report: the object scores and the variable scores with their report
  // blocks, score files and scattergrams.
  void scoreStage(HaskorinRun& run);

 private:
  ComponentsMatrix matrix_;
};

}  // namespace kv

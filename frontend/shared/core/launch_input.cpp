// What every analysis launch takes from the main form.
#include "launch_input.h"

namespace kv::frontend {

LaunchInput launchInput(const MainFormState& state) {
  LaunchInput in;
  in.dataFile = state.coefficientCode > kCodeSemimatrixRead ? state.dataFilePath : state.matrixFilePath;
  in.rowCount = state.rowCount;  // opening a semimatrix sets it to 0
  in.columnCount = state.columnCount;
  in.coefficientCode = state.coefficientCode;
  in.standardizationCode = state.standardizationCode;
  in.standardizationConstant = state.standardizationConstant;
  in.mixed = state.mixed;
  return in;
}

}  // namespace kv::frontend

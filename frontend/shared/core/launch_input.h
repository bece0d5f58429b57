// What every analysis launch takes from the main form: the input file, its counts and the
// coefficient and standardization chosen in the menus.
#pragma once

#include <cstdint>
#include <string>

#include "coefficient_codes.h"
#include "main_form_state.h"
#include "mixed_data_parameters.h"

namespace kv::frontend {

// The launches of the three front-ends derive from it and add their method's values.
struct LaunchInput {
  std::string dataFile;          // the raw data file, or the semimatrix file when the coefficient is 0
  std::int32_t rowCount = 0;     // 0 for a semimatrix
  std::int32_t columnCount = 0;  // for a semimatrix: the number of objects
  // The front-end's code as the menus set it (50 and 60 to 62 included).
  std::int32_t coefficientCode = kFrontEndDefaultCoefficient;
  std::int32_t standardizationCode = 0;
  double standardizationConstant = 2.0;
  MixedDataParameters mixed;
};

LaunchInput launchInput(const MainFormState& state);

}  // namespace kv::frontend

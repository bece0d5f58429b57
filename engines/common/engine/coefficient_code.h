// The coefficient-code adjustments every coefficient-computing engine makes right after reading it.
#pragma once

#include <cstdint>
#include <optional>

#include "coefficient_catalogue.h"
#include "mixed_data_parameters.h"

namespace kv {

class Channel;

// Applied to the coefficient code just read from the parameter file:
//  - code 0 (a semimatrix is read) switches the transposition flag off: a semimatrix is never
//    transposed;
//  - code 50, the front-ends' number for the generalized distance, becomes 43;
//  - codes 41 and 42 are followed by one free-format record of five integers, read here.
// Returns the mixed-data parameters for codes 41 and 42, nothing otherwise.
std::optional<MixedDataParameters> adjustCoefficientCode(Channel& parameters, std::int32_t& code,
                                                         std::int32_t& transposeFlag);

}  // namespace kv

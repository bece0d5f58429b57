// WIXOR's own coefficient codes: the 44 names its report prints and the codes it can compute.
#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

// WIXOR takes the front-end's code unchanged and has a table of its own (not the common
// coefficients' catalogue): codes 0 to 43, some of them blank.
inline constexpr std::int32_t kWixorCoefficientCodes = 44;

// The 30-character name of a code (blank for 0, 16, 17, 20, 26 to 30, 41 and 42; blank outside
// the table). GENERALIZED DISTANCE (43) is named but not computed.
std::string_view wixorCoefficientName(std::int32_t code);

// Whether ObjectSeedDissimilarity has a formula for the code: 1 to 15, 18, 19, 21 to 25, 31 to 40.
bool hasSeedFormula(std::int32_t code);

}  // namespace kv

// Records that the parameter files of several front-ends share: the mixed-data record, the list
// of names, and the file's name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mixed_data_parameters.h"

namespace kv::frontend {

// The mixed-data record that follows the counts when the coefficient code is 41 or 42: I(5) for
// each of the four character counts, I(3) for the double zeros. Empty for any other code.
std::string mixedDataRecord(std::int32_t coefficientCode, const MixedDataParameters& mixed);

// The names an engine reads, one a line, each ended by CR LF.
std::string nameLines(const std::vector<std::string>& names);

// The parameter file's name in the program directory: the engine's name and ".kv$".
inline std::string parameterFileName(std::string_view engine) { return std::string(engine) + ".kv$"; }

}  // namespace kv::frontend

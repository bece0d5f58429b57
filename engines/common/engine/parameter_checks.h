// Checks of the values read from a parameter file, made before the report starts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

class Channel;
struct MixedDataParameters;

// Each stops the run (EngineError) with a message naming the parameter file, the record and the
// parameter, so that a value outside what the engine defines never runs or fails later with an
// unrelated message. `record` counts from 1 (Channel::recordsDone() after reading it).

// "WENDULOT.KV$, record 2: transposition flag 5 is not defined (defined: 0 and 1)"
void requireParameterIn(const Channel& parameters, std::int64_t record, std::string_view parameter,
                        std::int64_t value, std::int64_t low, std::int64_t high);

// "WENDULOT.KV$, record 2: axes requested 0 must be at least 1"
void requireParameterAtLeast(const Channel& parameters, std::int64_t record, std::string_view parameter,
                             std::int64_t value, std::int64_t least);

// The mixed-data record of coefficients 41 and 42 (read by readCoefficientParameters): the counts of
// each kind of character at least 0, the double-zero flag 0 to 2.
void requireMixedDataParameters(const Channel& parameters, std::int64_t record, const MixedDataParameters& m);

// "WENDULOT.KV$, record 3: <what>"
[[noreturn]] void parameterFault(const Channel& parameters, std::int64_t record, std::string_view what);

}  // namespace kv

// Parsing of single numeric items as they appear in free-format (list-directed) input.
#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

enum class ParseStatus { Ok, Malformed, OutOfRange };

// A real as written by people and by line-printer era programs: optional sign, digits with an
// optional decimal point (".5" and "5." included), an optional exponent written with E, e, D or
// d, or with a bare sign ("1.5-3" is 1.5e-3). "Inf", "Infinity" and "NaN" in any letter case,
// optionally signed, are read as the IEEE values our writers print. The float is rounded once,
// correctly, from the decimal text. A value beyond the float range is OutOfRange; one too small
// for a normal float comes back as the nearest float (subnormal or zero).
ParseStatus parseReal(std::string_view token, float& value);
ParseStatus parseReal(std::string_view token, double& value);

// An integer: optional sign and decimal digits only ("3.0" is Malformed). Beyond the 32-bit range
// is OutOfRange.
ParseStatus parseInteger(std::string_view token, std::int32_t& value);

}  // namespace kv

// The stop for dissimilarities that are not finite numbers, shared by every engine that needs a
// value for each pair of objects.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kv {

// A real as the stop messages show it: list-directed, or "NaN", "Infinity", "-Infinity".
std::string valueText(float v);

// The line that follows a stop for an infinite value computed from finite data.
inline constexpr std::string_view kBeyondSinglePrecision =
    "from finite data, an infinite value is a square, product or sum beyond single precision (about 3.4E+38): "
    "rescaling the data to smaller units helps";

// Stops (EngineError) when a pair value of the packed semimatrix of n objects is not a finite
// number, naming the first such pair in semimatrix order, its value and how many pairs have none,
// then what follows for the engine: "the dissimilarity of objects 3 and 4 is NaN (2 pairs without
// a finite value): the objects cannot be classified". An infinite first value adds the line
// kBeyondSinglePrecision. The diagonal is never looked at.
void requireFiniteDissimilarities(std::span<const float> d, std::int32_t n, std::string_view consequence);

}  // namespace kv

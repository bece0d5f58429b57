// Per-variable standardizations and transformations applied to one data row before coefficients.
#pragma once

#include <cstdint>
#include <span>

namespace kv {

// Transforms one row (one variable across the objects) in place by the standardization code opt
// and its constant c:
//   0 none; 1 (and any code outside 0 to 6) centre and divide by the standard deviation (n - 1),
//   a row without spread is left exactly as it was; 2 scale to the range [0, 1], a constant row
//   becomes zeros; 3 log base c of x + 1; 4 Clymo's (1 - e^(-c x/100)) / (1 - e^(-c));
//   5 x^(1/c) for x > 0, other values unchanged; 6 arcsin(sqrt(x)) in radians.
// Single precision, except that the mean and the sum of squares of code 1 are accumulated in
// double (a float sum loses digits on long rows) and the result is rounded to float once.
// Values outside a transformation's domain (x <= -1 for 3, x outside [0, 1] for 6) and constants
// that make a denominator zero are not tested: they yield the IEEE result.
void TransformVariable(std::span<float> x, std::int32_t opt, float c);

// Applies TransformVariable to each of nrow rows of ncol values stored one row after another.
void transformRows(std::span<float> rows, std::int32_t nrow, std::int32_t ncol, std::int32_t opt,
                   float c);

}  // namespace kv

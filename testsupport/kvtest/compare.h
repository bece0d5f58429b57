// Reading a reference's numbers and comparing them with ours element by element.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace kvtest {

// Reads whitespace-separated numbers ("nan", "NA", "inf", "-inf" included) from a file; throws
// std::runtime_error when it cannot be read.
std::vector<double> readNumbers(const std::filesystem::path& file);

// Converts pairwise values in the order (1,2), (1,3), ..., (1,n), (2,3), ... (scipy pdist,
// R dist) into the packed lower triangle with its diagonal, row by row, diagonal `diagonal`.
std::vector<double> packedFromCondensed(std::int32_t n, std::span<const double> condensed,
                                        double diagonal = 0.0);

// |ours - reference| <= absolute + relative * |reference|; NaN matches NaN only, an infinity the
// same infinity.
struct Tolerance {
  double relative = 1e-5;
  double absolute = 1e-6;
};

// Compares two packed semimatrices of n objects element by element; the failure message names
// the first mismatching pairs (objects from 1) and their values.
::testing::AssertionResult packedNear(std::span<const float> ours,
                                      std::span<const double> reference, std::int32_t n,
                                      Tolerance tolerance = {});

// Compares two vectors element by element (positions from 0 in the message).
::testing::AssertionResult valuesNear(std::span<const float> ours,
                                      std::span<const double> reference, Tolerance tolerance = {});

// The same floats bit for bit (so -0 differs from +0 and a NaN matches only the same NaN): for
// two ways of computing one result that must not differ in any rounding.
::testing::AssertionResult sameFloats(std::span<const float> ours, std::span<const float> reference);

}  // namespace kvtest

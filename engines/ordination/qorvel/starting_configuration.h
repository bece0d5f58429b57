// The start of non-metric scaling: a random configuration, or one read from a score file.
#pragma once

#include <cstdint>
#include <vector>

namespace kv {

class Channel;

// Both return n x d coordinates column by column (coordinate (i, k), from 0, at k * n + i), the
// layout of configuration.h.

// Uniform values on [0, 1) from UniformRandom, started at startingSeed(seedValue) (1000 times the
// value, toward zero; 0 becomes 1), drawn object by object and, within an object, dimension by
// dimension.
std::vector<float> randomConfiguration(std::int32_t n, std::int32_t d, float seedValue);

// A score file open on `file` at its start: the header record is skipped, the counts record gives
// the file's objects (not compared with n) and columns; then for each of the n objects one
// free-format read of all its columns (a row of more than eight values spans records), of which
// the first min(d, columns) are kept. Coordinates beyond the file's columns stay 0. A negative
// column count, or one the rest of the file cannot hold, is an EngineError naming the file; so is
// a kept coordinate that is NaN or infinite, with its record, object and column.
std::vector<float> readStartingConfiguration(Channel& file, std::int32_t n, std::int32_t d);

}  // namespace kv
